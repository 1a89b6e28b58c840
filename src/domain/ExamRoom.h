#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

class clsCurrentDb;

// The exam room as the invigilator sees it. Each open examination window
// writes a heartbeat row (table 考场心跳) every few seconds: the PC's name,
// the last key or click by the database's clock, the questions answered of
// the paper's total and how often the window lost the focus. The console
// reads the room in one grouped statement, with the time left computed as
// ExamClock computes it. A paper may be set to be taken full screen
// (试卷设置.全屏考试).
namespace ExamRoom {

// Without a key or a click for this long, a student is marked idle.
constexpr int IdleSeconds = 120;

// What the examination window reports at a heartbeat.
struct Heartbeat
{
    // The PC's name, as the system gives it.
    QString computer;
    // How long ago, by the PC's clock, the last key or click came; the row
    // stores that moment by the database's clock.
    qint64 idleMs = 0;
    // The times the window lost the focus since the last heartbeat stored.
    int newLeaves = 0;
};

// What the window learns back from the room.
struct RoomState
{
    // The extra minutes granted to the student or to every student.
    int extraMinutes = 0;
    // Whether the invigilator has ended the exam of the student since the
    // student's start.
    bool ended = false;
    // Whether the paper is taken full screen.
    bool fullScreen = false;
};

// Stores the student's heartbeat for the paper and reads the room's state
// for the student. On the exam room through the server's function, which
// checks the student's password.
RoomState WriteHeartbeat(clsCurrentDb& db, const QString& paper, const QString& student, const Heartbeat& heartbeat);
// The same on a connection of the database (see ExamRoomHeartbeat).
RoomState WriteHeartbeat(QSqlDatabase database, const QString& paper, const QString& student,
                         const Heartbeat& heartbeat);

// Whether the paper is taken full screen (off for a paper without a setting).
bool FullScreen(clsCurrentDb& db, const QString& paper);
void SetFullScreen(clsCurrentDb& db, const QString& paper, bool on);

// A student of the room: one who has opened the paper or written a
// heartbeat for it. Times are UTC by the database's clock; a time not known
// is invalid.
struct RoomStudent
{
    enum class State {
        Writing,
        // Nothing typed or clicked for IdleSeconds.
        Idle,
        TimeUp,
        // Ended by the invigilator.
        Ended,
        // Allowed to start again and not yet started.
        NotStarted,
    };

    QString examNumber;
    QString name;
    QString className;
    QString computer;
    QDateTime started;
    int secondsLeft = 0;
    int answered = 0;
    int questions = 0;
    QDateTime lastActivity;
    int leaves = 0;
    State state = State::Writing;
};

// The students of the paper in the order of their 考号, read at once.
QList<RoomStudent> Students(clsCurrentDb& db, const QString& paper);

// The console's text of a state: 答题中, 两分钟无操作, 时间到, 已结束, 待重新开始.
QString StateText(RoomStudent::State state);

}
