// The examination window in the exam room: its heartbeat, the invigilator's
// extra minutes and end reaching an open window, the full-screen paper and
// the focus losses counted.

#include "ExamFixture.h"
#include "ExamWindowHelpers.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "domain/ExamClock.h"
#include "domain/ExamRoom.h"
#include "exam/frmExamLog.h"
#include "support/ScriptedServices.h"
#include "support/windows/WindowHelpers.h"
#include "support/windows/WindowTestFolder.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTest>

#include <memory>

using namespace ExamWindowHelpers;
using ExamFixture::FirstStudent;
using ExamFixture::Paper;

namespace {

const QString TimeUp = QStringLiteral("考试时间到,您只可以查看");
const QString Teacher = QStringLiteral("王老师");
const QDateTime OpenedAt(QDate(2025, 6, 16), QTime(9, 0));

std::unique_ptr<frmExamLog> openExamWindow()
{
    SignIn().CurrentLevel = QStringLiteral("-1");
    SignIn().CurrentIdentity = FirstStudent;
    auto window = std::make_unique<frmExamLog>(Paper, FirstStudent);
    window->show();
    return window;
}

QString timeLeft(const frmExamLog& window)
{
    return window.findChild<QLabel*>(QStringLiteral("lblTime"))->text();
}

bool submitEnabled(const frmExamLog& window)
{
    return window.findChild<QPushButton*>(QStringLiteral("Command1"))->isEnabled();
}

ExamRoom::RoomStudent seenByTheConsole()
{
    const QList<ExamRoom::RoomStudent> room = ExamRoom::Students(CurrentDb(), Paper);
    return room.isEmpty() ? ExamRoom::RoomStudent{} : room.first();
}

QDateTime databaseClock()
{
    return ExamClock::ClockTime(
        ExecuteStatement(CurrentDb().database(),
                         QStringLiteral("SELECT ") + ExamClock::ClockExpression(CurrentDb().database()))
            .toString());
}

// The program loses the focus to another program and gets it back. The
// offscreen platform has no other program to give the focus to, so the
// change of the application's state the desktop reports is sent here.
void leaveAndComeBack()
{
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
}

// The focus moves to another window of the program and back.
void openAnotherWindow(QWidget& window)
{
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    other.hide();
    window.activateWindow();
    QTRY_VERIFY(window.isActiveWindow());
    QCOMPARE(QGuiApplication::applicationState(), Qt::ApplicationActive);
}

}

class tst_ExamWindowRoom : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_folder = std::make_unique<WindowTestFolder>();
        ExamFixture::AddPaper(*m_folder);
        m_folder->services().setNow(OpenedAt);
    }
    void cleanup() { m_folder.reset(); }

    // The window writes its heartbeat when it opens, after each submission
    // and every five seconds, with the PC's name and the questions answered.
    void theHeartbeatShowsTheStudent()
    {
        auto window = openExamWindow();
        ExamRoom::RoomStudent seen = seenByTheConsole();
        QCOMPARE(seen.examNumber, FirstStudent);
        QCOMPARE(seen.computer, QSysInfo::machineHostName());
        QCOMPARE(seen.answered, 0);
        QCOMPARE(seen.questions, 7);
        choose(window->findChild<QListWidget*>(QStringLiteral("lstTx")), 0);
        choose(window->findChild<QListWidget*>(QStringLiteral("lstTm")), 0);
        window->findChild<QLineEdit*>(QStringLiteral("txtDN"))->setText(QStringLiteral("B"));
        press(window.get(), "Command1");
        QCOMPARE(seenByTheConsole().answered, 1);

        // Half a minute without a key: the heartbeats say the last
        // activity was that long ago by the database's clock.
        PassSeconds(m_folder->services(), 30);
        seen = seenByTheConsole();
        const qint64 idle = seen.lastActivity.secsTo(databaseClock());
        QVERIFY2(idle >= 28 && idle <= 32, qPrintable(QString::number(idle)));
        QCOMPARE(seen.state, ExamRoom::RoomStudent::State::Writing);
        // A key brings it back to now with the next heartbeat.
        QTest::keyClick(window->findChild<QLineEdit*>(QStringLiteral("txtDN")), Qt::Key_C);
        PassSeconds(m_folder->services(), 5);
        QVERIFY(seenByTheConsole().lastActivity.secsTo(databaseClock()) <= 6);
    }

    // Minutes granted while the window is open reach it at its next
    // heartbeat, the student's and everyone's; another student's do not.
    void extraMinutesReachTheOpenWindow()
    {
        auto window = openExamWindow();
        QCOMPARE(timeLeft(*window), QStringLiteral("01:00"));
        ExamClock::GrantExtraMinutes(CurrentDb(), Paper, FirstStudent, 2, Teacher, QStringLiteral("电脑死机"));
        ExamClock::GrantExtraMinutes(CurrentDb(), Paper, ExamFixture::SecondStudent, 9, Teacher,
                                     QStringLiteral("别人的"));
        PassSeconds(m_folder->services(), 5);
        QCOMPARE(timeLeft(*window), QStringLiteral("02:55"));
        ExamClock::GrantExtraMinutes(CurrentDb(), Paper, std::nullopt, 1, Teacher, QStringLiteral("开考晚了"));
        PassSeconds(m_folder->services(), 5);
        QCOMPARE(timeLeft(*window), QStringLiteral("03:50"));
        // The minute the window would have run out in is not the end.
        PassSeconds(m_folder->services(), 60);
        QVERIFY(submitEnabled(*window));
    }

    // An exam the invigilator ends is over in the open window as if its
    // time were up, and stays over when the paper is opened again.
    void anEndedExamCanOnlyBeRead()
    {
        auto window = openExamWindow();
        ExamClock::EndExam(CurrentDb(), Paper, FirstStudent, Teacher, QStringLiteral("作弊"));
        PassSeconds(m_folder->services(), 4);
        QVERIFY(submitEnabled(*window));
        PassSeconds(m_folder->services(), 1);
        QVERIFY(!submitEnabled(*window));
        QCOMPARE(timeLeft(*window), QStringLiteral("00:00"));
        QCOMPARE(m_folder->services().lastMessage(), TimeUp);
        window.reset();

        m_folder->services().clearPrompts();
        auto again = openExamWindow();
        QTRY_VERIFY(!submitEnabled(*again));
        QCOMPARE(m_folder->services().lastMessage(), TimeUp);
    }

    void fullScreen_data()
    {
        QTest::addColumn<bool>("setting");
        QTest::newRow("set") << true;
        QTest::newRow("not set") << false;
    }
    void fullScreen()
    {
        QFETCH(bool, setting);
        ExamRoom::SetFullScreen(CurrentDb(), Paper, setting);
        auto window = openExamWindow();
        // The platform takes the state a moment after the window shows.
        QTRY_COMPARE(window->isFullScreen(), setting);
        QCOMPARE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint), setting);
        QVERIFY(window->isVisible());
    }

    // On the file, a heartbeat that finds another copy holding the write
    // lock gives up at once instead of holding the window in the
    // connection's wait (whose first step lets the other copy go, so that a
    // wait would show and end); what it had to tell goes with the next one.
    void aBusyDatabaseHoldsNoHeartbeat()
    {
        if (TestFolder::OnServer())
            QSKIP("the server's locks are rows', and its connection waits without steps");
        auto window = openExamWindow();
        leaveAndComeBack();
        auto other = std::make_unique<OtherCopy>(QStringLiteral("write-lock-holder"));
        other->holdWriteLock();
        m_folder->services().setWhileDatabaseBusy([&other](int) { other.reset(); });
        PassSeconds(m_folder->services(), 5);
        QCOMPARE(m_folder->services().databaseBusySteps(), QList<int>());
        QVERIFY(m_folder->services().messages().isEmpty());
        QCOMPARE(seenByTheConsole().leaves, 0);
        other.reset();
        PassSeconds(m_folder->services(), 5);
        QCOMPARE(seenByTheConsole().leaves, 1);
    }

    // Each time the program loses the focus is counted and reaches the
    // console with the next heartbeat; the focus moving to another window
    // of the program is no loss.
    void focusLossesAreCounted()
    {
        ExamRoom::SetFullScreen(CurrentDb(), Paper, true);
        auto window = openExamWindow();
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        openAnotherWindow(*window);
        leaveAndComeBack();
        leaveAndComeBack();
        QCOMPARE(seenByTheConsole().leaves, 0);
        PassSeconds(m_folder->services(), 5);
        QCOMPARE(seenByTheConsole().leaves, 2);
        openAnotherWindow(*window);
        leaveAndComeBack();
        PassSeconds(m_folder->services(), 5);
        QCOMPARE(seenByTheConsole().leaves, 3);
    }

private:
    std::unique_ptr<WindowTestFolder> m_folder;
};

QTEST_MAIN(tst_ExamWindowRoom)
#include "tst_ExamWindowRoom.moc"
