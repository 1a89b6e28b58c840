#include "clsCurrentDb.h"

#include "AccessFileFormat.h"
#include "AppServices.h"
#include "BusyWait.h"
#include "DbError.h"
#include "Schema.h"
#include "ServerConnection.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StatementCache.h"
#include "modFiles.h"
#include "modIni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QtEndian>

#include <atomic>
#include <cstdio>

const QString DefaultNetworkDatabasePath = QStringLiteral("\\\\examserver\\examdata\\Data.mdb");

namespace {

const QString DatabaseFileName = QStringLiteral("Data.mdb");
const QString LocationPrompt = QStringLiteral("程序同一目录下没有对应数据库,请输入数据位置!");

DbError openFailure(const QString& path, const QString& why)
{
    return DbError(DbError::OpenFailed,
                   QStringLiteral("无法打开数据库 %1:%2").arg(QDir::toNativeSeparators(path), why));
}

// Refuses, before the engine touches it, a file that is not an SQLite
// database at all (an Access file, garbage): the engine would otherwise take
// it for a new database or fail later. The first bytes of a database never
// change, so they can be read while another copy writes.
void refuseNonDatabaseFile(const QString& path)
{
    QFile file(path);
    if (!file.exists() || file.size() == 0)
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw openFailure(path, file.errorString());
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0"))) {
        if (AccessFileFormat::IsAccessHeader(header))
            throw openFailure(
                path,
                QStringLiteral("这是旧版程序的 Access 数据库文件,本程序不能直接打开。请先用“%1 旧文件 新文件”"
                               "把它导入为本程序的数据库,再使用新文件。")
                    .arg(AccessFileFormat::ImportCommand));
        throw openFailure(path, QStringLiteral("这不是本程序的数据库文件"));
    }
}

// Refuses a cut-off copy: a file shorter than the pages its header counts.
// Called while the connection holds SQLite's shared lock, when a journal
// left by a crash has been rolled back and no other copy can be half-way
// through writing the file. A file in write-ahead-log mode keeps its newest
// pages in the log, so only a rollback-journal file is measured.
void refuseIncompleteFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(DbError::OpenFailed, file.errorString());
    const QByteArray header = file.read(100);
    if (header.size() < 100)
        return;
    const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
    const bool rollbackJournal = bytes[18] == 1 && bytes[19] == 1;
    qint64 pageSize = qFromBigEndian<quint16>(bytes + 16);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 changeCounter = qFromBigEndian<quint32>(bytes + 24);
    const quint32 pageCount = qFromBigEndian<quint32>(bytes + 28);
    const quint32 validFor = qFromBigEndian<quint32>(bytes + 92);
    if (rollbackJournal && validFor == changeCounter && pageCount * pageSize > file.size())
        throw DbError(DbError::OpenFailed, QStringLiteral("数据库文件不完整"));
}

// SQLite's primary code for a write refused to a connection that cannot write.
constexpr int SqliteReadOnly = 8;

// Adds and opens a connection; options are added to the busy timeout.
// Several copies of the program share the file: a statement waits for the
// others for up to ten seconds instead of failing at once.
void openConnection(const QString& name, const QString& path, const QString& options)
{
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    database.setDatabaseName(path);
    database.setConnectOptions(options + QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    if (!database.open()) {
        const QString why = database.lastError().text();
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw openFailure(path, why);
    }
    InstallBusyWait(database);
}

// Decides whether the file is ours on a connection of its own that cannot
// write, so that a refused file keeps its bytes: closing a connection that
// can write would copy the pages of a write-ahead log into the file. The
// first read takes SQLite's shared lock; the read transaction keeps it until
// all is read, so that no other copy is half-way through writing the file.
void refuseForeignFile(const QString& path, const QString& name)
{
    openConnection(name, path, QStringLiteral("QSQLITE_OPEN_READONLY;"));
    // Closed and removed however the examination ends.
    const std::unique_ptr<const QString, void (*)(const QString*)> removal(&name, [](const QString* connection) {
        QSqlDatabase::database(*connection, false).close();
        QSqlDatabase::removeDatabase(*connection);
    });
    QSqlDatabase database = QSqlDatabase::database(name, false);
    ExecuteStatement(database, QStringLiteral("BEGIN"));
    ExecuteStatement(database, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    refuseIncompleteFile(path);
    Schema::RefuseForeign(database);
    ExecuteStatement(database, QStringLiteral("COMMIT"));
}

// Connects to the server the settings name. The user may try again while
// it is busy; any other failure ends the program.
std::unique_ptr<clsCurrentDb> openServer(const QString& server)
{
    try {
        RefusePasswordInSettings(ReadIniValue(QStringLiteral("SqlPSW")));
        auto db =
            std::make_unique<clsCurrentDb>(ServerConnection::Parse(server), ReadIniValue(QStringLiteral("SqlUser")));
        qAddPostRoutine(ResetCurrentDb);
        return db;
    } catch (const DbError& error) {
        if (error.isBusy()) {
            if (AppServices::instance().messageBox(DatabaseBusyMessage, MsgBox::RetryCancel, QString())
                == MsgBox::Retry)
                return nullptr;
            EndProgram(1);
        }
        std::fprintf(stderr, "%s\n", error.what());
        EndProgram(1);
    }
    return nullptr;
}

std::unique_ptr<clsCurrentDb>& currentInstance()
{
    static std::unique_ptr<clsCurrentDb> instance;
    return instance;
}

}

QString LocateDatabase()
{
    // On a server there is no file to find.
    if (!ReadIniValue(QStringLiteral("SqlServer")).isEmpty())
        return {};
    // Beside the program, or in the user's data folder when it is installed.
    const QString beside = FindIgnoringCase(DataFolder(), DatabaseFileName, QDir::Files | QDir::Hidden);
    if (!beside.isEmpty())
        return beside;

    const QString remembered = ReadIniValue(QStringLiteral("DataBaseFilePath"));
    const QString found = remembered.isEmpty() ? QString() : FindFileIgnoringCase(remembered);
    if (!found.isEmpty())
        return found;

    QString offered = DefaultNetworkDatabasePath;
    for (;;) {
        const std::optional<QString> answer = InputBox(LocationPrompt, MessageTitle(), offered);
        const QString path = answer ? answer->trimmed() : QString();
        if (path.isEmpty())
            EndProgram(0);
        // Stored as the absolute path of the file as it is spelt on disk,
        // so that the next start finds it from any working folder.
        const QString typed = FindFileIgnoringCase(path);
        if (!typed.isEmpty()) {
            WriteIniValue(QStringLiteral("DataBaseFilePath"), QDir::toNativeSeparators(typed));
            return typed;
        }
        offered = *answer;
    }
}

clsCurrentDb::clsCurrentDb(const QString& path) : m_path(path)
{
    static std::atomic<int> serial{0};
    m_connectionName = QStringLiteral("examdb-%1").arg(++serial);
    refuseNonDatabaseFile(path);
    openConnection(m_connectionName, path, QString());
    try {
        QSqlDatabase database = this->database();
        try {
            refuseForeignFile(path, m_connectionName + QStringLiteral("-check"));
        } catch (const DbError& error) {
            // A connection that cannot write cannot read a file whose journal
            // a crashed copy left behind either: the first read of this
            // connection rolls the journal back (a rollback-journal file
            // only, never a write-ahead log), then the file is examined.
            if ((error.number() & 0xff) != SqliteReadOnly)
                throw;
            ExecuteStatement(database, QStringLiteral("BEGIN"));
            ExecuteStatement(database, QStringLiteral("SELECT count(*) FROM sqlite_master"));
            ExecuteStatement(database, QStringLiteral("COMMIT"));
            refuseForeignFile(path, m_connectionName + QStringLiteral("-check"));
        }
        // A shared folder is no place for a write-ahead log: keep the
        // rollback journal, kept from one transaction to the next with its
        // header wiped at each commit rather than made and deleted for each,
        // which spares the file system two changes of the folder per answer
        // submitted.
        const QString mode = ExecuteStatement(database, QStringLiteral("PRAGMA journal_mode")).toString();
        if (mode.compare(QLatin1String("persist"), Qt::CaseInsensitive) != 0)
            ExecuteStatement(database, QStringLiteral("PRAGMA journal_mode=PERSIST"));
        Schema::Ensure(database);
    } catch (const DbError& error) {
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
        // Another copy holding the file locked is not a broken database.
        if (error.isBusy())
            throw;
        throw openFailure(path, error.description());
    }
}

clsCurrentDb::clsCurrentDb(const ServerConnection& server, const QString& role)
{
    static std::atomic<int> serial{0};
    m_connectionName = QStringLiteral("examserver-%1").arg(++serial);
    server.open(m_connectionName, role);
}

clsCurrentDb::~clsCurrentDb()
{
    SqlDialect::Forget(m_connectionName);
    StatementCache::Forget(m_connectionName);
    {
        QSqlDatabase database = QSqlDatabase::database(m_connectionName, false);
        if (database.isOpen())
            database.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase clsCurrentDb::database() const
{
    QSqlDatabase database = QSqlDatabase::database(m_connectionName, false);
    ServerConnection::ReviveIfLost(database);
    return database;
}

std::unique_ptr<Recordset> clsCurrentDb::OpenRecordset(const QString& statement, const QVariantList& values,
                                                       int cursorType, int lockType)
{
    if (cursorType != Recordset::KeysetCursor || lockType != Recordset::OptimisticLock)
        throw DbError(3001, QStringLiteral("只支持键集游标和开放式锁定。"));
    QString text = statement.trimmed();
    text.remove(QLatin1Char(';'));
    return std::make_unique<Recordset>(database(), text, values);
}

void clsCurrentDb::ExeSql(const QString& statement, const QVariantList& values)
{
    ExecuteStatement(database(), statement, values);
}

clsCurrentDb& CurrentDb()
{
    std::unique_ptr<clsCurrentDb>& instance = currentInstance();
    while (!instance) {
        const QString server = ReadIniValue(QStringLiteral("SqlServer"));
        if (!server.isEmpty()) {
            instance = openServer(server);
            continue;
        }
        try {
            instance = std::make_unique<clsCurrentDb>(LocateDatabase());
            // Qt's register of connections and its driver are gone by the
            // time static objects are destroyed: the connection is closed
            // with the application object, wherever a program returns from.
            qAddPostRoutine(ResetCurrentDb);
        } catch (const std::exception& error) {
            // Another copy holds the database locked beyond the busy
            // timeout: nothing is wrong with it or with the settings, and
            // the user may try again once that copy has let go.
            const auto* dbError = dynamic_cast<const DbError*>(&error);
            if (dbError && dbError->isBusy()) {
                if (AppServices::instance().messageBox(DatabaseBusyMessage, MsgBox::RetryCancel, QString())
                    == MsgBox::Retry)
                    continue;
                EndProgram(1);
            }
            WriteIniValue(QStringLiteral("SqlUser"), QString());
            WriteIniValue(QStringLiteral("SqlPSW"), QString());
            WriteIniValue(QStringLiteral("SqlServer"), QString());
            std::fprintf(stderr, "%s\n", error.what());
            EndProgram(1);
        }
    }
    return *instance;
}

bool CurrentDbExists()
{
    return currentInstance() != nullptr;
}

void ResetCurrentDb()
{
    qRemovePostRoutine(ResetCurrentDb);
    currentInstance().reset();
}
