// A student's copy of the desktop program, for the benchmark of a room of
// students signing in at the same moment:
//
//   bench_signing_in_student FOLDER 考号
//
// Starts as the program does on the database of the application folder
// FOLDER (its Data.mdb, or the server its UserDefault.ini names): the
// database opened, the main window made, the start screen shown. It prints
// "ready" and waits for a line on standard input; then it types the 考号 and
// its password into the start screen and presses 登陆 as the student does,
// and prints the milliseconds until the main window is shown listing the
// student's papers. Exit code 1 when that does not happen within a minute.

#include "core/modIni.h"
#include "domain/Accounts.h"
#include "main/ProgramStart.h"
#include "ui/DesktopServices.h"
#include "ui/Guard.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

QWidget* window(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: bench_signing_in_student FOLDER 考号\n");
        return 2;
    }
    const QString examNumber = arguments.at(2);
    SetAppFolder(arguments.at(1));
    AppServices::install(std::make_unique<DesktopServices>());
    RunGuarded(OnFailure::EndProgram, [] { StartExamSystem(); });
    QApplication::processEvents();
    QWidget* startScreen = window(QStringLiteral("frmLogo"));
    QWidget* mainWindow = window(QStringLiteral("frmMain"));
    if (!startScreen || !mainWindow) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);

    // The main window, made before anyone signed in, lists the staff's
    // papers: emptied, so that the wait below sees the student's arrive.
    auto* papers = mainWindow->findChild<QTreeWidget*>(QStringLiteral("lvw"));
    papers->clear();
    QElapsedTimer clock;
    clock.start();
    startScreen->findChild<QLineEdit*>(QStringLiteral("txtUserName"))->setText(examNumber);
    startScreen->findChild<QLineEdit*>(QStringLiteral("txtCode"))
        ->setText(examNumber.mid(Accounts::ExamNumberPrefixLength));
    startScreen->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    const QDeadlineTimer deadline(60'000);
    while (!(mainWindow->isVisible() && papers->topLevelItemCount() > 0) && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (deadline.hasExpired()) {
        std::fprintf(stderr, "the main window did not show the papers\n");
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(clock.elapsed()));
    std::fflush(stdout);
    return 0;
}
