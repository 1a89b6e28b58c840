/*
 * Chooses the SQL wording that suits a connection's engine. of() sets two flags: the driver's name
 * decides whether it is the server, and a register shared by the whole process, keyed by
 * connection name, whether the role is the exam room's. The other members word their SQL from the
 * first flag. RememberExamRoom has to run before of() for the second flag to be true, and a
 * dialect already handed out keeps its flags when the register changes.
 */
#include "SqlDialect.h"

#include "Schema.h"
#include "SqlExec.h"

#include <QHash>
#include <QMutex>

namespace {

const QString ServerDriver = QStringLiteral("QPSQL");

// The connections on the server whose role is the exam room's, by name.
QHash<QString, bool>& examRoomConnections()
{
    // Shared by all threads, so every access holds registerLock().
    static QHash<QString, bool> connections;
    return connections;
}

QMutex& registerLock()
{
    static QMutex lock;
    return lock;
}

}

SqlDialect SqlDialect::of(const QSqlDatabase& database)
{
    SqlDialect dialect;
    dialect.m_server = database.driverName() == ServerDriver;
    if (dialect.m_server) {
        const QMutexLocker locker(&registerLock());
        // A name not in the register yields false, the same as a role that is not the exam room's.
        dialect.m_examRoom = examRoomConnections().value(database.connectionName());
    }
    return dialect;
}

QString SqlDialect::beginTransaction() const
{
    return m_server ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
}

QString SqlDialect::nullSafeEquals() const
{
    return m_server ? QStringLiteral("IS NOT DISTINCT FROM") : QStringLiteral("is");
}

bool SqlDialect::hidesColumn(const QString& name) const
{
    return m_server && name == QLatin1String("rowid");
}

QString SqlDialect::returningRowid() const
{
    return m_server ? QStringLiteral(" RETURNING rowid") : QString();
}

QString SqlDialect::columnName(const QString& reported) const
{
    if (!m_server)
        return reported;
    // Every column of the schema, by its name in lower case.
    static const QHash<QString, QString> spelt = [] {
        QHash<QString, QString> names;
        for (const QString& statement : Schema::CreateStatements()) {
            if (!statement.startsWith(QLatin1String("CREATE TABLE")))
                continue;
            // For "CREATE TABLE T (ID integer, Name text)" the pieces are "ID integer" and " Name
            // text", which give id → ID and name → Name.
            const qsizetype open = statement.indexOf(QLatin1Char('('));
            const QString columns = statement.mid(open + 1, statement.lastIndexOf(QLatin1Char(')')) - open - 1);
            for (const QString& column : columns.split(QLatin1Char(','))) {
                const QString name = column.trimmed().section(QLatin1Char(' '), 0, 0);
                names.insert(name.toLower(), name);
            }
        }
        return names;
    }();
    // A name the schema lacks, such as an alias, comes back as reported.
    return spelt.value(reported, reported);
}

void SqlDialect::LockForTransaction(QSqlDatabase database, const QString& key)
{
    // Needs an open transaction: outside one the lock would end with this statement. Keys whose
    // hashes collide merely wait for each other.
    if (of(database).isServer())
        ExecuteStatement(database, QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended(?, 0))"), {key});
}

void SqlDialect::RememberExamRoom(const QString& connectionName, bool examRoom)
{
    const QMutexLocker locker(&registerLock());
    examRoomConnections().insert(connectionName, examRoom);
}

void SqlDialect::Forget(const QString& connectionName)
{
    const QMutexLocker locker(&registerLock());
    examRoomConnections().remove(connectionName);
}
