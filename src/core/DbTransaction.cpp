#include "DbTransaction.h"

#include "DbError.h"
#include "SqlDialect.h"
#include "SqlExec.h"

#include <QHash>

namespace {

// How many DbTransactions are open on each connection, by connection name.
QHash<QString, int>& openTransactions()
{
    static QHash<QString, int> depths;
    return depths;
}
}

// The outermost transaction starts as the dialect says (BEGIN IMMEDIATE on
// the file). SAVEPOINT, RELEASE SAVEPOINT, ROLLBACK TO SAVEPOINT, COMMIT and
// ROLLBACK are the same on SQLite and PostgreSQL.
DbTransaction::DbTransaction(QSqlDatabase database) : m_connectionName(database.connectionName())
{
    const int depth = openTransactions().value(m_connectionName);
    if (depth > 0) {
        m_savepoint = QStringLiteral("inner_%1").arg(depth);
        ExecuteStatement(database, QStringLiteral("SAVEPOINT ") + m_savepoint);
    } else {
        ExecuteStatement(database, SqlDialect::of(database).beginTransaction());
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
        } else {
            ExecuteStatement(database, QStringLiteral("ROLLBACK"));
        }
    } catch (const DbError&) {
        // Leaving by an exception already: the engine ends the transaction itself.
    }
}

bool DbTransaction::IsOpen(const QSqlDatabase& database)
{
    return openTransactions().contains(database.connectionName());
}

void DbTransaction::commit()
{
    QSqlDatabase database = QSqlDatabase::database(m_connectionName, false);
    if (!m_savepoint.isEmpty())
        ExecuteStatement(database, QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    else
        ExecuteStatement(database, QStringLiteral("COMMIT"));
    m_done = true;
}
