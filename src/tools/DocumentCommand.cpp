/*
 * Writes one paper's document or answer key to a file. The arguments are checked completely before
 * the database is touched, with status 2 for wrong usage and 1 for a failure. The content is then
 * read for the chosen variant, built into a document in memory and handed to SavePaperDocument
 * with the output path.
 */
#include "DocumentCommand.h"

#include "core/AppServices.h"
#include "core/DocumentNames.h"
#include "core/clsCurrentDb.h"
#include "core/modIni.h"
#include "docx/KeyBlueprint.h"
#include "docx/PaperVariantContent.h"
#include "docx/modWordRpt.h"

#include <QFileInfo>
#include <QTextStream>

#include <exception>

int DocumentCommand(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    bool answers = false;
    QString folderOption;
    QString variantOption;
    bool understood = arguments.size() >= 3;
    // The first three arguments are positions, the rest options in any order. An option's value is
    // taken by moving i one further, so --doc as the last argument is not understood. Repeated and
    // unknown options are refused too.
    for (qsizetype i = 3; understood && i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--answers") && !answers)
            answers = true;
        else if (arguments.at(i) == QLatin1String("--doc") && folderOption.isNull() && i + 1 < arguments.size())
            folderOption = arguments.at(++i);
        else if (arguments.at(i) == QLatin1String("--variant") && variantOption.isNull() && i + 1 < arguments.size())
            variantOption = arguments.at(++i);
        else
            understood = false;
    }
    if (!understood) {
        err << "usage: examdb document PATH PAPER OUT.docx|OUT.pdf [--answers] [--variant X] [--doc FOLDER]\n";
        return 2;
    }
    const QString database = arguments.at(0);
    const QString paper = arguments.at(1);
    const QString output = arguments.at(2);
    if (!QFileInfo(database).isFile()) {
        err << database << " is no database file.\n";
        return 1;
    }
    const QString databaseFolder = QFileInfo(database).absolutePath();
    const QString documentFolder =
        folderOption.isNull() ? FindFolderIgnoringCase(databaseFolder, QStringLiteral("Doc")) : folderOption;
    try {
        // The settings beside the database hold the document credit.
        SetAppFolder(databaseFolder);
        // Opened after SetAppFolder, which must also come before DocumentCredit() reads the
        // settings.
        clsCurrentDb db(database);
        NoProgress progress;
        PaperDocumentSettings settings{documentFolder, DocumentCredit(), AppServices::instance().now().date()};
        settings.kind = answers ? PaperDocumentKind::AnswerKey : PaperDocumentKind::Paper;
        EndKeyWithBlueprint(settings, db, paper);
        // The document is complete in memory before saving starts, so an error in reading or
        // building comes before the output is written.
        const QByteArray document =
            BuildPaperDocument(ReadVariantContent(db, paper, variantOption), settings, progress);
        SavePaperDocument(document, QFileInfo(output).fileName(), output, progress);
    } catch (const std::exception& failure) {
        err << QString::fromUtf8(failure.what()) << "\n";
        return 1;
    }
    out << QFileInfo(output).absoluteFilePath() << "\n";
    return 0;
}
