/*
 * Imports an old database file into a new one and reports what was carried over. ImportCommand
 * sorts the arguments into two paths and two options, then calls ImportAccessFile with a callback
 * for progress. Progress and errors go to standard error and the report to standard output, so the
 * report can be redirected alone. A DbError ends the command with status 1, wrong usage with 2.
 */
#include "ImportCommand.h"

#include "core/DbError.h"
#include "import/MdbFileSource.h"
#include "import/modImport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

// The least time between two progress lines.
constexpr qint64 ProgressIntervalMs = 1000;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

void printList(QTextStream& out, const QString& heading, const QStringList& items)
{
    // An empty list prints nothing, so the report names only the things that occurred.
    if (!items.isEmpty())
        out << heading << ": " << items.join(QStringLiteral(", ")) << "\n";
}

void printReport(QTextStream& out, const QString& oldPath, const QString& newPath, const ImportReport& report)
{
    out << "Imported " << native(oldPath) << " into " << native(newPath) << ".\n";
    if (!report.tables.isEmpty())
        out << "Rows per table:\n";
    for (const ImportReport::Table& table : report.tables) {
        out << "  " << table.name << ": " << table.read << " read, " << table.written << " written";
        // The old name is shown just where the table was renamed on the way.
        if (table.oldName != table.name)
            out << " (old name " << table.oldName << ")";
        out << "\n";
    }
    printList(out, QStringLiteral("Tables of the old database that this program does not know (skipped)"),
              report.skippedTables);
    printList(out, QStringLiteral("Tables the old database lacks (left empty)"), report.emptyTables);
    printList(out, QStringLiteral("Old columns that this program does not know (skipped)"), report.skippedColumns);
    printList(out, QStringLiteral("Columns the old tables lack (left empty)"), report.emptyColumns);
    printList(out,
              QStringLiteral("Saved queries of the old database (not carried over; this program defines"
                             " qryExam and qryStudentExamLog itself)"),
              report.skippedQueries);
    out << "Plain passwords stored as salted hashes: " << report.hashedPasswords << "\n";
    // An empty folder in the report means that no documents were looked for, which is told apart
    // from a folder from which 0 were copied.
    if (report.documentFolder.isEmpty())
        out << "No Doc folder beside the old database and no --doc given: no documents copied.\n";
    else
        out << "Documents copied from " << native(report.documentFolder) << ": " << report.copiedDocuments << "\n";
    printList(out, QStringLiteral("Documents named by questions but missing from the old Doc folder"),
              report.missingDocuments);
    if (!report.repeatedAnswers.isEmpty()) {
        out << "Questions answered in more than one row (all rows kept; the grading window shows and marks the"
               " first):\n";
    }
    for (const ImportReport::RepeatedAnswer& answer : report.repeatedAnswers) {
        out << "  paper " << answer.paper << ", student " << answer.student << ", " << answer.kind << " "
            << answer.question << ": " << answer.rows << " rows\n";
    }
}

int usage(QTextStream& err)
{
    err << "usage: examdb import OLD.mdb NEW.mdb [--doc FOLDER] [--codepage NAME]\n";
    return 2;
}

}

int ImportCommand(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList paths;
    QString documentFolder;
    // Stays in force unless --codepage names another.
    QString codePage = MdbFileSource::DefaultCodePage;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Both options take the next argument as their value, and the conditional below picks the
        // variable that receives it. A repeated option replaces the earlier value.
        if (argument == QLatin1String("--doc") || argument == QLatin1String("--codepage")) {
            if (i + 1 >= arguments.size())
                return usage(err);
            (argument == QLatin1String("--doc") ? documentFolder : codePage) = arguments.at(++i);
        } else if (argument.startsWith(QLatin1String("--"))) {
            // Unknown options are refused here, so that a misspelt one is not taken for a path.
            return usage(err);
        } else {
            paths.append(argument);
        }
    }
    if (paths.size() != 2)
        return usage(err);

    // A line now and then while a long table is read, none for short ones.
    QElapsedTimer sinceLine;
    QString currentTable;
    // Captures the timer and the table name by reference, so that they keep their values from one
    // call to the next.
    const ImportProgress progress = [&](const QString& table, qint64 done, qint64 total) {
        // A new table restarts the timer, so a table read in under a second prints no line.
        if (table != currentTable) {
            currentTable = table;
            sinceLine.start();
        }
        // With calls at 0.4, 1.2 and 1.9 seconds into a table, the one at 1.2 prints and restarts
        // the timer; the next line comes at 2.2 seconds or later.
        if (sinceLine.elapsed() >= ProgressIntervalMs) {
            err << "  " << table << ": " << done << " of " << total << " rows\n" << Qt::flush;
            sinceLine.start();
        }
    };
    try {
        // The report is printed after the import has returned, so a failed import prints none of
        // it.
        const ImportReport report = ImportAccessFile(paths.at(0), paths.at(1), documentFolder, codePage, progress);
        printReport(out, paths.at(0), paths.at(1), report);
        return 0;
    } catch (const DbError& error) {
        err << "Import failed: " << error.description() << "\n";
        err << "No new database was written.\n";
        return 1;
    }
}
