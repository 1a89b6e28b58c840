/*
 * Sends one window's heartbeats over a cloned connection on the file and over the shared one on a
 * server. The constructor makes that choice, and an empty m_connectionName tells write and the
 * destructor that there is no connection of their own.
 */
#include "ExamRoomHeartbeat.h"

#include "core/DbError.h"
#include "core/SqlDialect.h"
#include "core/clsCurrentDb.h"

#include <QSqlError>

#include <atomic>

ExamRoomHeartbeat::ExamRoomHeartbeat(clsCurrentDb& db, const QString& paper, const QString& student)
    : m_db(db)
    , m_paper(paper)
    , m_student(student)
{
    const QSqlDatabase database = m_db.database();
    if (SqlDialect::of(database).isServer())
        return;
    static std::atomic<int> serial{0};
    // Qt replaces a connection added under a name already in use, so each object takes a fresh
    // number.
    m_connectionName = QStringLiteral("exam-room-heartbeat-%1").arg(++serial);
    QSqlDatabase heartbeats = QSqlDatabase::cloneDatabase(database, m_connectionName);
    heartbeats.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    if (!heartbeats.open()) {
        const DbError failure = DbError::fromSql(heartbeats.lastError());
        // The handle must be let go before removeDatabase, and the error copied before that. The
        // destructor does not run when a constructor throws.
        heartbeats = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw failure;
    }
}

ExamRoomHeartbeat::~ExamRoomHeartbeat()
{
    if (m_connectionName.isEmpty())
        return;
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

ExamRoom::RoomState ExamRoomHeartbeat::write(const ExamRoom::Heartbeat& heartbeat)
{
    const QSqlDatabase database =
        m_connectionName.isEmpty() ? m_db.database() : QSqlDatabase::database(m_connectionName, false);
    return ExamRoom::WriteHeartbeat(database, m_paper, m_student, heartbeat);
}
