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
DbTransaction::DbTransaction(QSqlDatabase database) : m_database(database)
{
    const int depth = openTransactions().value(m_database.connectionName());
    if (depth > 0) {
        m_savepoint = QStringLiteral("inner_%1").arg(depth);
        ExecuteStatement(m_database, QStringLiteral("SAVEPOINT ") + m_savepoint);
    } else if (isSqlite(m_database)) {
        ExecuteStatement(m_database, QStringLiteral("BEGIN IMMEDIATE"));
    } else if (!m_database.transaction()) {
        throw DbError::fromSql(m_database.lastError());
    }
    openTransactions()[m_database.connectionName()] = depth + 1;
}

DbTransaction::~DbTransaction()
{
    QHash<QString, int>& depths = openTransactions();
    const QString connection = m_database.connectionName();
    if (--depths[connection] == 0)
        depths.remove(connection);
    if (m_done)
        return;
    try {
        if (!m_savepoint.isEmpty()) {
            ExecuteStatement(m_database, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
            ExecuteStatement(m_database, QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
        } else if (isSqlite(m_database)) {
            ExecuteStatement(m_database, QStringLiteral("ROLLBACK"));
        } else {
            m_database.rollback();
        }
    } catch (const DbError&) {
        // Leaving by an exception already: the engine ends the transaction itself.
    }
}

void DbTransaction::commit()
{
    if (!m_savepoint.isEmpty())
        ExecuteStatement(m_database, QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    else if (isSqlite(m_database))
        ExecuteStatement(m_database, QStringLiteral("COMMIT"));
    else if (!m_database.commit())
        throw DbError::fromSql(m_database.lastError());
    m_done = true;
}
