#include "StatementCache.h"

#include "DbError.h"
#include "SqlExec.h"

#include <QMetaType>
#include <QSqlDriver>
#include <QSqlResult>

#include <list>
#include <unordered_map>
#include <utility>

namespace {

// The value of a handle the driver or a result reports, which Qt gives as a
// pointer of the engine's own type ("sqlite3*", "sqlite3_stmt*", "PGconn*").
const void* pointerOf(const QVariant& handle)
{
    if (!handle.isValid() || !(handle.metaType().flags() & QMetaType::IsPointer))
        return nullptr;
    return *static_cast<const void* const*>(handle.constData());
}

// A query whose statement the driver has let go of: SQLite's driver
// finalizes every statement of a connection when it closes.
bool lostItsStatement(const QSqlQuery& query)
{
    const QVariant handle = query.result()->handle();
    return qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0 && pointerOf(handle) == nullptr;
}

struct Kept
{
    QString statement;
    std::unique_ptr<QSqlQuery> query;
};

// The statements kept for one connection, the one used last first.
struct Connection
{
    // The engine's connection the statements were prepared on.
    const void* handle = nullptr;
    // The session the statements belong to, so that a query taken in an
    // earlier one is not given back.
    quint64 session = newSession();
    std::list<Kept> used;
    std::unordered_map<QString, std::list<Kept>::iterator> byStatement;

    static quint64 newSession()
    {
        thread_local quint64 sessions = 0;
        return ++sessions;
    }

    void clear()
    {
        byStatement.clear();
        used.clear();
        session = newSession();
    }
};

std::unordered_map<QString, Connection>& connections()
{
    thread_local std::unordered_map<QString, Connection> kept;
    return kept;
}

// The connection's kept statements, dropped first when it is no longer the
// session they were prepared on.
Connection& connectionOf(const QSqlDatabase& database)
{
    Connection& connection = connections()[database.connectionName()];
    const void* handle = database.isOpen() ? pointerOf(database.driver()->handle()) : nullptr;
    if (handle != connection.handle) {
        connection.clear();
        connection.handle = handle;
    }
    return connection;
}

}

std::unique_ptr<QSqlQuery> StatementCache::take(const QSqlDatabase& database, const QString& statement,
                                                quint64& session)
{
    Connection& connection = connectionOf(database);
    session = connection.session;
    const auto found = connection.byStatement.find(statement);
    if (found != connection.byStatement.end()) {
        std::unique_ptr<QSqlQuery> query = std::move(found->second->query);
        connection.used.erase(found->second);
        connection.byStatement.erase(found);
        if (!lostItsStatement(*query))
            return query;
    }
    auto query = std::make_unique<QSqlQuery>(database);
    query->setForwardOnly(true);
    if (!query->prepare(statement))
        throw StatementFailure(*query);
    return query;
}

void StatementCache::giveBack(const QString& connectionName, const QString& statement, std::unique_ptr<QSqlQuery> query,
                              quint64 session)
{
    const auto found = connections().find(connectionName);
    if (found == connections().end() || found->second.session != session)
        return;
    Connection& connection = found->second;
    query->finish();
    // Another use of the same statement may have been given back meanwhile.
    const auto same = connection.byStatement.find(statement);
    if (same != connection.byStatement.end()) {
        connection.used.erase(same->second);
        connection.byStatement.erase(same);
    }
    connection.used.push_front({statement, std::move(query)});
    connection.byStatement.emplace(statement, connection.used.begin());
    if (connection.used.size() > size_t(Capacity)) {
        connection.byStatement.erase(connection.used.back().statement);
        connection.used.pop_back();
    }
}

void StatementCache::Forget(const QString& connectionName)
{
    connections().erase(connectionName);
}

int StatementCache::count(const QString& connectionName)
{
    const auto found = connections().find(connectionName);
    return found == connections().end() ? 0 : int(found->second.used.size());
}

CachedStatement::CachedStatement(const QSqlDatabase& database, const QString& statement)
    : m_connectionName(database.connectionName())
    , m_statement(statement)
    , m_query(StatementCache::take(database, statement, m_session))
{
}

CachedStatement::~CachedStatement()
{
    if (!m_failed)
        StatementCache::giveBack(m_connectionName, m_statement, std::move(m_query), m_session);
}

QSqlQuery& CachedStatement::run(const QVariantList& values)
{
    for (int index = 0; index < values.size(); ++index)
        m_query->bindValue(index, values.at(index));
    if (!m_query->exec()) {
        // Not kept, so that the next use prepares the statement afresh.
        m_failed = true;
        throw StatementFailure(*m_query);
    }
    return *m_query;
}
