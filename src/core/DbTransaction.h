#pragma once

#include <QSqlDatabase>
#include <QString>

// A transaction for the length of a scope: commit() makes it final; leaving
// the scope without commit (an exception) rolls it back. Transactions nest:
// one opened while another is open on the same connection is a savepoint
// inside it, so a routine that writes several rows runs alone or as part of
// its caller's transaction. An inner commit becomes final with the outer
// one; an inner rollback undoes the inner part only.
class DbTransaction final
{
    Q_DISABLE_COPY(DbTransaction)

public:
    explicit DbTransaction(QSqlDatabase database);
    ~DbTransaction();
    void commit();

    // Whether a transaction is open on the connection.
    static bool IsOpen(const QSqlDatabase& database);

private:
    // The connection by name only, as the record set keeps it: a
    // transaction left open never keeps the connection alive.
    QString m_connectionName;
    // Empty for the outermost transaction.
    QString m_savepoint;
    bool m_done = false;
};
