#pragma once

#include "ExamRoom.h"

#include <QString>

class clsCurrentDb;

// The heartbeats of one examination window. On the file they go through a
// connection of their own that never waits for another copy's write lock:
// a heartbeat that finds the database busy fails at once (DbError, busy)
// and the window tries again with the next, instead of being held by the
// connection's wait while the student types. On the server, through the
// database's own connection.
class ExamRoomHeartbeat final
{
    Q_DISABLE_COPY(ExamRoomHeartbeat)

public:
    ExamRoomHeartbeat(clsCurrentDb& db, const QString& paper, const QString& student);
    ~ExamRoomHeartbeat();

    ExamRoom::RoomState write(const ExamRoom::Heartbeat& heartbeat);

private:
    clsCurrentDb& m_db;
    const QString m_paper;
    const QString m_student;
    QString m_connectionName;
};
