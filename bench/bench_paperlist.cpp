// The main window's paper list over 10,000 papers (200,000 rows in 试卷):
// ListViewLoadData refilling the real window's list, against the bare
// grouped query alone and the bare grouped query filling a QTreeWidget
// (cleared, items made up front and added in one batch), interleaved in
// one run.
#include "TenThousandPapers.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "core/modIni.h"
#include "main/frmMain.h"

#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using TenThousandPapers::Papers;

// The statement the list of teachers and system users runs.
const QString StaffList =
    QStringLiteral("SELECT 试卷名称, 类型 From 试卷 GROUP BY 试卷名称, 类型  HAVING ( 类型='全部') "
                   "ORDER BY 试卷名称, 类型");

frmMain* mainWindow = nullptr;

void ListViewLoadData(benchmark::State& state)
{
    for (auto _ : state)
        mainWindow->ListViewLoadData();
    if (mainWindow->findChild<QTreeWidget*>(QStringLiteral("lvw"))->topLevelItemCount() != Papers)
        state.SkipWithError("the list does not show every paper");
}

// Every row of the grouped statement read, forward-only.
template <typename Row> int readRows(Row&& row)
{
    QSqlQuery query(CurrentDb().database());
    query.setForwardOnly(true);
    ExecuteStatement(query, StaffList);
    int rows = 0;
    while (query.next()) {
        row(query.value(0).toString(), query.value(1).toString());
        ++rows;
    }
    return rows;
}

void BareGroupedQuery(benchmark::State& state)
{
    for (auto _ : state) {
        const int rows = readRows([](const QString& name, const QString& category) {
            benchmark::DoNotOptimize(name.constData());
            benchmark::DoNotOptimize(category.constData());
        });
        if (rows != Papers)
            state.SkipWithError("wrong row count");
    }
}

void BareGroupedQueryFillingTree(benchmark::State& state)
{
    QTreeWidget tree;
    tree.setHeaderLabels({QStringLiteral("考卷名称"), QStringLiteral("类型")});
    for (auto _ : state) {
        QList<QTreeWidgetItem*> items;
        readRows([&items](const QString& name, const QString& category) {
            items.append(new QTreeWidgetItem(QStringList{name, category}));
        });
        tree.clear();
        tree.addTopLevelItems(items);
    }
    if (tree.topLevelItemCount() != Papers)
        state.SkipWithError("wrong row count");
}

}

BENCHMARK(ListViewLoadData)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BareGroupedQuery)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BareGroupedQueryFillingTree)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    SetAppFolder(folder.path());
    QFile(folder.filePath(QStringLiteral("Data.mdb"))).open(QIODevice::WriteOnly);
    TenThousandPapers::write(CurrentDb());
    // Nobody signed in: the list of teachers and system users, as the start reads it.
    std::unique_ptr<frmMain> window = std::make_unique<frmMain>();
    mainWindow = window.get();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window.reset();
    ResetCurrentDb();
    return 0;
}
