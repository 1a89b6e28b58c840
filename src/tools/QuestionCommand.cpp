/*
 * Moves questions between a file and the bank in both directions. Each command parses its options,
 * checks that the database is a file, settles the Doc folder and hands the work to QuestionImport
 * or QuestionExport. An import runs in two stages: read() builds a preview of the whole file, and
 * store() is reached only when no row of that preview has a problem. Exceptions from either
 * direction end as a message on stderr and status 1; wrong usage gives 2.
 */
#include "QuestionCommand.h"

#include "core/DocumentNames.h"
#include "core/clsCurrentDb.h"
#include "exchange/QuestionExport.h"
#include "exchange/QuestionImport.h"

#include <QFileInfo>
#include <QTextStream>

#include <exception>
#include <optional>

namespace {

// An option left out and one given an empty value look the same here: both leave an empty string.
struct Options
{
    QStringList positional;
    QString kind;
    QString category;
    QString documentFolder;
};

// The arguments, with the options among them taken out; nothing when an
// option lacks its value or is not one of allowed.
std::optional<Options> parse(const QStringList& arguments, const QStringList& allowed)
{
    Options options;
    // Options may stand anywhere among the positional arguments: "bank.db --kind K out.docx"
    // leaves bank.db and out.docx in positional and K in kind. An option given twice keeps its
    // last value.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (!argument.startsWith(QLatin1String("--"))) {
            options.positional.append(argument);
            continue;
        }
        // The size test keeps the at(++i) below in range, so a trailing "--doc" fails here. The
        // value itself is taken as it is, even when it begins with "--".
        if (!allowed.contains(argument) || i + 1 >= arguments.size())
            return std::nullopt;
        const QString& value = arguments.at(++i);
        // The last branch takes whatever else the caller allowed, which is only --doc now. A new
        // option needs its own branch before it, or its value would land in documentFolder.
        if (argument == QLatin1String("--kind"))
            options.kind = value;
        else if (argument == QLatin1String("--category"))
            options.category = value;
        else
            options.documentFolder = value;
    }
    return options;
}

// The Doc folder beside the database unless the options name one.
QString documentFolder(const Options& options, const QString& database)
{
    // absolutePath() also serves a bare file name such as bank.db, whose folder is then the
    // current directory.
    return options.documentFolder.isEmpty()
        ? FindFolderIgnoringCase(QFileInfo(database).absolutePath(), QStringLiteral("Doc"))
        : options.documentFolder;
}

}

int ImportQuestionsCommand(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const std::optional<Options> options = parse(arguments, {QStringLiteral("--doc")});
    // The test of options must come first, since the optional may be dereferenced only when
    // parse() succeeded.
    if (!options || options->positional.size() != 2) {
        err << "usage: examdb import-questions DB FILE [--doc FOLDER]\n";
        return 2;
    }
    const QString& database = options->positional.at(0);
    if (!QFileInfo(database).isFile()) {
        err << database << " is no database file.\n";
        return 1;
    }
    try {
        clsCurrentDb db(database);
        const std::unique_ptr<QuestionImport> import =
            QuestionImport::read(db, options->positional.at(1), documentFolder(*options, database));
        const ImportPreview& preview = import->preview();
        // Problems go to stderr and notes to stdout, so a caller can redirect them apart. Rows
        // without problems print nothing.
        for (const PreviewRow& row : preview.rows) {
            if (!row.problems.isEmpty())
                err << row.place << ": " << row.problems.join(QStringLiteral(";")) << "\n";
        }
        for (const QString& note : preview.notes)
            out << note << "\n";
        // This return is what keeps a file with even one bad question from being stored in part;
        // store() must stay below it.
        if (preview.rowsWithProblems() > 0) {
            err << "Nothing stored: " << preview.rowsWithProblems() << " of " << preview.rows.size()
                << " questions have problems.\n";
            return 1;
        }
        out << import->store() << "\n";
    } catch (const std::exception& failure) {
        err << QString::fromUtf8(failure.what()) << "\n";
        return 1;
    }
    return 0;
}

int ExportQuestionsCommand(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const std::optional<Options> options =
        parse(arguments, {QStringLiteral("--kind"), QStringLiteral("--category"), QStringLiteral("--doc")});
    // An empty suffix stands for failed parsing and for a wrong number of arguments too, so the
    // single test below covers every usage error. Past that test options holds exactly two
    // positional arguments. Lower-casing lets OUT.DOCX pass as docx.
    const QString suffix = options && options->positional.size() == 2
        ? QFileInfo(options->positional.at(1)).suffix().toLower()
        : QString();
    if (suffix != QLatin1String("docx") && suffix != QLatin1String("xlsx")) {
        err << "usage: examdb export-questions DB OUT.docx|OUT.xlsx [--kind K] [--category C] [--doc FOLDER]\n";
        return 2;
    }
    const QString& database = options->positional.at(0);
    const QString& output = options->positional.at(1);
    if (!QFileInfo(database).isFile()) {
        err << database << " is no database file.\n";
        return 1;
    }
    try {
        clsCurrentDb db(database);
        const int count = QuestionExport::ToFile(db.database(), {options->kind, options->category},
                                                 documentFolder(*options, database), output);
        out << "Wrote " << count << " questions to " << QFileInfo(output).absoluteFilePath() << ".\n";
    } catch (const std::exception& failure) {
        err << QString::fromUtf8(failure.what()) << "\n";
        return 1;
    }
    return 0;
}
