/*
 * Stores the heartbeats of the examination windows and reads the room back for the console, with
 * times taken from the database's clock. A heartbeat is one upsert followed by a read of the
 * student's state, or a single server function call on the exam room connection. Students reads
 * the whole room with one statement, then works out for each row whether the exam was ended, the
 * seconds left and last the state, which depends on both. Times are stored as fixed-width text, so
 * they can be compared as text.
 */
#include "ExamRoom.h"

#include "Accounts.h"
#include "ExamClock.h"
#include "core/AppError.h"
#include "core/DbTransaction.h"
#include "core/SqlDialect.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

// A PC's name is the system's; a longer one is cut here.
constexpr int ComputerNameLength = 255;

// The database's clock idle milliseconds ago, in the form of ClockExpression.
QString activityExpression(const QSqlDatabase& database)
{
    // Both branches take the idle milliseconds as their one placeholder and give the same text
    // layout. On the file, 90500 becomes the modifier "-90.500 seconds"; dividing by 1000.0 rather
    // than 1000 keeps the fraction.
    return SqlDialect::of(database).isServer()
        ? QStringLiteral("to_char((now() - CAST(? AS bigint) * interval '1 millisecond') AT TIME ZONE 'UTC',"
                         " 'YYYY-MM-DD HH24:MI:SS.MS')")
        : QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', 'now', printf('-%.3f seconds', CAST(? AS integer) / 1000.0))");
}

// The activity expression put in for %1 brings a placeholder of its own, so the idle time is bound
// fourth, between the computer and the values of the counts. On a conflict every column is
// replaced except 离开次数, which adds up: 3 stored and 2 reported give 5. A report must therefore
// carry only the leaves not stored yet. Answers that are null or empty do not count as answered.
const QString HeartbeatStatement = QStringLiteral(
    "INSERT INTO 考场心跳 (试卷名称, 学生ID, 计算机名, 最后活动, 已答题数, 总题数, 离开次数)"
    " VALUES (?, ?, ?, %1,"
    " (SELECT count(*) FROM 试卷Log WHERE 试卷名称=? AND 学生ID=? AND coalesce(答案, '') <> ''),"
    " (SELECT count(*) FROM 试卷 WHERE 试卷名称=?), ?)"
    " ON CONFLICT (试卷名称, 学生ID) DO UPDATE SET 计算机名 = excluded.计算机名, 最后活动 = excluded.最后活动,"
    " 已答题数 = excluded.已答题数, 总题数 = excluded.总题数,"
    " 离开次数 = coalesce(考场心跳.离开次数, 0) + excluded.离开次数");

// The extra minutes, whether the exam was ended since the start, and the
// full-screen setting, for one student.
const QString StateStatement = QStringLiteral(
    "SELECT (SELECT coalesce(sum(分钟), 0) FROM 时间调整 WHERE 试卷名称=? AND 调整='加时'"
    " AND (学生ID=? OR 学生ID IS NULL)),"
    " (SELECT count(*) FROM 时间调整 t JOIN 考试开始 s ON s.试卷名称 = t.试卷名称 AND s.学生ID = t.学生ID"
    " WHERE t.试卷名称=? AND t.学生ID=? AND t.调整='结束' AND t.时间 >= s.开始时间),"
    " (SELECT coalesce(全屏考试, 0) FROM 试卷设置 WHERE 试卷名称=?)");

// The room in one statement: everyone who started the paper or wrote a
// heartbeat for it, with the name and class of the first 学生 row of the
// 考号, the start, the clock, the length, the extra minutes (the student's
// and everyone's), the last end, and the heartbeat.
const QString RoomStatement = QStringLiteral(
    "SELECT p.学生ID, st.名称, st.班级, h.计算机名, s.开始时间, %1, m.考试分钟,"
    " coalesce(t.加时, 0) + (SELECT coalesce(sum(分钟), 0) FROM 时间调整 WHERE 试卷名称=? AND 调整='加时'"
    " AND 学生ID IS NULL),"
    " t.结束时间, h.已答题数, h.总题数, h.最后活动, h.离开次数"
    " FROM (SELECT 学生ID FROM 考试开始 WHERE 试卷名称=? UNION SELECT 学生ID FROM 考场心跳 WHERE 试卷名称=?) AS p"
    " LEFT JOIN 考试开始 s ON s.试卷名称=? AND s.学生ID = p.学生ID"
    " LEFT JOIN 考场心跳 h ON h.试卷名称=? AND h.学生ID = p.学生ID"
    " LEFT JOIN (SELECT 学生ID, sum(CASE WHEN 调整='加时' THEN 分钟 ELSE 0 END) AS 加时,"
    " max(CASE WHEN 调整='结束' THEN 时间 END) AS 结束时间"
    " FROM 时间调整 WHERE 试卷名称=? AND 学生ID IS NOT NULL GROUP BY 学生ID) AS t ON t.学生ID = p.学生ID"
    " LEFT JOIN 学生 st ON st.学生编号 = (SELECT min(学生编号) FROM 学生 WHERE 考号 = p.学生ID)"
    " LEFT JOIN 试卷设置 m ON m.试卷名称=?"
    " ORDER BY p.学生ID");

// The order of the checks matters. Students leaves secondsLeft at 0 for a student who was ended or
// has no start, so both cases must be settled before 0 can mean that the time is up.
ExamRoom::RoomStudent::State stateOf(const ExamRoom::RoomStudent& student, bool ended, const QDateTime& clock)
{
    using State = ExamRoom::RoomStudent::State;
    if (ended)
        return State::Ended;
    if (!student.started.isValid())
        return State::NotStarted;
    if (student.secondsLeft == 0)
        return State::TimeUp;
    // Without a known last activity the start stands in, so a student who has just opened the
    // paper is not idle at once. With the last activity at 10:00:00, the state turns to Idle at
    // 10:02:00.
    const QDateTime since = student.lastActivity.isValid() ? student.lastActivity : student.started;
    if (since.secsTo(clock) >= ExamRoom::IdleSeconds)
        return State::Idle;
    return State::Writing;
}

}

namespace ExamRoom {

RoomState WriteHeartbeat(clsCurrentDb& db, const QString& paper, const QString& student, const Heartbeat& heartbeat)
{
    return WriteHeartbeat(db.database(), paper, student, heartbeat);
}

RoomState WriteHeartbeat(QSqlDatabase database, const QString& paper, const QString& student,
                         const Heartbeat& heartbeat)
{
    const QString computer = heartbeat.computer.left(ComputerNameLength);
    // A negative idle time would put the last activity in the future, and negative leaves would
    // lower the running sum, so both are raised to 0.
    const qint64 idleMs = std::max<qint64>(heartbeat.idleMs, 0);
    const int newLeaves = std::max(heartbeat.newLeaves, 0);
    QSqlQuery query(database);
    if (SqlDialect::of(database).isExamRoom()) {
        // The function takes the student and the password before the paper, unlike the statements
        // below, and its three columns come in the order of RoomState's fields.
        ExecuteStatement(
            query, QStringLiteral("SELECT extra, ended, full_screen FROM examsys.room_heartbeat(?, ?, ?, ?, ?, ?)"),
            {student, Accounts::ExamRoomPassword(student), paper, computer, idleMs, newLeaves});
        if (!query.next())
            throw AppError(QStringLiteral("服务器没有给出考场的状态。"));
        return {query.value(0).toInt(), query.value(1).toBool(), query.value(2).toBool()};
    }
    // The write and the read share one transaction, and the commit comes after the state has been
    // read. A failure in either throws before the commit, so the caller can report the same leaves
    // again without counting them twice.
    DbTransaction transaction(database);
    ExecuteStatement(database, HeartbeatStatement.arg(activityExpression(database)),
                     {paper, student, computer, idleMs, paper, student, paper, newLeaves});
    ExecuteStatement(query, StateStatement, {paper, student, paper, student, paper});
    if (!query.next())
        throw AppError(QStringLiteral("数据库没有给出考场的状态。"));
    // A paper without a row in 试卷设置 gives null for the last column, which toInt turns into 0, so
    // full screen is off.
    const RoomState state{query.value(0).toInt(), query.value(1).toInt() > 0, query.value(2).toInt() != 0};
    // An unfinished SELECT can keep SQLite's read lock beyond the commit, so it is ended first.
    query.finish();
    transaction.commit();
    return state;
}

bool FullScreen(clsCurrentDb& db, const QString& paper)
{
    return ExecuteStatement(db.database(), QStringLiteral("SELECT 全屏考试 FROM 试卷设置 WHERE 试卷名称=?"), {paper})
               .toInt()
        != 0;
}

void SetFullScreen(clsCurrentDb& db, const QString& paper, bool on)
{
    // Only 全屏考试 is updated on a conflict; the paper's length in the same row stays as it is.
    db.ExeSql(QStringLiteral("INSERT INTO 试卷设置 (试卷名称, 全屏考试) VALUES (?, ?)"
                             " ON CONFLICT (试卷名称) DO UPDATE SET 全屏考试 = excluded.全屏考试"),
              {paper, on ? 1 : 0});
}

QList<RoomStudent> Students(clsCurrentDb& db, const QString& paper)
{
    QSqlQuery query(db.database());
    query.setForwardOnly(true);
    // The seven values are all the paper, in the order of the text: everyone's extra minutes, the
    // two halves of the UNION, then the joins of 考试开始, 考场心跳, 时间调整 and 试卷设置. A new condition on the
    // paper needs one more here.
    ExecuteStatement(query, RoomStatement.arg(ExamClock::ClockExpression(db.database())),
                     {paper, paper, paper, paper, paper, paper, paper});
    QList<RoomStudent> students;
    while (query.next()) {
        RoomStudent student;
        student.examNumber = query.value(0).toString();
        student.name = query.value(1).toString();
        student.className = query.value(2).toString();
        student.computer = query.value(3).toString();
        student.started = ExamClock::ClockTime(query.value(4).toString());
        const QDateTime clock = ExamClock::ClockTime(query.value(5).toString());
        const QString endedAt = query.value(8).toString();
        // An end counts only against the start it follows. With a start at 10:00 and an end at
        // 10:05 the student is ended; after a new start at 10:10 the old end no longer matters.
        // StateStatement applies the same rule, so window and console agree.
        const bool ended = !endedAt.isEmpty() && student.started.isValid() && endedAt >= query.value(4).toString();
        // A 45-minute paper with 10 extra minutes, started 20 minutes ago, leaves 35 minutes, that
        // is 2100 seconds.
        if (student.started.isValid() && !ended)
            student.secondsLeft =
                ExamClock::OpeningOf(query.value(4), query.value(5), query.value(6), query.value(7)).secondsLeft();
        student.answered = query.value(9).toInt();
        student.questions = query.value(10).toInt();
        student.lastActivity = ExamClock::ClockTime(query.value(11).toString());
        student.leaves = query.value(12).toInt();
        // Comes last because stateOf reads the start, the seconds left and the last activity set
        // above.
        student.state = stateOf(student, ended, clock);
        students.append(student);
    }
    return students;
}

QString StateText(RoomStudent::State state)
{
    switch (state) {
    case RoomStudent::State::Writing:
        return QStringLiteral("答题中");
    case RoomStudent::State::Idle:
        return QStringLiteral("两分钟无操作");
    case RoomStudent::State::TimeUp:
        return QStringLiteral("时间到");
    case RoomStudent::State::Ended:
        return QStringLiteral("已结束");
    case RoomStudent::State::NotStarted:
        return QStringLiteral("待重新开始");
    }
    return {};
}

}
