// Opening and walking a record set over 100,000 choice questions, against a
// plain forward-only query reading the same values.
#include "ChoiceQuestions.h"
#include "core/Recordset.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A reference copies nothing and does not read the string during static initialization, so the
// order in which globals are set up does not matter here.
const QString& Statement = ChoiceQuestionStatement;
constexpr int Rows = ChoiceQuestionRows;

// Looks the connection up by name on each call. No handle is kept in a global, which would still
// be in use when main removes the connection.
QSqlDatabase database()
{
    return QSqlDatabase::database(QStringLiteral("bench"));
}

void createDatabase(const QString& file)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    db.setDatabaseName(file);
    if (!db.open())
        qFatal("cannot open %s", qPrintable(file));
    QSqlQuery query(db);
    // The table has to exist before fillChoiceQuestions runs. The file lies in a new temporary
    // folder, so there is no older table to collide with.
    query.exec(QStringLiteral("create table 选择题 (ID integer primary key autoincrement, 题目 text, 答案 text, "
                              "A text, B text, C text, D text, 难易度 text, 类型 text)"));
    fillChoiceQuestions(db);
}

void PlainForwardOnlyQuery(benchmark::State& state)
{
    for (auto _ : state) {
        QSqlQuery query(database());
        query.setForwardOnly(true);
        query.exec(Statement);
        // Taken after exec(), when the query knows its result columns.
        const int columns = query.record().count();
        int rows = 0;
        while (query.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(query.value(c));
            ++rows;
        }
        if (rows != Rows)
            state.SkipWithError("wrong row count");
    }
}

void RecordsetOpenAndWalk(benchmark::State& state)
{
    for (auto _ : state) {
        Recordset rs(database(), Statement);
        const int columns = rs.FieldCount();
        int rows = 0;
        // There is no move to the first record, so the loop counts on a new Recordset already
        // standing on it.
        for (; !rs.IsEOF(); rs.MoveNext()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(rs.Fields(c).Value());
            ++rows;
        }
        // Checks both the rows walked and the count the record set reports.
        if (rows != Rows || rs.RecordCount() != Rows)
            state.SkipWithError("wrong row count");
    }
}

BENCHMARK(PlainForwardOnlyQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordsetOpenAndWalk)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    createDatabase(dir.filePath(QStringLiteral("Data.mdb")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The temporary handle is gone at the end of this statement, so removeDatabase finds the
    // connection unused; the file is deleted later with dir.
    QSqlDatabase::database(QStringLiteral("bench")).close();
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return 0;
}
