// Importing 10,000 students from an .xlsx workbook: reading the workbook
// alone, the whole import (read, check against the stored rows, store in
// one transaction), and a plain prepared insert of the same rows.
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "core/modIni.h"
#include "exchange/RosterImport.h"
#include "exchange/SpreadsheetReader.h"
#include "exchange/SpreadsheetWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Times three ways of handling one generated student list, so the cost of reading the workbook can
// be set against that of storing its rows. main points the application folder at a temporary
// directory, then prepare fills the look-up tables and writes the workbook once, before the
// benchmarks run. The two benchmarks that store rows empty 学生 again with the clock stopped, so
// each pass begins without the previous one's students.
constexpr int Students = 10'000;
constexpr int Classes = 40;

QString workbookPath()
{
    return AppFolder() + QStringLiteral("学生.xlsx");
}

QString className(int n)
{
    // The running number keeps the 40 names distinct although the grade repeats: n = 0 gives
    // 初1年级0班 and n = 39 gives 初1年级39班.
    return QStringLiteral("初%1年级%2班").arg(n % 3 + 1).arg(n);
}

// The classes, school and categories the students belong to, and the
// workbook: 考号, 姓名, 班级, 年龄, 学校, 类型.
void prepare(clsCurrentDb& db)
{
    const QSqlDatabase database = db.database();
    ExecuteStatement(database, QStringLiteral("INSERT INTO 学校 (名称) VALUES ('实验中学')"));
    ExecuteStatement(database, QStringLiteral("INSERT INTO 类型 (类型名称) VALUES ('初一')"));
    for (int n = 0; n < Classes; ++n)
        ExecuteStatement(database, QStringLiteral("INSERT INTO 班级 (名称) VALUES (?)"), {className(n)});
    Sheet sheet{QStringLiteral("学生"),
                {{QStringLiteral("考号"), QStringLiteral("姓名"), QStringLiteral("班级"), QStringLiteral("年龄"),
                  QStringLiteral("学校"), QStringLiteral("类型")}}};
    for (int n = 0; n < Students; ++n) {
        // Student 42 gets 考号 100100000042; padding to eight digits keeps the numbers distinct and
        // equally long. n % Classes puts 250 students in each class, under names stored above.
        sheet.rows.append({QStringLiteral("1001%1").arg(n, 8, 10, QLatin1Char('0')), QStringLiteral("学生%1号").arg(n),
                           className(n % Classes), QString::number(12 + n % 4), QStringLiteral("实验中学"),
                           QStringLiteral("初一")});
    }
    SpreadsheetWriter::write(workbookPath(), {sheet});
}

void removeStudents()
{
    ExecuteStatement(CurrentDb().database(), QStringLiteral("DELETE FROM 学生"));
}

void ReadWorkbook(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SpreadsheetReader::read(workbookPath()));
}

void ImportStudents(benchmark::State& state)
{
    for (auto _ : state) {
        auto import = RosterImport::read(CurrentDb(), workbookPath());
        benchmark::DoNotOptimize(import->store());
        state.PauseTiming();
        // Without this the next pass would meet 10,000 students already stored.
        removeStudents();
        state.ResumeTiming();
    }
}

void PlainPreparedInsert(benchmark::State& state)
{
    // Read before the loop, so parsing stays out of this figure; rows refers into sheets, which
    // has to outlive it.
    const QList<Sheet> sheets = SpreadsheetReader::read(workbookPath());
    const QList<QStringList>& rows = sheets.first().rows;
    for (auto _ : state) {
        QSqlDatabase database = CurrentDb().database();
        database.transaction();
        QSqlQuery query(database);
        query.prepare(
            QStringLiteral("INSERT INTO 学生 (考号, 名称, 班级, 年龄, 学校, 类型) VALUES (?, ?, ?, ?, ?, ?)"));
        // Starts at 1 because row 0 holds the column headings.
        for (qsizetype row = 1; row < rows.size(); ++row) {
            for (int column = 0; column < 6; ++column)
                query.bindValue(column, rows.at(row).at(column));
            query.exec();
        }
        database.commit();
        state.PauseTiming();
        removeStudents();
        state.ResumeTiming();
    }
}

}

BENCHMARK(ReadWorkbook)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ImportStudents)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PlainPreparedInsert)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    SetAppFolder(folder.path());
    QFile(folder.filePath(QStringLiteral("Data.mdb"))).open(QIODevice::WriteOnly);
    prepare(CurrentDb());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Reset while the folder still exists; the destructor of folder removes the directory on
    // return.
    ResetCurrentDb();
    return 0;
}
