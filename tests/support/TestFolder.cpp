/*
 * Gives a test its own application folder and points the program's global state (connection,
 * sign-in, services, folder) at it. The constructor resets that state before it sets the folder,
 * then the first CurrentDb() call opens the file or the server database. The other methods work
 * through that connection, except that tables and triggers on the server are made by the
 * superuser. There m_server is set, and its presence picks the SQL dialect for them.
 */
#include "TestFolder.h"

#include "ScriptedServices.h"
#include "ServerTestDatabase.h"
#include "core/Schema.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "core/modIni.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

TestFolder::TestFolder(Database database)
{
    ResetCurrentDb();
    ResetSignIn();
    m_services = &ScriptedServices::installFresh();
    SetAppFolder(m_dir.path());
    QDir(m_dir.path()).mkdir(QStringLiteral("Doc"));
    if (database == Database::Create && OnServer()) {
        m_server = std::make_unique<ServerTestDatabase>();
        // The settings must name the server before CurrentDb() connects, and they go into the
        // folder set above, so SetAppFolder() has to come first.
        m_server->useAs(m_server->roles().staff);
        CurrentDb();
    } else if (database == Database::Create) {
        // An empty file gets the schema when it is first opened.
        QFile file(this->file(QStringLiteral("Data.mdb")));
        file.open(QIODevice::WriteOnly);
        file.close();
        CurrentDb();
    }
}

TestFolder::~TestFolder()
{
    // The connection is let go here, before the members are destroyed after this body: m_server
    // drops its database first, then m_dir removes the folder.
    ResetCurrentDb();
    ResetSignIn();
    SetAppFolder(QString());
}

bool TestFolder::OnServer()
{
    return qEnvironmentVariable("EXAM_TEST_BACKEND") == QLatin1String("server");
}

QString TestFolder::path() const
{
    return AppFolder();
}

QString TestFolder::file(const QString& name) const
{
    return path() + name;
}

void TestFolder::exec(const QString& statement, const QVariantList& values)
{
    CurrentDb().ExeSql(statement, values);
}

void TestFolder::backToVersion(int version)
{
    static const QRegularExpression table(QStringLiteral("^CREATE TABLE IF NOT EXISTS (\\S+) "));
    static const QRegularExpression column(QStringLiteral("^ALTER TABLE (\\S+) ADD COLUMN (\\S+) "));
    // Steps are undone newest first: from version 5 back to 3, step 5 goes and then step 4. A
    // version at or above CurrentVersion removes nothing.
    for (int step = Schema::CurrentVersion; step > version; --step) {
        const QStringList statements = Schema::StepStatements(step);
        // Backwards within a step too, so that a column added to a table created in the same step
        // is dropped while its table still exists. Statements that match neither pattern are not
        // undone.
        for (auto statement = statements.crbegin(); statement != statements.crend(); ++statement) {
            if (const QRegularExpressionMatch added = column.match(*statement); added.hasMatch())
                exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(added.captured(1), added.captured(2)));
            else if (const QRegularExpressionMatch created = table.match(*statement); created.hasMatch())
                exec(QStringLiteral("DROP TABLE ") + created.captured(1));
        }
    }
    // user_version is SQLite's own version field, so this method is for a test on the file.
    exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

namespace {

QString literal(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString quoted(const QString& name)
{
    return QuoteIdentifier(CurrentDb().database(), name);
}

// The name of the trigger (and on the server its function) that refuses writes to table.
QString refusalName(const QString& table)
{
    // One name per table, so a second refusal on the same table fails until allowWrites() has
    // removed the first.
    return quoted(QStringLiteral("refuse_") + table);
}

}

void TestFolder::createTable(const QString& table, const QString& columns)
{
    const QString create = QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table), columns);
    if (m_server)
        m_server->superuserExec(
            {create, QStringLiteral("GRANT ALL ON %1 TO %2").arg(quoted(table), m_server->roles().staff)});
    else
        exec(create);
}

void TestFolder::refuseWrites(const QString& event, const QString& table, const QString& message,
                              const QString& condition)
{
    const QString name = refusalName(table);
    if (!m_server) {
        // SQLite's ABORT undoes what the refused statement had already changed and leaves an open
        // transaction open.
        exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 %4 BEGIN SELECT RAISE(ABORT, %5); END")
                 .arg(name, event, quoted(table), condition.isEmpty() ? QString() : QStringLiteral("WHEN ") + condition,
                      literal(message)));
        return;
    }
    // The function comes first because the trigger names it. MESSAGE takes the text as it is,
    // whereas a RAISE format string would read % as a placeholder. The body is quoted with $$, so
    // message must not contain that. Unlike SQLite, PostgreSQL needs parentheses around the WHEN
    // condition.
    m_server->superuserExec({QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                            "RAISE EXCEPTION USING MESSAGE = %2; END $$")
                                 .arg(name, literal(message)),
                             QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW %4 EXECUTE FUNCTION %1()")
                                 .arg(name, event, quoted(table),
                                      condition.isEmpty() ? QString() : QStringLiteral("WHEN (%1)").arg(condition))});
}

void TestFolder::allowWrites(const QString& table)
{
    const QString name = refusalName(table);
    // On the server the trigger goes before its function, which PostgreSQL will not drop while a
    // trigger uses it.
    if (m_server)
        m_server->superuserExec({QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, quoted(table)),
                                 QStringLiteral("DROP FUNCTION %1()").arg(name)});
    else
        exec(QStringLiteral("DROP TRIGGER %1").arg(name));
}
