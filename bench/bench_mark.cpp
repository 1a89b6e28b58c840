// Automatic marking of 100,000 answers: 1,000 students who answered a paper
// of 50 choice and 50 fill-in questions of three blanks, against the floor,
// the same 100,000 marks written by one prepared UPDATE per row in one
// transaction without judging anything or recording it.
#include "core/DbTransaction.h"
#include "core/clsCurrentDb.h"
#include "core/modIni.h"
#include "domain/AutoMarking.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Students = 1000;
constexpr int QuestionsPerKind = 50;
const QString Paper = QStringLiteral("期末考试");

void check(QSqlQuery& query, bool ok)
{
    if (!ok)
        qFatal("%s", qPrintable(query.lastError().text()));
}

void run(const QString& statement, const QVariantList& values = {})
{
    QSqlQuery query(CurrentDb().database());
    check(query, query.prepare(statement));
    for (int index = 0; index < values.size(); ++index)
        query.bindValue(index, values.at(index));
    check(query, query.exec());
}

// The questions, the paper and every student's answers: a choice answer
// right for every other student, in either width; three blanks of which
// the student gets some right, a variant among them.
void fillPaper()
{
    QSqlDatabase db = CurrentDb().database();
    DbTransaction transaction(db);
    for (int id = 1; id <= QuestionsPerKind; ++id) {
        run(QStringLiteral(
                "INSERT INTO 选择题 (ID, 题目, 答案, A, B, C, D) VALUES (?, ?, 'C', '一', '二', '三', '四')"),
            {id, QStringLiteral("第%1题").arg(id)});
        run(QStringLiteral("INSERT INTO 填空题 (ID, 题目, 实际应填空数, K1, K2, K3) VALUES (?, ?, '3', '北京|北京市',"
                           " 'H2O', '勾股定理')"),
            {id, QStringLiteral("第%1题").arg(id)});
        for (const char* kind : {"选择题", "填空题"})
            run(QStringLiteral("INSERT INTO 试卷 VALUES (?, ?, ?, 3, '全部')"), {Paper, QString::fromUtf8(kind), id});
    }
    QSqlQuery insert(db);
    check(insert,
          insert.prepare(QStringLiteral("INSERT INTO 试卷Log (试卷名称, 学生ID, 题目类型, 题目编号, 题目分值,"
                                        " 类型, 答案) VALUES (?, ?, ?, ?, 3, '全部', ?)")));
    for (int student = 0; student < Students; ++student) {
        const QString examNumber = QStringLiteral("2024%1").arg(student, 8, 10, QLatin1Char('0'));
        for (int id = 1; id <= QuestionsPerKind; ++id) {
            const QStringList choices{QStringLiteral("c"), QStringLiteral("Ｃ"), QStringLiteral("A")};
            const QStringList blanks{QStringLiteral("北京市；Ｈ２Ｏ；勾股定理。"), QStringLiteral("北京\nh2o\n余弦"),
                                     QStringLiteral("上海")};
            for (const auto& [kind, answer] : {std::pair{QStringLiteral("选择题"), choices.at((student + id) % 3)},
                                               std::pair{QStringLiteral("填空题"), blanks.at((student + id) % 3)}}) {
                for (const QVariant& value : QVariantList{Paper, examNumber, kind, id, answer})
                    insert.addBindValue(value);
                check(insert, insert.exec());
            }
        }
    }
    transaction.commit();
}

void clearMarks()
{
    QSqlDatabase db = CurrentDb().database();
    DbTransaction transaction(db);
    run(QStringLiteral("UPDATE 试卷Log SET 得分=NULL"));
    run(QStringLiteral("DELETE FROM 评分记录"));
    transaction.commit();
}

void MarkPaper(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        clearMarks();
        state.ResumeTiming();
        const int marked = AutoMarking::MarkPaper(CurrentDb(), Paper, QString(), QStringLiteral("bench"));
        if (marked != Students * QuestionsPerKind * 2)
            state.SkipWithError("not every answer marked");
    }
}

// The floor: the rows read and written back with a constant mark, nothing judged or recorded.
void PlainMarkUpdates(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        clearMarks();
        state.ResumeTiming();
        QSqlDatabase db = CurrentDb().database();
        DbTransaction transaction(db);
        QSqlQuery rows(db);
        rows.setForwardOnly(true);
        check(rows, rows.exec(QStringLiteral("SELECT rowid FROM 试卷Log WHERE 试卷名称='期末考试' ORDER BY rowid")));
        QVariantList rowids;
        while (rows.next())
            rowids.append(rows.value(0));
        QSqlQuery update(db);
        check(update, update.prepare(QStringLiteral("UPDATE 试卷Log SET 得分='3' WHERE rowid=?")));
        for (const QVariant& rowid : rowids) {
            update.bindValue(0, rowid);
            check(update, update.exec());
        }
        transaction.commit();
    }
}

BENCHMARK(MarkPaper)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainMarkUpdates)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    SetAppFolder(dir.path());
    // An empty Data.mdb gets the schema when the program's connection opens it.
    QFile file(dir.filePath(QStringLiteral("Data.mdb")));
    file.open(QIODevice::WriteOnly);
    file.close();
    fillPaper();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ResetCurrentDb();
    return 0;
}
