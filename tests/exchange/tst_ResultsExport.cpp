// The results of a paper written to CSV and XLSX, opened by LibreOffice.

#include "core/clsCurrentDb.h"
#include "domain/PaperResults.h"
#include "exchange/ExchangeError.h"
#include "exchange/ResultsExport.h"
#include "exchange/SpreadsheetReader.h"
#include "support/TestFolder.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

const QString Paper = QStringLiteral("期中测验");

// Two choice questions and a fill-in; three students, whose answers hold a
// comma, quotes, a line break and a text that looks like a formula.
void addPaper(TestFolder& folder)
{
    for (const auto& [kind, id, marks] :
         QList<std::tuple<QString, int, int>>{{"选择题", 1, 5}, {"选择题", 2, 5}, {"填空题", 1, 10}})
        folder.exec("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) VALUES (?, ?, ?, ?, '全部')",
                    {Paper, kind, id, marks});
    for (const auto& [number, name, className] :
         QList<std::tuple<QString, QString, QString>>{{"202401010001", "张三", "初一(1)班"},
                                                      {"202401010002", "李四", "初一(2)班"},
                                                      {"202401010003", "王五", "初一(2)班"}})
        folder.exec("INSERT INTO 学生 (考号, 名称, 班级, 类型) VALUES (?, ?, ?, '全部')", {number, name, className});
    const QString insert = "INSERT INTO 试卷Log (试卷名称, 学生ID, 题目类型, 题目编号, 题目分值, 类型, 答案, 得分)"
                           " VALUES (?, ?, ?, ?, ?, '全部', ?, ?)";
    for (const auto& [student, kind, id, marks, answer, mark] :
         QList<std::tuple<QString, QString, int, int, QString, QVariant>>{
             {"202401010001", "选择题", 1, 5, "B", "5"},
             {"202401010001", "选择题", 2, 5, "C", "5"},
             {"202401010001", "填空题", 1, 10, "北京,上海", "10"},
             {"202401010002", "选择题", 1, 5, "A", "0"},
             {"202401010002", "填空题", 1, 10, "“南京”和\"杭州\"\n第二行", "4.5"},
             {"202401010003", "选择题", 1, 5, "=1+1", QVariant()}})
        folder.exec(insert, {Paper, student, kind, id, marks, answer, mark});
}

// The tables as the spreadsheet should show them: every cell as text.
QList<QStringList> textRows(const PaperResults::Table& table)
{
    QList<QStringList> rows{table.captions};
    for (const QVariantList& row : table.rows) {
        QStringList cells;
        for (const QVariant& cell : row)
            cells.append(cell.toString());
        rows.append(cells);
    }
    return rows;
}

QList<PaperResults::Table> tablesOf(const PaperResults& results)
{
    return {results.studentTable(), results.classTable(), results.questionTable(), results.answerTable(CurrentDb())};
}

// Converts the file with LibreOffice, in a profile of its own, into the folder out.
void convert(const QTemporaryDir& folder, const QString& file, const QString& format, const QStringList& options = {})
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        QSKIP("LibreOffice is not installed");
    QProcess libreOffice;
    const QString profile = "-env:UserInstallation=" + QUrl::fromLocalFile(folder.filePath("profile")).toString();
    libreOffice.start(
        soffice,
        QStringList{"--headless", "--norestore", profile} + options
            + QStringList{"--convert-to", format, "--outdir", folder.filePath("out"), folder.filePath(file)});
    QVERIFY(libreOffice.waitForFinished(180'000));
    QCOMPARE(libreOffice.exitCode(), 0);
}

// A sheet's rows without the empty cells LibreOffice adds at their ends.
QList<QStringList> trimmed(QList<QStringList> rows)
{
    for (QStringList& row : rows) {
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
    }
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

}

class tst_ResultsExport : public QObject
{
    Q_OBJECT

private slots:
    // Every sheet of the workbook, as LibreOffice reads it, holds the
    // table's captions and cells, cell by cell.
    void libreOfficeReadsTheWorkbookCellByCell()
    {
        TestFolder folder;
        addPaper(folder);
        const PaperResults results = PaperResults::Load(CurrentDb(), Paper, 60);
        QTemporaryDir out;
        ExportResults(CurrentDb(), results, out.filePath("成绩.xlsx"));
        // Each sheet becomes a file of its own: 成绩-成绩.csv, 成绩-班级.csv, ...
        convert(out, "成绩.xlsx", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1");
        for (const PaperResults::Table& table : tablesOf(results)) {
            const QString sheet = out.filePath("out/成绩-" + table.name + ".csv");
            QVERIFY2(QFile::exists(sheet), qPrintable(sheet));
            QCOMPARE(trimmed(SpreadsheetReader::read(sheet).first().rows), trimmed(textRows(table)));
        }
    }

    // LibreOffice opens the CSV file as UTF-8 (which its import dialog
    // takes from the byte order mark; without a dialog it must be told) and
    // finds the Chinese texts and every cell as written, with no stray mark
    // in the first; the answer that looks like a formula is shown as text,
    // not computed.
    void libreOfficeOpensTheCsvWithChineseIntact()
    {
        TestFolder folder;
        addPaper(folder);
        const PaperResults results = PaperResults::Load(CurrentDb(), Paper, 60);
        QTemporaryDir out;
        ExportResults(CurrentDb(), results, out.filePath("成绩.csv"));
        convert(out, "成绩.csv", "xlsx", {"--infilter=Text - txt - csv (StarCalc):44,34,76,1"});
        const QList<QStringList> opened = trimmed(SpreadsheetReader::read(out.filePath("out/成绩.xlsx")).first().rows);

        QList<QStringList> expected;
        for (const PaperResults::Table& table : tablesOf(results)) {
            if (!expected.isEmpty())
                expected.append(QStringList());
            expected.append({table.name});
            expected += textRows(table);
        }
        const qsizetype formula =
            expected.indexOf(QStringList({"202401010003", "王五", "初一(2)班", "选择题", "1", "=1+1", "", "5"}));
        QVERIFY(formula > 0);
        expected[formula][5] = "'=1+1";
        QCOMPARE(opened, trimmed(expected));
        QVERIFY(opened.contains(QStringList(
            {"202401010002", "李四", "初一(2)班", "填空题", "1", "“南京”和\"杭州\"\n第二行", "4.5", "10"})));
    }

    void theCsvStartsWithAByteOrderMark()
    {
        TestFolder folder;
        addPaper(folder);
        QTemporaryDir out;
        ExportResults(CurrentDb(), PaperResults::Load(CurrentDb(), Paper, 60), out.filePath("成绩.csv"));
        QFile file(out.filePath("成绩.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(11), QByteArray("\xEF\xBB\xBF成绩\r\n"));
    }

    void anotherSuffixIsRefused()
    {
        TestFolder folder;
        addPaper(folder);
        QTemporaryDir out;
        try {
            ExportResults(CurrentDb(), PaperResults::Load(CurrentDb(), Paper, 60), out.filePath("成绩.ods"));
            QFAIL("wrote an .ods file");
        } catch (const ExchangeError& error) {
            QCOMPARE(error.description(), QStringLiteral("无法写入“成绩.ods”:成绩只能导出为 .csv 或 .xlsx 文件。"));
        }
        QVERIFY(!QFile::exists(out.filePath("成绩.ods")));
    }
};

QTEST_MAIN(tst_ResultsExport)
#include "tst_ResultsExport.moc"
