#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

class ScriptedServices;
class ServerTestDatabase;

// A fresh application folder for one test: its own database (created with
// the schema unless told otherwise), UserDefault.ini and Doc folder. It
// installs scripted services, forgets any earlier connection and sign-in
// (the failed administrator sign-ins too), and undoes all that when
// destroyed. Window tests use WindowTestFolder (support/windows), which also
// deals with the windows.
//
// The database is the file Data.mdb in the folder, or, when the test runs on
// the server (ctest's second run of a test, EXAM_TEST_BACKEND=server), a
// fresh database with the schema on the private test cluster, which the
// settings file names (SqlServer) and the program reaches as the staff role.
class TestFolder
{
public:
    enum class Database { Create, None };
    explicit TestFolder(Database database = Database::Create);
    ~TestFolder();
    Q_DISABLE_COPY(TestFolder)

    // Whether this run of the test is on the server rather than the file.
    static bool OnServer();

    // The folder, ending in one separator.
    QString path() const;
    QString file(const QString& name) const;
    ScriptedServices& services() { return *m_services; }
    // The server database of a test on the server; null on the file.
    const ServerTestDatabase* server() const { return m_server.get(); }

    // Runs statements on the test's database (through CurrentDb).
    void exec(const QString& statement, const QVariantList& values = {});

    // Takes the test's file back to an older version of the schema, as a
    // school's file of that version is: what the later steps add (tables and
    // columns) removed, and the file's version set.
    void backToVersion(int version);

    // Creates a table the schema does not have, as another program's tables
    // in the database would be: columns is the list of its columns. On the
    // server its owner is the cluster's superuser and staff may use it.
    void createTable(const QString& table, const QString& columns);

    // Makes the database refuse, with message, each row that event ("INSERT"
    // or "DELETE") writes to table, or with a condition only those for which
    // it holds (an expression on the row, NEW.column): a full disk or a rule
    // of the school's own. allowWrites(table) takes the refusal away again.
    void refuseWrites(const QString& event, const QString& table, const QString& message,
                      const QString& condition = QString());
    void allowWrites(const QString& table);

private:
    QTemporaryDir m_dir;
    ScriptedServices* m_services;
    std::unique_ptr<ServerTestDatabase> m_server;
};
