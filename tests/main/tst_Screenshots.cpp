// Renders the start, sign-in, main and about windows, filled from the
// demonstration school, and the first page of a paper's document, and
// compares each picture with the README's copy (see Screenshot.h).

#include "MainWindowFolder.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "demo/DemoData.h"
#include "main/frmAbout.h"
#include "main/frmMain.h"
#include "signin/frmLogin.h"
#include "signin/frmLogo.h"
#include "signin/frmUser.h"
#include "support/FixturePasswords.h"
#include "support/ScriptedServices.h"
#include "support/windows/Screenshot.h"
#include "ui/MainWindowHost.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

namespace {
// Runs a program to its end and tells whether it succeeded. Failing to start, a crash, a non-zero
// exit code and running longer than 300,000 ms, which is five minutes, all give false.
bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // The program's error output goes to the test's own, so that the reason for a failure can be
    // read in the test log.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    // The exit code means something only after a normal exit, so the exit status is checked before
    // it.
    return process.waitForFinished(300'000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
}

class tst_Screenshots : public QObject
{
    Q_OBJECT

private slots:
    void startScreen()
    {
        MainWindowFolder folder;
        // The school is stored before a window is made, since windows such as the main one fill
        // themselves from the database.
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"), FixturePasswords::Iterations);
        frmLogo logo;
        logo.findChild<QLineEdit*>(QStringLiteral("txtUserName"))->setText(DemoData::StudentNumbers().first());
        SaveScreenshot(&logo, QStringLiteral("frmLogo"));
    }

    void administratorSignIn()
    {
        MainWindowFolder folder;
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"), FixturePasswords::Iterations);
        // The returned window is not used here. The call is made so that the main window is there
        // before the sign-in window is constructed.
        RealMainWindow();
        frmLogin login;
        SaveScreenshot(&login, QStringLiteral("frmLogin"));
    }

    void mainWindowOfAStudent()
    {
        MainWindowFolder folder;
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"), FixturePasswords::Iterations);
        // Level -1 is a student. Level and number are set before the window is fetched, because
        // the list depends on both.
        SignIn().CurrentLevel = QStringLiteral("-1");
        SignIn().CurrentIdentity = DemoData::StudentNumbers().first();
        QWidget* main = RealMainWindow().widget();
        auto* lvw = main->findChild<QTreeWidget*>(QStringLiteral("lvw"));
        // This checks the data behind the picture: a changed demonstration school fails here with
        // a number, not only as a differing image. It also makes sure that there is a first item
        // to select.
        QCOMPARE(lvw->topLevelItemCount(), 3);
        lvw->setCurrentItem(lvw->topLevelItem(0));
        SaveScreenshot(main, QStringLiteral("frmMain"));
    }

    void mainWindowBusy()
    {
        MainWindowFolder folder;
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"), FixturePasswords::Iterations);
        SignIn().CurrentLevel = QStringLiteral("1");
        MainWindowHost& host = RealMainWindow();
        host.setBusy(true);
        // Panel and progress bar are switched separately, so the picture needs both calls. 4 of 10
        // draws the bar at 40 percent.
        host.setProgressVisible(true);
        host.setProgressMaximum(10);
        host.setProgress(4);
        SaveScreenshot(host.widget(), QStringLiteral("frmMain-busy"));
    }

    void systemUsers()
    {
        MainWindowFolder folder;
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"), FixturePasswords::Iterations);
        SignIn().CurrentLevel = QStringLiteral("1");
        RealMainWindow();
        // The window has no parent to delete it, so it is deleted by hand below, while the folder
        // still exists.
        auto* window = new frmUser;
        SaveScreenshot(window, QStringLiteral("frmUser"));
        delete window;
    }

    void aboutBox()
    {
        MainWindowFolder folder;
        QWidget* main = RealMainWindow().widget();
        main->show();
        main->findChild<QAction*>(QStringLiteral("mnuAbout"))->trigger();
        // The box is looked up as a child of the main window, and the count is checked before
        // first(), which needs a list that is not empty.
        const QList<frmAbout*> boxes = main->findChildren<frmAbout*>();
        QCOMPARE(boxes.size(), 1);
        SaveScreenshot(boxes.first(), QStringLiteral("frmAbout"));
    }

    // "生成试卷" on the demo paper 期中综合测试 (the document carries the
    // day's date), then its first page as LibreOffice prints it.
    void paperDocument()
    {
        MainWindowFolder folder;
        // The clock is fixed before the document is written. Otherwise its date, and with it the
        // picture, would change every day.
        folder.services().setNow(ScreenshotTime());
        const QString temporary = folder.file(QStringLiteral("tmp"));
        // The directory has to exist before TMPDIR names it, or the document could not be written
        // there.
        QVERIFY(QDir().mkpath(temporary));
        // On Unix, Qt takes its temporary path from TMPDIR, so the document lands inside the
        // test's folder. The variable is removed after the command, and the temporary directories
        // made further down go to the usual place.
        qputenv("TMPDIR", temporary.toUtf8());
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"), FixturePasswords::Iterations);
        QWidget* main = RealMainWindow().widget();
        main->show();
        auto* lvw = main->findChild<QTreeWidget*>(QStringLiteral("lvw"));
        const QList<QTreeWidgetItem*> found = lvw->findItems(QStringLiteral("期中综合测试"), Qt::MatchExactly);
        // Exactly one match is required, since first() must not be called on an empty list.
        QCOMPARE(found.size(), 1);
        lvw->setCurrentItem(found.first());
        folder.services().queueAnswer(MsgBox::Yes);
        main->findChild<QAction*>(QStringLiteral("mnuMake"))->trigger();
        qunsetenv("TMPDIR");
        QCOMPARE(folder.services().openedDocuments().size(), 1);
        const QString document = folder.services().openedDocuments().first();

        QTemporaryDir out;
        // LibreOffice gets an empty profile of its own, so neither the user's settings nor an
        // instance already running affects the conversion.
        QTemporaryDir profile;
        QVERIFY(run(QStringLiteral("soffice"),
                    {QStringLiteral("--headless"),
                     QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                     QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), out.path(),
                     document}));
        // soffice names its output after the input. completeBaseName() drops only the last suffix,
        // so a.b.docx is looked for as a.b.pdf.
        const QString pdf = QDir(out.path()).filePath(QFileInfo(document).completeBaseName() + QStringLiteral(".pdf"));
        const QString page = QDir(out.path()).filePath(QStringLiteral("page"));
        // Only page 1 is drawn, at 80 pixels to the inch. With -singlefile no page number is added
        // to the name, and pdftoppm appends .png itself, so the path passed has no suffix.
        QVERIFY(run(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-f"),
                     QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                     page}));
        KeepScreenshot(QImage(page + QStringLiteral(".png")), QStringLiteral("paper-document"));
    }

    // "生成答案" on the same paper, saved as PDF in the save dialog: the
    // first page of the key.
    void answerKey()
    {
        MainWindowFolder folder;
        folder.services().setNow(ScreenshotTime());
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"), FixturePasswords::Iterations);
        QWidget* main = RealMainWindow().widget();
        main->show();
        auto* lvw = main->findChild<QTreeWidget*>(QStringLiteral("lvw"));
        const QList<QTreeWidgetItem*> found = lvw->findItems(QStringLiteral("期中综合测试"), Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        lvw->setCurrentItem(found.first());
        // The suffix of the chosen name decides the format: the key comes out as a PDF that
        // pdftoppm can read directly, with no LibreOffice step.
        const QString pdf = folder.file(QStringLiteral("答案.pdf"));
        // Only the confirmation and the file are queued, since this paper has no variants and no
        // letter is asked for.
        folder.services().queueAnswer(MsgBox::Yes);
        folder.services().queueFile(pdf);
        main->findChild<QAction*>(QStringLiteral("mnuMakeAnswers"))->trigger();
        // The file opened at the end must be the very path chosen in the dialog, and the only one.
        QCOMPARE(folder.services().openedDocuments(), QStringList{pdf});

        const QString page = folder.file(QStringLiteral("page"));
        QVERIFY(run(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-f"),
                     QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                     page}));
        // The picture is read while the folder holding it still exists.
        KeepScreenshot(QImage(page + QStringLiteral(".png")), QStringLiteral("answer-key"));
    }
};

QTEST_MAIN(tst_Screenshots)
#include "tst_Screenshots.moc"
