#include "clsCurrentDb.h"

#include "AccessFileFormat.h"
#include "AppServices.h"
#include "BusyWait.h"
#include "DbError.h"
#include "Schema.h"
#include "SqlExec.h"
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

std::unique_ptr<clsCurrentDb>& currentInstance()
{
    static std::unique_ptr<clsCurrentDb> instance;
    return instance;
}

}

QString LocateDatabase()
{
    const QString beside = FindIgnoringCase(AppFolder(), DatabaseFileName, QDir::Files | QDir::Hidden);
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
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        database.setDatabaseName(path);
        // Several copies of the program share the file: a writer waits for
        // the others for up to ten seconds instead of failing at once.
        database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
        if (!database.open()) {
            const QString why = database.lastError().text();
            database = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw openFailure(path, why);
        }
        InstallBusyWait(database);
    }
    try {
        QSqlDatabase database = this->database();
        // Everything that decides whether the file is ours is read before
        // the first statement that could write to it. The first read takes
        // SQLite's shared lock (rolling back what a crashed copy left in
        // its journal); the read transaction keeps the lock until all is read.
        ExecuteStatement(database, QStringLiteral("BEGIN"));
        ExecuteStatement(database, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        refuseIncompleteFile(path);
        Schema::RefuseForeign(database);
        ExecuteStatement(database, QStringLiteral("COMMIT"));
        // A shared folder is no place for a write-ahead log: keep the
        // rollback journal.
        const QString mode = ExecuteStatement(database, QStringLiteral("PRAGMA journal_mode")).toString();
        if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
            ExecuteStatement(database, QStringLiteral("PRAGMA journal_mode=DELETE"));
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

clsCurrentDb::~clsCurrentDb()
{
    {
        QSqlDatabase database = QSqlDatabase::database(m_connectionName, false);
        if (database.isOpen())
            database.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase clsCurrentDb::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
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
