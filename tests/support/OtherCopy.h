#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

// Another copy of the program on the test's database, with a connection of
// its own: to the file Data.mdb, or to the server as the settings name it
// (SqlServer, SqlUser). Whatever it holds is rolled back, and the connection
// closed, when it goes. Made and used in one thread.
class OtherCopy final
{
public:
    explicit OtherCopy(const QString& name = QStringLiteral("other copy"));
    ~OtherCopy();
    Q_DISABLE_COPY(OtherCopy)

    QSqlDatabase database() const;
    void exec(const QString& statement, const QVariantList& values = {});

    // Begins a transaction that keeps every other copy from writing until it
    // ends, as a copy in the middle of a write does; reading stays possible
    // (Writes) or waits too (Everything, a copy writing its changes into the
    // file). On the file that is SQLite's write lock (BEGIN IMMEDIATE, or
    // EXCLUSIVE); on the server every table of the schema locked in
    // EXCLUSIVE mode (or ACCESS EXCLUSIVE).
    enum class Lock { Writes, Everything };
    void holdWriteLock(Lock lock = Lock::Writes);
    // Begins a transaction as the program does (SqlDialect::beginTransaction).
    void begin();
    void commit();

private:
    QString m_name;
    bool m_inTransaction = false;
};

// Makes this copy's connection give up on another copy's lock after a tenth
// of a second instead of the ten seconds the program waits.
void ShortenTheBusyWait();
