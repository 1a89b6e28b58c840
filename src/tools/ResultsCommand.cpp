/*
 * Writes the results of one paper to a file. The paper is looked up first, then PaperResults loads
 * its figures with the pass percentage from the settings, and ExportResults writes them to the
 * path given.
 */
#include "ResultsCommand.h"

#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "domain/PaperResults.h"
#include "exchange/ResultsExport.h"

#include <QFileInfo>
#include <QTextStream>

#include <exception>

int ResultsCommand(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (arguments.size() != 3) {
        err << "usage: examdb results DB PAPER OUT.csv|OUT.xlsx\n";
        return 2;
    }
    const QString& paper = arguments.at(1);
    if (!QFileInfo(arguments.at(0)).isFile()) {
        err << arguments.at(0) << " is no database file.\n";
        return 1;
    }
    try {
        clsCurrentDb db(arguments.at(0));
        // An unknown paper ends here with its own message, before anything is loaded or written.
        // The name is bound to the placeholder, so quotes in it cannot change the statement.
        if (ExecuteStatement(db.database(), QStringLiteral("SELECT count(*) FROM 试卷 WHERE 试卷名称=?"), {paper})
                .toInt()
            == 0) {
            err << "There is no paper " << paper << ".\n";
            return 1;
        }
        const PaperResults results = PaperResults::Load(db, paper, PaperResults::PassPercentSetting());
        ExportResults(db, results, arguments.at(2));
        out << "Wrote the results of " << results.students().size() << " students of " << paper << " to "
            << QFileInfo(arguments.at(2)).absoluteFilePath() << ".\n";
    } catch (const std::exception& failure) {
        err << QString::fromUtf8(failure.what()) << "\n";
        return 1;
    }
    return 0;
}
