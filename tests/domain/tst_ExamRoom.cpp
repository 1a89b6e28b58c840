/*
 * Tests the exam room as the teacher's console and the student's window see it. OpenPaper stores a
 * start, beat() writes a heartbeat and returns what the window learns, and ExamRoom::Students
 * combines these with answers and time changes into a state for each student. The tests call
 * addRoom() first, then open the paper, and only then move a start back or end an exam, since both
 * need a stored start. Times are measured against the database's own clock, with a small allowance
 * where real time passes during the test.
 */
#include "core/AppError.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "domain/ExamClock.h"
#include "domain/ExamLength.h"
#include "domain/ExamRoom.h"
#include "exam/ExamFixture.h"
#include "support/TestFolder.h"

#include <QTest>

using ExamFixture::FirstStudent;
using ExamFixture::Paper;
using ExamFixture::SecondStudent;
using State = ExamRoom::RoomStudent::State;

Q_DECLARE_METATYPE(ExamRoom::RoomStudent::State)

namespace {

// These two students are not part of the fixture; addRoom() inserts them as the second class.
const QString ThirdStudent = QStringLiteral("202401020003");
const QString FourthStudent = QStringLiteral("202401020004");
const QString Teacher = QStringLiteral("王老师");

// The database's clock now, UTC.
QDateTime databaseClock()
{
    // Takes the time from the same expression and connection that the exam room uses, then parses
    // it with ClockTime, so a difference between the database's clock and Qt's cannot disturb the
    // checks.
    return ExamClock::ClockTime(
        ExecuteStatement(CurrentDb().database(),
                         QStringLiteral("SELECT ") + ExamClock::ClockExpression(CurrentDb().database()))
            .toString());
}

ExamRoom::RoomStudent studentOf(const QString& examNumber)
{
    for (const ExamRoom::RoomStudent& student : ExamRoom::Students(CurrentDb(), Paper)) {
        if (student.examNumber == examNumber)
            return student;
    }
    // A student who is not in the list comes back as a default RoomStudent, not as a failure, so a
    // check on an empty or zero field does not prove that the student was listed.
    return {};
}

// Sends one heartbeat for the student. The computer's name is made from the last two digits of the
// exam number, so 202401010001 reports from PC-01. idleMs is the time since the last activity, and
// leaves the number of focus losses to add.
ExamRoom::RoomState beat(const QString& student, qint64 idleMs = 0, int leaves = 0)
{
    return ExamRoom::WriteHeartbeat(CurrentDb(), Paper, student,
                                    {QStringLiteral("PC-") + student.right(2), idleMs, leaves});
}

// A 30-minute paper with four students of two classes.
void addRoom(TestFolder& folder)
{
    // The paper has to be added first: it brings the first two students, and the updates below
    // would change no row without them.
    ExamFixture::AddPaper(folder);
    folder.exec(QStringLiteral("UPDATE 学生 SET 名称='张三', 班级='一班' WHERE 考号=?"), {FirstStudent});
    folder.exec(QStringLiteral("UPDATE 学生 SET 名称='李四', 班级='一班' WHERE 考号=?"), {SecondStudent});
    folder.exec(QStringLiteral("INSERT INTO 学生 (考号, 名称, 班级, 类型) VALUES (?, '王五', '二班', '全部'),"
                               " (?, '赵六', '二班', '全部')"),
                {ThirdStudent, FourthStudent});
    // The expected times in this file start from these 30 minutes, 1800 seconds.
    ExamLength::SetExamMinutes(CurrentDb(), Paper, 30);
}

}

class tst_ExamRoom : public QObject
{
    Q_OBJECT

private slots:
    // What the console shows of each student against what was stored: the
    // start, the time left by the database's clock, the heartbeat and the
    // two marks.
    void theRoomAsStored()
    {
        TestFolder folder;
        addRoom(folder);
        // The fourth student is left out on purpose, which is why the room below holds three
        // students and not four.
        for (const QString& student : {FirstStudent, SecondStudent, ThirdStudent})
            ExamClock::OpenPaper(CurrentDb(), Paper, student);
        ExamFixture::MoveStartBack(folder, FirstStudent, 600);
        ExamFixture::MoveStartBack(folder, SecondStudent, 300);
        // 31 minutes is one more than the paper allows, so this student's time has run out.
        ExamFixture::MoveStartBack(folder, ThirdStudent, 31 * 60);
        ExamFixture::AddAnswer(folder, FirstStudent, QStringLiteral("选择题"), 1, QStringLiteral("B"));
        ExamFixture::AddAnswer(folder, FirstStudent, QStringLiteral("选择题"), 2, QStringLiteral("C"));
        // An empty answer is no answer.
        ExamFixture::AddAnswer(folder, FirstStudent, QStringLiteral("简答题"), 1, QString());
        beat(FirstStudent, 1000, 2);
        // 150 seconds without activity is beyond the two minutes after which a student counts as
        // idle; the first student's single second is well within them.
        beat(SecondStudent, 150 * 1000);
        beat(ThirdStudent);
        ExamClock::GrantExtraMinutes(CurrentDb(), Paper, SecondStudent, 5, Teacher, QStringLiteral("晚到"));

        const QList<ExamRoom::RoomStudent> room = ExamRoom::Students(CurrentDb(), Paper);
        QCOMPARE(room.size(), 3);
        QCOMPARE(room.at(0).examNumber, FirstStudent);
        QCOMPARE(room.at(1).examNumber, SecondStudent);
        QCOMPARE(room.at(2).examNumber, ThirdStudent);

        const ExamRoom::RoomStudent& first = room.at(0);
        QCOMPARE(first.name, QStringLiteral("张三"));
        QCOMPARE(first.className, QStringLiteral("一班"));
        QCOMPARE(first.computer, QStringLiteral("PC-01"));
        // Three answer rows were stored, but the one with the empty text does not count. The 7
        // below is the number of questions in the whole paper, answered or not.
        QCOMPARE(first.answered, 2);
        QCOMPARE(first.questions, 7);
        QCOMPARE(first.leaves, 2);
        QCOMPARE(first.state, State::Writing);
        // 1800 - 600 = 1200 seconds are expected, give or take two, because the clock runs on
        // between moving the start and reading the room.
        QVERIFY2(qAbs(first.secondsLeft - (30 * 60 - 600)) <= 2, qPrintable(QString::number(first.secondsLeft)));
        const qint64 sinceStart = first.started.secsTo(databaseClock());
        QVERIFY2(sinceStart >= 600 && sinceStart <= 602, qPrintable(QString::number(sinceStart)));
        // The last activity is the moment of the heartbeat less the idle time it reported, so it
        // lies at least 1000 ms back; the upper bound leaves two seconds for the test itself.
        const qint64 idle = first.lastActivity.msecsTo(databaseClock());
        QVERIFY2(idle >= 1000 && idle < 3000, qPrintable(QString::number(idle)));

        // The extra minutes count; two and a half minutes without a key mark
        // the student idle.
        const ExamRoom::RoomStudent& second = room.at(1);
        QCOMPARE(second.state, State::Idle);
        // 30 + 5 minutes are 2100 seconds, and less the 300 already gone 1800 are left.
        QVERIFY2(qAbs(second.secondsLeft - (35 * 60 - 300)) <= 2, qPrintable(QString::number(second.secondsLeft)));
        QCOMPARE(second.answered, 0);

        const ExamRoom::RoomStudent& third = room.at(2);
        // This student's heartbeat reported no idle time, yet the expired time decides the state.
        // The remainder stops at 0 and does not go to 1800 - 1860 = -60.
        QCOMPARE(third.state, State::TimeUp);
        QCOMPARE(third.secondsLeft, 0);
        QCOMPARE(third.className, QStringLiteral("二班"));
    }

    // A student without a heartbeat yet is there from the start on, and
    // idle once two minutes have gone without one.
    void aStudentWithoutAHeartbeat()
    {
        TestFolder folder;
        addRoom(folder);
        ExamClock::OpenPaper(CurrentDb(), Paper, FourthStudent);
        // No heartbeat has been written, so the fresh start alone keeps the student in the writing
        // state, and the computer's name is empty.
        QCOMPARE(studentOf(FourthStudent).state, State::Writing);
        QCOMPARE(studentOf(FourthStudent).computer, QString());
        // One second past the limit is enough, and it is far from the paper's 30 minutes, so the
        // state cannot turn to TimeUp instead.
        ExamFixture::MoveStartBack(folder, FourthStudent, ExamRoom::IdleSeconds + 1);
        QCOMPARE(studentOf(FourthStudent).state, State::Idle);
    }

    // Ending a student's exam is a time change of its own; the heartbeat
    // tells the window, the console marks the student, and a restart
    // allowed afterwards lets the student start again.
    void endingAStudentsExam()
    {
        TestFolder folder;
        addRoom(folder);
        ExamClock::OpenPaper(CurrentDb(), Paper, FirstStudent);
        ExamClock::OpenPaper(CurrentDb(), Paper, SecondStudent);
        // This first heartbeat shows that the flag is off before the end, so the true value below
        // comes from EndExam.
        QVERIFY(!beat(FirstStudent).ended);
        ExamClock::EndExam(CurrentDb(), Paper, FirstStudent, Teacher, QStringLiteral("作弊"));
        QVERIFY(beat(FirstStudent).ended);
        QVERIFY(!beat(SecondStudent).ended);
        QCOMPARE(studentOf(FirstStudent).state, State::Ended);
        // Nearly the whole 30 minutes were left, but an ended exam shows no time.
        QCOMPARE(studentOf(FirstStudent).secondsLeft, 0);
        QCOMPARE(studentOf(SecondStudent).state, State::Writing);

        auto changes =
            CurrentDb().OpenRecordset(QStringLiteral("SELECT 学生ID, 调整, 操作人, 原因, 时间 FROM 时间调整"));
        QCOMPARE(changes->RecordCount(), 1);
        // The values can be read at once because a newly opened recordset stands on its first row.
        QCOMPARE(changes->Value(0).toString(), FirstStudent);
        QCOMPARE(changes->Value(1).toString(), QStringLiteral("结束"));
        QCOMPARE(changes->Value(2).toString(), Teacher);
        QCOMPARE(changes->Value(3).toString(), QStringLiteral("作弊"));
        // The moment itself is not known in advance, so the check is that it parses as a clock
        // time.
        QVERIFY(ExamClock::ClockTime(changes->Value(4).toString()).isValid());

        ExamClock::AllowRestart(CurrentDb(), Paper, FirstStudent, Teacher, QStringLiteral("误操作"));
        // The restart takes away the start as well as the end: the student counts as not started
        // until the paper is opened again, and only then do the heartbeat and the state return to
        // normal.
        QCOMPARE(studentOf(FirstStudent).state, State::NotStarted);
        ExamClock::OpenPaper(CurrentDb(), Paper, FirstStudent);
        QVERIFY(!beat(FirstStudent).ended);
        QCOMPARE(studentOf(FirstStudent).state, State::Writing);
    }

    void endRefusals_data()
    {
        QTest::addColumn<QString>("student");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("message");
        // endRefusals() opens the paper for the first student only, so the second has no exam to
        // end.
        QTest::newRow("not started") << SecondStudent << QStringLiteral("作弊")
                                     << QStringLiteral("考号为“202401010002”的学生还没有开始试卷“期末考试”。");
        // This student has started, so the reason of two spaces is the one thing left to refuse;
        // blanks alone do not count as a reason.
        QTest::newRow("no reason") << FirstStudent << QStringLiteral("  ") << QStringLiteral("请写明调整时间的原因。");
    }
    void endRefusals()
    {
        QFETCH(QString, student);
        QFETCH(QString, why);
        QFETCH(QString, message);
        TestFolder folder;
        addRoom(folder);
        ExamClock::OpenPaper(CurrentDb(), Paper, FirstStudent);
        try {
            ExamClock::EndExam(CurrentDb(), Paper, student, Teacher, why);
            QFAIL("the end was not refused");
        } catch (const AppError& error) {
            QCOMPARE(error.description(), message);
        }
        // The table starts empty, so a count of 0 shows that the refusal came before anything was
        // recorded.
        QCOMPARE(CurrentDb().OpenRecordset(QStringLiteral("SELECT * FROM 时间调整"))->RecordCount(), 0);
    }

    // What the window learns at each heartbeat: the extra minutes of the
    // student and of everyone, and the paper's full-screen setting.
    void theHeartbeatTellsTheWindow()
    {
        TestFolder folder;
        addRoom(folder);
        ExamClock::OpenPaper(CurrentDb(), Paper, FirstStudent);
        ExamRoom::RoomState state = beat(FirstStudent);
        QCOMPARE(state.extraMinutes, 0);
        QVERIFY(!state.fullScreen);
        ExamClock::GrantExtraMinutes(CurrentDb(), Paper, FirstStudent, 4, Teacher, QStringLiteral("停电"));
        ExamClock::GrantExtraMinutes(CurrentDb(), Paper, std::nullopt, 3, Teacher, QStringLiteral("开考晚了"));
        ExamClock::GrantExtraMinutes(CurrentDb(), Paper, SecondStudent, 10, Teacher, QStringLiteral("别人的"));
        ExamRoom::SetFullScreen(CurrentDb(), Paper, true);
        state = beat(FirstStudent);
        // 4 minutes of the student's own and 3 for everyone make 7; the second student's 10 must
        // not show up here.
        QCOMPARE(state.extraMinutes, 7);
        QVERIFY(state.fullScreen);
        QVERIFY(ExamRoom::FullScreen(CurrentDb(), Paper));
        // The setting keeps the paper's length, and off is off.
        QCOMPARE(ExamLength::ExamMinutes(CurrentDb(), Paper), std::optional<int>(30));
        // Turning the setting off has to reach the window with the next heartbeat, and a paper
        // without any settings reads as off.
        ExamRoom::SetFullScreen(CurrentDb(), Paper, false);
        QVERIFY(!beat(FirstStudent).fullScreen);
        QVERIFY(!ExamRoom::FullScreen(CurrentDb(), QStringLiteral("没有设置的试卷")));
    }

    // The times of the exam room's tables, read as ClockExpression writes them.
    void clockTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("time");
        // The last three digits are milliseconds, and the result is in UTC. The rows below each
        // break this form in one way and must give an invalid time, not a partly read one.
        QTest::newRow("a time") << QStringLiteral("2025-06-16 09:05:07.250")
                                << QDateTime(QDate(2025, 6, 16), QTime(9, 5, 7, 250), Qt::UTC);
        QTest::newRow("none") << QString() << QDateTime();
        QTest::newRow("no month 13") << QStringLiteral("2025-13-16 09:05:07.250") << QDateTime();
        QTest::newRow("another separator") << QStringLiteral("2025-06-16T09:05:07.250") << QDateTime();
        QTest::newRow("no milliseconds") << QStringLiteral("2025-06-16 09:05:07") << QDateTime();
        QTest::newRow("not a number") << QStringLiteral("2025-06-16 09:05:0x.250") << QDateTime();
    }
    void clockTimes()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, time);
        QCOMPARE(ExamClock::ClockTime(text), time);
        QCOMPARE(ExamClock::ClockTime(text).isValid(), time.isValid());
    }

    // The focus losses add up over heartbeats; the row is one per student.
    void focusLossesAddUp()
    {
        TestFolder folder;
        addRoom(folder);
        ExamClock::OpenPaper(CurrentDb(), Paper, FirstStudent);
        // A heartbeat carries the losses to be added, not a running total: 2 + 0 + 3 = 5. The one
        // with 0 must not reset the sum, and the three share a single stored row.
        beat(FirstStudent, 0, 2);
        beat(FirstStudent, 0, 0);
        beat(FirstStudent, 0, 3);
        QCOMPARE(studentOf(FirstStudent).leaves, 5);
        QCOMPARE(CurrentDb().OpenRecordset(QStringLiteral("SELECT * FROM 考场心跳"))->RecordCount(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_ExamRoom)
#include "tst_ExamRoom.moc"
