/*
 * Measures how much of a student's exam time has passed, by the database's clock. OpenPaper
 * records the start once and combines it with the current time, the paper's length and the minutes
 * granted into an Opening. GrantExtraMinutes, AllowRestart and EndExam check their input, then add
 * a row to 时间调整 in a transaction; of those rows OpenPaper adds up only the '加时' ones. Times are
 * UTC text that ClockExpression writes and ClockTime reads, so the two must change together.
 */
#include "ExamClock.h"

#include "Accounts.h"
#include "core/AppError.h"
#include "core/DbTransaction.h"
#include "core/SqlDialect.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"

#include <QDateTime>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The limit holds for one grant; several grants add up in OpenPaper.
constexpr int MaxExtraMinutes = 600;

void recordChange(clsCurrentDb& db, const QString& paper, const QVariant& student, const QString& change,
                  const QVariant& minutes, const QString& who, const QString& why)
{
    // Opens no transaction of its own, so that callers commit the row together with the change it
    // describes. The time goes into the statement's text because it is an SQL expression, which a
    // bound value cannot be.
    db.ExeSql(QStringLiteral("INSERT INTO 时间调整 (试卷名称, 学生ID, 调整, 分钟, 操作人, 时间, 原因)"
                             " VALUES (?, ?, ?, ?, ?, %1, ?)")
                  .arg(ExamClock::ClockExpression(db.database())),
              {paper, student, change, minutes, who, why});
}

void refuseNotStarted(clsCurrentDb& db, const QString& paper, const QString& student)
{
    if (ExecuteStatement(db.database(), QStringLiteral("SELECT count(*) FROM 考试开始 WHERE 试卷名称=? AND 学生ID=?"),
                         {paper, student})
            .toInt()
        == 0)
        throw AppError(QStringLiteral("考号为“%1”的学生还没有开始试卷“%2”。").arg(student, paper));
}

void refuseEmptyReason(const QString& why)
{
    if (why.trimmed().isEmpty())
        throw AppError(QStringLiteral("请写明调整时间的原因。"));
}

}

namespace ExamClock {

int Opening::secondsLeft() const
{
    // Only whole elapsed seconds are subtracted: 3600 seconds with 1999 ms elapsed leave 3599.
    // Once the time is over the result stays 0.
    return int(std::clamp<qint64>(totalSeconds - elapsedMs / 1000, 0, totalSeconds));
}

Opening OpenPaper(clsCurrentDb& db, const QString& paper, const QString& student)
{
    QSqlQuery query(db.database());
    if (SqlDialect::of(db.database()).isExamRoom()) {
        ExecuteStatement(query,
                         QStringLiteral("SELECT started, clock, minutes, extra FROM examsys.open_paper(?, ?, ?)"),
                         {student, Accounts::ExamRoomPassword(student), paper});
        if (!query.next())
            throw AppError(QStringLiteral("服务器没有给出考试时间。"));
        return OpeningOf(query.value(0), query.value(1), query.value(2), query.value(3));
    }
    DbTransaction transaction(db.database());
    const QString clock = ClockExpression(db.database());
    // Opening a paper again hits the conflict and keeps the first start, so the time runs on when
    // the program is restarted.
    db.ExeSql(QStringLiteral("INSERT INTO 考试开始 (试卷名称, 学生ID, 开始时间) VALUES (?, ?, %1)"
                             " ON CONFLICT (试卷名称, 学生ID) DO NOTHING")
                  .arg(clock),
              {paper, student});
    // The values are bound in text order, subqueries first. A grant with a NULL student counts for
    // everyone on the paper, and a paper without settings gives NULL minutes, which OpeningOf
    // replaces.
    ExecuteStatement(query,
                     QStringLiteral("SELECT 开始时间, %1, (SELECT 考试分钟 FROM 试卷设置 WHERE 试卷名称=?),"
                                    " (SELECT coalesce(sum(分钟), 0) FROM 时间调整 WHERE 试卷名称=? AND 调整='加时'"
                                    " AND (学生ID=? OR 学生ID IS NULL))"
                                    " FROM 考试开始 WHERE 试卷名称=? AND 学生ID=?")
                         .arg(clock),
                     {paper, paper, student, paper, student});
    if (!query.next())
        throw AppError(QStringLiteral("数据库没有记下考试开始的时间。"));
    const Opening result = OpeningOf(query.value(0), query.value(1), query.value(2), query.value(3));
    query.finish();
    transaction.commit();
    return result;
}

void GrantExtraMinutes(clsCurrentDb& db, const QString& paper, const std::optional<QString>& student, int minutes,
                       const QString& who, const QString& why)
{
    if (minutes < 1 || minutes > MaxExtraMinutes)
        throw AppError(QStringLiteral("加时须是1到%1分钟。").arg(MaxExtraMinutes));
    refuseEmptyReason(why);
    DbTransaction transaction(db.database());
    if (student
        && ExecuteStatement(db.database(), QStringLiteral("SELECT count(*) FROM 学生 WHERE 考号=?"), {*student}).toInt()
            == 0)
        throw AppError(QStringLiteral("没有考号为“%1”的学生。").arg(*student));
    // Without a student a NULL is stored, which OpenPaper's sum takes as a grant to everyone.
    recordChange(db, paper, student ? QVariant(*student) : QVariant(QMetaType(QMetaType::QString)),
                 QStringLiteral("加时"), minutes, who, why);
    transaction.commit();
}

void AllowRestart(clsCurrentDb& db, const QString& paper, const QString& student, const QString& who,
                  const QString& why)
{
    refuseEmptyReason(why);
    DbTransaction transaction(db.database());
    refuseNotStarted(db, paper, student);
    // The next OpenPaper finds no row and records a new start. Minutes granted earlier still
    // count, since their rows stay.
    db.ExeSql(QStringLiteral("DELETE FROM 考试开始 WHERE 试卷名称=? AND 学生ID=?"), {paper, student});
    recordChange(db, paper, student, QStringLiteral("重新开始"), QVariant(QMetaType(QMetaType::Int)), who, why);
    transaction.commit();
}

void EndExam(clsCurrentDb& db, const QString& paper, const QString& student, const QString& who, const QString& why)
{
    refuseEmptyReason(why);
    DbTransaction transaction(db.database());
    refuseNotStarted(db, paper, student);
    recordChange(db, paper, student, QStringLiteral("结束"), QVariant(QMetaType(QMetaType::Int)), who, why);
    transaction.commit();
}

Opening OpeningOf(const QVariant& started, const QVariant& clock, const QVariant& minutes, const QVariant& extra)
{
    const int length = minutes.isNull() || minutes.toInt() <= 0 ? FixedSeconds : minutes.toInt() * 60;
    const qint64 elapsed = ClockTime(started.toString()).msecsTo(ClockTime(clock.toString()));
    // 90 minutes and 10 extra give 5400 + 600 = 6000 seconds; after 1800500 ms secondsLeft is 6000
    // - 1800 = 4200. A clock that was set back gives a negative time, which counts as 0.
    return {length + extra.toInt() * 60, std::max<qint64>(elapsed, 0)};
}

QDateTime ClockTime(const QString& text)
{
    // Read by position: the console reads several times per student on
    // every refresh, and parsing by a format costs many times as much.
    static const QString separators = QStringLiteral("-- ::.");
    static constexpr int separatorAt[] = {4, 7, 10, 13, 16, 19};
    if (text.size() != 23)
        return {};
    for (int at = 0; at < 6; ++at) {
        if (text.at(separatorAt[at]) != separators.at(at))
            return {};
    }
    const auto number = [&text](int from, int length) {
        bool isNumber = false;
        const int value = QStringView(text).mid(from, length).toInt(&isNumber);
        // An unreadable month, day or part of the time becomes -1, which fails the validity check
        // below.
        return isNumber ? value : -1;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2), number(20, 3));
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

QString ClockExpression(const QSqlDatabase& database)
{
    // Both forms give the 23 characters with three decimals that ClockTime requires. On the server
    // now() stands still within a transaction, so a first OpenPaper there measures exactly 0 ms
    // elapsed.
    return SqlDialect::of(database).isServer()
        ? QStringLiteral("to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS.MS')")
        : QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', 'now')");
}

}
