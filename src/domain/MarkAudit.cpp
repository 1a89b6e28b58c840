/*
 * Appends each change of a mark to 评分记录 and reads the changes of one answer back. A Writer takes
 * the person and the way of marking once, so record needs only the answer and its two marks.
 */
#include "MarkAudit.h"

#include "core/SqlDialect.h"
#include "core/SqlExec.h"
#include "core/StatementCache.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "core/modIni.h"

#include <QSqlQuery>

namespace MarkAudit {

namespace {

// The database's clock rather than the PC's, so that the records of the
// PCs of a school read in one order.
QString databaseClock(const QSqlDatabase& database)
{
    // On the server clock_timestamp() moves on within a transaction, where now() would give all
    // marks of one transaction the same time.
    return SqlDialect::of(database).isServer()
        ? QStringLiteral("to_char(clock_timestamp() AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS.MS')")
        : QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', 'now')");
}

QString insertStatement(const QSqlDatabase& database)
{
    return QStringLiteral(
               "INSERT INTO 评分记录 (试卷名称, 学生ID, 题目类型, 题目编号, 原得分, 新得分, 方式, 操作人, 时间)"
               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, %1)")
        .arg(databaseClock(database));
}

}

Writer::Writer(clsCurrentDb& db, const QString& person, const QString& how)
    : m_insert(db.database(), insertStatement(db.database()))
    , m_person(person)
    , m_how(how)
{
}

void Writer::record(const AnswerKey& key, const QVariant& oldMark, const QVariant& newMark)
{
    // The values follow the column order of insertStatement. The question's id is bound as a
    // number, as in History, so that both address the same rows.
    m_insert.run({key.paper, key.student, key.kind, key.questionId.toLongLong(), oldMark, newMark, m_how, m_person});
}

QList<Entry> History(clsCurrentDb& db, const AnswerKey& key)
{
    // Sorting by rowid instead of 时间 still orders two changes made in the same millisecond.
    CachedStatement cached(db.database(),
                           QStringLiteral("SELECT 操作人, 时间, 原得分, 新得分, 方式 FROM 评分记录 WHERE 试卷名称=?"
                                          " AND 学生ID=? AND 题目类型=? AND 题目编号=? ORDER BY rowid"));
    QSqlQuery& query = cached.run({key.paper, key.student, key.kind, key.questionId.toLongLong()});
    QList<Entry> entries;
    while (query.next()) {
        // The marks stay variants, so a null mark remains distinct from 0.
        entries.append({query.value(0).toString(), query.value(1).toString(), query.value(2), query.value(3),
                        query.value(4).toString()});
    }
    return entries;
}

QString SignedInPerson()
{
    // A system user's sign-in leaves the name in the settings only.
    if (!SignIn().CurrentIdentity.isEmpty())
        return SignIn().CurrentIdentity;
    // The stored name counts only while someone is signed in; otherwise the person is empty, even
    // if the settings still hold a name.
    return SignIn().LoggedIn ? ReadIniValue(QStringLiteral("UserName")) : QString();
}

}
