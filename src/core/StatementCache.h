#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <memory>

// The statements a connection runs again and again, kept prepared, so that
// the engine parses a statement's text once per connection rather than at
// every run. Kept for each thread apart (a connection belongs to the thread
// that opened it) and for each connection name: the Capacity statements used
// last. A connection closed and opened again gets fresh statements: the kept
// ones belong to its earlier session and are dropped, as they are by Forget.
class StatementCache final
{
public:
    static constexpr int Capacity = 64;

    // A forward-only query prepared for the statement on the connection: the
    // kept one, taken out of the cache while it is in use, or a new one. A
    // statement the engine refuses is a DbError.
    static std::unique_ptr<QSqlQuery> take(const QSqlDatabase& database, const QString& statement, quint64& session);
    // Keeps the query for the next use of its statement, reset so that it
    // holds no lock; dropped when the connection's session has changed since
    // it was taken.
    static void giveBack(const QString& connectionName, const QString& statement, std::unique_ptr<QSqlQuery> query,
                         quint64 session);
    // Drops the statements kept for the connection on this thread: before it
    // is closed or opened again.
    static void Forget(const QString& connectionName);
    // How many statements are kept for the connection on this thread.
    static int count(const QString& connectionName);
};

// One use of a kept statement: run with its values bound by position, its
// rows read from query(); at the end of the scope the query goes back to the
// cache, reset. A run that fails is a DbError and its query is not kept, so
// that the next use prepares the statement afresh.
class CachedStatement final
{
    Q_DISABLE_COPY(CachedStatement)

public:
    CachedStatement(const QSqlDatabase& database, const QString& statement);
    ~CachedStatement();

    // Binds the values by position and runs the statement; may be called
    // again with other values, the earlier rows then gone.
    QSqlQuery& run(const QVariantList& values = {});
    QSqlQuery& query() { return *m_query; }

private:
    QString m_connectionName;
    QString m_statement;
    quint64 m_session = 0;
    std::unique_ptr<QSqlQuery> m_query;
    bool m_failed = false;
};
