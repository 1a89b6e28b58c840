#include "TerminationRequests.h"
#include "core/ExamVersion.h"
#include "core/clsCurrentDb.h"
#include "main/ProgramStart.h"
#include "ui/DesktopServices.h"
#include "ui/Guard.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("CampusExam"));
    QApplication::setApplicationName(QStringLiteral("examsys"));
    QApplication::setApplicationVersion(QLatin1String(ExamVersion));

    // The program speaks Chinese whatever the desktop's language: Qt's own
    // texts (message box buttons, edit menus) follow.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    AppServices::install(std::make_unique<DesktopServices>());
    TerminationRequests terminationRequests;
    RunGuarded(OnFailure::EndProgram, [] { StartExamSystem(); });
    const int exitCode = application.exec();
    // Closed before the static objects go, as at every other end.
    ResetCurrentDb();
    return exitCode;
}
