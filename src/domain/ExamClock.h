#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>

class clsCurrentDb;

// The time a student has for a paper, by the database's clock. The moment a
// student first opens a paper is stored (table 考试开始), so that opening it
// again, on any PC, resumes with the time left instead of a fresh countdown,
// and the PC's own clock never counts. An invigilator may grant extra minutes
// to one student or to every student of a paper and allow a student to start
// again; each such change is a row of 时间调整 with who, when and why.
namespace ExamClock {

// A paper without a length of its own runs for one minute.
constexpr int FixedSeconds = 60;

// What opening a paper found: the student's whole time and how much of it
// had gone by the database's clock.
struct Opening
{
    // The paper's length (or the fixed minute) with the extra minutes.
    int totalSeconds;
    // From the first opening to this one; 0 on the first.
    qint64 elapsedMs;

    // The whole seconds left at this opening, never below zero.
    int secondsLeft() const;
};

// Opens the paper for the student: stores the moment when it is the first
// opening, and reads the time left. On the exam room through the server's
// function, which checks the student's password.
Opening OpenPaper(clsCurrentDb& db, const QString& paper, const QString& student);

// Grants minutes more (1 to 600) to the student, or with no student to every
// student of the paper, those who open it later too. Refused with an
// AppError: a length outside that range, an empty reason, an unknown 考号.
void GrantExtraMinutes(clsCurrentDb& db, const QString& paper, const std::optional<QString>& student, int minutes,
                       const QString& who, const QString& why);

// Lets the student start the paper again: the next opening counts the whole
// time from then (extra minutes granted before still count). Refused with an
// AppError when the student has not opened the paper or the reason is empty.
void AllowRestart(clsCurrentDb& db, const QString& paper, const QString& student, const QString& who,
                  const QString& why);

// Ends the exam for the student, as if the time were up: the examination
// window lets the student read but not submit any more (a change 结束 of
// 时间调整). A restart allowed later starts the student again. Refused with
// an AppError when the student has not opened the paper or the reason is
// empty.
void EndExam(clsCurrentDb& db, const QString& paper, const QString& student, const QString& who, const QString& why);

// The opening a start, the database's clock and the paper's length and extra
// minutes as stored come to.
Opening OpeningOf(const QVariant& started, const QVariant& clock, const QVariant& minutes, const QVariant& extra);

// A time of the exam room's tables, UTC; invalid when the text is none.
QDateTime ClockTime(const QString& text);

// The expression of the database's clock in UTC as "YYYY-MM-DD
// HH:MM:SS.SSS", the form every time of the exam room's tables is stored in.
QString ClockExpression(const QSqlDatabase& database);

}
