// The start of the desktop program to its start screen painted, against a
// bare Qt Widgets window with one label, interleaved in one run on an X
// server of the benchmark's own (Xvfb). Each iteration starts the program as
// a new process and waits for its end, which FirstPaintExit makes the moment
// its first window has been painted. The program is examsys's own main
// (bench_start_examsys, built from src/app), copied into a folder of its own
// beside the demonstration school's Data.mdb, as an installed copy finds
// its database: the demonstration school's, and a large school's of 10,000
// papers.
#include "TenThousandPapers.h"
#include "core/clsCurrentDb.h"
#include "core/modIni.h"
#include "demo/DemoData.h"
#include "support/TestFolder.h"
#include "support/XServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

XServer* display = nullptr;
QString examsysCopy;
QString examsysCopyOfLargeSchool;

// Starts program with arguments on the benchmark's display and waits for its
// end; the seconds from start to end, or a negative figure when it did not
// end by itself with 0 within a minute.
double runToFirstPaint(const QString& program, const QStringList& arguments)
{
    std::vector<std::string> environment{"DISPLAY=" + display->display().toStdString(), "QT_QPA_PLATFORM=xcb",
                                         "LANG=zh_CN.UTF-8"};
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry(*variable);
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("LANG=", 0) != 0)
            environment.push_back(entry);
    }
    std::vector<std::string> argumentTexts{program.toStdString()};
    for (const QString& argument : arguments)
        argumentTexts.push_back(argument.toStdString());
    std::vector<char*> argv, envp;
    for (std::string& text : argumentTexts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    for (std::string& text : environment)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    const auto started = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv.front(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    const auto limit = started + std::chrono::minutes(1);
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limit) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const auto ended = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(ended - started).count();
}

void measure(benchmark::State& state, const QString& program, const QStringList& arguments)
{
    for (auto _ : state) {
        const double seconds = runToFirstPaint(program, arguments);
        if (seconds < 0) {
            state.SkipWithError("the program did not paint its first window and end");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void ExamSystemToStartScreen(benchmark::State& state)
{
    measure(state, examsysCopy, {});
}

void ExamSystemToStartScreenTenThousandPapers(benchmark::State& state)
{
    measure(state, examsysCopyOfLargeSchool, {});
}

void BareWindowLatinLabel(benchmark::State& state)
{
    measure(state, QStringLiteral(BENCH_START_BARE_WINDOW), {QStringLiteral("Hello")});
}

void BareWindowChineseLabel(benchmark::State& state)
{
    measure(state, QStringLiteral(BENCH_START_BARE_WINDOW), {QStringLiteral("校园考试")});
}

}

BENCHMARK(ExamSystemToStartScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(ExamSystemToStartScreenTenThousandPapers)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BareWindowLatinLabel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BareWindowChineseLabel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    XServer server;
    if (server.display().isEmpty()) {
        qWarning("Xvfb did not start");
        return 1;
    }
    display = &server;
    // The program beside a large school's Data.mdb, and beside the
    // demonstration school's in a folder of its own.
    QTemporaryDir largeSchool;
    examsysCopyOfLargeSchool = largeSchool.filePath(QStringLiteral("examsys"));
    SetAppFolder(largeSchool.path());
    QFile(largeSchool.filePath(QStringLiteral("Data.mdb"))).open(QIODevice::WriteOnly);
    TenThousandPapers::write(CurrentDb());
    ResetCurrentDb();
    TestFolder folder;
    DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"), 1);
    ResetCurrentDb();
    examsysCopy = folder.file(QStringLiteral("examsys"));
    for (const QString& copy : {examsysCopy, examsysCopyOfLargeSchool}) {
        if (!QFile::copy(QStringLiteral(BENCH_START_EXAMSYS), copy)
            || !QFile::setPermissions(copy, QFile::permissions(QStringLiteral(BENCH_START_EXAMSYS)))) {
            qWarning("could not copy the program");
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
