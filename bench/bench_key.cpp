// A paper of 100 questions (20 of every kind, the design and calculation
// questions with small documents of their own, the design questions with
// answer documents) written as paper and answer key and both turned into
// PDF as examdb document and the main window do it: one LibreOffice run per
// PDF, its start included. Beside it the parts: the two .docx alone, the
// two conversions alone, and LibreOffice converting an empty document
// (its start and shutdown).
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "core/modIni.h"
#include "docx/DocxDocument.h"
#include "docx/OfficeConverter.h"
#include "docx/modWordRpt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// fillPaper stores this name in 试卷 and each BuildPaperDocument call asks for it, so both sides
// have to go on using the one constant.
const QString Paper = QStringLiteral("百题试卷");
// Each string is the value written to 题目类型 and also the name of a question table. The inserts in
// fillPaper name the tables literally, so a kind added here also needs its own insert there, or 试卷
// would refer to questions that do not exist.
const QStringList Kinds{QStringLiteral("选择题"), QStringLiteral("填空题"), QStringLiteral("简答题"),
                        QStringLiteral("设计题"), QStringLiteral("计算题")};
// 20 for each of the five kinds gives the 100 questions and, in fillPaper, 100 rows in 试卷.
constexpr int PerKind = 20;

// The name is appended without a separator, so AppFolder() has to end in one for the folder to lie
// inside it.
QString docFolder()
{
    return AppFolder() + QStringLiteral("Doc");
}

// True only if the file opened and took every byte. WriteOnly truncates, so an older file of the
// same name is replaced.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A small question or answer document: a paragraph and a table of two rows.
QByteArray smallDocument(const QString& text, int n)
{
    DocxDocument document;
    document.appendText(text + QStringLiteral("\r\n"));
    // The second row depends on n, so the documents differ from question to question: n = 7 gives
    // the cells 7 and 49.
    document.appendTable(
        {{QStringLiteral("输入"), QStringLiteral("输出")}, {QString::number(n), QString::number(n * n)}});
    return document.toByteArray();
}

// The IDs are set explicitly to 1 to 20 in each table, which is what lets the same i serve as 题目编号
// in 试卷 without reading generated keys back.
void fillPaper(clsCurrentDb& db)
{
    // Opening a QFile does not create missing directories, so the folder has to exist before the
    // first writeFile below.
    QDir().mkpath(docFolder());
    QSqlDatabase database = db.database();
    // One transaction around all 200 inserts (ten per pass: five questions and five 试卷 rows);
    // without it each insert would be a commit of its own.
    database.transaction();
    for (int i = 1; i <= PerKind; ++i) {
        const QString n = QString::number(i);
        const QString text = QStringLiteral("第%1题:请根据所学的知识,回答下列关于计算机网络协议分层的问题。").arg(n);
        const QString answer = QStringLiteral("第%1题的标准答案:先分层,再逐层说明各层的职责与协议。").arg(n);
        ExecuteStatement(
            database, QStringLiteral("INSERT INTO 选择题 (ID, 题目, 答案, A, B, C, D) VALUES (?, ?, 'B', ?, ?, ?, ?)"),
            {i, text, QStringLiteral("物理层"), QStringLiteral("链路层"), QStringLiteral("传输层"),
             QStringLiteral("应用层")});
        // The blank count '2' has to agree with the number of K columns filled, here K1 and K2.
        ExecuteStatement(database,
                         QStringLiteral("INSERT INTO 填空题 (ID, 题目, 实际应填空数, K1, K2) VALUES (?, ?, '2', ?, ?)"),
                         {i, text, QStringLiteral("TCP"), QStringLiteral("IP")});
        ExecuteStatement(database, QStringLiteral("INSERT INTO 简答题 (ID, 题目, 答案) VALUES (?, ?, ?)"),
                         {i, text, answer});
        // The rows hold bare file names; the folder reaches BuildPaperDocument separately, through
        // settings(). For i = 3 the names are 设计3.docx, 设计答案3.docx and 公式3.docx, so the 60 files
        // do not overwrite one another.
        const QString design = QStringLiteral("设计%1.docx").arg(n);
        const QString designAnswer = QStringLiteral("设计答案%1.docx").arg(n);
        const QString formula = QStringLiteral("公式%1.docx").arg(n);
        writeFile(docFolder() + QLatin1Char('/') + design, smallDocument(QStringLiteral("按下表完成设计。"), i));
        writeFile(docFolder() + QLatin1Char('/') + designAnswer, smallDocument(QStringLiteral("参考设计:"), i));
        writeFile(docFolder() + QLatin1Char('/') + formula, smallDocument(QStringLiteral("按下表计算。"), i));
        ExecuteStatement(
            database,
            QStringLiteral("INSERT INTO 设计题 (ID, 题目, 答案, 答案文档名, 题目文档名) VALUES (?, ?, ?, ?, ?)"),
            {i, text, answer, designAnswer, design});
        ExecuteStatement(database,
                         QStringLiteral("INSERT INTO 计算题 (ID, 题目, 答案, 公式文档名) VALUES (?, ?, ?, ?)"),
                         {i, text, answer, formula});
        // Every kind gets a row for question i at 2 marks, so the whole paper comes to 100 × 2 =
        // 200 marks.
        for (const QString& kind : Kinds)
            ExecuteStatement(
                database,
                QStringLiteral(
                    "INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) VALUES (?, ?, ?, 2, '全部')"),
                {Paper, kind, i});
    }
    database.commit();
}

// The folder must be the one fillPaper wrote to. The date is fixed instead of today's, so
// BuildPaperDocument gets the same input on every day the benchmark runs.
PaperDocumentSettings settings(PaperDocumentKind kind)
{
    PaperDocumentSettings settings{docFolder(), DefaultDocumentCredit, QDate(2026, 12, 24)};
    settings.kind = kind;
    return settings;
}

QString outFile(const QString& name)
{
    return AppFolder() + name;
}

// Building and saving are both timed. The only difference from PaperAndKeyAsDocx is the extension
// in the names, so that is all that tells SavePaperDocument to produce a PDF.
void PaperAndKeyAsPdf(benchmark::State& state)
{
    NoProgress progress;
    for (auto _ : state) {
        for (const auto& [kind, name] : {std::pair{PaperDocumentKind::Paper, QStringLiteral("paper.pdf")},
                                         std::pair{PaperDocumentKind::AnswerKey, QStringLiteral("key.pdf")}})
            SavePaperDocument(BuildPaperDocument(CurrentDb(), Paper, settings(kind), progress), name, outFile(name),
                              progress);
    }
}

// The same work without the PDF step; its time taken from that of PaperAndKeyAsPdf leaves roughly
// what the conversions add.
void PaperAndKeyAsDocx(benchmark::State& state)
{
    NoProgress progress;
    for (auto _ : state) {
        for (const auto& [kind, name] : {std::pair{PaperDocumentKind::Paper, QStringLiteral("paper.docx")},
                                         std::pair{PaperDocumentKind::AnswerKey, QStringLiteral("key.docx")}})
            SavePaperDocument(BuildPaperDocument(CurrentDb(), Paper, settings(kind), progress), name, outFile(name),
                              progress);
    }
}

// The two written documents turned into PDF, one LibreOffice run each.
void TwoConversionsAlone(benchmark::State& state)
{
    NoProgress progress;
    // The documents are written ahead of the timed loop, so building them does not count. Writing
    // them here also keeps this benchmark independent of PaperAndKeyAsDocx, which a filter on the
    // command line may leave out.
    for (const auto& [kind, name] : {std::pair{PaperDocumentKind::Paper, QStringLiteral("paper.docx")},
                                     std::pair{PaperDocumentKind::AnswerKey, QStringLiteral("key.docx")}})
        writeFile(outFile(name), BuildPaperDocument(CurrentDb(), Paper, settings(kind), progress));
    for (auto _ : state) {
        for (const QString& name : {QStringLiteral("paper.docx"), QStringLiteral("key.docx")})
            benchmark::DoNotOptimize(OfficeConverter::shared().convertToPdf({{outFile(name), name}}, {}));
    }
}

// LibreOffice's start and end around an empty document.
void OneEmptyConversion(benchmark::State& state)
{
    // Written once before timing starts; each iteration then converts the same file.
    writeFile(outFile(QStringLiteral("empty.docx")), DocxDocument().toByteArray());
    for (auto _ : state)
        benchmark::DoNotOptimize(OfficeConverter::shared().convertToPdf(
            {{outFile(QStringLiteral("empty.docx")), QStringLiteral("empty.docx")}}, {}));
}

}

// A fixed count keeps the slow conversions to three rounds. Without one, as for PaperAndKeyAsDocx,
// the library calls the function again with growing counts until the time suffices, which would
// also repeat any preparation ahead of the loop.
BENCHMARK(PaperAndKeyAsPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PaperAndKeyAsDocx)->Unit(benchmark::kMillisecond);
BENCHMARK(TwoConversionsAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OneEmptyConversion)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    SetAppFolder(folder.path());
    // Creates an empty file; the temporary QFile closes it at the end of the statement, before
    // CurrentDb() is first used. fillPaper creates no tables and relies on that connection to have
    // set up the schema.
    QFile(folder.filePath(QStringLiteral("Data.mdb"))).open(QIODevice::WriteOnly);
    // Runs before the benchmarks are started, so its time appears in no result.
    fillPaper(CurrentDb());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Has to come before the return: the destructor of folder then deletes the directory that
    // holds the database.
    ResetCurrentDb();
    return 0;
}
