/*
 * Gives a test a second database connection under a name of its own, to lock or change data while
 * the program's connection is at work. The constructor opens it on the server or the SQLite file,
 * and the locking and transaction methods send their SQL through exec(). m_inTransaction tells the
 * destructor whether a rollback is due.
 */
#include "OtherCopy.h"

#include "core/DbError.h"
#include "core/ServerConnection.h"
#include "core/ServerSchema.h"
#include "core/SqlDialect.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "core/modIni.h"

#include <QSqlError>
#include <QSqlQuery>

OtherCopy::OtherCopy(const QString& name) : m_name(name)
{
    const QString server = ReadIniValue(QStringLiteral("SqlServer"));
    if (!server.isEmpty()) {
        ServerConnection::Parse(server).openForSetup(m_name, ReadIniValue(QStringLiteral("SqlUser")));
        return;
    }
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    database.setDatabaseName(CurrentDb().path());
    database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!database.open()) {
        const QString why = database.lastError().text();
        // The handle is emptied first, because removeDatabase() expects no copy still in use. The
        // destructor doesn't run after a throwing constructor, so the name is removed here.
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(DbError::OpenFailed, why);
    }
}

OtherCopy::~OtherCopy()
{
    {
        // The inner block ends this handle's life before the connection is removed.
        QSqlDatabase database = this->database();
        if (m_inTransaction)
            QSqlQuery(database).exec(QStringLiteral("ROLLBACK"));
        database.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase OtherCopy::database() const
{
    // With false, a closed connection is not reopened.
    return QSqlDatabase::database(m_name, false);
}

void OtherCopy::exec(const QString& statement, const QVariantList& values)
{
    ExecuteStatement(database(), statement, values);
}

void OtherCopy::holdWriteLock(Lock lock)
{
    const bool everything = lock == Lock::Everything;
    QSqlDatabase database = this->database();
    if (!SqlDialect::of(database).isServer()) {
        exec(everything ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE"));
        m_inTransaction = true;
        return;
    }
    exec(QStringLiteral("BEGIN"));
    // Set before the tables are locked, so a failing lock is still rolled back.
    m_inTransaction = true;
    QStringList tables;
    for (const QString& table : ServerSchema::Tables())
        tables << QuoteIdentifier(database, table);
    exec(QStringLiteral("LOCK TABLE %1 IN %2 MODE")
             .arg(tables.join(QStringLiteral(", ")),
                  everything ? QStringLiteral("ACCESS EXCLUSIVE") : QStringLiteral("EXCLUSIVE")));
}

void OtherCopy::begin()
{
    exec(SqlDialect::of(database()).beginTransaction());
    m_inTransaction = true;
}

void OtherCopy::commit()
{
    exec(QStringLiteral("COMMIT"));
    // Reached only if the commit didn't throw; otherwise the destructor rolls back.
    m_inTransaction = false;
}

void ShortenTheBusyWait()
{
    QSqlDatabase database = CurrentDb().database();
    if (SqlDialect::of(database).isServer())
        ExecuteStatement(database, QStringLiteral("SET lock_timeout = 100"));
    else
        ExecuteStatement(database, QStringLiteral("PRAGMA busy_timeout = 100"));
}
