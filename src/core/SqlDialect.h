#pragma once

#include <QSqlDatabase>
#include <QString>

// What differs between the two engines the program's one connection can be
// on: the shared SQLite file and a PostgreSQL server. Everything else runs
// the same statements on both. On the server every table carries a column
// "rowid" (an identity) so that the statements that order, find and write
// rows by rowid run unchanged; the record set hides it.
class SqlDialect final
{
public:
    // The dialect of the connection, by its driver.
    static SqlDialect of(const QSqlDatabase& database);

    // The connection is to a PostgreSQL server.
    bool isServer() const { return m_server; }
    // The connection's role is the exam room's: it reads papers and questions
    // without their answers, and signs students in and stores their answers
    // through the server's functions only. Decided by the server when the
    // connection opens (ServerConnection); always false on the file.
    bool isExamRoom() const { return m_examRoom; }

    // Starts the outermost transaction. On the file, BEGIN IMMEDIATE takes
    // the write lock at once, so that a transaction that reads before it
    // writes waits for another copy instead of failing half-way; on the
    // server, rows lock as they are written and LockForTransaction takes
    // what a check before a write needs.
    QString beginTransaction() const;
    // "a IS b" that is true for two nulls: the comparison the record set
    // writes a row back with.
    QString nullSafeEquals() const;
    // Whether a column of a result is the server's hidden row number.
    bool hidesColumn(const QString& name) const;
    // The name of a column of a result as the schema spells it: the server
    // reports the names of our tables' columns folded to lower case (ID as
    // id), and the windows show them as the file does.
    QString columnName(const QString& reported) const;
    // The text added to an INSERT so that it returns the new row's rowid
    // (empty on the file, where the driver reports it).
    QString returningRowid() const;

    // Serialises the transactions that check something before they write
    // it (a paper name not yet used, one answer row per question): the
    // second waits at this call until the first has ended. On the file the
    // write lock of BEGIN IMMEDIATE does that already; on the server it is
    // an advisory lock on the key, held until the transaction ends.
    static void LockForTransaction(QSqlDatabase database, const QString& key);

    // Records, for a connection opened on the server, whether its role is
    // the exam room's; forgotten when the connection is closed.
    static void RememberExamRoom(const QString& connectionName, bool examRoom);
    static void Forget(const QString& connectionName);

private:
    bool m_server = false;
    bool m_examRoom = false;
};
