// The start screen of an exam-room PC (connected to the server as the exam
// room's role): students sign in as everywhere; the teachers' and the
// administrators' sign-ins say that this PC is for examinations only.

#include "ExamRoomFixture.h"
#include "core/modDeclare.h"
#include "signin/frmLogin.h"
#include "signin/frmLogo.h"
#include "support/ScriptedServices.h"
#include "support/ServerTestDatabase.h"
#include "support/windows/WindowHelpers.h"
#include "support/windows/WindowTestFolder.h"
#include "ui/MainWindowHost.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <memory>

namespace {

// Opens the real start screen while the program is connected as the exam room, fills its boxes by
// object name and presses its buttons. The staff test expects this message and a start screen that
// stays open with nobody signed in. The student test expects no message, a recorded sign-in and a
// visible main window. Scripted services collect the messages, so they can be compared afterwards.
const QString ExamRoomOnly = QStringLiteral("这台电脑只用于考试,教师和管理员请在办公室的电脑上登录。");

// Returns null when the window has no such box; the callers use the result at once, so the names
// must match the form's.
QLineEdit* box(QWidget* window, const char* name)
{
    return window->findChild<QLineEdit*>(QString::fromLatin1(name));
}

}

class tst_ExamRoomStartScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServerTestDatabase> m_server;

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<ServerTestDatabase>();
        ExamRoomFixture::fill(*m_server);
    }
    void cleanupTestCase() { m_server.reset(); }

    void staffSignInsSayThePcIsForExaminations_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("教师登陆") << QStringLiteral("Command3");
        QTest::newRow("超级管理") << QStringLiteral("cmdAdmin");
    }
    void staffSignInsSayThePcIsForExaminations()
    {
        QFETCH(QString, button);
        WindowTestFolder folder(TestFolder::Database::None);
        m_server->useAs(m_server->roles().examRoom);
        // QPointer turns null when the window is deleted, which lets the check below tell a
        // deleted start screen from an open one.
        QPointer<frmLogo> logo = new frmLogo;
        logo->show();
        // Both boxes are filled, so the message cannot be about a missing name or password.
        box(logo, "txtTeacherName")->setText(QStringLiteral("王芳"));
        box(logo, "txtCode1")->setText(QStringLiteral("秘密口令"));
        press(logo, button.toLatin1().constData());
        QCOMPARE(folder.services().messages(), QStringList{ExamRoomOnly});
        QCOMPARE(folder.services().prompts().first().flags, 64);
        // Closed windows are deleted first, so that one still waiting for deletion is not taken
        // for an open window by the checks below.
        deleteClosedWindows();
        QVERIFY(!logo.isNull() && logo->isVisible());
        QVERIFY(SignIn().CurrentLevel.isEmpty());
        // A sign-in window could have been opened without a parent, so all top-level windows of
        // the application are searched.
        const QWidgetList windows = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(windows.begin(), windows.end(),
                             [](QWidget* window) { return qobject_cast<frmLogin*>(window) != nullptr; }));
    }

    void studentSignsInOnTheExamRoomPc()
    {
        WindowTestFolder folder(TestFolder::Database::None);
        m_server->useAs(m_server->roles().examRoom);
        QPointer<frmLogo> logo = new frmLogo;
        logo->show();
        box(logo, "txtUserName")->setText(ExamRoomFixture::Student);
        box(logo, "txtCode")->setText(ExamRoomFixture::StudentPassword);
        press(logo, "Command1");
        // A student's successful sign-in is silent; any prompt here would be a refusal or an
        // error.
        QVERIFY(folder.services().prompts().isEmpty());
        QCOMPARE(SignIn().CurrentLevel, QStringLiteral("-1"));
        QCOMPARE(SignIn().CurrentIdentity, ExamRoomFixture::Student);
        QVERIFY(MainWindowHost::instance().widget()->isVisible());
    }
};

QTEST_MAIN(tst_ExamRoomStartScreen)
#include "tst_ExamRoomStartScreen.moc"
