// Renders every window built so far, filled from the demonstration school,
// to PNG files in build/screenshots/ for the README and for review.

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
#include "support/windows/Screenshot.h"
#include "ui/MainWindowHost.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

class tst_Screenshots : public QObject
{
    Q_OBJECT

private slots:
    void startScreen()
    {
        MainWindowFolder folder;
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"), FixturePasswords::Iterations);
        frmLogo logo;
        logo.findChild<QLineEdit*>(QStringLiteral("txtUserName"))->setText(DemoData::StudentNumbers().first());
        SaveScreenshot(&logo, QStringLiteral("frmLogo"));
    }

    void administratorSignIn()
    {
        MainWindowFolder folder;
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"), FixturePasswords::Iterations);
        MainWindowHost::instance();
        frmLogin login;
        SaveScreenshot(&login, QStringLiteral("frmLogin"));
    }

    void mainWindowOfAStudent()
    {
        MainWindowFolder folder;
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"), FixturePasswords::Iterations);
        SignIn().CurrentLevel = QStringLiteral("-1");
        SignIn().CurrentIdentity = DemoData::StudentNumbers().first();
        QWidget* main = MainWindowHost::instance().widget();
        auto* lvw = main->findChild<QTreeWidget*>(QStringLiteral("lvw"));
        QCOMPARE(lvw->topLevelItemCount(), 3);
        lvw->setCurrentItem(lvw->topLevelItem(0));
        SaveScreenshot(main, QStringLiteral("frmMain"));
    }

    void mainWindowBusy()
    {
        MainWindowFolder folder;
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"), FixturePasswords::Iterations);
        SignIn().CurrentLevel = QStringLiteral("1");
        MainWindowHost& host = MainWindowHost::instance();
        host.setBusy(true);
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
        MainWindowHost::instance();
        auto* window = new frmUser;
        SaveScreenshot(window, QStringLiteral("frmUser"));
        delete window;
    }

    void aboutBox()
    {
        MainWindowFolder folder;
        QWidget* main = MainWindowHost::instance().widget();
        main->show();
        main->findChild<QAction*>(QStringLiteral("mnuAbout"))->trigger();
        const QList<frmAbout*> boxes = main->findChildren<frmAbout*>();
        QCOMPARE(boxes.size(), 1);
        SaveScreenshot(boxes.first(), QStringLiteral("frmAbout"));
    }
};

QTEST_MAIN(tst_Screenshots)
#include "tst_Screenshots.moc"
