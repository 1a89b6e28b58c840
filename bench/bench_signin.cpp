// A room of 60 students signing in at the same moment, each in a copy of
// the desktop program with its start screen open: the time from pressing
// 登陆 to the main window listing the student's papers, its median and the
// worst of the room, on a PostgreSQL server (as the exam room's role, as
// the students' PCs are) and on one Data.mdb, side by side in one run.
#include "BenchCluster.h"
#include "core/clsCurrentDb.h"
#include "exam/StudentProcesses.h"
#include "support/ServerTestDatabase.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QProcess>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int Students = 60;

BenchCluster* cluster = nullptr;

// Starts one copy of the program per student on the folder's database,
// lets them all press 登陆 at once and adds each one's time to times (ms).
bool signInTogether(const TestFolder& folder, std::vector<double>& times)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int s = 0; s < Students; ++s) {
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral(BENCH_SIGNING_IN_STUDENT), {folder.path(), StudentProcesses::StudentNumber(s)});
        processes.push_back(std::move(process));
    }
    for (auto& process : processes) {
        process->waitForStarted();
        while (!process->canReadLine() && process->state() == QProcess::Running)
            process->waitForReadyRead(60'000);
        if (process->readLine().trimmed() != "ready") {
            qWarning("a student's program did not start (exit code %d): %s", process->exitCode(),
                     process->readAllStandardError().constData());
            return false;
        }
    }
    for (auto& process : processes)
        process->write("go\n");
    for (auto& process : processes) {
        if (!process->waitForFinished(120'000) || process->exitCode() != 0) {
            qWarning("a student did not reach the main window: %s", process->readAllStandardError().constData());
            return false;
        }
        times.push_back(process->readLine().trimmed().toDouble());
    }
    return true;
}

void report(benchmark::State& state, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0 : times[times.size() / 2];
    state.counters["worst_ms"] = times.empty() ? 0 : times.back();
}

void ServerSixtyStudentsSignIn(benchmark::State& state)
{
    if (!cluster->started()) {
        state.SkipWithError("the PostgreSQL cluster did not start");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        TestFolder folder(TestFolder::Database::None);
        ServerTestDatabase server;
        server.useAs(server.roles().staff);
        StudentProcesses::AddPaperAndStudents(CurrentDb(), Students);
        server.useAs(server.roles().examRoom);
        if (!signInTogether(folder, times)) {
            state.SkipWithError("a student did not sign in");
            return;
        }
        ResetCurrentDb();
    }
    report(state, times);
}

void FileSixtyStudentsSignIn(benchmark::State& state)
{
    std::vector<double> times;
    for (auto _ : state) {
        TestFolder folder;
        StudentProcesses::AddPaperAndStudents(CurrentDb(), Students);
        ResetCurrentDb();
        if (!signInTogether(folder, times)) {
            state.SkipWithError("a student did not sign in");
            return;
        }
    }
    report(state, times);
}

}

BENCHMARK(ServerSixtyStudentsSignIn)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FileSixtyStudentsSignIn)->Unit(benchmark::kMillisecond)->Iterations(3);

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
