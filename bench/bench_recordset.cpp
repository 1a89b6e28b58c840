// Opening and walking a record set over 100,000 choice questions, against a
// plain forward-only query reading the same values.
#include "core/Recordset.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString Statement = QStringLiteral("select 题目,答案,A,B,C,D,ID,难易度 ,类型  from 选择题");
constexpr int Rows = 100000;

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
    query.exec(QStringLiteral("create table 选择题 (ID integer primary key autoincrement, 题目 text, 答案 text, "
                              "A text, B text, C text, D text, 难易度 text, 类型 text)"));
    db.transaction();
    query.prepare(QStringLiteral("insert into 选择题 (题目, 答案, A, B, C, D, 难易度, 类型) values (?, ?, ?, ?, ?, ?, ?, ?)"));
    const QStringList levels{QStringLiteral("困难"), QStringLiteral("容易"), QStringLiteral("一般")};
    for (int i = 0; i < Rows; ++i) {
        const QString n = QString::number(i);
        query.addBindValue(QStringLiteral("第%1题:下列关于计算机网络协议分层的说法中,正确的是哪一项?").arg(n));
        query.addBindValue(QStringLiteral("ABCD").mid(i % 4, 1));
        query.addBindValue(QStringLiteral("物理层负责比特流的传输%1").arg(n));
        query.addBindValue(QStringLiteral("数据链路层负责路由选择%1").arg(n));
        query.addBindValue(QStringLiteral("传输层提供端到端的服务%1").arg(n));
        query.addBindValue(QStringLiteral("应用层负责帧的封装%1").arg(n));
        query.addBindValue(levels[i % 3]);
        query.addBindValue(QStringLiteral("计算机基础"));
        if (!query.exec())
            qFatal("insert failed: %s", qPrintable(query.lastError().text()));
    }
    db.commit();
}

void PlainForwardOnlyQuery(benchmark::State& state)
{
    for (auto _ : state) {
        QSqlQuery query(database());
        query.setForwardOnly(true);
        query.exec(Statement);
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
        for (; !rs.IsEOF(); rs.MoveNext()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(rs.Fields(c).Value());
            ++rows;
        }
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
    QSqlDatabase::database(QStringLiteral("bench")).close();
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return 0;
}
