// Exam rooms submitting at the same moment, side by side in one run: 50
// student processes into one Data.mdb, one process submitting the same
// 1,000 answers alone, and 200 student processes on a PostgreSQL server (as
// the exam room's role, as the students' PCs are), each student answering
// 20 questions. All go through the examination window's submission routine;
// the time runs from the moment every process has opened the database until
// the last one has finished. Afterwards each answer must be stored once.
// The peer of the one process is a bare loop in Python's sqlite3 module
// (submit_peer.py) storing as many answers into the same schema, one INSERT
// per commit, timed the same way.
#include "BenchCluster.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "exam/StudentProcesses.h"
#include "support/ServerTestDatabase.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

BenchCluster* cluster = nullptr;

// Runs the submissions of students in the given number of processes, the
// students dealt out evenly among them, on the folder's database; the
// students' settings are written by useStudentsSettings once the paper and
// the students are in.
template <typename Settings>
void submitInProcesses(benchmark::State& state, const TestFolder& folder, int students, int processCount,
                       Settings useStudentsSettings, int& refused)
{
    StudentProcesses::AddPaperAndStudents(CurrentDb(), students);
    useStudentsSettings();
    QList<QStringList> perProcess(processCount);
    for (int s = 0; s < students; ++s)
        perProcess[s % processCount].append(StudentProcesses::StudentNumber(s));
    std::vector<std::unique_ptr<QProcess>> processes;
    if (!StudentProcesses::StartTogether(folder.path(), perProcess, processes)) {
        state.SkipWithError("a student process did not start");
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const int result = StudentProcesses::WaitForAll(processes);
    state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    if (result < 0) {
        state.SkipWithError("a student process failed");
        return;
    }
    refused += result;
    // Every answer once: one row per paper, student, kind and question.
    const qint64 rows =
        ExecuteStatement(CurrentDb().database(), QStringLiteral("SELECT count(*) FROM 试卷Log")).toLongLong();
    const qint64 repeated =
        ExecuteStatement(
            CurrentDb().database(),
            QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM 试卷Log GROUP BY 试卷名称, 学生ID, 题目类型, "
                           "题目编号 HAVING count(*) > 1) AS repeated"))
            .toLongLong();
    if (rows + result != students * StudentProcesses::QuestionsPerStudent || repeated != 0)
        state.SkipWithError("the answers are not stored once each");
}

void fileRoom(benchmark::State& state, int students, int processCount)
{
    int refused = 0;
    for (auto _ : state) {
        TestFolder folder;
        submitInProcesses(
            state, folder, students, processCount, [] {}, refused);
    }
    state.SetItemsProcessed(state.iterations() * students * StudentProcesses::QuestionsPerStudent);
    state.counters["refused"] = refused;
}

// Filled as staff; the students' processes connect as the exam room.
void serverRoom(benchmark::State& state, int students)
{
    if (!cluster->started()) {
        state.SkipWithError("the PostgreSQL cluster did not start");
        return;
    }
    int refused = 0;
    for (auto _ : state) {
        TestFolder folder(TestFolder::Database::None);
        ServerTestDatabase server;
        server.useAs(server.roles().staff);
        submitInProcesses(
            state, folder, students, students, [&server] { server.useAs(server.roles().examRoom); }, refused);
        ResetCurrentDb();
    }
    state.SetItemsProcessed(state.iterations() * students * StudentProcesses::QuestionsPerStudent);
    state.counters["refused"] = refused;
}

void PythonLoopOneProcess(benchmark::State& state)
{
    const int answers = 50 * StudentProcesses::QuestionsPerStudent;
    for (auto _ : state) {
        TestFolder folder;
        StudentProcesses::AddPaperAndStudents(CurrentDb(), 50);
        QProcess peer;
        peer.start(QStringLiteral("python3"),
                   {QStringLiteral(BENCH_SUBMIT_PEER), CurrentDb().path(), QString::number(answers)});
        while (!peer.canReadLine() && peer.state() != QProcess::NotRunning)
            peer.waitForReadyRead(30000);
        if (peer.readLine().trimmed() != "ready") {
            state.SkipWithError("python3 with its sqlite3 module did not start");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        peer.write("go\n");
        peer.waitForFinished(300000);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        const qint64 rows =
            ExecuteStatement(CurrentDb().database(), QStringLiteral("SELECT count(*) FROM 试卷Log")).toLongLong();
        if (peer.exitCode() != 0 || rows != answers) {
            state.SkipWithError("the peer did not store its answers");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * answers);
}

void FileFiftyStudentProcesses(benchmark::State& state)
{
    fileRoom(state, 50, 50);
}

void FileOneProcessAlone(benchmark::State& state)
{
    fileRoom(state, 50, 1);
}

void ServerTwoHundredStudentProcesses(benchmark::State& state)
{
    serverRoom(state, 200);
}

void ServerFiftyStudentProcesses(benchmark::State& state)
{
    serverRoom(state, 50);
}

}

BENCHMARK(FileFiftyStudentProcesses)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(FileOneProcessAlone)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(PythonLoopOneProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(ServerTwoHundredStudentProcesses)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(ServerFiftyStudentProcesses)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchCluster server;
    cluster = &server;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
