// One exam room: 50 student processes submitting 20 answers each into one
// Data.mdb at the same moment, against one process submitting the same
// 1,000 answers alone. Both go through the examination window's submission
// routine; the time runs from the moment every process has opened the
// database until the last one has finished.
#include "core/clsCurrentDb.h"
#include "exam/StudentProcesses.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int Students = 50;

// Runs the students' submissions in the given number of processes, the
// students dealt out evenly among them.
void submitInProcesses(benchmark::State& state, int processCount)
{
    int refused = 0;
    for (auto _ : state) {
        TestFolder folder;
        StudentProcesses::AddPaperAndStudents(CurrentDb(), Students);
        QList<QStringList> perProcess(processCount);
        for (int s = 0; s < Students; ++s)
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
    }
    state.SetItemsProcessed(state.iterations() * Students * StudentProcesses::QuestionsPerStudent);
    state.counters["refused"] = refused;
}

void FiftyStudentProcesses(benchmark::State& state)
{
    submitInProcesses(state, Students);
}

void OneProcessAlone(benchmark::State& state)
{
    submitInProcesses(state, 1);
}

}

BENCHMARK(FiftyStudentProcesses)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(OneProcessAlone)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
