/*
 * Creates a throwaway PostgreSQL database for one test and drops it with its roles afterwards. The
 * constructor's random database name also yields the role names, so the destructor can find both
 * again. Superuser work goes through short-lived named Qt connections, opened and removed within
 * one call. The folder named by EXAM_PG_CLUSTER serves as socket folder and holds the password
 * file, whose path the constructor exports for the connections that follow.
 */
#include "ServerTestDatabase.h"

#include "core/DbError.h"
#include "core/ServerConnection.h"
#include "core/SqlExec.h"
#include "core/modIni.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlField>

#include <atomic>
#include <stdexcept>

const QString PsqlPath = QStringLiteral("/usr/lib/postgresql/15/bin/psql");

namespace {

QString clusterFolder()
{
    const QString folder = qEnvironmentVariable("EXAM_PG_CLUSTER");
    if (folder.isEmpty())
        throw std::runtime_error("EXAM_PG_CLUSTER names no test cluster: run the test through ctest, or start one "
                                 "with scripts/pg-test-cluster.sh start DIR and set EXAM_PG_CLUSTER=DIR");
    return folder;
}

// Runs the statements as the superuser on the database, one by one.
void runAsSuperuser(const QString& database, const QStringList& statements)
{
    // Qt keeps connections by name for the whole process, so the counter gives each call its own:
    // server-test-1, server-test-2 and so on.
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("server-test-%1").arg(++serial);
    {
        ServerConnection::Parse(clusterFolder() + QLatin1Char('/') + database)
            .openForSetup(name, ServerTestDatabase::superuser());
        // The handle lives in this inner block because removeDatabase() needs it gone first; false
        // keeps database() from opening the connection itself.
        QSqlDatabase connection = QSqlDatabase::database(name, false);
        for (const QString& statement : statements)
            ExecuteStatement(connection, statement);
        connection.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QString literal(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

}

ServerTestDatabase::ServerTestDatabase(Contents contents)
{
    // The cluster's password file, for this process and what it starts.
    qputenv("PGPASSFILE", (clusterFolder() + QStringLiteral("/pgpass")).toLocal8Bit());
    // 64 random bits as 16 zero-padded hex digits, so 255 gives t00000000000000ff; the leading
    // letter lets the name stand unquoted in SQL.
    m_database = QStringLiteral("t%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    m_roles = ServerSchema::Roles::Named(m_database);
    // The session is on postgres because the new database does not exist yet.
    runAsSuperuser(QStringLiteral("postgres"), {QStringLiteral("CREATE DATABASE %1").arg(m_database)});
    if (contents == Contents::None)
        return;
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("server-test-schema-%1").arg(++serial);
    {
        ServerConnection::Parse(server()).openForSetup(name, superuser());
        QSqlDatabase connection = QSqlDatabase::database(name, false);
        // This must come before the ALTER ROLE statements, which fail on a role that does not
        // exist.
        ServerSchema::Create(connection, m_roles);
        // The technician's part: the login roles' passwords.
        for (const QString& role : {m_roles.staff, m_roles.examRoom})
            ExecuteStatement(connection, QStringLiteral("ALTER ROLE %1 PASSWORD %2").arg(role, literal(password())));
        connection.close();
    }
    QSqlDatabase::removeDatabase(name);
}

ServerTestDatabase::~ServerTestDatabase()
{
    // An exception leaving a destructor would end the program, so a failed drop becomes a warning.
    try {
        // The database goes first: PostgreSQL refuses to drop a role that still owns objects in
        // one. FORCE ends sessions still open, and IF EXISTS lets the same statements serve a
        // Contents::None database, whose constructor stops before the schema step.
        runAsSuperuser(
            QStringLiteral("postgres"),
            {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database),
             QStringLiteral("DROP ROLE IF EXISTS %1, %2, %3").arg(m_roles.examRoom, m_roles.staff, m_roles.owner)});
    } catch (const DbError& error) {
        qWarning("The test database %s was not dropped: %s", qPrintable(m_database), error.what());
    }
}

QString ServerTestDatabase::server() const
{
    return socketFolder() + QLatin1Char('/') + m_database;
}

QString ServerTestDatabase::superuser()
{
    return QStringLiteral("exam_superuser");
}

void ServerTestDatabase::useAs(const QString& role) const
{
    WriteIniValue(QStringLiteral("SqlServer"), server());
    WriteIniValue(QStringLiteral("SqlUser"), role);
    WriteIniValue(QStringLiteral("SqlPSW"), QString());
}

QProcessEnvironment ServerTestDatabase::environment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSFILE"), clusterFolder() + QStringLiteral("/pgpass"));
    environment.insert(QStringLiteral("PGHOST"), socketFolder());
    return environment;
}

QStringList ServerTestDatabase::psqlArguments(const QString& role) const
{
    // With --no-password psql fails instead of waiting at a prompt, and --no-psqlrc keeps a user's
    // startup file from changing the output.
    return {QStringLiteral("--no-psqlrc"),
            QStringLiteral("--no-password"),
            QStringLiteral("--set=ON_ERROR_STOP=1"),
            QStringLiteral("--tuples-only"),
            QStringLiteral("--no-align"),
            QStringLiteral("--host=") + socketFolder(),
            QStringLiteral("--username=") + role,
            QStringLiteral("--dbname=") + m_database};
}

void ServerTestDatabase::superuserExec(const QStringList& statements) const
{
    runAsSuperuser(m_database, statements);
}

QString ServerTestDatabase::socketFolder()
{
    return clusterFolder();
}

QString ServerTestDatabase::password()
{
    // Taking the line from field 4 to its end keeps a password with a colon whole: *:*:*:*:a:b
    // gives a:b.
    QFile file(clusterFolder() + QStringLiteral("/pgpass"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the test cluster's password file cannot be read");
    // The one line "*:*:*:*:PASSWORD".
    return QString::fromUtf8(file.readLine().trimmed()).section(QLatin1Char(':'), 4);
}
