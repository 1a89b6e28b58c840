#include "DbTransaction.h"

#include "DbError.h"
#include "SqlExec.h"

#include <QHash>
#include <QSqlError>

namespace {

bool isSqlite(const QSqlDatabase& database)
{
    return database.driverName() == QLatin1String("QSQLITE");
}

// How many DbTransactions are open on each connection, by connection name.
QHash<QString, int>& openTransactions()
{
    static QHash<QString, int> depths;
    return depths;
}
}

// SQLite takes the write lock at BEGIN IMMEDIATE, so a transaction that reads
// before it writes waits for another copy of the program (busy timeout)
// instead of failing half-way with a lock upgrade conflict. SAVEPOINT,
// RELEASE SAVEPOINT and ROLLBACK TO SAVEPOINT are the same on SQLite and
// PostgreSQL.
DbTransaction::DbTransaction(QSqlDatabase database) : m_connectionName(database.connectionName())
{
    const int depth = openTransactions().value(m_connectionName);
    if (depth > 0) {
        m_savepoint = QStringLiteral("inner_%1").arg(depth);
        ExecuteStatement(database, QStringLiteral("SAVEPOINT ") + m_savepoint);
    } else if (isSqlite(database)) {
        ExecuteStatement(database, QStringLiteral("BEGIN IMMEDIATE"));
    } else if (!database.transaction()) {
        throw DbError::fromSql(database.lastError());
    }
    openTransactions()[m_connectionName] = depth + 1;
}

DbTransaction::~DbTransaction()
{
    QHash<QString, int>& depths = openTransactions();
    if (--depths[m_connectionName] == 0)
        depths.remove(m_connectionName);
    QSqlDatabase database = QSqlDatabase::database(m_connectionName, false);
    // A closed connection has ended its transaction with it.
    if (m_done || !database.isOpen())
        return;
    try {
        if (!m_savepoint.isEmpty()) {
            ExecuteStatement(database, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
            ExecuteStatement(database, QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
        } else if (isSqlite(database)) {
            ExecuteStatement(database, QStringLiteral("ROLLBACK"));
        } else {
            database.rollback();
        }
    } catch (const DbError&) {
        // Leaving by an exception already: the engine ends the transaction itself.
    }
}

void DbTransaction::commit()
{
    QSqlDatabase database = QSqlDatabase::database(m_connectionName, false);
    if (!m_savepoint.isEmpty())
        ExecuteStatement(database, QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    else if (isSqlite(database))
        ExecuteStatement(database, QStringLiteral("COMMIT"));
    else if (!database.commit())
        throw DbError::fromSql(database.lastError());
    m_done = true;
}
