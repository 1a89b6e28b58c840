// The results of a paper of 50 questions answered by 2,000 students: from
// the database to the results window's filled tables and histogram, the
// computation alone, and the bare grouped SQL that sums the marks per
// student and kind, side by side.
#include "core/DbTransaction.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "core/modIni.h"
#include "domain/PaperResults.h"
#include "results/frmResults.h"

#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// 2,000 students over 40 classes puts 50 in each class.
constexpr int Students = 2'000;
constexpr int Classes = 40;
const QString Paper = QStringLiteral("期末统考");

// The paper (50 questions of 140 marks in all: 20 choice questions of 2
// marks, 10 fill-in and 10 short answers of 3, 5 design and 5 calculation
// questions of 4), 2,000 students in 40 classes and their 100,000 answers,
// every twentieth of them unmarked.
void prepare(clsCurrentDb& db)
{
    const QSqlDatabase database = db.database();
    // Kind, number of questions, marks for each. The row checks in BareGroupedSql (5 kinds) and
    // ReadAnswerRows (50 questions) repeat totals of this list as plain numbers and have to change
    // with it.
    const QList<std::tuple<QString, int, int>> kinds{{QStringLiteral("选择题"), 20, 2},
                                                     {QStringLiteral("填空题"), 10, 3},
                                                     {QStringLiteral("简答题"), 10, 3},
                                                     {QStringLiteral("设计题"), 5, 4},
                                                     {QStringLiteral("计算题"), 5, 4}};
    // Covers all 102,050 inserts: 50 paper rows, 2,000 students and 100,000 answers.
    DbTransaction transaction(database);
    for (const auto& [kind, count, marks] : kinds) {
        for (int id = 1; id <= count; ++id)
            ExecuteStatement(database,
                             QStringLiteral("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型)"
                                            " VALUES (?, ?, ?, ?, '全部')"),
                             {Paper, kind, id, marks});
    }
    // Both statements are prepared once and reused. addBindValue fills the placeholders in order
    // and begins again at the first after exec(), so the calls below must follow the column order.
    QSqlQuery student(database);
    student.prepare(QStringLiteral("INSERT INTO 学生 (考号, 名称, 班级, 类型) VALUES (?, ?, ?, '全部')"));
    QSqlQuery answer(database);
    answer.prepare(
        QStringLiteral("INSERT INTO 试卷Log (试卷名称, 学生ID, 题目类型, 题目编号, 题目分值, 类型, 答案, 得分)"
                       " VALUES (?, ?, ?, ?, ?, '全部', ?, ?)"));
    int n = 0;
    for (int s = 0; s < Students; ++s) {
        // Padding to eight digits gives numbers of equal length, so they sort as text in the order
        // of s: s = 7 becomes 202400000007.
        const QString number = QStringLiteral("2024%1").arg(s, 8, 10, QLatin1Char('0'));
        student.addBindValue(number);
        student.addBindValue(QStringLiteral("学生%1").arg(s));
        // Students are dealt out in turn: s = 0 goes to class 1, s = 39 to class 40 and s = 40 to
        // class 1 again.
        student.addBindValue(QStringLiteral("初三(%1)班").arg(s % Classes + 1));
        student.exec();
        for (const auto& [kind, count, marks] : kinds) {
            // n runs on across kinds and students and is not reset, so the unmarked answers fall
            // on different questions: the first student lacks marks at n = 0, 20 and 40, the
            // second at n = 60 and 80.
            for (int id = 1; id <= count; ++id, ++n) {
                answer.addBindValue(Paper);
                answer.addBindValue(number);
                answer.addBindValue(kind);
                answer.addBindValue(id);
                answer.addBindValue(marks);
                answer.addBindValue(QString(QLatin1Char(char('A' + (s + id) % 4))));
                // An empty QVariant is stored as NULL, meaning not marked. Otherwise the mark
                // cycles from 0 to the full marks: for a question of 2 marks, s = 1 and id = 1
                // give 2, and id = 2 gives 0.
                answer.addBindValue(n % 20 == 0 ? QVariant() : QVariant(QString::number((s + id) % (marks + 1))));
                answer.exec();
            }
        }
    }
    transaction.commit();
}

// The window is built and destroyed in every iteration, so both are timed. It is not shown, and no
// load is called here: what gets measured is the work of the constructor.
void ResultsWindowFilled(benchmark::State& state)
{
    for (auto _ : state) {
        frmResults window(Paper);
        benchmark::DoNotOptimize(&window);
    }
}

// Computes from the same database and paper as ResultsWindowFilled but creates no window, so the
// gap between the two shows the cost of the widgets.
void PaperResultsLoad(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PaperResults::Load(CurrentDb(), Paper, 60));
}

void BareGroupedSql(benchmark::State& state)
{
    for (auto _ : state) {
        QSqlQuery query(CurrentDb().database());
        query.setForwardOnly(true);
        // sum() skips NULL marks, so the second sum counts the unmarked answers separately, taking
        // NULL and the empty string alike.
        ExecuteStatement(
            query,
            QStringLiteral("SELECT 学生ID, 题目类型, sum(得分), sum(CASE WHEN 得分 IS NULL OR 得分='' THEN 1"
                           " ELSE 0 END) FROM 试卷Log WHERE 试卷名称=? GROUP BY 学生ID, 题目类型"),
            {Paper});
        int rows = 0;
        while (query.next()) {
            for (int column = 0; column < 4; ++column)
                benchmark::DoNotOptimize(query.value(column));
            ++rows;
        }
        // One group for each student and kind, 2,000 × 5 = 10,000. No group is missing, because
        // prepare gives every student answers of all five kinds.
        if (rows != Students * 5)
            state.SkipWithError("wrong row count");
    }
}

// What PaperResults reads: every answer row of the paper in the order of
// the index on student, kind and question, each value as text.
void ReadAnswerRows(benchmark::State& state)
{
    for (auto _ : state) {
        QSqlQuery query(CurrentDb().database());
        query.setForwardOnly(true);
        // rowid as the last sort key fixes the order should a question have more than one answer
        // row from the same student.
        ExecuteStatement(query,
                         QStringLiteral("SELECT 学生ID, 题目类型, 题目编号, 答案, 得分 FROM 试卷Log WHERE 试卷名称=?"
                                        " ORDER BY 学生ID, 题目类型, 题目编号, rowid"),
                         {Paper});
        int rows = 0;
        while (query.next()) {
            // toString() is part of the measurement here, whereas BareGroupedSql takes the values
            // unconverted.
            for (int column = 0; column < 5; ++column)
                benchmark::DoNotOptimize(query.value(column).toString());
            ++rows;
        }
        if (rows != Students * 50)
            state.SkipWithError("wrong row count");
    }
}

}

// All four run the same ten iterations, so their averages rest on equally many rounds.
BENCHMARK(ResultsWindowFilled)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(PaperResultsLoad)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BareGroupedSql)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ReadAnswerRows)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, which is when Qt loads its platform
    // plugin; offscreen lets the window be built without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    SetAppFolder(folder.path());
    // Leaves an empty, closed file for CurrentDb() to open. prepare only inserts, so the tables
    // have to come from that opening.
    QFile(folder.filePath(QStringLiteral("Data.mdb"))).open(QIODevice::WriteOnly);
    prepare(CurrentDb());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Done while the folder still exists; it is removed when main returns.
    ResetCurrentDb();
    return 0;
}
