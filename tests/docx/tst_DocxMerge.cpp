/*
 * Builds papers whose questions name Word documents and checks how those documents end up in the
 * written package. Most tests take the same path: documents go into the Doc folder and rows into
 * the database, build returns the paper's bytes, WriteFile stores them, and ReadDocx or
 * DocxPackage opens the result. Several tests also let LibreOffice convert the paper, as a second
 * and independent reader. Rows and documents must be in place before the build, and the tests of
 * failures compare the description carried by the DocxError.
 */
#include "DocxInspection.h"
#include "PaperFixture.h"
#include "core/clsCurrentDb.h"
#include "docx/DocxError.h"
#include "docx/modWordRpt.h"
#include "support/ScriptedServices.h"
#include "support/TestFolder.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// The paper rows are stored under this name and the builds ask for it, so both must use the same
// constant.
const QString Paper = QStringLiteral("合并测验");
// EXAM_TESTDATA_DIR has to be a string literal, because it is joined with "/docx/" at compile
// time. The slash at the end lets file names be appended directly.
const QString TestData = QStringLiteral(EXAM_TESTDATA_DIR "/docx/");

// A paper with one design question naming the document.
void addDesignPaper(TestFolder& folder, const QString& documentName)
{
    AddDesignQuestion(folder, 1, QStringLiteral("设计题"), documentName);
    // Id 1 ties this row to the question above. The mark of 10 reappears in the heading that
    // everyTestDocumentIsMerged looks for: 每题10分, 小计10分.
    AddPaperRow(folder, Paper, QStringLiteral("设计题"), 1, 10);
}

// QFile::copy neither overwrites a file nor creates folders, so this returns false if the target
// exists or its folder does not.
bool copyTestFile(const QString& name, const QString& to)
{
    return QFile::copy(TestData + name, to);
}

// The questions come from CurrentDb(), while folder supplies the settings. The progress events are
// dropped, since callers look at the bytes alone, and a DocxError passes through to the test.
QByteArray build(TestFolder& folder)
{
    RecordingProgress progress;
    return BuildPaperDocument(CurrentDb(), Paper, TestSettings(folder), progress);
}

// The text of XML without its markup and blanks.
QString plainText(const QByteArray& xml)
{
    QString text = QString::fromUtf8(xml);
    // Removing the tags joins text that a word processor has split over several runs, so a
    // sentence is found however it was cut up.
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// Gives an expected text the same form as plainText's result: "Top left" becomes "Topleft".
QString withoutBlanks(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// The relationships of the written package whose internal targets name no part.
QStringList unresolvedTargets(const QString& path)
{
    QStringList unresolved;
    const DocxPackage package = DocxPackage::open(path, path);
    QuaZip zip(path);
    zip.open(QuaZip::mdUnzip);
    for (const QString& name : zip.getFileNameList()) {
        // The zip's own file list is used to find the relationship parts; their contents are then
        // read through the package.
        if (!name.endsWith(QLatin1String(".rels")))
            continue;
        // Turns the name of a relationships part into that of the part it belongs to:
        // word/_rels/document.xml.rels loses "_rels/" and then its last five characters, leaving
        // word/document.xml.
        const QString source = QString(name).remove(QStringLiteral("_rels/")).chopped(5);
        // _rels/.rels belongs to the package itself and not to a part, so it is asked for with an
        // empty name.
        for (const Relationship& r : package.relationships(name == QLatin1String("_rels/.rels") ? QString() : source)) {
            // External targets are addresses outside the package and cannot be looked up as parts.
            if (!r.external && !package.hasPart(r.target))
                unresolved.append(name + QStringLiteral(": ") + r.target);
        }
    }
    return unresolved;
}

// Waits up to 60 seconds and returns the non-empty lines of standard output. A program that cannot
// be started gives an empty list and no error, so callers have to check the number of lines.
QStringList runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60'000);
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// What one test file must show once it is merged. Our own package has to match the counts exactly;
// in LibreOffice's reading, tables and footnotes are exact, while pictures, numbering and formulas
// are lower bounds.
struct Expected
{
    const char* file;
    // Looked for with blanks removed, both in our package and in LibreOffice's reading.
    QStringList texts;
    // The first paragraph of the document, continuing the question's.
    QString firstParagraph;
    int pictures;
    int tables;
    // Counts paragraphs and not lists: simple-list.docx has one for Apple and one for Banana, so
    // 2.
    int numbered;
    int formulas;
    // Stands for the references in the text and also for the notes themselves; both counts are
    // compared with it.
    int footnotes;
};

// The order matters: everyTestDocumentIsMerged pairs entry i with the i-th paper it wrote.
const QList<Expected>& testDocuments()
{
    // The five numbers follow the order of the fields: pictures, tables, numbered, formulas,
    // footnotes. For tables.docx, 0, 1, 0, 0, 0 asks for a single table. An empty first paragraph
    // means that it is not checked.
    static const QList<Expected> documents{
        {"tiny-picture.docx", {}, QStringLiteral("1. 设计题"), 1, 0, 0, 0, 0},
        {"tables.docx",
         {"Above", "Top left", "Top right", "Bottom left", "Bottom right", "Below"},
         QStringLiteral("1. 设计题Above"),
         0,
         1,
         0,
         0,
         0},
        {"footnotes.docx",
         {"Ouch", "A tachyon walks into a bar.", "Fin."},
         QStringLiteral("1. 设计题Ouch."),
         0,
         0,
         0,
         0,
         2},
        {"simple-list.docx", {"Apple", "Banana"}, QStringLiteral("1. 设计题Apple"), 0, 0, 2, 0, 0},
        {"test11.docx",
         {"这是一个用来测试nodejs解析Word文档", "This is a test for parsing the Word file in node."},
         QString(),
         0,
         0,
         0,
         0,
         0},
        {"formula.docx",
         {"已知二次方程的求根公式：", "时方程的两个根。"},
         QStringLiteral("1. 设计题已知二次方程的求根公式："),
         0,
         0,
         0,
         1,
         0},
        {"test11.doc",
         {"这是一个用来测试nodejs解析Word文档", "This is a test for parsing the Word file in node."},
         QString(),
         0,
         0,
         0,
         0,
         0},
        {"test03.doc",
         {"Each license name is hyperlinked to its location.", "GPL v3.0", "Apache v2.0"},
         QStringLiteral("1. 设计题Each license name is hyperlinked to its location."),
         0,
         1,
         0,
         0,
         0},
        {"formula.doc", {"已知二次方程的求根公式：", "时方程的两个根。"}, QString(), 0, 0, 0, 1, 0},
    };
    return documents;
}

}

// Qt Test runs the private slots one after another. A slot ending in _data fills the table for the
// slot of the same name, which then runs once per row.
class tst_DocxMerge : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this first, and a failure here keeps the other tests from running, so a wrong
    // data folder is reported once and not by each test that copies a file.
    void initTestCase() { QVERIFY2(QFileInfo(TestData).isDir(), qPrintable(TestData + " is missing")); }

    // Every document written by a word processor goes into the paper with its
    // text, pictures, tables, numbering, formula and footnotes, in what we
    // write and in what LibreOffice reads from it.
    void everyTestDocumentIsMerged()
    {
        TestFolder folder;
        const QString out = folder.file(QStringLiteral("out"));
        QDir().mkpath(out);
        QStringList written;
        QList<DocxContent> contents;
        for (const Expected& expected : testDocuments()) {
            const QString name = QString::fromLatin1(expected.file);
            // All rounds share the folder, the paper's name and question id 1. Without clearing
            // both tables, a later paper would not hold just its own question.
            folder.exec(QStringLiteral("DELETE FROM 试卷"));
            folder.exec(QStringLiteral("DELETE FROM 设计题"));
            QVERIFY(copyTestFile(name, DocFolderOf(folder) + QLatin1Char('/') + name));
            addDesignPaper(folder, name);
            // The dot is replaced so that files differing in extension alone stay apart:
            // test11.docx becomes test11_docx.docx and test11.doc becomes test11_doc.docx.
            const QString path =
                QDir(out).filePath(QString(name).replace(QLatin1Char('.'), QLatin1Char('_')) + ".docx");
            QVERIFY(WriteFile(path, build(folder)));
            QCOMPARE(UnresolvedRelationshipIds(path), QStringList());
            written.append(path);
            // Appended in step with written, so an index means the same paper in both lists.
            contents.append(ReadDocx(path));
        }
        const QString read = folder.file(QStringLiteral("read"));
        // One call converts all the papers together. Flat ODF (fodt) is a single XML file, so its
        // elements can be counted as plain text below.
        QVERIFY(ConvertWithLibreOffice(written, QStringLiteral("fodt"), read));

        for (qsizetype i = 0; i < written.size(); ++i) {
            const Expected& expected = testDocuments().at(i);
            const QString file = QString::fromLatin1(expected.file);
            const DocxContent& ours = contents.at(i);
            // Footnote texts are kept in a part of their own, so both parts have to be searched.
            const QString ourText = plainText(ours.documentXml + ours.footnotesXml);
            const QByteArray theirs = ReadFile(ConvertedPath(read, written.at(i), QStringLiteral("fodt")));
            QVERIFY2(!theirs.isEmpty(), qPrintable(file + ": LibreOffice read nothing"));
            // Metadata and style definitions come before the body; starting at office:body keeps
            // them out of the compared text.
            const QString theirText = plainText(theirs.mid(theirs.indexOf("<office:body>")));

            // The question's text stays in front of the inserted content.
            QVERIFY2(theirText.contains(withoutBlanks(QStringLiteral("四.设计题(共1小题每题10分, 小计10分)1. 设计题"))),
                     qPrintable(file));
            if (!expected.firstParagraph.isEmpty())
                QVERIFY2(ours.paragraphs.contains(expected.firstParagraph),
                         qPrintable(file + ": " + ours.paragraphs.join(QLatin1Char('|'))));
            for (const QString& text : expected.texts) {
                QVERIFY2(ourText.contains(withoutBlanks(text)), qPrintable(file + ": the paper lacks " + text));
                QVERIFY2(theirText.contains(withoutBlanks(text)), qPrintable(file + ": LibreOffice lacks " + text));
            }
            QVERIFY2(ours.pictures == expected.pictures, qPrintable(file + ": pictures"));
            // A lower bound, because ODF allows a replacement image beside an embedded object such
            // as a formula.
            QVERIFY2(int(theirs.count("<draw:image")) >= expected.pictures, qPrintable(file + ": pictures read"));
            QVERIFY2(ours.tables == expected.tables, qPrintable(file + ": tables"));
            // The blank after the name matters: without it, table:table-row, table:table-cell and
            // table:table-column would be counted too.
            QVERIFY2(int(theirs.count("<table:table ")) == expected.tables, qPrintable(file + ": tables read"));
            QVERIFY2(ours.numberedParagraphs == expected.numbered, qPrintable(file + ": numbering"));
            QVERIFY2(int(theirs.count("<text:list-item")) >= expected.numbered, qPrintable(file + ": numbering read"));
            QVERIFY2(ours.formulas == expected.formulas, qPrintable(file + ": formulas"));
            // MathML may be written with or without a prefix, so both spellings are added up. No
            // element counts twice, since "<math " does not match "<math:math".
            QVERIFY2(int(theirs.count("<math:math")) + int(theirs.count("<math ")) >= expected.formulas,
                     qPrintable(file + ": formulas read"));
            // Comparing both counts catches a reference that came without its note as well as a
            // note that nothing refers to.
            QVERIFY2(ours.footnoteReferences == expected.footnotes && ours.footnotes == expected.footnotes,
                     qPrintable(file + ": footnotes"));
            // The blank keeps text:note-citation and text:note-body out of the count.
            QVERIFY2(int(theirs.count("<text:note ")) == expected.footnotes, qPrintable(file + ": footnotes read"));
            // Headers, footers and section properties stay behind: one section, the paper's.
            QCOMPARE(ours.documentXml.count("<w:sectPr"), 1);
        }
    }

    // Four questions share two documents: the picture is used by a design and a calculation
    // question, the list by two design questions. This shows which things are stored once and
    // which are copied for each insertion.
    void aDocumentNamedTwiceIsInsertedTwice()
    {
        TestFolder folder;
        QVERIFY(copyTestFile(QStringLiteral("tiny-picture.docx"), DocFolderOf(folder) + "/tiny-picture.docx"));
        QVERIFY(copyTestFile(QStringLiteral("simple-list.docx"), DocFolderOf(folder) + "/simple-list.docx"));
        AddDesignQuestion(folder, 1, QStringLiteral("设A"), QStringLiteral("tiny-picture.docx"));
        AddCalculationQuestion(folder, 1, QStringLiteral("算A"), QStringLiteral("tiny-picture.docx"));
        AddDesignQuestion(folder, 2, QStringLiteral("设B"), QStringLiteral("simple-list.docx"));
        AddDesignQuestion(folder, 3, QStringLiteral("设C"), QStringLiteral("simple-list.docx"));
        // Only the first pair spells out its type; the braces after it are converted to the same
        // one. The kinds are plain UTF-8 literals, hence fromUtf8 below.
        for (const auto& [kind, id] : {std::pair{"设计题", 1}, {"计算题", 1}, {"设计题", 2}, {"设计题", 3}})
            AddPaperRow(folder, Paper, QString::fromUtf8(kind), id, 5);
        const QString path = folder.file(QStringLiteral("twice.docx"));
        QVERIFY(WriteFile(path, build(folder)));
        const DocxContent content = ReadDocx(path);
        QCOMPARE(content.pictures, 2);
        // The picture is stored once; every drawing has an id of its own.
        QCOMPARE(DocxPackage::open(path, path).hasPart(QStringLiteral("word/media/merged1.png")), true);
        // A second media part would mean that the picture was stored again for its second
        // insertion.
        QCOMPARE(DocxPackage::open(path, path).hasPart(QStringLiteral("word/media/merged2.png")), false);
        QCOMPARE(content.documentXml.count("<wp:docPr id=\"1\""), 1);
        QCOMPARE(content.documentXml.count("<wp:docPr id=\"2\""), 1);
        // Each insertion of the list is a list of its own, numbered from 1.
        QCOMPARE(content.numberedParagraphs, 4);
        // Two w:num entries sharing one w:abstractNum would let Word go on counting, so the second
        // list could begin at 3. Hence two of each are required. The blank in "<w:abstractNum "
        // leaves out the w:abstractNumId elements.
        QCOMPARE(content.numberingXml.count("<w:num w:numId="), 2);
        QCOMPARE(content.numberingXml.count("<w:abstractNum "), 2);
        // The list's style came along once, and the document's default style stayed its own.
        QCOMPARE(content.stylesXml.count("w:styleId=\"ListParagraph\""), 1);
        // Exactly one Normal style, still marked as the default, shows that neither insertion
        // added another or took over the mark.
        QCOMPARE(content.stylesXml.count("w:default=\"1\" w:styleId=\"Normal\""), 1);
        QCOMPARE(content.stylesXml.count("w:styleId=\"Normal\""), 1);
    }

    // Word names the pictures of every document image1.png: two documents
    // with different pictures give two pictures, and LibreOffice prints both.
    void differentPicturesOfTheSameNameStayDifferent()
    {
        TestFolder folder;
        const QByteArray red = PngWith(QStringLiteral("red"), 0xff0000);
        const QByteArray blue = PngWith(QStringLiteral("blue"), 0x0000ff);
        // Both documents use the same part name and the same relationship id, rId1. A merge that
        // told pictures apart by either of them would show one picture twice.
        for (const auto& [name, png] : {std::pair{QStringLiteral("红.docx"), red}, {QStringLiteral("蓝.docx"), blue}})
            QVERIFY(WriteZip(DocFolderOf(folder) + QLatin1Char('/') + name,
                             DocxParts(Picture("r:embed=\"rId1\""),
                                       ImageRelationship(QStringLiteral("rId1"), QStringLiteral("media/image1.png")),
                                       {{QStringLiteral("word/media/image1.png"), png}})));
        AddDesignQuestion(folder, 1, QStringLiteral("红"), QStringLiteral("红.docx"));
        AddDesignQuestion(folder, 2, QStringLiteral("蓝"), QStringLiteral("蓝.docx"));
        AddPaperRow(folder, Paper, QStringLiteral("设计题"), 1, 5);
        AddPaperRow(folder, Paper, QStringLiteral("设计题"), 2, 5);
        const QString path = folder.file(QStringLiteral("p.docx"));
        QVERIFY(WriteFile(path, build(folder)));

        const DocxPackage paper = DocxPackage::open(path, path);
        QStringList shown;
        const QByteArray document = paper.part(QStringLiteral("word/document.xml"));
        // Captures the relationship id by which a drawing refers to its picture.
        static const QRegularExpression embed(QStringLiteral("r:embed=\"([^\"]+)\""));
        // Follows each id through the relationships of word/document.xml to the part it names, so
        // shown lists the picture parts in document order.
        for (auto m = embed.globalMatch(QString::fromUtf8(document)); m.hasNext();)
            shown.append(paper.relationships(QStringLiteral("word/document.xml")).value(m.next().captured(1)).target);
        QCOMPARE(shown.size(), 2);
        // The bytes are compared, and in order: question 1 must show the red picture and question
        // 2 the blue one. Two parts with the same content, or swapped ones, would not pass.
        QCOMPARE(paper.part(shown.at(0)), red);
        QCOMPARE(paper.part(shown.at(1)), blue);

        const QString out = folder.file(QStringLiteral("pdf"));
        QVERIFY(ConvertWithLibreOffice({path}, QStringLiteral("pdf"), out));
        // pdfimages -list: two heading lines, then one line per picture.
        const QStringList images =
            runProgram(QStringLiteral("pdfimages"), {QStringLiteral("-list"), ConvertedPath(out, path, "pdf")});
        // Four lines give 2. If pdfimages could not run, the list would be empty and the result
        // -2, so the check fails then as well.
        QCOMPARE(images.size() - 2, 2);
    }

    // A hyperlink and a chart still work: the link keeps its address, the
    // chart its part; the chart's own outside target stays outside, and one
    // naming a file is left out.
    void hyperlinksAndChartsStillWork()
    {
        TestFolder folder;
        const QByteArray body =
            "<w:p><w:hyperlink r:id=\"rIdLink\"><w:r><w:t>题目网页</w:t></w:r></w:hyperlink></w:p>" + ChartParagraph;
        // A relationship target is relative to the part that owns it: charts/chart1.xml, seen from
        // word/document.xml, is the part word/charts/chart1.xml stored below.
        const QByteArray relationships =
            "<Relationship Id=\"rIdLink\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" "
            "Target=\"https://example.org/question\" TargetMode=\"External\"/><Relationship Id=\"rIdChart\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart\" "
            "Target=\"charts/chart1.xml\"/>";
        // The chart has relationships of its own, so the merge has to follow them a level deeper
        // than the document's. Both are marked External; the scheme of the target, https or file,
        // tells them apart.
        const QByteArray chartRelationships =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rIdShapes\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" "
            "Target=\"https://example.org/data\" TargetMode=\"External\"/><Relationship Id=\"rIdData\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/oleObject\" "
            "Target=\"file:///C:/data/book.xlsx\" TargetMode=\"External\"/></Relationships>";
        QVERIFY(WriteZip(DocFolderOf(folder) + QStringLiteral("/图表.docx"),
                         DocxParts(body, relationships,
                                   {{QStringLiteral("word/charts/chart1.xml"), ChartXml},
                                    {QStringLiteral("word/charts/_rels/chart1.xml.rels"), chartRelationships}})));
        addDesignPaper(folder, QStringLiteral("图表.docx"));
        const QString path = folder.file(QStringLiteral("p.docx"));
        QVERIFY(WriteFile(path, build(folder)));

        // The internal targets must be present as parts, which covers the chart under its new
        // name.
        QCOMPARE(unresolvedTargets(path), QStringList());
        QCOMPARE(UnresolvedRelationshipIds(path), QStringList());
        const DocxPackage paper = DocxPackage::open(path, path);
        QStringList outside;
        // The chart is stored in the paper as merged1.xml, so its relationships are looked up
        // under that name.
        for (const QString& part : {QStringLiteral("word/document.xml"), QStringLiteral("word/charts/merged1.xml")}) {
            for (const Relationship& r : paper.relationships(part)) {
                if (r.external)
                    outside.append(r.target);
            }
        }
        // Sorting makes the comparison independent of the order in which the relationships are
        // returned.
        outside.sort();
        QCOMPARE(outside, QStringList({"https://example.org/data", "https://example.org/question"}));
        // Searches the whole package, as the file's name must not survive in any part, not just in
        // the two lists read above.
        QVERIFY(!AllParts(path).contains("book.xlsx"));

        const QString read = folder.file(QStringLiteral("read"));
        QVERIFY(ConvertWithLibreOffice({path}, QStringLiteral("fodt"), read));
        const QByteArray theirs = ReadFile(ConvertedPath(read, path, QStringLiteral("fodt")));
        QVERIFY(theirs.contains("xlink:href=\"https://example.org/question\""));
        QVERIFY(theirs.contains("<chart:chart"));
    }

    // Footnotes inserted twice get ids of their own, from 1; the separator
    // notes keep -1 and 0.
    void footnoteIdsAreUnique()
    {
        TestFolder folder;
        QVERIFY(copyTestFile(QStringLiteral("footnotes.docx"), DocFolderOf(folder) + "/footnotes.docx"));
        AddDesignQuestion(folder, 1, QStringLiteral("设A"), QStringLiteral("footnotes.docx"));
        AddCalculationQuestion(folder, 1, QStringLiteral("算A"), QStringLiteral("footnotes.docx"));
        AddPaperRow(folder, Paper, QStringLiteral("设计题"), 1, 5);
        AddPaperRow(folder, Paper, QStringLiteral("计算题"), 1, 5);
        const QString path = folder.file(QStringLiteral("p.docx"));
        QVERIFY(WriteFile(path, build(folder)));
        const DocxContent content = ReadDocx(path);
        // Group 2 is the note's type and group 3 its id. <w:footnote w:type="separator" w:id="-1"
        // gives "separator -1", while an ordinary note has no type and goes into notes as a
        // number.
        static const QRegularExpression note(QStringLiteral("<w:footnote (w:type=\"(\\w+)\" )?w:id=\"(-?\\d+)\""));
        QStringList separators;
        QList<int> notes;
        for (auto m = note.globalMatch(QString::fromUtf8(content.footnotesXml)); m.hasNext();) {
            const QRegularExpressionMatch found = m.next();
            if (found.captured(2).isEmpty())
                notes.append(found.captured(3).toInt());
            else
                separators.append(found.captured(2) + QLatin1Char(' ') + found.captured(3));
        }
        QCOMPARE(separators, QStringList({"separator -1", "continuationSeparator 0"}));
        // footnotes.docx has two notes and is inserted twice, which makes 1 and 2 for the first
        // insertion, 3 and 4 for the second.
        QCOMPARE(notes, QList<int>({1, 2, 3, 4}));
        static const QRegularExpression reference(QStringLiteral("<w:footnoteReference w:id=\"(-?\\d+)\""));
        QList<int> referenced;
        for (auto m = reference.globalMatch(QString::fromUtf8(content.documentXml)); m.hasNext();)
            referenced.append(m.next().captured(1).toInt());
        // The references have to run through the same ids in the same order. Had the second
        // insertion kept its old ids, they would not match the notes.
        QCOMPARE(referenced, notes);
    }

    // A document that begins with a table: the question's line comes first,
    // then the table.
    void aDocumentBeginningWithATableFollowsItsQuestion()
    {
        TestFolder folder;
        // With a table in front there is no first paragraph to join to the question's line, so
        // that line stays exactly "1. 设计题".
        QVERIFY(WriteZip(DocFolderOf(folder) + QStringLiteral("/表.docx"),
                         DocxParts("<w:tbl><w:tr><w:tc><w:p><w:r><w:t>格一</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
                                   "<w:p><w:r><w:t>表后</w:t></w:r></w:p>")));
        addDesignPaper(folder, QStringLiteral("表.docx"));
        const QString path = folder.file(QStringLiteral("p.docx"));
        QVERIFY(WriteFile(path, build(folder)));
        const QStringList paragraphs = ReadDocx(path).paragraphs;
        const qsizetype question = paragraphs.indexOf(QStringLiteral("1. 设计题"));
        // Checked first, because a position of -1 would make the slice below meaningless.
        QVERIFY2(question >= 0, qPrintable(paragraphs.join(QLatin1Char('|'))));
        // Three neighbouring entries are compared, so an extra empty paragraph between the
        // question, the cell and the text after the table would fail too.
        QCOMPARE(paragraphs.mid(question, 3), QStringList({"1. 设计题", "格一", "表后"}));
        const QString out = folder.file(QStringLiteral("txt"));
        // The part after the colon picks the export filter and its encoding, so that the Chinese
        // text arrives as UTF-8.
        QVERIFY(ConvertWithLibreOffice({path}, QStringLiteral("txt:Text (encoded):UTF8"), out));
        const QStringList text = TextLines(ConvertedPath(out, path, QStringLiteral("txt")));
        // Needed before the next check: indexOf gives -1 for a line that is not found, and -1
        // would count as coming before the table.
        QVERIFY(text.indexOf(QStringLiteral("1. 设计题")) >= 0);
        QVERIFY(text.indexOf(QStringLiteral("1. 设计题")) < text.indexOf(QStringLiteral("格一")));
    }

    // The source's default styles (Chinese Word calls the normal style "a")
    // come along as plain styles: the paper keeps one default per type.
    void theSourcesDefaultStylesStayPlain()
    {
        TestFolder folder;
        // The document's text uses style 1 alone. The others are reached from it: 1 is based on a
        // and linked to 10, and 10 is based on a0. All four must therefore come along.
        const QByteArray styles =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:styles "
            "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
            "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"a\"><w:name w:val=\"Normal\"/></w:style>"
            "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"a0\"><w:name w:val=\"Default Paragraph "
            "Font\"/></w:style><w:style w:type=\"paragraph\" w:styleId=\"1\"><w:name w:val=\"heading 1\"/>"
            "<w:basedOn w:val=\"a\"/><w:link w:val=\"10\"/></w:style><w:style w:type=\"character\" w:styleId=\"10\">"
            "<w:name w:val=\"标题 1 字符\"/><w:basedOn w:val=\"a0\"/></w:style></w:styles>";
        QVERIFY(
            WriteZip(DocFolderOf(folder) + QStringLiteral("/样式.docx"),
                     DocxParts("<w:p><w:pPr><w:pStyle w:val=\"1\"/></w:pPr><w:r><w:t>标题</w:t></w:r></w:p>",
                               "<Relationship Id=\"rIdS\" "
                               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                               "Target=\"styles.xml\"/>",
                               {{QStringLiteral("word/styles.xml"), styles}})));
        addDesignPaper(folder, QStringLiteral("样式.docx"));
        const QString path = folder.file(QStringLiteral("p.docx"));
        QVERIFY(WriteFile(path, build(folder)));
        const QByteArray written = ReadDocx(path).stylesXml;
        for (const char* id : {"a", "a0", "1", "10"})
            QVERIFY2(written.contains("w:styleId=\"" + QByteArray(id) + '"'), id);
        // Looks for one default in each of the four style types; the source brought its own for
        // paragraph and character.
        for (const char* type : {"paragraph", "character", "table", "numbering"})
            QVERIFY2(written.count("w:type=\"" + QByteArray(type) + "\" w:default=\"1\"") == 1, type);
        // The total equals one per type, so there is no further default beside those counted
        // above.
        QCOMPARE(written.count("w:default=\"1\""), 4);
    }

    void unreadableDocumentsFailTheRunNamingTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("malformed XML") << "bad-xml.docx" << ReadFile(TestData + "bad-xml.docx");
        QTest::newRow("broken .doc") << "badfile-01-bad-header.doc" << ReadFile(TestData + "badfile-01-bad-header.doc");
        QTest::newRow("not a zip") << "说明.docx" << QByteArray("plain text, not a document");
        // A zip keeps its directory at the end, so the first 1500 bytes have lost it although they
        // begin like a proper file.
        QTest::newRow("cut zip") << "cut.docx" << ReadFile(TestData + "tiny-picture.docx").left(1500);
        QTest::newRow("wrong format") << "picture.bmp" << QByteArray("BM....");
    }

    void unreadableDocumentsFailTheRunNamingTheFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        TestFolder folder;
        const QString temporary = folder.file(QStringLiteral("tmp"));
        QDir().mkpath(temporary);
        QVERIFY(WriteFile(DocFolderOf(folder) + QLatin1Char('/') + name, content));
        addDesignPaper(folder, name);
        // On Unix, Qt takes its temporary folder from TMPDIR. Pointing it at an empty folder makes
        // anything left behind visible.
        qputenv("TMPDIR", temporary.toUtf8());
        RecordingProgress progress;
        QString description;
        try {
            // Uses the whole run and not build, so that the opening of the finished document and
            // the progress reports can be checked as well.
            WritePaperDocument(Paper, progress);
        } catch (const DocxError& error) {
            description = error.description();
        }
        // Done before the checks, since a failing one leaves the method at once and later tests
        // would inherit the setting.
        qunsetenv("TMPDIR");
        // If nothing was thrown, the description is still empty and this fails.
        QVERIFY2(description.startsWith(QStringLiteral("无法读取文档“%1”:").arg(name)), qPrintable(description));
        QVERIFY(folder.services().openedDocuments().isEmpty());
        // Temporary files have to be removed even when the run ends in an error.
        QCOMPARE(QDir(temporary).entryList(QDir::Files), QStringList());
        QVERIFY(!progress.events.contains(QStringLiteral("finish")));
    }

    // A document name is a bare name in Doc: anything that climbs out of it
    // or names a sub-folder inserts nothing; letter case does not matter.
    void onlyBareNamesInsideDocAreInserted_data()
    {
        // place is where the picture document is put, relative to the test folder; name is what
        // the question says. A name starting with "@/" becomes a full path and one starting with
        // "link:" a symbolic link. pictures is 1 if the document must be inserted and 0 if not.
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pictures");
        QTest::newRow("letter case ignored") << "Doc/tiny-picture.docx"
                                             << "TINY-Picture.DOCX" << 1;
        QTest::newRow("parent folder") << "outside.docx"
                                       << "../outside.docx" << 0;
        QTest::newRow("absolute path") << "outside.docx"
                                       << "@/outside.docx" << 0;
        QTest::newRow("sub-folder") << "Doc/sub/inner.docx"
                                    << "sub/inner.docx" << 0;
        QTest::newRow("sub-folder, backslash") << "Doc/sub/inner.docx"
                                               << "sub\\inner.docx" << 0;
        QTest::newRow("link out of Doc") << "outside.docx"
                                         << "link:outside.docx" << 0;
        QTest::newRow("link inside Doc") << "Doc/real.docx"
                                         << "link:Doc/real.docx" << 1;
    }

    void onlyBareNamesInsideDocAreInserted()
    {
        QFETCH(QString, place);
        QFETCH(QString, name);
        QFETCH(int, pictures);
        TestFolder folder;
        const QString target = folder.file(place);
        // Creates Doc/sub for the sub-folder rows, as copying does not create folders.
        QDir().mkpath(QFileInfo(target).path());
        QVERIFY(copyTestFile(QStringLiteral("tiny-picture.docx"), target));
        if (name.startsWith(QLatin1String("link:"))) {
            name = QStringLiteral("link.docx");
            // The question names the bare link.docx in both link rows, so the outcome rests on
            // where the link leads: Doc/real.docx is inserted, outside.docx is not.
            QVERIFY(QFile::link(target, DocFolderOf(folder) + QStringLiteral("/link.docx")));
        } else if (name.startsWith(QLatin1Char('@'))) {
            // The full path is known only at run time: "@/outside.docx" loses two characters, and
            // the rest is placed in the test folder.
            name = folder.file(name.mid(2));
        }
        addDesignPaper(folder, name);
        const QString path = folder.file(QStringLiteral("p.docx"));
        QVERIFY(WriteFile(path, build(folder)));
        const DocxContent content = ReadDocx(path);
        QCOMPARE(content.pictures, pictures);
        // A refused name is no error: the paper is still written, with the question's line but
        // without the document.
        QVERIFY(content.paragraphs.contains(QStringLiteral("1. 设计题")));
    }

    void aDocWithoutLibreOfficeFailsSayingItIsNeeded()
    {
        TestFolder folder;
        QVERIFY(copyTestFile(QStringLiteral("test03.doc"), DocFolderOf(folder) + "/无处转换.doc"));
        addDesignPaper(folder, QStringLiteral("无处转换.doc"));
        const QByteArray path = qgetenv("PATH");
        // PATH now leads to the Doc folder alone, which holds no programs, so LibreOffice cannot
        // be found through it.
        qputenv("PATH", folder.file(QStringLiteral("Doc")).toUtf8());
        QString description;
        try {
            build(folder);
        } catch (const DocxError& error) {
            description = error.description();
        }
        // PATH belongs to the whole process, so it is put back before a failing check can leave
        // the method.
        qputenv("PATH", path);
        QVERIFY2(description.contains(QStringLiteral("“无处转换.doc”"))
                     && description.contains(QStringLiteral("LibreOffice"))
                     && description.contains(QStringLiteral("没有安装")),
                 qPrintable(description));
    }

    // One LibreOffice run converts all the files of a paper, and a file is
    // converted again only when it has changed.
    void documentsAreConvertedOnceInOneRun()
    {
        TestFolder folder;
        const QString bin = folder.file(QStringLiteral("bin"));
        const QString log = folder.file(QStringLiteral("soffice.log"));
        // bin gets a script named bwrap that adds its arguments to the log and then runs the real
        // one. The full path /usr/bin/bwrap matters: with bin first in PATH, the bare name would
        // start the script again.
        QDir().mkpath(bin);
        // LibreOffice runs inside the sandbox, which is started once per conversion run.
        QVERIFY(WriteFile(
            bin + "/bwrap",
            QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\nexec /usr/bin/bwrap \"$@\"\n").arg(log).toUtf8()));
        // The script has to be executable to be started through PATH.
        QFile(bin + "/bwrap").setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(copyTestFile(QStringLiteral("test03.doc"), DocFolderOf(folder) + "/表格.doc"));
        QVERIFY(copyTestFile(QStringLiteral("test11.doc"), DocFolderOf(folder) + "/中文.doc"));
        AddDesignQuestion(folder, 1, QStringLiteral("设A"), QStringLiteral("表格.doc"));
        AddDesignQuestion(folder, 2, QStringLiteral("设B"), QStringLiteral("中文.doc"));
        // The same file as question 1's, in other letter case: three questions name two files.
        AddCalculationQuestion(folder, 1, QStringLiteral("算A"), QStringLiteral("表格.DOC"));
        AddPaperRow(folder, Paper, QStringLiteral("设计题"), 1, 5);
        AddPaperRow(folder, Paper, QStringLiteral("设计题"), 2, 5);
        AddPaperRow(folder, Paper, QStringLiteral("计算题"), 1, 5);

        const QByteArray path = qgetenv("PATH");
        // bin goes in front and the old PATH stays behind it, so other programs are still found.
        qputenv("PATH", bin.toUtf8() + ':' + path);
        // The first build converts both files, the second finds them unchanged, and the third
        // converts just the file whose time is altered in between.
        const QByteArray first = build(folder);
        const QByteArray second = build(folder);
        QFile changed(DocFolderOf(folder) + "/中文.doc");
        QVERIFY(changed.open(QIODevice::ReadWrite));
        // The content stays the same, so the time alone has to count as a change. A full minute
        // ahead differs from the copy's time even where file times are coarse. Qt needs the file
        // open to set it, and ReadWrite does not empty it.
        QVERIFY(changed.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        changed.close();
        const QByteArray third = build(folder);
        qputenv("PATH", path);

        QStringList runs = QString::fromUtf8(ReadFile(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The sandbox may be started for other purposes too, so only the runs that ask for a
        // conversion are kept.
        runs.removeIf([](const QString& run) { return !run.contains(QStringLiteral("--convert-to")); });
        QCOMPARE(runs.size(), 2);
        // Both files must appear in the first run's single command line; the second run names just
        // the changed one.
        QCOMPARE(runs.at(0).count(QStringLiteral(".doc")), 2);
        QCOMPARE(runs.at(1).count(QStringLiteral(".doc")), 1);
        const QString written = folder.file(QStringLiteral("third.docx"));
        QVERIFY(WriteFile(written, third));
        const DocxContent content = ReadDocx(written);
        // The file with one table is named by two questions, which makes 2 in the third paper.
        QCOMPARE(content.tables, 2);
        QVERIFY(content.paragraphs.join(QString()).contains(QStringLiteral("这是一个用来测试")));
        QVERIFY(!first.isEmpty() && !second.isEmpty());
    }
};

// Q_OBJECT is used in a .cpp file here, so the code generated by moc has to be included below for
// the class to link.
QTEST_MAIN(tst_DocxMerge)
#include "tst_DocxMerge.moc"
