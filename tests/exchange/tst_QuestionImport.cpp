// Questions from a Word document in the template and from spreadsheets, all
// written by LibreOffice, compared field by field with what the bank holds
// afterwards; the problems of a badly typed document and of broken files;
// duplicates; and the bank written out and read into an empty bank again.

#include "core/AppError.h"
#include "core/DbError.h"
#include "core/clsCurrentDb.h"
#include "docx/DocxDocument.h"
#include "docx/DocxPackage.h"
#include "docx/modWordRpt.h"
#include "domain/QuestionKind.h"
#include "exchange/ExchangeError.h"
#include "exchange/QuestionExport.h"
#include "exchange/QuestionImport.h"
#include "support/ScriptedServices.h"
#include "support/StoredValues.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QXmlStreamReader>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

const QString TestData = QStringLiteral(EXAM_TESTDATA_DIR "/exchange/");

// What a reader sees of a .docx: the text of each paragraph (table cells
// included) and the pictures, tables and formulas.
struct DocxContent
{
    // One entry per closed paragraph, empty ones included; documentSummary() drops the empty ones.
    QStringList paragraphs;
    int pictures = 0;
    int tables = 0;
    int formulas = 0;
    // The main part as stored, for checks on where something stands, which the counts can't tell.
    QByteArray documentXml;
};

// Walks the main part once, gathering text between the start and end of each paragraph and
// counting elements on the way. Headers, footers and other parts are not looked at.
DocxContent ReadDocx(const QString& path)
{
    DocxContent content;
    const DocxPackage package = DocxPackage::open(path, path);
    content.documentXml = package.part(package.mainPart());
    QXmlStreamReader xml(content.documentXml);
    QString paragraph;
    while (!xml.atEnd()) {
        xml.readNext();
        // The name is compared with its prefix, so elements count only under the usual prefixes w,
        // a and m.
        const QStringView name = xml.qualifiedName();
        if (xml.isStartElement()) {
            if (name == u"w:p")
                paragraph.clear();
            else if (name == u"w:t")
                paragraph += xml.readElementText();
            else if (name == u"w:tbl")
                ++content.tables;
            else if (name == u"a:blip")
                ++content.pictures;
            else if (name == u"m:oMath")
                ++content.formulas;
        } else if (xml.isEndElement() && name == u"w:p") {
            // Added at the end tag, when the text of all runs has been joined; a sentence split
            // over several runs comes out as one string.
            content.paragraphs.append(paragraph);
        }
    }
    // A parse error also ends the loop. It is only logged, and what was read up to that point is
    // returned.
    if (xml.hasError())
        qWarning() << path << xml.errorString();
    return content;
}

// What a question document holds, as a reader sees it.
QString documentSummary(const QString& path)
{
    // A missing document becomes a text of its own, so it shows up as a readable difference when
    // bank() is compared.
    if (!QFileInfo(path).isFile())
        return QStringLiteral("(没有文件)");
    const DocxContent content = ReadDocx(path);
    QStringList text = content.paragraphs;
    // Paragraphs without text, such as one holding just a picture, would otherwise leave empty
    // places between the bars. A picture and a table of four cells give "图1 表1 式0 元件|数量|电池|2".
    text.removeAll(QString());
    return QStringLiteral("图%1 表%2 式%3 ").arg(content.pictures).arg(content.tables).arg(content.formulas)
        + text.join(QLatin1Char('|'));
}

// The bank, kind by kind in ID order, each question as its columns; a
// document column shows what its document holds instead of its name.
QStringList bank(const QString& documentFolder)
{
    QStringList rows;
    for (const QuestionKind* kind : QuestionKind::InOrder(QuestionKind::Order::Bank)) {
        // Ordered by ID because the expected lists are compared row by row and SQL promises no
        // order without it.
        for (const QVariantMap& row : StoredRows(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(kind->table))) {
            QStringList values{kind->table};
            for (const QString& column : kind->columns) {
                // A NULL column and an empty text both come out as an empty string, so the
                // comparison does not tell them apart.
                const QString value = row.value(column).toString();
                // These two columns are replaced by the content of their document, so a question
                // still compares equal when its document gets another name. 答案文档名 is not among
                // them and is compared as the bare name.
                const bool document = column == QString("题目文档名") || column == QString("公式文档名");
                values.append(document && !value.isEmpty() ? documentSummary(QDir(documentFolder).filePath(value))
                                                           : value);
            }
            rows.append(values.join(QStringLiteral(" / ")));
        }
    }
    return rows;
}

// The problems of the preview, as "place: problem; problem".
QStringList problemsOf(const ImportPreview& preview)
{
    // Rows without problems are skipped, so an empty result means a preview ready to store. The
    // tests compare the joined text rather than a count so that a failure prints the problems
    // themselves.
    QStringList problems;
    for (const PreviewRow& row : preview.rows) {
        if (!row.problems.isEmpty())
            problems.append(row.place + ": " + row.problems.join("; "));
    }
    return problems;
}

// Adds up the rows of the table of each kind, so a question stored under the wrong kind is counted
// too.
int questionCount()
{
    int count = 0;
    for (const QString& kind : QuestionKind::Tables(QuestionKind::Order::Bank))
        count += StoredValue(QStringLiteral("SELECT count(*) FROM %1").arg(kind)).toInt();
    return count;
}

// Sorted by name, so the result can be compared with a fixed list. A folder that does not exist
// gives an empty list, the same as an empty one.
QStringList documentFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// The failure's text when reading or storing fails, empty when both succeed.
QString failureOf(const QString& path, const QString& folder)
{
    try {
        // Reading and storing share one try block, since a file may be refused at either step.
        // Exceptions not derived from AppError pass through and fail the test.
        QuestionImport::read(CurrentDb(), path, folder)->store();
    } catch (const AppError& error) {
        return error.description();
    }
    return {};
}

// A failed check marks the test as failed but returns only from this helper. The file is closed
// when the function ends, so the caller can read it straight away.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every part of a package, one after another: for "these bytes are nowhere in it".
QByteArray allParts(const QString& path)
{
    // The parts are unpacked before they are joined; a search in the raw file would miss text that
    // the zip has compressed. A package that can't be opened gives an empty array, so a test for
    // absent bytes should also look for bytes that must be there.
    QByteArray all;
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return all;
    QuaZipFile file(&zip);
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        if (file.open(QIODevice::ReadOnly)) {
            all += file.readAll();
            file.close();
        }
    }
    return all;
}

// A .docx of the given body, with an embedded picture (rIdPicture) and a
// picture linked to a file (rIdLinked).
void writeDocx(const QString& path, const QByteArray& body)
{
    // The smallest set of parts that leads a reader from the package to the document and on to its
    // pictures. The image part holds marker text instead of real image data, which makes it easy
    // to find again in a stored document. rIdLinked is marked External, so its target is a file
    // outside the package.
    const QList<std::pair<QString, QByteArray>> parts{
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"png\" "
         "ContentType=\"image/png\"/><Override PartName=\"/word/document.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"word/document.xml\"/></Relationships>"},
        {"word/document.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
         "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
         "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
         "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><w:body>"
             + body + "</w:body></w:document>"},
        {"word/_rels/document.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rIdPicture\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
         "Target=\"media/p.png\"/><Relationship Id=\"rIdLinked\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
         "Target=\"file:///etc/hostname\" TargetMode=\"External\"/></Relationships>"},
        {"word/media/p.png", "PICTURE-BYTES"}};
    // The parts are written one at a time, each closed before the next is opened, because a zip
    // being written has one current entry.
    QuaZip zip(path);
    QVERIFY(zip.open(QuaZip::mdCreate));
    for (const auto& [name, data] : parts) {
        QuaZipFile file(&zip);
        QVERIFY(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
        QCOMPARE(file.write(data), data.size());
        file.close();
    }
    // Closing writes the zip's directory, which readers need to find the parts.
    zip.close();
}

// The text goes into the XML unescaped, so it must not contain characters such as & or <.
QByteArray paragraph(const QByteArray& text)
{
    return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

// The argument is the attribute of the blip element, either r:embed or r:link with a relationship
// id, which decides between an embedded and a linked picture.
QByteArray picture(const QByteArray& blip)
{
    return "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"95250\" cy=\"95250\"/><wp:docPr id=\"1\" "
           "name=\"p\"/><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
           "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"p\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>"
           "<a:blip "
        + blip
        + "/></pic:blipFill><pic:spPr/></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
}

// The bank of questions.docx, as bank() shows it.
const QStringList TypedQuestions{
    "选择题 / 下列数中最大的是 / D / 1 / 2 / 3 / 4 / 容易 / 第一章",
    "选择题 / 中国的首都是 / B / 上海 / 北京 / 广州 / 深圳 / 一般 / 第一章",
    "填空题 / 水的化学式是____,氧气的化学式是____。 / 2 / H2O / O2 /  /  /  / 容易 / 化学",
    "简答题 / 简述光合作用的过程。 / 植物利用光能,\n把二氧化碳和水转化为有机物。 / 困难 / 生物",
    "设计题 / 按下图和元件表设计一个电路。 / 两节电池串联。 / 电路答案.docx / 图1 表1 式0 元件|数量|电池|2 / 一般 / "
    "物理",
    "计算题 / 计算下式的值: / 2.5 / 图0 表0 式1  / 一般 / 数学",
};

}

// The tests share one course: create a TestFolder, read a file into a QuestionImport, look at its
// preview, then store it and compare the bank and the Doc folder. Reading changes nothing in the
// bank; store() does the writing, and it throws when the preview holds problems.
class tst_QuestionImport : public QObject
{
    Q_OBJECT

private slots:
    void readsTheTemplateFieldByField();
    void templateOfTheReadmeImports();
    void readsAWordDocumentOfTheOldFormat();
    void readsQuestionsNumberedByTheWordProcessor();
    void paperShowsTheQuestionsAsTyped();
    void listsTheProblemsAndStoresNothing_data();
    void listsTheProblemsAndStoresNothing();
    void reportsDuplicatesAndLeavesThemOut();
    void readsSpreadsheets_data();
    void readsSpreadsheets();
    void refusesBrokenFiles_data();
    void refusesBrokenFiles();
    void failedStoreLeavesNothingBehind();
    void documentsFetchNoFile();
    void documentNamesStayInDoc();
    void bankComesBackTheSame_data();
    void bankComesBackTheSame();
};

void tst_QuestionImport::readsTheTemplateFieldByField()
{
    TestFolder folder;
    const QString doc = folder.file("Doc");
    const std::unique_ptr<QuestionImport> import = QuestionImport::read(CurrentDb(), TestData + "questions.docx", doc);
    QCOMPARE(problemsOf(import->preview()).join("\n"), QString());
    QCOMPARE(import->preview().rows.size(), 6);
    // Row 4 follows two choice questions, one fill-in and one short answer, yet its place says
    // question 1: numbers start again with each kind.
    QCOMPARE(import->preview().rows.at(4).place, QStringLiteral("设计题第 1 题"));
    // Checked between reading and storing, to show that a preview alone leaves the bank empty.
    QCOMPARE(questionCount(), 0);

    const QString message = import->store();
    QVERIFY2(message.contains("导入 6 道题"), qPrintable(message));
    QCOMPARE(bank(doc), TypedQuestions);
    // Categories are created as the questions need them, in order of first use. Both choice
    // questions belong to 第一章, which still appears once.
    QCOMPARE(StoredTexts("SELECT 类型名称 FROM 类型 ORDER BY ID"),
             QStringList({"第一章", "化学", "生物", "物理", "数学"}));
    // Each document lies in Doc under the name its question stores.
    QCOMPARE(documentFiles(doc), QStringList({"计算题-1.docx", "设计题-1.docx"}));
    QCOMPARE(StoredValue("SELECT 题目文档名 FROM 设计题").toString(), QStringLiteral("设计题-1.docx"));
}

void tst_QuestionImport::templateOfTheReadmeImports()
{
    TestFolder folder;
    // The path climbs from the test data to the docs folder, so the template tested here is the
    // very file kept there and not a copy.
    const std::unique_ptr<QuestionImport> import = QuestionImport::read(
        CurrentDb(), QStringLiteral(EXAM_TESTDATA_DIR "/../../docs/题库模板.docx"), folder.file("Doc"));
    QCOMPARE(problemsOf(import->preview()).join("\n"), QString());
    import->store();
    // The design and calculation questions here have no picture, table or formula, so their
    // document columns stay empty and no document is named.
    QCOMPARE(
        bank(folder.file("Doc")),
        QStringList(
            {"选择题 / 下列各数中最大的是 / C / 0.5 / 1 / 2 / -3 / 容易 / 第一章",
             "选择题 / 下列各数中是质数的是 / C / 4 / 6 / 7 / 9 / 容易 / 第一章",
             "填空题 / 1 千米等于____米,1 米等于____厘米。 / 2 / 1000 / 100 /  /  /  / 容易 / 第一章",
             "简答题 / 简述质数的定义。 / 只能被 1 和它本身整除、\n大于 1 的整数。 / 一般 / 第一章",
             "设计题 / 设计一个算法,求三个数中最大的数。 / 先比较前两个数,再把较大的与第三个数比较。 /  /  / 一般 / "
             "第一章",
             "计算题 / 计算 12 × 15 的值。 / 180 /  / 容易 / 第一章"}));
}

// A .doc goes through LibreOffice in its sandbox first; what it makes of the
// picture, the table and the formula is its own, the questions are the same.
void tst_QuestionImport::readsAWordDocumentOfTheOldFormat()
{
    TestFolder folder;
    const std::unique_ptr<QuestionImport> import =
        QuestionImport::read(CurrentDb(), TestData + "questions.doc", folder.file("Doc"));
    QCOMPARE(problemsOf(import->preview()).join("\n"), QString());
    import->store();
    QCOMPARE(StoredTexts("SELECT 题目 FROM 选择题 ORDER BY ID"), QStringList({"下列数中最大的是", "中国的首都是"}));
    QCOMPARE(StoredTexts("SELECT 答案 FROM 简答题"), QStringList("植物利用光能,\n把二氧化碳和水转化为有机物。"));
    QCOMPARE(StoredTexts("SELECT 题目 FROM 设计题"), QStringList("按下图和元件表设计一个电路。"));
    QCOMPARE(documentFiles(folder.file("Doc")), QStringList({"计算题-1.docx", "设计题-1.docx"}));
    // Only the start is compared: one picture and one table must survive the conversion, while the
    // formula count and the text after it are left open.
    QVERIFY(documentSummary(folder.file("Doc/设计题-1.docx")).startsWith("图1 表1 "));
}

// Questions and options in the word processor's own numbered and lettered lists.
void tst_QuestionImport::readsQuestionsNumberedByTheWordProcessor()
{
    TestFolder folder;
    const std::unique_ptr<QuestionImport> import =
        QuestionImport::read(CurrentDb(), TestData + "list-questions.docx", folder.file("Doc"));
    QCOMPARE(problemsOf(import->preview()).join("\n"), QString());
    // In such a list the number is not part of the paragraph's text, so the right place shows that
    // list items are recognised and counted as questions.
    QCOMPARE(import->preview().rows.at(1).place, QStringLiteral("选择题第 2 题"));
    import->store();
    // The rows end in empty fields because these questions give no difficulty or category. Leaving
    // both out is not a problem for the import.
    QCOMPARE(bank(folder.file("Doc")),
             QStringList({"选择题 / 下列数中最大的是 / D / 1 / 2 / 3 / 4 /  / ",
                          "选择题 / 中国的首都是 / B / 上海 / 北京 / 广州 / 深圳 /  / ",
                          "简答题 / 简述光合作用的过程。 / 略 /  / "}));
}

void tst_QuestionImport::paperShowsTheQuestionsAsTyped()
{
    TestFolder folder;
    QuestionImport::read(CurrentDb(), TestData + "questions.docx", folder.file("Doc"))->store();
    // Puts one question of each kind that has a document into a paper named 导入. The kind is bound
    // as a value for 题目类型 but joined into the text after FROM, because SQL can't bind a table
    // name.
    for (const QString& kind : {QStringLiteral("设计题"), QStringLiteral("计算题")})
        folder.exec(
            "INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) SELECT '导入', ?, ID, 10, '全部' FROM "
                + kind,
            {kind});
    NoProgress progress;
    // The documents are looked up in the same folder the import wrote to. The fixed date keeps the
    // result independent of the day the test runs.
    const QByteArray paper =
        BuildPaperDocument(CurrentDb(), "导入", {folder.file("Doc"), QString(), QDate(2026, 12, 24)}, progress);
    writeFile(folder.file("paper.docx"), paper);
    const DocxContent content = ReadDocx(folder.file("paper.docx"));
    // The picture and the table come from the design question and the formula from the calculation
    // question, so one of each means that both documents were taken in once.
    QCOMPARE(content.pictures, 1);
    QCOMPARE(content.tables, 1);
    QCOMPARE(content.formulas, 1);
    QVERIFY(content.paragraphs.contains("1. 按下图和元件表设计一个电路。"));
    // The formula stands in the question's own line, as it was typed.
    const qsizetype line = content.documentXml.indexOf("计算下式的值:");
    // A search that finds nothing gives -1. Without this check the next search would start from a
    // meaningless position.
    QVERIFY(line > 0);
    const qsizetype formula = content.documentXml.indexOf("<m:oMath", line);
    QVERIFY(formula > 0);
    // The first paragraph end after the question's text must come after the formula; otherwise the
    // formula has slipped into a later paragraph.
    QVERIFY(formula < content.documentXml.indexOf("</w:p>", line));
}

void tst_QuestionImport::listsTheProblemsAndStoresNothing_data()
{
    // The zero-based position in the preview, whereas the number in the place counts within a
    // kind: row 3 is 填空题第 1 题.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("problem");
    QTest::newRow("no heading") << 0 << "第 1 题"
                                << "前面没有标明题型的标题";
    QTest::newRow("option missing") << 1 << "选择题第 1 题"
                                    << "缺少选项 D";
    // The same question as in the row above. One question can collect several problems, and each
    // is looked for by itself.
    QTest::newRow("answer no letter") << 1 << "选择题第 1 题"
                                      << "选择题的答案“E”应是 A 到 D 的字母";
    QTest::newRow("picture in a choice") << 2 << "选择题第 2 题"
                                         << "图片、表格和公式只能放在设计题和计算题的题目里";
    QTest::newRow("six blanks") << 3 << "填空题第 1 题"
                                << "填空题最多 5 个空,答案写了 6 个";
    QTest::newRow("difficulty") << 3 << "填空题第 1 题"
                                << "难度“很难”不是 困难、容易、一般 之一";
    QTest::newRow("no answer") << 4 << "简答题第 1 题"
                               << "缺少“答案:”一行";
}

void tst_QuestionImport::listsTheProblemsAndStoresNothing()
{
    QFETCH(int, row);
    QFETCH(QString, place);
    QFETCH(QString, problem);
    TestFolder folder;
    const std::unique_ptr<QuestionImport> import =
        QuestionImport::read(CurrentDb(), TestData + "bad-questions.docx", folder.file("Doc"));
    const ImportPreview& preview = import->preview();
    QCOMPARE(preview.rows.size(), 5);
    // Each of the five questions has at least one problem, so the preview goes on after the first
    // bad question instead of stopping there.
    QCOMPARE(preview.rowsWithProblems(), 5);
    QCOMPARE(preview.rows.at(row).place, place);
    const QStringList& problems = preview.rows.at(row).problems;
    // Looks for the text among the problems of the row, whatever their order, and prints them all
    // if it is missing.
    QVERIFY2(std::any_of(problems.cbegin(), problems.cend(), [&](const QString& p) { return p.contains(problem); }),
             qPrintable(problems.join("; ")));

    // The import is refused as a whole. The checks that follow cover questions, categories and
    // documents, the three things a store can leave behind.
    QVERIFY_THROWS_EXCEPTION(ExchangeError, import->store());
    QCOMPARE(questionCount(), 0);
    QCOMPARE(StoredValue("SELECT count(*) FROM 类型").toInt(), 0);
    QCOMPARE(documentFiles(folder.file("Doc")), QStringList());
}

void tst_QuestionImport::reportsDuplicatesAndLeavesThemOut()
{
    TestFolder folder;
    const QString doc = folder.file("Doc");
    QuestionImport::read(CurrentDb(), TestData + "questions.docx", doc)->store();
    // One question of the file changed meanwhile: only that one is new.
    folder.exec("UPDATE 简答题 SET 题目 = '简述呼吸作用的过程。'");

    const std::unique_ptr<QuestionImport> again = QuestionImport::read(CurrentDb(), TestData + "questions.docx", doc);
    QCOMPARE(problemsOf(again->preview()).join("\n"), QString());
    // Six questions in the file less the changed one gives five. They are announced as a note and
    // not as problems, because problems would stop the store.
    QCOMPARE(again->preview().notes, QStringList("5 道题与题库中或文件中前面的题题型和题目都相同,不导入。"));
    QVERIFY(again->preview().rows.at(0).content.startsWith("[重复,不导入] 选择题 下列数中最大的是"));
    // Row 3 is the short answer question, whose text in the bank no longer matches the file.
    QVERIFY(!again->preview().rows.at(3).content.contains("重复"));
    const QString message = again->store();
    QVERIFY2(message.contains("导入 1 道题,5 道重复的题没有导入"), qPrintable(message));
    // Six from the first import and one from the second.
    QCOMPARE(questionCount(), 7);
    // The design and calculation questions were duplicates, so no second pair of documents may
    // appear in Doc.
    QCOMPARE(documentFiles(doc).size(), 2);
}

void tst_QuestionImport::readsSpreadsheets_data()
{
    QTest::addColumn<QString>("file");
    // Both files must give the same bank, so one expected list serves for the two formats.
    QTest::newRow("csv") << "sources/题目表.csv";
    QTest::newRow("xlsx") << "题目表.xlsx";
}

void tst_QuestionImport::readsSpreadsheets()
{
    QFETCH(QString, file);
    TestFolder folder;
    const QString message = QuestionImport::read(CurrentDb(), TestData + file, folder.file("Doc"))->store();
    QVERIFY2(message.contains("导入 4 道题"), qPrintable(message));
    QCOMPARE(bank(folder.file("Doc")),
             QStringList(
                 {"选择题 / 下列数中最大的是 / D / 1 / 2 / 3 / 4 / 容易 / 第一章",
                  "填空题 / 水的化学式是____ / 1 / H2O /  /  /  /  / 容易 / 化学",
                  "简答题 / 简述光合作用的过程,不少于两句。 / 植物利用光能,把二氧化碳和水转化为有机物。 / 困难 / 生物",
                  "计算题 / 计算 1+1 的值 / 2 /  / 一般 / 数学"}));
}

void tst_QuestionImport::refusesBrokenFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // Only the file name is expected in the message; the wording for a damaged package is left
    // open.
    QTest::newRow("not a zip") << "第一章.docx" << QByteArray("这不是文档") << "第一章.docx";
    QTest::newRow("plain text") << "第一章.txt" << QByteArray("1. 题目") << "题目只能从 Word 文档";
    DocxDocument title;
    // A readable document with a title and a kind heading but no question under it, so the refusal
    // concerns the content and not the format.
    title.appendText("第一章 练习题\r\n一、选择题\r\n");
    QTest::newRow("no question") << "标题.docx" << title.toByteArray() << "“标题.docx”中没有题目";
    // The sheet of a csv file goes by the file's name without its ending, hence “题目” in the
    // message. A column that isn't known refuses the file instead of being skipped.
    QTest::newRow("unknown column") << "题目.csv" << QByteArray("题目,选项甲\n一道题,1\n")
                                    << "“题目.csv”:工作表“题目”第一行的“选项甲”不是题目的列";
}

void tst_QuestionImport::refusesBrokenFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    TestFolder folder;
    writeFile(folder.file(name), bytes);
    // These faults concern the file as a whole, so they arrive as an exception and not as problems
    // of a preview row.
    const QString failure = failureOf(folder.file(name), folder.file("Doc"));
    QVERIFY2(failure.contains(message), qPrintable(failure));
    QCOMPARE(questionCount(), 0);
}

void tst_QuestionImport::failedStoreLeavesNothingBehind()
{
    TestFolder folder;
    const QString doc = folder.file("Doc");
    const std::unique_ptr<QuestionImport> import = QuestionImport::read(CurrentDb(), TestData + "questions.docx", doc);
    // Set after reading, so the refusal meets store() alone. 计算题 is the last kind in the file, so
    // other questions may already have been written when it strikes.
    folder.refuseWrites("INSERT", "计算题", "磁盘已满");
    try {
        import->store();
        QFAIL("stored in spite of the refusal");
    } catch (const DbError& error) {
        QVERIFY2(error.description().contains("磁盘已满"), qPrintable(error.description()));
    }
    QCOMPARE(questionCount(), 0);
    QCOMPARE(StoredValue("SELECT count(*) FROM 类型").toInt(), 0);
    // Files lie outside the database, so undoing its changes would not remove them; they need a
    // check of their own.
    QCOMPARE(documentFiles(doc), QStringList());
}

void tst_QuestionImport::documentsFetchNoFile()
{
    TestFolder folder;
    const QString doc = folder.file("Doc");
    // One question with three kinds of picture: embedded, linked to an outside file, and fetched
    // by a field that also carries the text it last showed.
    writeDocx(folder.file("看图.docx"),
              paragraph("四、设计题") + paragraph("1. 看图设计一个电路。") + picture("r:embed=\"rIdPicture\"")
                  + picture("r:link=\"rIdLinked\"")
                  + "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> INCLUDEPICTURE "
                    "\"file:///etc/hostname\" </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
                    "<w:r><w:t>旧图</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"
                  + paragraph("答案:略"));
    const std::unique_ptr<QuestionImport> import = QuestionImport::read(CurrentDb(), folder.file("看图.docx"), doc);
    QCOMPARE(problemsOf(import->preview()).join("\n"), QString());
    import->store();
    // The name is taken from the bank, so the check reads the very document the question refers
    // to.
    const QString stored = QDir(doc).filePath(StoredValue("SELECT 题目文档名 FROM 设计题").toString());
    const QByteArray parts = allParts(stored);
    // What the document itself carries has to survive: the embedded bytes and the last shown text
    // of the field. Finding them also proves that the package could be opened, without which the
    // two absence checks would pass on nothing.
    QVERIFY(parts.contains("PICTURE-BYTES"));
    QVERIFY(parts.contains("旧图"));
    // The target of a link stands in the relationships part and not in the document text, which is
    // why the search covers the whole package.
    QVERIFY(!parts.contains("etc/hostname"));
    QVERIFY(!parts.contains("INCLUDEPICTURE"));
}

void tst_QuestionImport::documentNamesStayInDoc()
{
    TestFolder folder;
    writeFile(folder.file("设计题.csv"), "题目,答案,题目文档名,答案文档名\n看图,略,../../etc/hostname,答案.docx\n");
    const std::unique_ptr<QuestionImport> import =
        QuestionImport::read(CurrentDb(), folder.file("设计题.csv"), folder.file("Doc"));
    // The heading counts as row 1, so the first question is row 2. The comparison covers the full
    // list of problems: 答案.docx raises none, being a plain file name, even though the test puts no
    // such file in Doc.
    QCOMPARE(problemsOf(import->preview()).join("\n"),
             QStringLiteral("设计题第 2 行: 题目文档名“../../etc/hostname”不是文档文件夹中的文件名"));
    QVERIFY_THROWS_EXCEPTION(ExchangeError, import->store());
    QCOMPARE(questionCount(), 0);
}

void tst_QuestionImport::bankComesBackTheSame_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("docx") << "docx";
    QTest::newRow("xlsx") << "xlsx";
}

void tst_QuestionImport::bankComesBackTheSame()
{
    QFETCH(QString, format);
    TestFolder folder;
    const QString doc = folder.file("Doc");
    QuestionImport::read(CurrentDb(), TestData + "questions.docx", doc)->store();
    // Two questions all in their documents, without text of their own.
    folder.exec("INSERT INTO 设计题 (题目, 答案, 题目文档名) VALUES ('', '见图', '设计题-1.docx')");
    // Both added questions name a document that an imported question already uses, so four
    // questions share two files.
    folder.exec("INSERT INTO 计算题 (题目, 答案, 公式文档名) VALUES ('', '2.5', '计算题-1.docx')");
    // Taken before the export. It shows the content of the documents rather than their names, so
    // the import may name them anew.
    const QStringList before = bank(doc);
    const QString exported = folder.file("题库." + format);
    int count = 0;
    if (format == "docx")
        writeFile(exported, QuestionExport::ToDocx(CurrentDb().database(), {}, doc, count));
    else
        count = QuestionExport::ToXlsx(CurrentDb().database(), {}, exported);
    // The six imported questions and the two added above.
    QCOMPARE(count, 8);

    // A new bank: no question, no category; the workbook's documents stay in
    // Doc, since it names them, the document carries its own.
    for (const QString& table : QuestionKind::Tables(QuestionKind::Order::Bank))
        folder.exec("DELETE FROM " + table);
    // Without this the old categories would remain, and the test could not show that the import
    // creates them again.
    folder.exec("DELETE FROM 类型");
    if (format == "docx") {
        // With the files gone, the content compared at the end can come only from the exported
        // document.
        for (const QString& file : documentFiles(doc))
            QVERIFY(QFile::remove(QDir(doc).filePath(file)));
    }
    const std::unique_ptr<QuestionImport> import = QuestionImport::read(CurrentDb(), exported, doc);
    QCOMPARE(problemsOf(import->preview()).join("\n"), QString());
    import->store();
    // Equal lists mean that the order of the questions came back as well as their fields.
    QCOMPARE(bank(doc), before);
}

// Without a GUI application object, so the tests here can't create widgets.
QTEST_GUILESS_MAIN(tst_QuestionImport)
#include "tst_QuestionImport.moc"
