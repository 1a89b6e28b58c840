#pragma once

#include "AnswerLog.h"
#include "core/StatementCache.h"

#include <QList>
#include <QString>
#include <QVariant>

class clsCurrentDb;

// The record of every mark stored in an answer row (table 评分记录): who gave
// it, when, the mark before and after, and how it was given. Rows are only
// added, never changed, so that the history of an answer reads in the order
// its marks were given.
namespace MarkAudit {

// How a mark was given, as the record holds it.
inline const QString ByHand = QStringLiteral("手动");
inline const QString Automatic = QStringLiteral("自动");
inline const QString Regrade = QStringLiteral("重新评分");

// One recorded mark of an answer. A null mark is an answer without one.
struct Entry
{
    QString person;
    // The database's UTC clock, "YYYY-MM-DD HH:MM:SS.SSS".
    QString time;
    QVariant oldMark;
    QVariant newMark;
    QString how;
};

// Adds the records of many marks through one prepared statement, inside the
// caller's transaction.
class Writer final
{
public:
    Writer(clsCurrentDb& db, const QString& person, const QString& how);
    void record(const AnswerKey& key, const QVariant& oldMark, const QVariant& newMark);

private:
    CachedStatement m_insert;
    QString m_person;
    QString m_how;
};

// The records of the answer, oldest first.
QList<Entry> History(clsCurrentDb& db, const AnswerKey& key);

// Who the signed-in person is, as a record names them: a teacher's name, a
// system user's name, or empty before anyone has signed in.
QString SignedInPerson();

}
