#pragma once

#include "core/clsCurrentDb.h"
#include "core/modIni.h"

#include <QDeadlineTimer>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

// Copies of exam_submitting_student working on one database at the same
// moment, for the test and the benchmark of many students. Each opens the
// database of an application folder as the program does: its Data.mdb, or
// the server and role its settings name.
namespace StudentProcesses {

inline const QString Paper = QStringLiteral("全校统考");
constexpr int QuestionsPerStudent = 20;

inline QString StudentNumber(int student)
{
    return QStringLiteral("2024%1").arg(student + 1, 8, 10, QLatin1Char('0'));
}

// The students and a paper of QuestionsPerStudent questions over four kinds.
inline void AddPaperAndStudents(clsCurrentDb& db, int students)
{
    const QStringList kinds{QStringLiteral("选择题"), QStringLiteral("填空题"), QStringLiteral("简答题"),
                            QStringLiteral("计算题")};
    for (int q = 0; q < QuestionsPerStudent; ++q) {
        db.ExeSql(QStringLiteral(
                      "INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) VALUES (?, ?, ?, 5, '全部')"),
                  {Paper, kinds.at(q % kinds.size()), q / kinds.size() + 1});
    }
    for (int s = 0; s < students; ++s)
        db.ExeSql(QStringLiteral("INSERT INTO 学生 (考号, 名称, 类型) VALUES (?, '学生', '全部')"), {StudentNumber(s)});
}

// Starts one process per list of students on the database of the
// application folder, waits until every one has opened it, then lets all of
// them go at once. False, with a warning, when a process did not get ready.
inline bool StartTogether(const QString& folder, const QList<QStringList>& studentsPerProcess,
                          std::vector<std::unique_ptr<QProcess>>& processes)
{
    for (const QStringList& students : studentsPerProcess) {
        auto process = std::make_unique<QProcess>();
        process->setProgram(QStringLiteral(EXAM_SUBMITTING_STUDENT));
        process->setArguments(QStringList{folder, Paper, QString::number(QuestionsPerStudent)} + students);
        process->start();
        processes.push_back(std::move(process));
    }
    for (auto& process : processes) {
        process->waitForStarted();
        while (!process->canReadLine() && process->state() == QProcess::Running)
            process->waitForReadyRead(30000);
        if (process->readLine().trimmed() != "ready") {
            qWarning("a student process did not get ready: %s", process->readAllStandardError().constData());
            return false;
        }
    }
    for (auto& process : processes)
        process->write("go\n");
    for (auto& process : processes)
        process->waitForBytesWritten();
    return true;
}

// Waits for every process, all of them together at most withinMs; the number
// of submissions refused in all of them, or -1 when a process failed to run
// to its end in that time.
inline int WaitForAll(std::vector<std::unique_ptr<QProcess>>& processes, int withinMs = 300000)
{
    const QDeadlineTimer deadline(withinMs);
    int refused = 0;
    for (auto& process : processes) {
        if (!process->waitForFinished(std::max<qint64>(deadline.remainingTime(), 1))
            || process->exitStatus() != QProcess::NormalExit || process->exitCode() > 100) {
            if (deadline.hasExpired())
                qWarning("the students did not finish within %d ms", withinMs);
            else
                qWarning("a student process failed: %s", process->readAllStandardError().constData());
            return -1;
        }
        if (process->exitCode() > 0)
            qWarning("%s", process->readAllStandardError().constData());
        refused += process->exitCode();
    }
    return refused;
}

}
