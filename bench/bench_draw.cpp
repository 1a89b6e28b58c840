// Writing a random paper of 100 questions of each kind from 100,000
// questions per kind with 30 % of the IDs deleted: the random paper window's
// generation against the retry algorithm the window replaces (kept here
// only, one commit per row) and against the floor, the same 500 rows
// inserted in one transaction without any draw.
#include "core/DbTransaction.h"
#include "core/Schema.h"
#include "core/clsCurrentDb.h"
#include "core/modIni.h"
#include "domain/QuestionDraw.h"
#include "domain/QuestionKind.h"
#include "domain/RandomPaper.h"
#include "ui/modFrmConfig.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTime>

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>

namespace {

constexpr int QuestionsPerKind = 100000;
constexpr int DeletedPercent = 30;
constexpr int CountPerKind = 100;
constexpr int Mark = 2;

void check(QSqlQuery& query, bool ok)
{
    if (!ok)
        qFatal("%s", qPrintable(query.lastError().text()));
}

// 100,000 questions of each kind, then 30 % of them deleted at random.
void fillBank()
{
    QSqlDatabase db = CurrentDb().database();
    std::mt19937_64 generator(2026);
    std::uniform_int_distribution<int> percent(0, 99);
    DbTransaction transaction(db);
    for (const QString& kind : Schema::QuestionKinds()) {
        QSqlQuery insert(db);
        check(insert,
              insert.prepare(QStringLiteral("INSERT INTO ") + kind
                             + QStringLiteral(" (ID, 题目, 难易度, 类型) VALUES (?, ?, '一般', '计算机基础')")));
        for (int id = 1; id <= QuestionsPerKind; ++id) {
            if (percent(generator) < DeletedPercent)
                continue;
            insert.addBindValue(id);
            insert.addBindValue(QStringLiteral("第%1题:下列关于计算机网络协议分层的说法中,正确的是哪一项?").arg(id));
            check(insert, insert.exec());
        }
    }
    transaction.commit();
}

void deletePaper(const QString& name)
{
    CurrentDb().ExeSql(QStringLiteral("DELETE FROM 试卷 WHERE 试卷名称=?"), {name});
}

// A faithful copy of the retry algorithm the window replaces: every row
// commits on its own, every attempt reseeds from the clock's tick, reads the
// largest ID afresh and makes two look-ups; the paper is recounted after
// every row.
class RetryingGeneration
{
public:
    explicit RetryingGeneration(const QString& name) : m_name(name) {}

    void run()
    {
        if (!LookupValue(QStringLiteral("试卷名称"), QStringLiteral("试卷"), QStringLiteral("试卷名称=?"), {m_name})
                 .isEmpty())
            qFatal("name exists");
        for (const QString& kind : QuestionKind::Tables(QuestionKind::Order::RandomPaperWindow)) {
            if (TableRecordCount(kind) < CountPerKind)
                qFatal("bank too small");
        }
        for (const QString& kind : QuestionKind::Tables(QuestionKind::Order::RandomPaperRows))
            generateKind(kind);
    }

private:
    void generateKind(const QString& kind)
    {
        while (paperCount(kind) != CountPerKind) {
            const qint64 id = drawQuestionId(kind);
            CurrentDb().ExeSql(
                QStringLiteral(
                    "INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) VALUES (?, ?, ?, ?, ?)"),
                {m_name, kind, QString::number(id), QString::number(Mark), QStringLiteral("全部")});
        }
    }

    int paperCount(const QString& kind)
    {
        auto rs = CurrentDb().OpenRecordset(QStringLiteral("SELECT 题目编号 FROM 试卷 WHERE 试卷名称=? AND 题目类型=?"),
                                            {m_name, kind});
        return rs->RecordCount();
    }

    qint64 drawQuestionId(const QString& kind)
    {
        // The classic generator is reseeded from the clock's 1/64 s tick.
        std::minstd_rand generator(quint32(QTime::currentTime().msecsSinceStartOfDay() / 16));
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (;;) {
            const float r = unit(generator);
            const qint64 max = maxQuestionId(kind);
            const qint64 n = qint64(std::floor(double(max) * r + 1));
            if (LookupValue(QStringLiteral("ID"), kind, QStringLiteral("ID=?"), {n}).isEmpty())
                continue;
            if (!LookupValue(QStringLiteral("试卷名称"), QStringLiteral("试卷"),
                             QStringLiteral("题目类型=? AND 题目编号=? AND 试卷名称=?"), {kind, n, m_name})
                     .isEmpty())
                continue;
            return n;
        }
    }

    qint64 maxQuestionId(const QString& kind)
    {
        auto rs = CurrentDb().OpenRecordset(QStringLiteral("SELECT Max(id) FROM ") + kind);
        return rs->Value(0).toLongLong();
    }

    QString m_name;
};

void RetryAlgorithm(benchmark::State& state)
{
    int paper = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("retry%1").arg(++paper);
        RetryingGeneration(name).run();
        state.PauseTiming();
        deletePaper(name);
        state.ResumeTiming();
    }
}

void WindowGeneration(benchmark::State& state)
{
    QuestionDraw draw(20261222);
    QHash<QString, RandomPaper::KindSetting> settings;
    for (const QString& kind : Schema::QuestionKinds())
        settings.insert(kind, {CountPerKind, Mark, {}});
    int paper = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("draw%1").arg(++paper);
        const RandomPaper::Result result =
            RandomPaper(CurrentDb().database(), draw).Generate(name, QStringLiteral("全部"), settings);
        if (result.outcome != RandomPaper::Outcome::Written)
            state.SkipWithError("not written");
        state.PauseTiming();
        deletePaper(name);
        state.ResumeTiming();
    }
}

// The floor: the same 500 rows, one prepared insert, one transaction, no draw.
void InsertOnlyFloor(benchmark::State& state)
{
    int paper = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("floor%1").arg(++paper);
        QSqlDatabase db = CurrentDb().database();
        DbTransaction transaction(db);
        QSqlQuery insert(db);
        check(insert,
              insert.prepare(QStringLiteral(
                  "INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) VALUES (?, ?, ?, ?, ?)")));
        for (const QString& kind : QuestionKind::Tables(QuestionKind::Order::RandomPaperRows)) {
            for (int id = 1; id <= CountPerKind; ++id) {
                insert.addBindValue(name);
                insert.addBindValue(kind);
                insert.addBindValue(id);
                insert.addBindValue(Mark);
                insert.addBindValue(QStringLiteral("全部"));
                check(insert, insert.exec());
            }
        }
        transaction.commit();
        state.PauseTiming();
        deletePaper(name);
        state.ResumeTiming();
    }
}

BENCHMARK(RetryAlgorithm)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WindowGeneration)->Unit(benchmark::kMillisecond);
BENCHMARK(InsertOnlyFloor)->Unit(benchmark::kMillisecond);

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
    fillBank();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ResetCurrentDb();
    return 0;
}
