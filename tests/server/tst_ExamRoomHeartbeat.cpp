// The exam window's heartbeat on the server: a student on an exam-room PC
// writes it through the server's function only, the staff's console reads
// it, and the exam room reads or writes no heartbeat table itself.

#include "ExamRoomFixture.h"
#include "core/DbError.h"
#include "core/ServerConnection.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "domain/Accounts.h"
#include "domain/ExamClock.h"
#include "domain/ExamLength.h"
#include "domain/ExamRoom.h"
#include "support/ServerTestDatabase.h"
#include "support/TestFolder.h"

#include <QTest>

#include <memory>

using namespace ExamRoomFixture;

// Works over two connections to one server: staff() prepares and watches the exam, while
// CurrentDb(), after signInAsExamRoom(), acts as the student's PC. The first test sends two
// heartbeats and checks both directions, what the console lists and what the returned state tells
// the PC. The second runs statements on the exam room's connection that must fail, then counts the
// heartbeats as staff. QtTest calls openSchool() and closeSchool() around each test function and
// each data row.
class tst_ExamRoomHeartbeat : public ServerSchoolTest
{
    Q_OBJECT

private slots:
    void init() { openSchool(); }
    void cleanup() { closeSchool(); }

    // What the student's PC writes is what the console reads, and what the
    // invigilator grants and ends reaches the PC.
    void theHeartbeatGoesThroughTheServersFunction()
    {
        ExamLength::SetExamMinutes(*staff(), Paper, 30);
        ExamRoom::SetFullScreen(*staff(), Paper, true);
        signInAsExamRoom();
        // The time left that the console shows below is counted from this opening.
        ExamClock::OpenPaper(CurrentDb(), Paper, Student);
        ExamRoom::RoomState state =
            ExamRoom::WriteHeartbeat(CurrentDb(), Paper, Student, {QStringLiteral("机房-03"), 2000, 2});
        QCOMPARE(state.extraMinutes, 0);
        QVERIFY(!state.ended);
        QVERIFY(state.fullScreen);

        const QList<ExamRoom::RoomStudent> room = ExamRoom::Students(*staff(), Paper);
        QCOMPARE(room.size(), 1);
        QCOMPARE(room.first().examNumber, Student);
        QCOMPARE(room.first().name, QStringLiteral("张三"));
        QCOMPARE(room.first().className, QStringLiteral("一班"));
        QCOMPARE(room.first().computer, QStringLiteral("机房-03"));
        QCOMPARE(room.first().questions, 5);
        QCOMPARE(room.first().answered, 0);
        QCOMPARE(room.first().leaves, 2);
        // The paper's 30 minutes are 1800 seconds; up to 3 may pass between the opening and this
        // read, so 1797 is still accepted.
        QVERIFY2(room.first().secondsLeft >= 30 * 60 - 3, qPrintable(QString::number(room.first().secondsLeft)));
        QCOMPARE(room.first().state, ExamRoom::RoomStudent::State::Writing);

        ExamClock::GrantExtraMinutes(*staff(), Paper, Student, 5, QStringLiteral("王芳"), QStringLiteral("停电"));
        ExamClock::EndExam(*staff(), Paper, Student, QStringLiteral("王芳"), QStringLiteral("作弊"));
        state = ExamRoom::WriteHeartbeat(CurrentDb(), Paper, Student, {QStringLiteral("机房-03"), 0, 1});
        QCOMPARE(state.extraMinutes, 5);
        QVERIFY(state.ended);
        // Each heartbeat's leaves are added to those before: 2 from the first and 1 from the
        // second make 3.
        QCOMPARE(ExamRoom::Students(*staff(), Paper).first().leaves, 3);
        QCOMPARE(ExamRoom::Students(*staff(), Paper).first().state, ExamRoom::RoomStudent::State::Ended);
    }

    void theExamRoomKeepsOutOfTheTable_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("reading the heartbeats") << QStringLiteral("SELECT count(*) FROM 考场心跳");
        QTest::newRow("writing a heartbeat") << QStringLiteral("UPDATE 考场心跳 SET 离开次数 = 0");
        QTest::newRow("another student's heartbeat, wrong password")
            << QStringLiteral("SELECT * FROM examsys.room_heartbeat('202401010002', 'guess', '期中测验', 'PC', 0, 0)");
    }
    void theExamRoomKeepsOutOfTheTable()
    {
        QFETCH(QString, statement);
        signInAsExamRoom();
        QVERIFY_THROWS_EXCEPTION(DbError, ExecuteStatement(CurrentDb().database(), statement));
        // The staff connection counts, since the exam room may not. The count matters for the
        // room_heartbeat row, which could have added a heartbeat; an UPDATE leaves an empty table
        // empty anyway, so there the DbError is the proof.
        QCOMPARE(ExecuteStatement(staff()->database(), QStringLiteral("SELECT count(*) FROM 考场心跳")).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_ExamRoomHeartbeat)
#include "tst_ExamRoomHeartbeat.moc"
