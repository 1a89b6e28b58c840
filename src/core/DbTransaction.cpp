#include "DbTransaction.h"

#include "DbError.h"
#include "SqlExec.h"

#include <QSqlError>

namespace {
bool isSqlite(const QSqlDatabase& database)
{
    return database.driverName() == QLatin1String("QSQLITE");
}
}

// SQLite takes the write lock at BEGIN IMMEDIATE, so a transaction that reads
// before it writes waits for another copy of the program (busy timeout)
// instead of failing half-way with a lock upgrade conflict.
DbTransaction::DbTransaction(QSqlDatabase database) : m_database(database)
{
    if (isSqlite(m_database))
        ExecuteStatement(m_database, QStringLiteral("BEGIN IMMEDIATE"));
    else if (!m_database.transaction())
        throw DbError::fromSql(m_database.lastError());
}

DbTransaction::~DbTransaction()
{
    if (m_done)
        return;
    if (isSqlite(m_database)) {
        try {
            ExecuteStatement(m_database, QStringLiteral("ROLLBACK"));
        } catch (const DbError&) {
            // Leaving by an exception already: the engine ends the transaction itself.
        }
    } else {
        m_database.rollback();
    }
}

void DbTransaction::commit()
{
    if (isSqlite(m_database))
        ExecuteStatement(m_database, QStringLiteral("COMMIT"));
    else if (!m_database.commit())
        throw DbError::fromSql(m_database.lastError());
    m_done = true;
}
