// The paper document writer over a paper of 1,000 questions (200 of every
// kind, 100 of the design and calculation questions with a small .docx of
// their own to insert), against writing the same text into the same
// document format with no database look-ups and no merging, and against
// reading the questions with one look-up per question field.
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "core/modIni.h"
#include "docx/DocxDocument.h"
#include "docx/DocxPackage.h"
#include "docx/DocxPackagePool.h"
#include "docx/modWordRpt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <map>

namespace {

// Measures building a 1,000-question paper document and, separately, the parts of that work:
// producing the text, merging question documents, opening them, and fetching fields one by one.
// main creates a temporary application folder and fillPaper stores the questions, the paper and
// the 100 question documents there, which has to happen before any benchmark runs. The benchmarks
// only read this shared data, so they can run in any order or singly. Work placed before a
// benchmark's loop is left out of its time.
const QString Paper = QStringLiteral("千题试卷");
// Each name is also the name of a question table, and the order matters: LookupPerField and
// paperLines pick the kind with options by index 0, and LookupPerField picks those with documents
// by 3 and 4.
const QStringList Kinds{QStringLiteral("选择题"), QStringLiteral("填空题"), QStringLiteral("简答题"),
                        QStringLiteral("设计题"), QStringLiteral("计算题")};
// The headings in paperLines and LookupPerField spell out 200 questions and 200 points, so they
// have to change along with this number.
constexpr int PerKind = 200;
constexpr int WithDocument = 50; // per kind, of design and calculation

QString docFolder()
{
    // Ends without a slash; callers add one before the file name.
    return AppFolder() + QStringLiteral("Doc");
}

// A small question document: a paragraph and a table of three rows.
QByteArray smallDocument(int n)
{
    DocxDocument document;
    document.appendText(QStringLiteral("第%1题的附图说明:按下表完成设计。\r\n").arg(n));
    // For n = 7 the rows under the heading hold 7 and 14, then 8 and 16, so the documents differ
    // in content.
    document.appendTable({{QStringLiteral("输入"), QStringLiteral("输出")},
                          {QString::number(n), QString::number(n * 2)},
                          {QString::number(n + 1), QString::number(n * 2 + 2)}});
    return document.toByteArray();
}

void fillPaper(clsCurrentDb& db)
{
    QDir().mkpath(docFolder());
    QSqlDatabase database = db.database();
    // One transaction covers all 2,000 inserts: for each i, five questions and five 试卷 rows.
    database.transaction();
    for (int i = 1; i <= PerKind; ++i) {
        const QString n = QString::number(i);
        const QString text = QStringLiteral("第%1题:请根据所学的知识,回答下列关于计算机网络协议分层的问题。").arg(n);
        ExecuteStatement(
            database, QStringLiteral("INSERT INTO 选择题 (ID, 题目, 答案, A, B, C, D) VALUES (?, ?, 'A', ?, ?, ?, ?)"),
            {i, text, QStringLiteral("物理层%1").arg(n), QStringLiteral("链路层%1").arg(n),
             QStringLiteral("传输层%1").arg(n), QStringLiteral("应用层%1").arg(n)});
        ExecuteStatement(database, QStringLiteral("INSERT INTO 填空题 (ID, 题目) VALUES (?, ?)"), {i, text});
        ExecuteStatement(database, QStringLiteral("INSERT INTO 简答题 (ID, 题目) VALUES (?, ?)"), {i, text});
        // Both names stay empty once i passes 50, so the later design and calculation questions
        // have no document to insert.
        QString design;
        QString formula;
        if (i <= WithDocument) {
            design = QStringLiteral("设计%1.docx").arg(n);
            formula = QStringLiteral("公式%1.docx").arg(n);
            for (const QString& name : {design, formula}) {
                QFile file(docFolder() + QLatin1Char('/') + name);
                // The file is closed, and its data flushed, when the QFile goes out of scope at
                // the end of each pass.
                file.open(QIODevice::WriteOnly);
                file.write(smallDocument(i));
            }
        }
        ExecuteStatement(database, QStringLiteral("INSERT INTO 设计题 (ID, 题目, 题目文档名) VALUES (?, ?, ?)"),
                         {i, text, design});
        ExecuteStatement(database, QStringLiteral("INSERT INTO 计算题 (ID, 题目, 公式文档名) VALUES (?, ?, ?)"),
                         {i, text, formula});
        // The same i is the ID in all five question tables, so a 试卷 row with a kind and number i
        // leads to row i of the table named after that kind.
        for (const QString& kind : Kinds)
            ExecuteStatement(
                database,
                QStringLiteral(
                    "INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) VALUES (?, ?, ?, 1, '全部')"),
                {Paper, kind, i});
    }
    database.commit();
}

PaperDocumentSettings settings()
{
    // A fixed date keeps the input the same whatever day the benchmark runs.
    return {docFolder(), DefaultDocumentCredit, QDate(2025, 1, 15)};
}

void WholeWriter(benchmark::State& state)
{
    NoProgress progress;
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildPaperDocument(CurrentDb(), Paper, settings(), progress));
}

// The lines of the paper, read once before timing.
QStringList paperLines()
{
    QStringList lines;
    QSqlQuery query(CurrentDb().database());
    for (const QString& kind : Kinds) {
        lines.append(kind + QStringLiteral("( 共200小题每题1分, 小计200分 )\r\n"));
        // The table name is put into the text because a placeholder can stand only for a value,
        // not for a table.
        ExecuteStatement(query, QStringLiteral("SELECT 题目 FROM %1 ORDER BY ID").arg(kind));
        // n starts again at 1 for each kind, so the numbering restarts under each heading. With
        // the five headings the list comes to 1,005 entries.
        for (int n = 1; query.next(); ++n) {
            QString block =
                QString::number(n) + QStringLiteral(". ") + query.value(0).toString() + QStringLiteral("\r\n");
            if (kind == Kinds.at(0))
                block += QStringLiteral(" A. 物理层\r\n B. 链路层\r\n C. 传输层\r\n D. 应用层\r\n\r\n");
            else
                block += QStringLiteral("\r\n\r\n\r\n\r\n\r\n");
            lines.append(block);
        }
    }
    return lines;
}

void SameXmlNoLookupsNoMerging(benchmark::State& state)
{
    const QStringList lines = paperLines();
    for (auto _ : state) {
        DocxDocument document;
        for (const QString& line : lines)
            document.appendText(line);
        benchmark::DoNotOptimize(document.toByteArray());
    }
}

// The same text with the question documents inserted from packages read
// before timing: the cost of merging alone.
void SameXmlMergingPackagesInMemory(benchmark::State& state)
{
    const QStringList lines = paperLines();
    std::vector<DocxPackage> packages;
    for (int i = 1; i <= WithDocument; ++i) {
        for (const QString& name : {QStringLiteral("设计%1.docx").arg(i), QStringLiteral("公式%1.docx").arg(i)})
            packages.push_back(DocxPackage::open(docFolder() + QLatin1Char('/') + name, name));
    }
    for (auto _ : state) {
        DocxDocument document;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            document.appendText(lines.at(i));
            // The 100 packages go after the first 100 entries, that is the first heading and
            // questions 1 to 99 of the first kind. This gives one merge per question document,
            // though not beside the questions they belong to.
            if (size_t(i) < packages.size())
                document.insertDocument(packages.at(size_t(i)));
        }
        benchmark::DoNotOptimize(document.toByteArray());
    }
}

// The 100 question documents opened as the writer opens them, on a pool of
// state.range(0) workers; one worker reads them one after another.
void OpenDocumentsOnPool(benchmark::State& state)
{
    QList<DocxPackagePool::File> files;
    for (int i = 1; i <= WithDocument; ++i) {
        for (const QString& name : {QStringLiteral("设计%1.docx").arg(i), QStringLiteral("公式%1.docx").arg(i)})
            files.append({name, docFolder() + QLatin1Char('/') + name, name});
    }
    for (auto _ : state) {
        // Built anew in each pass, so starting the pool and opening every file are both timed;
        // waitForAll keeps the pass from ending before the last file is done.
        const DocxPackagePool pool(files, int(state.range(0)));
        pool.waitForAll();
        benchmark::DoNotOptimize(pool.find(files.first().key));
    }
}

// One prepared statement per looked-up value, as a look-up routine does it.
QString lookUp(const QString& column, const QString& table, const QVariant& id)
{
    // Column and table names are spliced in and so must come from this code; only the ID is bound.
    return ExecuteStatement(CurrentDb().database(), QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(column, table),
                            {id})
        .toString();
}

void LookupPerField(benchmark::State& state)
{
    // One pass makes 2,200 look-ups: 1,000 for the first kind (text and four options), 400 for the
    // next two, and 800 for the last two (text and document name).
    for (auto _ : state) {
        DocxDocument document;
        // Starts empty in each pass, so files are opened again every time. Each path occurs once
        // in this paper, which makes 100 opens per pass.
        std::map<QString, DocxPackage> packages;
        QSqlQuery rows(CurrentDb().database());
        for (const QString& kind : Kinds) {
            document.appendText(kind + QStringLiteral("( 共200小题每题1分, 小计200分 )\r\n"));
            ExecuteStatement(rows, QStringLiteral("SELECT 题目编号 FROM 试卷 WHERE 试卷名称 = ? AND 题目类型 = ?"),
                             {Paper, kind});
            for (int n = 1; rows.next(); ++n) {
                const QVariant id = rows.value(0);
                document.appendText(QString::number(n) + QStringLiteral(". ")
                                    + lookUp(QStringLiteral("题目"), kind, id));
                if (kind == Kinds.at(0)) {
                    document.appendText(QStringLiteral("\r\n"));
                    for (const QString& option :
                         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")})
                        document.appendText(QLatin1Char(' ') + option + QStringLiteral(". ") + lookUp(option, kind, id)
                                            + QStringLiteral("\r\n"));
                } else if (kind == Kinds.at(3) || kind == Kinds.at(4)) {
                    const QString name = lookUp(
                        kind == Kinds.at(3) ? QStringLiteral("题目文档名") : QStringLiteral("公式文档名"), kind, id);
                    const QString path = docFolder() + QLatin1Char('/') + name;
                    // The test for an empty name is needed because path would then be the document
                    // folder itself, which exists.
                    if (!name.isEmpty() && QFile::exists(path)) {
                        auto found = packages.find(path);
                        if (found == packages.end())
                            found = packages.emplace(path, DocxPackage::open(path, name)).first;
                        document.insertDocument(found->second);
                    }
                }
                document.appendText(QStringLiteral("\r\n\r\n\r\n\r\n\r\n\r\n"));
            }
        }
        benchmark::DoNotOptimize(document.toByteArray());
    }
}

}

BENCHMARK(WholeWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(SameXmlNoLookupsNoMerging)->Unit(benchmark::kMillisecond);
BENCHMARK(SameXmlMergingPackagesInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(LookupPerField)->Unit(benchmark::kMillisecond);
// The argument is the number of workers. The default depends on defaultWorkers() and may equal one
// of the fixed counts.
BENCHMARK(OpenDocumentsOnPool)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(DocxPackagePool::defaultWorkers())
    ->Arg(15)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    // Has to come before fillPaper, since docFolder builds its path from the application folder.
    SetAppFolder(folder.path());
    QFile(folder.filePath(QStringLiteral("Data.mdb"))).open(QIODevice::WriteOnly);
    fillPaper(CurrentDb());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ResetCurrentDb();
    return 0;
}
