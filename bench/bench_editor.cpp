// Opening the choice-question editor over 100,000 questions until its grid
// is painted, against opening the editor's record set alone; with the
// resident memory each of them adds, against the text of the columns shown.
#include "ChoiceQuestions.h"
#include "core/clsCurrentDb.h"
#include "core/modIni.h"
#include "editors/BoundEditor.h"
#include "main/frmMain.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

const QString& Statement = ChoiceQuestionStatement;
constexpr int Rows = ChoiceQuestionRows;

// The resident set size of this process in kB, from /proc/self/status.
long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

void fillQuestions()
{
    QSqlDatabase db = CurrentDb().database();
    QSqlQuery(db).exec(QStringLiteral("insert into 类型 (类型名称) values ('计算机基础'), ('数学')"));
    fillChoiceQuestions(db);
}

// The text of every column the editor's query shows, in MB of the UTF-8
// bytes the file stores (a number counted as the digits it reads as): the
// data the editor holds.
double columnTextMegabytes()
{
    QSqlQuery query(CurrentDb().database());
    query.exec(QStringLiteral("select sum(length(cast(题目 as blob)) + length(cast(答案 as blob)) "
                              "+ length(cast(A as blob)) + length(cast(B as blob)) + length(cast(C as blob)) "
                              "+ length(cast(D as blob)) + length(cast(ID as blob)) + length(cast(难易度 as blob)) "
                              "+ length(cast(类型 as blob))) from 选择题"));
    if (!query.next())
        qFatal("cannot count the text: %s", qPrintable(query.lastError().text()));
    return query.value(0).toDouble() / (1024.0 * 1024.0);
}

// Each iteration keeps what it built alive while the memory is read, then
// frees it and hands the freed memory back, so that iterations start alike.
template <typename Open> void measure(benchmark::State& state, Open&& open)
{
    long added = 0;
    for (auto _ : state) {
        const long before = residentKilobytes();
        auto held = open();
        state.PauseTiming();
        added = std::max(added, residentKilobytes() - before);
        held.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    static const double text = columnTextMegabytes();
    state.counters["rss_added_MB"] = double(added) / 1024.0;
    state.counters["column_text_MB"] = text;
    state.counters["rss_per_text"] = double(added) / 1024.0 / text;
}

void RecordsetOpen(benchmark::State& state)
{
    measure(state, [&] {
        auto rs = CurrentDb().OpenRecordset(Statement);
        if (rs->RecordCount() != Rows)
            state.SkipWithError("wrong row count");
        return rs;
    });
}

void EditorOpenToFirstPaintedGrid(benchmark::State& state)
{
    measure(state, [&] {
        std::unique_ptr<QWidget> window(CreateRecordEditor(QStringLiteral("选择题")));
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QCoreApplication::processEvents();
        auto* grid = window->findChild<QTableView*>(QStringLiteral("GD"));
        const QPixmap painted = grid->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        if (grid->model()->rowCount() != Rows)
            state.SkipWithError("wrong row count");
        // No widget per row: the window holds the same few controls whatever the rows.
        state.counters["widgets"] = double(window->findChildren<QWidget*>().size());
        return window;
    });
}

}

BENCHMARK(RecordsetOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(EditorOpenToFirstPaintedGrid)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    SetAppFolder(folder.path());
    QFile(folder.filePath(QStringLiteral("Data.mdb"))).open(QIODevice::WriteOnly);
    fillQuestions();
    // The editors are placed on the main window, which the program makes first.
    new frmMain;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
