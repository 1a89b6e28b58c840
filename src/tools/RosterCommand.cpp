/*
 * Brings roster tables in from a spreadsheet and writes one out to a workbook. An import first
 * reads the file into a preview and calls store() only when that preview is free of problems,
 * while an export is a single call that returns its row count. Both commands turn exceptions into
 * a message on stderr and status 1.
 */
#include "RosterCommand.h"

#include "core/clsCurrentDb.h"
#include "exchange/RosterExport.h"
#include "exchange/RosterImport.h"

#include <QFileInfo>
#include <QTextStream>

#include <exception>

namespace {

// Writes through the caller's stream, so the message keeps its place among the caller's other
// error output. A folder counts as no database file as well.
bool isDatabaseFile(const QString& path, QTextStream& err)
{
    if (QFileInfo(path).isFile())
        return true;
    err << path << " is no database file.\n";
    return false;
}

}

int ImportRosterCommand(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (arguments.size() != 2) {
        err << "usage: examdb import-roster DB FILE\n";
        return 2;
    }
    if (!isDatabaseFile(arguments.at(0), err))
        return 1;
    try {
        clsCurrentDb db(arguments.at(0));
        const std::unique_ptr<RosterImport> import = RosterImport::read(db, arguments.at(1));
        const ImportPreview& preview = import->preview();
        // Notes are printed whether or not the import goes on to store anything.
        for (const QString& note : preview.notes)
            out << note << "\n";
        // With 2 bad rows of 30, this prints those two rows, then "Nothing stored: 2 of 30 rows
        // have problems.", and returns before store().
        if (preview.rowsWithProblems() > 0) {
            for (const PreviewRow& row : preview.rows) {
                if (!row.problems.isEmpty())
                    err << row.place << ": " << row.problems.join(QStringLiteral(";")) << "\n";
            }
            err << "Nothing stored: " << preview.rowsWithProblems() << " of " << preview.rows.size()
                << " rows have problems.\n";
            return 1;
        }
        out << import->store() << "\n";
    } catch (const std::exception& failure) {
        err << QString::fromUtf8(failure.what()) << "\n";
        return 1;
    }
    return 0;
}

int ExportRosterCommand(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (arguments.size() != 3) {
        err << "usage: examdb export-roster DB TABLE OUT.xlsx\n";
        return 2;
    }
    if (!isDatabaseFile(arguments.at(0), err))
        return 1;
    try {
        clsCurrentDb db(arguments.at(0));
        const int rows = ExportRoster(db, arguments.at(1), arguments.at(2));
        out << "Wrote " << rows << " rows of " << arguments.at(1) << " to "
            << QFileInfo(arguments.at(2)).absoluteFilePath() << ".\n";
    } catch (const std::exception& failure) {
        err << QString::fromUtf8(failure.what()) << "\n";
        return 1;
    }
    return 0;
}
