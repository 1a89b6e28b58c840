#pragma once

#include <QSqlDatabase>
#include <QString>

class QSqlDriver;

// The PostgreSQL server that the settings name instead of the file:
// SqlServer holds "host[:port]/database" (a host that starts with "/" is the
// folder of the server's Unix socket) or the name of a service of libpq's
// service file; SqlUser holds the role. The password never comes from the
// settings: libpq finds it in its password file (~/.pgpass, or the file
// PGPASSFILE names), its service file or a client certificate, and reads
// sslmode the same way.
class ServerConnection final
{
public:
    // Reads a SqlServer value; a value of neither form is a DbError.
    static ServerConnection Parse(const QString& sqlServer);

    // The address as a technician reads it in a message.
    QString display() const;

    // Opens the connection named name as role (libpq's default role when
    // empty). A server that cannot be reached, a refused sign-in and a
    // database without the program's schema each give a DbError with a plain
    // message. A statement waits at most BusyTimeoutMs for a lock or for its
    // result before it fails as busy; the role is asked whether it is the
    // exam room's (SqlDialect::isExamRoom).
    void open(const QString& name, const QString& role) const;
    // The same connection without the checks of schema and role and without
    // the timeouts: for the tools that create and copy databases.
    void openForSetup(const QString& name, const QString& role) const;

    // Opens a connection of open() again when the server has ended it (a
    // restart of the server, a session it terminated), so that the next
    // action after the server came back works; libpq is asked first whether
    // the server has said so meanwhile. Not inside a transaction, whose
    // statements must not go on in a session of their own. A server that is
    // still away is a busy failure (DbError::LostConnection): the user may
    // try again. Nothing happens on the file or on a working connection.
    static void ReviveIfLost(QSqlDatabase database);
    // Whether the driver's connection to the server is gone.
    static bool IsLost(const QSqlDriver* driver);

private:
    QString m_host;
    int m_port = -1;
    QString m_database;
    // A service of libpq's service file, when SqlServer names one.
    QString m_service;
};

// Refuses a password in the settings file: SqlPSW must stay empty.
void RefusePasswordInSettings(const QString& sqlPassword);
