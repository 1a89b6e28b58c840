#pragma once

#include <QSqlDatabase>

// A transaction for the length of a scope: commit() makes it final; leaving
// the scope without commit (an exception) rolls it back.
class DbTransaction final
{
    Q_DISABLE_COPY(DbTransaction)

public:
    explicit DbTransaction(QSqlDatabase database);
    ~DbTransaction();
    void commit();

private:
    QSqlDatabase m_database;
    bool m_done = false;
};
