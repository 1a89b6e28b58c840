#include "ServerConnection.h"

#include "BusyWait.h"
#include "DbError.h"
#include "DbTransaction.h"
#include "ServerSchema.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StatementCache.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>
#include <memory>
#include <poll.h>
#include <vector>

namespace {

const QString ServerDriverName = QStringLiteral("QPSQL");

// How long the program waits for a server that does not answer, in seconds.
constexpr int ConnectTimeoutSeconds = 10;

const QString PasswordFileHint = QStringLiteral("~/.pgpass(或环境变量 PGPASSFILE 指定的文件)");

DbError connectFailure(const ServerConnection& address, const QString& why)
{
    return DbError(DbError::OpenFailed, QStringLiteral("无法连接数据库服务器 %1:%2").arg(address.display(), why));
}

// libpq's parameters of the connection, as keywords and values.
struct Parameters
{
    std::vector<QByteArray> keywords;
    std::vector<QByteArray> values;

    void add(const char* keyword, const QString& value)
    {
        if (value.isEmpty())
            return;
        keywords.emplace_back(keyword);
        values.push_back(value.toUtf8());
    }
    // Null-terminated arrays for libpq, valid while this lives.
    std::vector<const char*> pointers(const std::vector<QByteArray>& texts) const
    {
        std::vector<const char*> result;
        for (const QByteArray& text : texts)
            result.push_back(text.constData());
        result.push_back(nullptr);
        return result;
    }
};

// Why the driver could not connect, in words the user can act on: libpq is
// asked whether the server answers at all, and then whether it wanted a
// password that libpq's own means did not give.
DbError explainRefusal(const ServerConnection& address, const Parameters& p, const QString& role)
{
    const std::vector<const char*> keywords = p.pointers(p.keywords);
    const std::vector<const char*> values = p.pointers(p.values);
    const PGPing ping = PQpingParams(keywords.data(), values.data(), 0);
    if (ping == PQPING_NO_ATTEMPT)
        return connectFailure(address, QStringLiteral("设置文件里 SqlServer 的服务器地址或服务名称不对。"));
    if (ping == PQPING_NO_RESPONSE)
        return connectFailure(address, QStringLiteral("服务器没有应答,请检查网络和服务器是否开着。"));
    const std::unique_ptr<PGconn, void (*)(PGconn*)> attempt(PQconnectdbParams(keywords.data(), values.data(), 0),
                                                             PQfinish);
    const QString who = role.isEmpty() ? QStringLiteral("本机用户") : QStringLiteral("角色“%1”").arg(role);
    if (attempt && PQconnectionNeedsPassword(attempt.get()))
        return connectFailure(
            address, QStringLiteral("服务器要%1的口令,口令文件里却没有:请把口令写入%2。").arg(who, PasswordFileHint));
    return connectFailure(address,
                          QStringLiteral("服务器拒绝了%1的连接(口令不对,或者没有这个角色、数据库或连接的许可),"
                                         "请检查口令文件%2和服务器的设置。")
                              .arg(who, PasswordFileHint));
}

// The session's settings. Waiting for another client's lock, or for a
// statement, ends with the busy failure after the same time as on the file.
// A commit is acknowledged only once the server has written it to its log,
// whatever the server's own default: an answer the student was told is
// stored survives a crash of the server.
void startSession(QSqlDatabase database)
{
    ExecuteStatement(database, QStringLiteral("SET lock_timeout = %1").arg(BusyTimeoutMs));
    ExecuteStatement(database, QStringLiteral("SET statement_timeout = %1").arg(BusyTimeoutMs));
    ExecuteStatement(database, QStringLiteral("SET synchronous_commit = on"));
}

PGconn* serverHandle(const QSqlDriver* driver)
{
    const QVariant handle = driver->handle();
    // The driver registers the type by the name of libpq's struct.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.data());
}

// Whether the socket has something to read, without waiting.
bool hasInput(int socket)
{
    pollfd descriptor{socket, POLLIN, 0};
    return socket >= 0 && poll(&descriptor, 1, 0) == 1;
}

void closeDriver(const QString& name)
{
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

}

ServerConnection ServerConnection::Parse(const QString& sqlServer)
{
    ServerConnection address;
    const QString text = sqlServer.trimmed();
    // A service name is a plain word; it goes into libpq's options as it stands.
    static const QRegularExpression serviceName(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    if (!text.contains(QLatin1Char('/'))) {
        if (!serviceName.match(text).hasMatch())
            throw DbError(DbError::OpenFailed,
                          QStringLiteral("设置文件里 SqlServer 的值“%1”既不是“服务器[:端口]/数据库”,"
                                         "也不是服务名称。")
                              .arg(text));
        address.m_service = text;
        return address;
    }
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    QString host = text.left(slash);
    address.m_database = text.mid(slash + 1);
    static const QRegularExpression port(QStringLiteral("^(.*):([0-9]{1,5})$"));
    const QRegularExpressionMatch portMatch = port.match(host);
    if (portMatch.hasMatch()) {
        host = portMatch.captured(1);
        address.m_port = portMatch.captured(2).toInt();
    }
    // An IPv6 address is written in brackets when a port follows.
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    address.m_host = host;
    if (address.m_host.isEmpty() || address.m_database.isEmpty() || (address.m_port == 0 || address.m_port > 65535))
        throw DbError(DbError::OpenFailed,
                      QStringLiteral("设置文件里 SqlServer 的值“%1”不完整,应为“服务器[:端口]/数据库”。").arg(text));
    return address;
}

QString ServerConnection::display() const
{
    if (!m_service.isEmpty())
        return QStringLiteral("(服务 %1)").arg(m_service);
    return m_host + (m_port > 0 ? QStringLiteral(":%1").arg(m_port) : QString()) + QLatin1Char('/') + m_database;
}

void ServerConnection::openForSetup(const QString& name, const QString& role) const
{
    Parameters p;
    p.add("service", m_service);
    p.add("host", m_host);
    p.add("port", m_port > 0 ? QString::number(m_port) : QString());
    p.add("dbname", m_database);
    p.add("user", role);
    p.add("connect_timeout", QString::number(ConnectTimeoutSeconds));

    QSqlDatabase database = QSqlDatabase::addDatabase(ServerDriverName, name);
    database.setHostName(m_host);
    database.setPort(m_port);
    database.setDatabaseName(m_database);
    database.setUserName(role);
    QStringList options{QStringLiteral("connect_timeout=%1").arg(ConnectTimeoutSeconds)};
    if (!m_service.isEmpty())
        options << QStringLiteral("service=") + m_service;
    database.setConnectOptions(options.join(QLatin1Char(';')));
    if (!database.open()) {
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw explainRefusal(*this, p, role);
    }
}

void ServerConnection::open(const QString& name, const QString& role) const
{
    openForSetup(name, role);
    try {
        QSqlDatabase database = QSqlDatabase::database(name, false);
        startSession(database);
        ServerSchema::RefuseMissingOrOther(database);
        const bool examRoom = ServerSchema::IsExamRoom(database);
        if (examRoom)
            ServerSchema::UseExamRoomViews(database);
        SqlDialect::RememberExamRoom(name, examRoom);
    } catch (const DbError& error) {
        closeDriver(name);
        if (error.isBusy())
            throw;
        throw connectFailure(*this, error.description());
    }
}

bool ServerConnection::IsLost(const QSqlDriver* driver)
{
    PGconn* connection = driver ? serverHandle(driver) : nullptr;
    return connection && PQstatus(connection) != CONNECTION_OK;
}

void ServerConnection::ReviveIfLost(QSqlDatabase database)
{
    if (database.driverName() != ServerDriverName || DbTransaction::IsOpen(database))
        return;
    // A connection still registered but closed is one an earlier try could
    // not open again while the server was away.
    if (database.isOpen()) {
        PGconn* connection = serverHandle(database.driver());
        if (!connection)
            return;
        // An idle session hears from the server only when the server ends
        // it: its notice, then the end of the connection, which marks it bad.
        while (PQstatus(connection) == CONNECTION_OK && PQtransactionStatus(connection) == PQTRANS_IDLE
               && hasInput(PQsocket(connection)) && PQconsumeInput(connection) == 1) {
        }
        if (PQstatus(connection) == CONNECTION_OK)
            return;
        database.close();
    }
    // The statements prepared in the session that ended are gone with it.
    StatementCache::Forget(database.connectionName());
    if (!database.open())
        throw DbError::LostConnection();
    startSession(database);
    if (SqlDialect::of(database).isExamRoom())
        ServerSchema::UseExamRoomViews(database);
}

void RefusePasswordInSettings(const QString& sqlPassword)
{
    if (!sqlPassword.isEmpty())
        throw DbError(DbError::OpenFailed,
                      QStringLiteral("设置文件里的 SqlPSW 必须是空的:口令不能明文写在设置文件里,请把它写入口令文件%1。")
                          .arg(PasswordFileHint));
}
