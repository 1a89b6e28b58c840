// Keeping a draft of the answer being typed on the file, as the exam window
// does a second after the last key: one upsert on the drafts' own connection,
// which never waits for another copy's lock. Against the floor: the same
// upsert prepared once on a plain connection.
#include "core/clsCurrentDb.h"
#include "core/modIni.h"
#include "domain/AnswerDrafts.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QString Paper = QStringLiteral("期末考试");
const QString Student = QStringLiteral("202401010001");
constexpr int Questions = 50;

// An answer of a hundred characters, different on every keep.
QString answer(int serial)
{
    return QString(100, QChar(u'答')) + QString::number(serial);
}

void KeepDraft(benchmark::State& state)
{
    QTemporaryDir local;
    AnswerDrafts drafts(CurrentDb(), Paper, Student, local.filePath(QStringLiteral("draft.json")));
    int serial = 0;
    for (auto _ : state) {
        drafts.keep({QStringLiteral("简答题"), QString::number(serial % Questions)}, answer(serial));
        ++serial;
    }
    if (drafts.hasWaiting())
        state.SkipWithError("a draft did not reach the database");
}

void PlainPreparedUpsert(benchmark::State& state)
{
    QSqlQuery query(CurrentDb().database());
    if (!query.prepare(
            QStringLiteral("INSERT INTO 答案草稿 (试卷名称, 学生ID, 题目类型, 题目编号, 答案, 时间)"
                           " VALUES (?, ?, '简答题', ?, ?, '') ON CONFLICT (试卷名称, 学生ID, 题目类型, 题目编号)"
                           " DO UPDATE SET 答案 = excluded.答案")))
        qFatal("%s", qPrintable(query.lastError().text()));
    int serial = 0;
    for (auto _ : state) {
        query.addBindValue(Paper);
        query.addBindValue(QStringLiteral("plain"));
        query.addBindValue(serial % Questions);
        query.addBindValue(answer(serial));
        if (!query.exec())
            qFatal("%s", qPrintable(query.lastError().text()));
        ++serial;
    }
}

}

BENCHMARK(KeepDraft)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainPreparedUpsert)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    SetAppFolder(dir.path());
    // An empty Data.mdb gets the schema when the program's connection opens it.
    QFile file(dir.filePath(QStringLiteral("Data.mdb")));
    file.open(QIODevice::WriteOnly);
    file.close();
    CurrentDb();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ResetCurrentDb();
    return 0;
}
