// Spreadsheets read as rows of text: CSV in its encodings and separators,
// XLSX read here and XLS/ODS through LibreOffice, all written by LibreOffice
// from one list of students; and files that are damaged or too big.

#include "exchange/ExchangeError.h"
#include "exchange/SpreadsheetReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

// Files go through SpreadsheetReader::read, and the rows it returns are compared with lists
// written out here. Prepared files cover the formats, all against the one table Students. Where a
// test needs a cell layout or reference those files lack, writeWorkbook packs a minimal XLSX
// around the given sheetData. Refusals are checked through failureOf, which turns the exception
// into its text so that one QCOMPARE covers both the failure and its wording.
const QString TestData = QStringLiteral(EXAM_TESTDATA_DIR "/exchange/");

// The caption row is an ordinary first row to the reader, and numbers are expected as text. The
// last name holds a comma and quotes, so a CSV file has to quote the field and double the quotes
// inside it.
const QList<QStringList> Students{
    {"考号", "姓名", "班级", "年龄", "学校", "类型"},
    {"100120060001", "张三", "一班", "15", "实验中学", "初一"},
    {"100120060002", "李四", "一班", "14", "实验中学", "初一"},
    {"100120060003", "王五, 小名 \"五五\"", "二班", "15", "实验中学", "初二"},
};

// The failure's text when reading fails, empty when it succeeds.
QString failureOf(const QString& path, const SpreadsheetLimits& limits = {})
{
    // The rows are thrown away, since the callers look only at the failure. If nothing is thrown,
    // the empty result differs from the expected message and the test fails.
    try {
        SpreadsheetReader::read(path, limits);
    } catch (const AppError& error) {
        return error.description();
    }
    return {};
}

// The QFile closes on return, so the bytes are on disk before the reader opens the path. QVERIFY
// leaves just this helper: a failed open is recorded and the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A workbook of one sheet whose sheetData is given, with one shared string.
void writeWorkbook(const QString& path, const QByteArray& sheetData)
{
    // The parts lead to each other through relationships: .rels names the workbook, its r:id s1
    // the sheet, and s2 the shared strings. The sheet and the strings are not at the paths Excel
    // uses, so the reader must follow the targets, relative to xl/. Shared string 0 is split into
    // the runs 考 and 号, which join to 考号; the phonetic hint kao must not end up in the text.
    const QList<std::pair<QString, QByteArray>> parts{
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
         "Id=\"r1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet "
         "name=\"表\" sheetId=\"1\" r:id=\"s1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"s1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"sheet1.xml\"/><Relationship Id=\"s2\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
         "Target=\"strings.xml\"/></Relationships>"},
        {"xl/strings.xml",
         "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><r><t>考</t></r><r><t>号"
         "</t></r><rPh><t>kao</t></rPh></si></sst>"},
        {"xl/sheet1.xml",
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + sheetData
             + "</sheetData></worksheet>"},
    };
    QuaZip zip(path);
    QVERIFY(zip.open(QuaZip::mdCreate));
    for (const auto& [name, bytes] : parts) {
        // A QuaZip archive has one entry open for writing at a time, so each part is closed before
        // the next one is opened.
        QuaZipFile file(&zip);
        QVERIFY(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
        file.write(bytes);
        file.close();
    }
    // Closing writes the zip's central directory, without which the file cannot be opened as an
    // archive.
    zip.close();
}

}

class tst_SpreadsheetReader : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatLibreOfficeWrote_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("CSV, UTF-8, comma") << "学生.csv";
        QTest::newRow("CSV, UTF-8 with BOM") << "学生-bom.csv";
        QTest::newRow("CSV, semicolon, quoted") << "学生-semicolon.csv";
        QTest::newRow("CSV, tab") << "学生-tab.csv";
        QTest::newRow("CSV, GBK") << "学生-gbk.csv";
        QTest::newRow("XLSX") << "学生.xlsx";
        // This case and the next convert the file first, so they need LibreOffice on the machine
        // that runs the tests.
        QTest::newRow("ODS through LibreOffice") << "学生.ods";
        QTest::newRow("XLS through LibreOffice") << "学生.xls";
    }
    void readsWhatLibreOfficeWrote()
    {
        QFETCH(QString, file);
        const QList<Sheet> sheets = SpreadsheetReader::read(TestData + file);
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets.first().rows, Students);
        // A CSV file's sheet is named after the file, a workbook's as LibreOffice named it.
        if (file.endsWith(QLatin1String(".csv")))
            QCOMPARE(sheets.first().name, QFileInfo(file).completeBaseName());
        else
            QCOMPARE(sheets.first().name, QStringLiteral("学生"));
    }

    void readsEverySheetOfAWorkbook_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("XLSX") << "名单.xlsx";
        QTest::newRow("ODS") << "名单.ods";
    }
    void readsEverySheetOfAWorkbook()
    {
        QFETCH(QString, file);
        const QList<Sheet> sheets = SpreadsheetReader::read(TestData + file);
        QStringList names;
        for (const Sheet& sheet : sheets)
            names.append(sheet.name);
        // The sheets come in the workbook's own order, on which the indexes below rely.
        QCOMPARE(names, QStringList({"学校", "班级", "教师", "学生"}));
        // The reader returns the password as it stands in the cell; masking and hashing belong to
        // the roster import.
        QCOMPARE(sheets.at(2).rows.at(1), QStringList({"赵老师", "zhao-2026", "40", "实验中学", "一班"}));
        // Two students and the caption row.
        QCOMPARE(sheets.at(3).rows.size(), 3);
    }

    // Rich text and phonetic hints of shared strings, inline strings, cells
    // that skip columns and rows, and empty cells at the end of rows.
    void readsCellsAsExcelWritesThem()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("表.xlsx");
        // B1 and the whole of row 2 are absent, so cells must be placed by their references and
        // not by counting. D1 is marked as a shared string but has no index, and A3 is a number of
        // twelve digits that must not turn into exponent notation.
        writeWorkbook(path,
                      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"inlineStr\"><is><t>姓名"
                      "</t></is></c><c r=\"D1\" t=\"s\"/></row><row r=\"3\"><c r=\"A3\"><v>100120060001</v></c>"
                      "<c r=\"B3\" t=\"str\"><v>一班</v></c></row>");
        const QList<Sheet> sheets = SpreadsheetReader::read(path);
        QCOMPARE(sheets.size(), 1);
        // The gap at B1 becomes an empty text that keeps 姓名 in the third column, and row 2 becomes
        // an empty row that keeps the next one third. D1 is dropped, as empty cells at the end of
        // a row are.
        QCOMPARE(sheets.first().rows, QList<QStringList>({{"考号", "", "姓名"}, {}, {"100120060001", "一班"}}));
    }

    void refusesDamagedAndOversizedFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // The suffix chooses how a file is read, so CSV text under an .xlsx name is refused and
        // not tried as CSV.
        QTest::newRow("not a zip") << "名单.xlsx" << QByteArray("考号,姓名\n")
                                   << "无法读取文档“名单.xlsx”:它不是 .xlsx 工作簿(无法作为 zip 包打开)。";
        QTest::newRow("quote not closed")
            << "名单.csv" << QByteArray("考号,姓名\n1,\"张三\n") << "无法读取表格“名单.csv”:第 2 行的引号没有结束。";
        // The byte FF cannot begin a character in UTF-8 or in GBK, so both attempts at decoding
        // fail.
        QTest::newRow("neither UTF-8 nor GBK") << "名单.csv" << QByteArray("\xff\xff\xff")
                                               << "无法读取表格“名单.csv”:它既不是 UTF-8 也不是 GBK 编码的文本。";
        // The length 3 is needed: without it QByteArray would stop at the zero byte and the file
        // would hold just "a".
        QTest::newRow("binary") << "名单.csv" << QByteArray("a\0b", 3) << "无法读取表格“名单.csv”:它不是文本文件。";
        QTest::newRow("other suffix") << "名单.doc" << QByteArray("x")
                                      << "无法读取表格“名单.doc”:只能读入 .csv、.xlsx、.xls 和 .ods 文件。";
    }
    void refusesDamagedAndOversizedFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir folder;
        writeFile(folder.filePath(name), bytes);
        QCOMPARE(failureOf(folder.filePath(name)), message);
    }

    void refusesWorkbooksPastTheirBounds_data()
    {
        QTest::addColumn<QByteArray>("sheetData");
        QTest::addColumn<QString>("message");
        // XFD is column 24·676 + 6·26 + 4 = 16384. The sheet has a single cell, so the bound must
        // look at the cell's position: filling the gap before it would make 16383 empty cells out
        // of a few bytes.
        QTest::newRow("far column") << QByteArray(
            "<row r=\"1\"><c r=\"XFD1\" t=\"inlineStr\"><is><t>x</t></is></c></row>")
                                    << "无法读取表格“表.xlsx”:工作表“表”超过 256 列。";
        // Again one cell, in row 1048576. The bound has to apply before the rows above it are
        // filled in.
        QTest::newRow("far row") << QByteArray("<row r=\"1048576\"><c r=\"A1048576\"><v>1</v></c></row>")
                                 << "无法读取表格“表.xlsx”:工作表“表”超过 200000 行。";
        // The workbook has one shared string, index 0, so index 7 points past the end of the list.
        QTest::newRow("missing shared string") << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>")
                                               << "无法读取表格“表.xlsx”:工作表“表”第 1 行引用了不存在的共享文字。";
    }
    void refusesWorkbooksPastTheirBounds()
    {
        QFETCH(QByteArray, sheetData);
        QFETCH(QString, message);
        QTemporaryDir folder;
        writeWorkbook(folder.filePath("表.xlsx"), sheetData);
        QCOMPARE(failureOf(folder.filePath("表.xlsx")), message);
    }

    void refusesWhatNeedsMoreThanTheLimits_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("CSV") << "学生.csv";
        QTest::newRow("XLSX") << "学生.xlsx";
    }
    void refusesWhatNeedsMoreThanTheLimits()
    {
        QFETCH(QString, file);
        // Each limit is lowered in an object of its own, so the others keep their defaults and the
        // message can come from that limit alone.
        SpreadsheetLimits rows;
        // The list has four rows with its captions, one too many, so the caption row counts
        // towards the limit.
        rows.rows = 3;
        QCOMPARE(failureOf(TestData + file, rows),
                 QStringLiteral("无法读取表格“%1”:工作表“学生”超过 3 行。").arg(file));
        SpreadsheetLimits cell;
        // Any 考号 has twelve characters and exceeds this.
        cell.cellCharacters = 5;
        QVERIFY(failureOf(TestData + file, cell).contains(QStringLiteral("有一格超过 5 个字")));
        SpreadsheetLimits size;
        // The message gives the limit in whole MiB, so 100 bytes appear as 0.
        size.fileBytes = 100;
        QCOMPARE(failureOf(TestData + file, size), QStringLiteral("无法读取表格“%1”:文件大于 0 MiB。").arg(file));
    }

    void refusesAWorkbookNeedingTooMuchMemory()
    {
        SpreadsheetLimits limits;
        // Four short rows are expected to need more than this by the reader's own reckoning. Just
        // the word 内存 is looked for, which leaves the rest of the message free to change.
        limits.memoryBytes = 20'000;
        QVERIFY(failureOf(TestData + "学生.xlsx", limits).contains(QStringLiteral("内存")));
    }
};

QTEST_GUILESS_MAIN(tst_SpreadsheetReader)
#include "tst_SpreadsheetReader.moc"
