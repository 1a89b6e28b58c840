#include "DocumentCommand.h"

#include "core/AppServices.h"
#include "core/DocumentNames.h"
#include "core/clsCurrentDb.h"
#include "core/modIni.h"
#include "docx/modWordRpt.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <exception>

int DocumentCommand(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const bool withFolder = arguments.size() == 5 && arguments.at(3) == QLatin1String("--doc");
    if (arguments.size() != 3 && !withFolder) {
        err << "usage: examdb document PATH PAPER OUT.docx [--doc FOLDER]\n";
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
        withFolder ? arguments.at(4) : FindFolderIgnoringCase(databaseFolder, QStringLiteral("Doc"));
    try {
        // The settings beside the database hold the document credit.
        SetAppFolder(databaseFolder);
        clsCurrentDb db(database);
        NoProgress progress;
        const QByteArray document = BuildPaperDocument(
            db, paper, {documentFolder, DocumentCredit(), AppServices::instance().now().date()}, progress);
        QSaveFile file(output);
        if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size() || !file.commit()) {
            err << "Cannot write " << output << ": " << file.errorString() << "\n";
            return 1;
        }
    } catch (const std::exception& failure) {
        err << QString::fromUtf8(failure.what()) << "\n";
        return 1;
    }
    out << QFileInfo(output).absoluteFilePath() << "\n";
    return 0;
}
