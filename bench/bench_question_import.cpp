// Importing 2,000 questions from one Word document in the template (400 of
// every kind; every tenth design and calculation question with a table or a
// formula after its text, which becomes a document of its own): reading and
// checking the document against a bank of 2,000 questions, storing it, and,
// for comparison, inserting the same rows with no document read at all.
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "core/modIni.h"
#include "docx/DocxDocument.h"
#include "docx/DocxPackage.h"
#include "exchange/QuestionImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int PerKind = 400;
constexpr int EveryWithDocument = 10;

QString folderPath(const QString& name)
{
    return AppFolder() + name;
}

// A small document for the questions that carry one: a line and a table.
QByteArray attachment()
{
    DocxDocument document;
    document.appendText(QStringLiteral("按下表完成:\r\n"));
    document.appendTable(
        {{QStringLiteral("输入"), QStringLiteral("输出")}, {QStringLiteral("3"), QStringLiteral("6")}});
    return document.toByteArray();
}

// The 2,000 questions in the template, the given text before every question's own.
QByteArray templateDocument(const QString& prefix)
{
    QFile::remove(folderPath(QStringLiteral("attachment.docx")));
    QSaveFile attached(folderPath(QStringLiteral("attachment.docx")));
    attached.open(QIODevice::WriteOnly);
    attached.write(attachment());
    attached.commit();
    const DocxPackage table = DocxPackage::open(folderPath(QStringLiteral("attachment.docx")), QStringLiteral("附表"));

    static const QStringList headings{QStringLiteral("一、选择题"), QStringLiteral("二、填空题"),
                                      QStringLiteral("三、简答题"), QStringLiteral("四、设计题"),
                                      QStringLiteral("五、计算题")};
    DocxDocument document;
    for (int kind = 0; kind < headings.size(); ++kind) {
        document.appendText(headings.at(kind) + QStringLiteral("\r\n"));
        for (int n = 1; n <= PerKind; ++n) {
            document.appendText(QStringLiteral("%1. %2%3第%1题:请根据所学的知识,回答下列关于计算机网络协议分层的问题。")
                                    .arg(QString::number(n), prefix, headings.at(kind).mid(2)));
            if (kind >= 3 && n % EveryWithDocument == 0) {
                document.appendText(QStringLiteral("\r\n"));
                document.insertDocument(table);
            } else {
                document.appendText(QStringLiteral("\r\n"));
            }
            if (kind == 0)
                document.appendText(QStringLiteral("A. 物理层\r\nB. 链路层\r\nC. 传输层\r\nD. 应用层\r\n答案:C\r\n"));
            else if (kind == 1)
                document.appendText(QStringLiteral("答案:网络层；传输层\r\n"));
            else
                document.appendText(QStringLiteral("答案:分为七层,\r\n自下而上依次是物理层到应用层。\r\n"));
            document.appendText(QStringLiteral("难度:一般\r\n类型:计算机基础\r\n\r\n"));
        }
    }
    return document.toByteArray();
}

void writeFile(const QString& name, const QByteArray& bytes)
{
    QSaveFile file(folderPath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.commit();
}

void emptyTheNewQuestions()
{
    for (const QString& kind : {QStringLiteral("选择题"), QStringLiteral("填空题"), QStringLiteral("简答题"),
                                QStringLiteral("设计题"), QStringLiteral("计算题")})
        CurrentDb().ExeSql(QStringLiteral("DELETE FROM %1 WHERE 题目 LIKE '新%'").arg(kind));
    QDir doc(folderPath(QStringLiteral("Doc")));
    for (const QString& name : doc.entryList(QDir::Files))
        doc.remove(name);
}

// Reading and checking against the bank: what the preview waits for.
void ReadAndCheck(benchmark::State& state)
{
    qsizetype questions = 0;
    for (auto _ : state)
        questions = QuestionImport::read(CurrentDb(), folderPath(QStringLiteral("新题.docx")),
                                         folderPath(QStringLiteral("Doc")))
                        ->preview()
                        .rows.size();
    state.counters["questions"] = double(questions);
}

// The whole import: read, check, store the 2,000 questions and 80 documents.
void ReadCheckAndStore(benchmark::State& state)
{
    for (auto _ : state) {
        QuestionImport::read(CurrentDb(), folderPath(QStringLiteral("新题.docx")), folderPath(QStringLiteral("Doc")))
            ->store();
        state.PauseTiming();
        state.counters["stored"] =
            CurrentDb()
                .OpenRecordset(QStringLiteral("SELECT count(*) FROM 设计题 WHERE 题目 LIKE '新%'"))
                ->Fields(0)
                .Value()
                .toDouble();
        state.counters["documents"] = double(QDir(folderPath(QStringLiteral("Doc"))).entryList(QDir::Files).size());
        emptyTheNewQuestions();
        state.ResumeTiming();
    }
}

// The same number of rows inserted in one transaction, nothing read.
void PlainInsert(benchmark::State& state)
{
    for (auto _ : state) {
        QSqlDatabase database = CurrentDb().database();
        database.transaction();
        for (int i = 0; i < 5 * PerKind; ++i)
            ExecuteStatement(database,
                             QStringLiteral("INSERT INTO 简答题 (题目, 答案, 难易度, 类型) VALUES (?, ?, '一般', "
                                            "'计算机基础')"),
                             {QStringLiteral("新题%1").arg(i), QStringLiteral("分为七层")});
        database.commit();
        state.PauseTiming();
        emptyTheNewQuestions();
        state.ResumeTiming();
    }
}

}

BENCHMARK(ReadAndCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadCheckAndStore)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainInsert)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    SetAppFolder(folder.path());
    QDir(folder.path()).mkdir(QStringLiteral("Doc"));
    QFile(folder.filePath(QStringLiteral("Data.mdb"))).open(QIODevice::WriteOnly);
    // The bank already holds 2,000 other questions, which the duplicates are checked against.
    writeFile(QStringLiteral("旧题.docx"), templateDocument(QStringLiteral("旧")));
    QuestionImport::read(CurrentDb(), folderPath(QStringLiteral("旧题.docx")), folderPath(QStringLiteral("旧文档")))
        ->store();
    writeFile(QStringLiteral("新题.docx"), templateDocument(QStringLiteral("新")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ResetCurrentDb();
    return 0;
}
