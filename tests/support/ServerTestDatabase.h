#pragma once

#include "core/ServerSchema.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A fresh database with the program's schema on the private test cluster
// (scripts/pg-test-cluster.sh), which ctest starts for the tests that need
// it and names in EXAM_PG_CLUSTER. Each instance has a database and three
// roles of its own (so tests run in parallel), whose login roles sign in
// with the cluster's password file (PGPASSFILE); all is dropped when the
// instance goes. Without a cluster the constructor throws.
class ServerTestDatabase
{
public:
    // Schema::Create fills the database; None leaves it empty (no schema).
    enum class Contents { Schema, None };
    explicit ServerTestDatabase(Contents contents = Contents::Schema);
    ~ServerTestDatabase();
    Q_DISABLE_COPY(ServerTestDatabase)

    // The value of SqlServer for this database: "SOCKETFOLDER/DATABASE".
    QString server() const;
    QString databaseName() const { return m_database; }
    const ServerSchema::Roles& roles() const { return m_roles; }
    // The cluster's superuser, who owns nothing of the program.
    static QString superuser();

    // Writes SqlServer and SqlUser (the role) into the settings file of the
    // application folder, SqlPSW empty, so that CurrentDb connects here.
    void useAs(const QString& role) const;

    // What a child process (psql, examdb) needs to reach the cluster.
    static QProcessEnvironment environment();
    // psql's arguments for a session as role on this database, which stops
    // at the first failed statement and prints rows unaligned, without headers.
    QStringList psqlArguments(const QString& role) const;

    // Runs statements as the cluster's superuser on this database.
    void superuserExec(const QStringList& statements) const;

    // The folder of the cluster's socket and the password every test role shares.
    static QString socketFolder();
    static QString password();

private:
    QString m_database;
    ServerSchema::Roles m_roles;
};

// The path of psql, the server's own client.
extern const QString PsqlPath;
