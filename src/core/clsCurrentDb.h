#pragma once

#include "Recordset.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <memory>

class ServerConnection;

// The shared folder offered when the database is asked for the first time.
extern const QString DefaultNetworkDatabasePath;

// Finds Data.mdb: in the data folder (beside the program, or the user's data
// folder of an installed program, see DataFolder), then at the remembered path, else asks
// the user until an existing file is typed (which is remembered). An empty or
// cancelled answer ends the program. When the settings name a server
// (SqlServer) there is no file: empty text, nothing asked.
QString LocateDatabase();

// The program's one database connection. Opening checks that the file is a
// database of ours (or empty, which gets the schema) and never changes the
// bytes of a file it refuses; a refusal is a DbError.
class clsCurrentDb final
{
    Q_DISABLE_COPY(clsCurrentDb)

public:
    explicit clsCurrentDb(const QString& path);
    // The connection to a server as role (ServerConnection): no file.
    clsCurrentDb(const ServerConnection& server, const QString& role);
    ~clsCurrentDb();

    // The database file; empty on a server.
    const QString& path() const { return m_path; }
    QSqlDatabase database() const;

    // Opens a record set over a select statement; the statement is trimmed
    // and every ";" removed from its text, the bound values are left alone.
    std::unique_ptr<Recordset> OpenRecordset(const QString& statement, const QVariantList& values = {},
                                             int cursorType = Recordset::KeysetCursor,
                                             int lockType = Recordset::OptimisticLock);
    // Runs one statement that returns no rows, exactly as given.
    void ExeSql(const QString& statement, const QVariantList& values = {});

private:
    QString m_path;
    QString m_connectionName;
};

// The one instance, created on first use: the database is located and
// opened then; when the settings name a server (SqlServer), the program
// connects to it as SqlUser instead, and a password in SqlPSW is refused.
// When opening the file fails, the settings keys SqlUser, SqlPSW and
// SqlServer are written empty, the reason goes to standard error and the
// program ends; when connecting to the server fails, the reason goes to
// standard error and the program ends, and the settings stay as they are, so
// that a server out of reach for a while is tried again at the next start. A database that another copy holds locked
// beyond the busy timeout is not a failed one: the user is told it is busy and may try again (Retry) or end the program
// (Cancel); the settings file is left alone. The instance is closed when the application object is destroyed.
clsCurrentDb& CurrentDb();
// True once CurrentDb has been created.
bool CurrentDbExists();
// Closes and forgets the instance: before the program ends, and when a test
// starts a case afresh.
void ResetCurrentDb();
