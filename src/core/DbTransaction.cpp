#include "DbTransaction.h"

#include "DbError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
void run(QSqlDatabase& database, const QString& statement)
{
    QSqlQuery query(database);
    if (!query.exec(statement)) {
        const QSqlError error = query.lastError();
        throw DbError(error.nativeErrorCode().toInt(), error.text());
    }
}
}

// SQLite takes the write lock at BEGIN IMMEDIATE, so a transaction that reads
// before it writes waits for another copy of the program (busy timeout)
// instead of failing half-way with a lock upgrade conflict.
DbTransaction::DbTransaction(QSqlDatabase database) : m_database(database)
{
    if (m_database.driverName() == QLatin1String("QSQLITE")) {
        run(m_database, QStringLiteral("BEGIN IMMEDIATE"));
    } else if (!m_database.transaction()) {
        const QSqlError error = m_database.lastError();
        throw DbError(error.nativeErrorCode().toInt(), error.text());
    }
}

DbTransaction::~DbTransaction()
{
    if (m_done)
        return;
    if (m_database.driverName() == QLatin1String("QSQLITE")) {
        QSqlQuery(m_database).exec(QStringLiteral("ROLLBACK"));
    } else {
        m_database.rollback();
    }
}

void DbTransaction::commit()
{
    if (m_database.driverName() == QLatin1String("QSQLITE"))
        run(m_database, QStringLiteral("COMMIT"));
    else if (!m_database.commit())
        throw DbError(m_database.lastError().nativeErrorCode().toInt(), m_database.lastError().text());
    m_done = true;
}
