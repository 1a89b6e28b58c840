// Question documents made to harm: nested without end, packed to exhaust
// the memory, naming files outside Doc, hanging the converter.

#include "DocxInspection.h"
#include "PaperFixture.h"
#include "core/clsCurrentDb.h"
#include "docx/DocxDocument.h"
#include "docx/DocxError.h"
#include "docx/OfficeConverter.h"
#include "docx/modWordRpt.h"
#include "support/ScriptedServices.h"
#include "support/TestFolder.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sys/resource.h>
#include <zlib.h>

namespace {

// AddPaperRow files the questions under this name and build asks for the paper by the same name,
// so both have to use this constant.
const QString Paper = QStringLiteral("恶意文档卷");
// nestedTablesAreInserted looks for this text in the finished paper, so a change here has to be
// made there too.
const QByteArray Paragraph = "<w:p><w:r><w:t>题目正文</w:t></w:r></w:p>";

// Builds the paper from the rows added before the call. A DocxError passes through to the caller:
// failureOfPaperWith turns it into text, while the tests that call build directly expect the paper
// to be written.
QByteArray build(TestFolder& folder)
{
    RecordingProgress progress;
    return BuildPaperDocument(CurrentDb(), Paper, TestSettings(folder), progress);
}

// The description of the failure of a paper with one design question naming
// the document, empty when the paper was written.
QString failureOfPaperWith(TestFolder& folder, const QString& name)
{
    // Adds question 1 and the row that puts it into the paper, so both exist before build runs.
    // The numbers are fixed, so the tests call this once for each fresh TestFolder.
    AddDesignQuestion(folder, 1, QStringLiteral("设计"), name);
    AddPaperRow(folder, Paper, QStringLiteral("设计题"), 1, 10);
    try {
        build(folder);
    } catch (const DocxError& error) {
        return error.description();
    }
    return {};
}

// Tables nested depth deep, the innermost holding a paragraph.
QByteArray nestedTables(int depth)
{
    // Each level adds three elements, w:tbl, w:tr and w:tc, so the element depth grows three times
    // as fast as depth: 40 tables are 120 levels and 170 tables are 510, before the innermost
    // paragraph adds its own w:p, w:r and w:t.
    QByteArray body;
    for (int i = 0; i < depth; ++i)
        body += "<w:tbl><w:tr><w:tc>";
    body += Paragraph;
    // WordprocessingML wants a table cell to end with a paragraph. The empty w:p after each closed
    // table gives the enclosing cell that ending.
    for (int i = 0; i < depth; ++i)
        body += "</w:tc></w:tr></w:tbl><w:p/>";
    return body;
}

// A part of `mebibytes` MiB of zeros in a few KiB: one compressed MiB
// repeated (a full flush makes each MiB compress alike), with its true size.
std::pair<QByteArray, quint32> zeros(int mebibytes)
{
    const QByteArray mebibyte(1024 * 1024, '\0');
    z_stream stream{};
    // The negative window size makes zlib write a bare deflate stream without its own header and
    // checksum, which is the form a zip entry holds.
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // A MiB of zeros shrinks to about 1 KiB, so 64 KiB of room lets one deflate call finish the
    // flush. Space left over in avail_out is the sign that nothing is still pending.
    QByteArray block(64 * 1024, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(mebibyte.data()));
    stream.avail_in = uInt(mebibyte.size());
    stream.next_out = reinterpret_cast<Bytef*>(block.data());
    stream.avail_out = uInt(block.size());
    // The full flush ends on a byte boundary and makes later data independent of earlier data.
    // Without both, copies of the block could not simply be joined. It does not end the stream,
    // which is why a final block is added below.
    deflate(&stream, Z_FULL_FLUSH);
    block.resize(block.size() - qsizetype(stream.avail_out));
    deflateEnd(&stream);
    QByteArray raw = block.repeated(mebibytes);
    // The last block: empty and final.
    raw += QByteArray::fromHex("0300");
    const uLong one = crc32(0, reinterpret_cast<const Bytef*>(mebibyte.data()), uInt(mebibyte.size()));
    uLong crc = 0;
    // Joins the checksum of one MiB to itself mebibytes times without going through the zeros
    // again. The start value 0 is the CRC of no data, so the first round gives the CRC of a single
    // MiB.
    for (int i = 0; i < mebibytes; ++i)
        crc = crc32_combine(crc, one, mebibyte.size());
    return {raw, quint32(crc)};
}

// Writes a .docx of the given parts plus parts of zeros, stored compressed.
bool writeWithZeros(const QString& path, const QList<std::pair<QString, QByteArray>>& parts,
                    const QStringList& zeroParts, int mebibytes)
{
    // The ordinary parts go in first and create the file; the zip is then opened again in add
    // mode, which keeps them and appends the parts of zeros.
    if (!WriteZip(path, parts))
        return false;
    const auto [raw, crc] = zeros(mebibytes);
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdAdd))
        return false;
    for (const QString& name : zeroParts) {
        QuaZipNewInfo info(name);
        // In raw mode the zip library does not see the inflated data, so the size and the CRC have
        // to be supplied. Widening to quint64 before multiplying matters from 2048 MiB on, where
        // the product no longer fits an int.
        info.uncompressedSize = quint64(mebibytes) * 1024 * 1024;
        QuaZipFile file(&zip);
        // The last argument selects raw mode: raw is stored as it stands, already deflated.
        // Without it the data would be compressed a second time, and the reader would get deflate
        // bytes instead of zeros.
        if (!file.open(QIODevice::WriteOnly, info, nullptr, crc, Z_DEFLATED, 9, true) || file.write(raw) != raw.size())
            return false;
        file.close();
    }
    zip.close();
    // The zip's directory is written on closing, so an error there shows only after close.
    return zip.getZipError() == ZIP_OK;
}

// The highest resident memory the process has had so far, which Linux gives in KiB. The value does
// not fall when memory is freed, so a test takes it before and after a step and compares the
// growth.
qint64 peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A folder on PATH holding only the programs named, as links to the real ones.
QString pathWith(TestFolder& folder, const QStringList& programs)
{
    // The folder is only filled here; the caller sets PATH. The programs are looked up on the PATH
    // in force now, so this has to run before PATH is replaced, or the real ones would not be
    // found.
    const QString bin = folder.file(QStringLiteral("bin"));
    QDir().mkpath(bin);
    for (const QString& program : programs)
        QFile::link(QStandardPaths::findExecutable(program), bin + QLatin1Char('/') + program);
    return bin;
}

// Writes the script and gives its owner the right to run it. Without that right a PATH search
// would pass over the file.
bool writeExecutable(const QString& path, const QByteArray& script)
{
    return WriteFile(path, script)
        && QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The processes whose command line holds marker.
QStringList processesWith(const QByteArray& marker)
{
    // Linux shows a process's arguments in /proc/<pid>/cmdline separated by zero bytes, so marker
    // has to lie within a single argument to be found.
    QStringList found;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (ReadFile(QStringLiteral("/proc/%1/cmdline").arg(pid)).contains(marker))
            found.append(pid);
    }
    return found;
}

}

// Most tests write a document into Doc, add a question that names it, and build the paper. They
// then compare the failure's description or read the paper back and search its parts. A slot
// ending in _data supplies the rows for the slot of the same name, which runs once for each row.
// Each run has its own TestFolder, so no database rows or files carry over.
class tst_HostileDocuments : public QObject
{
    Q_OBJECT

private slots:
    // The two depths test different things: 3000 tables are 9000 nested elements, far past the
    // limit, while 170 is one more than the 169 that nestedTablesAreInserted expects to go in. A
    // change of the element limit moves both of these neighbouring values.
    void deeplyNestedTablesAreRefusedNamingTheFile_data()
    {
        QTest::addColumn<int>("depth");
        QTest::newRow("thousands deep") << 3000;
        QTest::newRow("one table past the limit") << 170;
    }

    void deeplyNestedTablesAreRefusedNamingTheFile()
    {
        QFETCH(int, depth);
        TestFolder folder;
        QVERIFY(WriteZip(DocFolderOf(folder) + QStringLiteral("/套娃.docx"), DocxParts(nestedTables(depth))));
        const QString description = failureOfPaperWith(folder, QStringLiteral("套娃.docx"));
        // The comparison stops before the limit's number, so the check covers the file, the part
        // and the reason but not the value of the limit.
        QVERIFY2(description.startsWith(QStringLiteral("无法读取文档“套娃.docx”:word/document.xml 的元素嵌套超过")),
                 qPrintable(description));
    }

    // Tables nested as deeply as people nest them, or as deeply as the
    // limit lets in, go in whole.
    void nestedTablesAreInserted_data()
    {
        // The second row is the counterpart of the 170 tables that are refused: one table fewer
        // takes away three levels of nesting.
        QTest::addColumn<int>("depth");
        QTest::newRow("as people nest them") << 40;
        // The innermost text is then the 511th element: the deepest the
        // element limit lets in, which the copy and the write walk safely.
        QTest::newRow("as deep as the limit lets in") << 169;
    }

    void nestedTablesAreInserted()
    {
        QFETCH(int, depth);
        TestFolder folder;
        QVERIFY(WriteZip(DocFolderOf(folder) + QStringLiteral("/表中表.docx"), DocxParts(nestedTables(depth))));
        AddDesignQuestion(folder, 1, QStringLiteral("设计"), QStringLiteral("表中表.docx"));
        AddPaperRow(folder, Paper, QStringLiteral("设计题"), 1, 10);
        const QString path = folder.file(QStringLiteral("p.docx"));
        // There is no catch around build, because a refusal at these depths is itself a failure of
        // the test.
        QVERIFY(WriteFile(path, build(folder)));
        const DocxContent content = ReadDocx(path);
        // The count takes in the nested tables, so a copy that dropped or flattened some level
        // would give a smaller number. The text looked for next sits in the innermost cell and
        // shows that the copy reached the bottom.
        QCOMPARE(content.tables, depth);
        QVERIFY(content.paragraphs.contains(QStringLiteral("题目正文")));
    }

    // The real command reports the nested document and ends normally.
    void theCommandReportsTheNestedDocument()
    {
        if (TestFolder::OnServer())
            QSKIP("examdb document takes a database file, and a server run has none; the file run covers it");
        TestFolder folder;
        QVERIFY(WriteZip(DocFolderOf(folder) + QStringLiteral("/套娃.docx"), DocxParts(nestedTables(5000))));
        AddDesignQuestion(folder, 1, QStringLiteral("设计"), QStringLiteral("套娃.docx"));
        AddPaperRow(folder, Paper, QStringLiteral("设计题"), 1, 10);
        // The command runs as a process of its own, so a crash from deep recursion would show in
        // its exit status instead of ending the test program.
        QProcess examdb;
        examdb.start(QStringLiteral(EXAMDB_PATH),
                     {QStringLiteral("document"), folder.file(QStringLiteral("Data.mdb")), Paper,
                      folder.file(QStringLiteral("out.docx"))});
        QVERIFY(examdb.waitForFinished(120'000));
        // The exit status comes first, since the exit code has a meaning only when the process
        // ended normally.
        QCOMPARE(examdb.exitStatus(), QProcess::NormalExit);
        QCOMPARE(examdb.exitCode(), 1);
        QVERIFY2(QString::fromUtf8(examdb.readAllStandardError()).contains(QStringLiteral("无法读取文档“套娃.docx”")),
                 qPrintable(QString::fromUtf8(examdb.readAllStandardError())));
        // The failed run must not leave a paper behind, not even a partial one.
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("out.docx"))));
    }

    // Parts the document does not reach are never inflated: sixteen parts of
    // 250 MiB of zeros in a file of a few MiB cost nothing.
    void unusedPartsAreNeverInflated()
    {
        TestFolder folder;
        QStringList unused;
        for (int i = 1; i <= 16; ++i)
            unused.append(QStringLiteral("word/media/unused%1.bin").arg(i));
        const QString name = QStringLiteral("空壳.docx");
        QVERIFY(writeWithZeros(DocFolderOf(folder) + QLatin1Char('/') + name, DocxParts(Paragraph), unused, 250));
        // Shows that the document really is small: 250 MiB of zeros pack to roughly 250 KiB, so
        // sixteen such parts come to about 4 MiB. Inflated they would take 4000 MiB.
        QVERIFY(QFileInfo(DocFolderOf(folder) + QLatin1Char('/') + name).size() < 8 * 1024 * 1024);
        // Taken after the file is written, so the memory spent on making it is not charged to
        // building the paper.
        const qint64 before = peakMemoryKiB();
        // An empty description means that the paper was written: the unused parts are ignored and
        // do not make the document unreadable.
        QCOMPARE(failureOfPaperWith(folder, name), QString());
        QVERIFY2(peakMemoryKiB() - before < 256 * 1024,
                 qPrintable(QStringLiteral("peak grew by %1 KiB").arg(peakMemoryKiB() - before)));
    }

    // The parts a document reaches count together against one limit, and a
    // part larger than a part may be is refused before it is inflated.
    void thePackageIsBoundedAsAWhole_data()
    {
        // The rows are measured against the limits of 2 MiB for a part and 4 MiB for the package
        // set in the test. Three parts of 1 MiB stay under both. Six are each small enough but
        // make 6 MiB together. The single part of 1024 MiB breaks the part limit by itself. An
        // empty reason stands for success.
        QTest::addColumn<int>("pictures");
        QTest::addColumn<int>("mebibytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("within the limits") << 3 << 1 << QString();
        QTest::newRow("parts together too large") << 6 << 1 << QStringLiteral("读入它需要超过 4 MiB 的内存");
        QTest::newRow("one part too large") << 1 << 1024 << QStringLiteral("部件 word/media/p1.png 大于 2 MiB");
    }

    void thePackageIsBoundedAsAWhole()
    {
        QFETCH(int, pictures);
        QFETCH(int, mebibytes);
        QFETCH(QString, reason);
        TestFolder folder;
        QByteArray body;
        QByteArray relationships;
        QStringList parts;
        // Each picture gets a reference in the body, a relationship and a part, tied together by
        // the same number. Without the first two the part would be out of the document's reach and
        // would not count.
        for (int i = 1; i <= pictures; ++i) {
            body += Picture(QStringLiteral("r:embed=\"rIdP%1\"").arg(i).toUtf8());
            relationships += ImageRelationship(QStringLiteral("rIdP%1").arg(i), QStringLiteral("media/p%1.png").arg(i));
            parts.append(QStringLiteral("word/media/p%1.png").arg(i));
        }
        const QString path = folder.file(QStringLiteral("大图.docx"));
        // The parts named .png hold zeros and no image data. The row within the limits expects
        // them to be inserted all the same.
        QVERIFY(writeWithZeros(path, DocxParts(body, relationships), parts, mebibytes));
        // Small limits passed to open let a few MiB reach the bounds, so the test needs no huge
        // documents.
        DocxLimits limits;
        limits.partBytes = 2 * 1024 * 1024;
        limits.packageBytes = 4 * 1024 * 1024;
        const qint64 before = peakMemoryKiB();
        QString description;
        try {
            // Opening and inserting are both inside the try, so the description is caught
            // whichever of the two raises the failure.
            DocxDocument document;
            document.insertDocument(DocxPackage::open(path, QStringLiteral("大图.docx"), limits));
        } catch (const DocxError& error) {
            description = error.description();
        }
        QCOMPARE(description,
                 reason.isEmpty() ? QString() : QStringLiteral("无法读取文档“大图.docx”:%1。").arg(reason));
        // Inflating the part of 1024 MiB would break this bound, so the check shows that the part
        // was refused without being unpacked first.
        QVERIFY(peakMemoryKiB() - before < 256 * 1024);
    }

    // Fields that include a file and pictures linked to a file keep nothing
    // of the file, not even its name; what the fields show stays.
    void fileFieldsAndLinkedPicturesOfADocxAreLeftOut()
    {
        TestFolder folder;
        // No file is written at this path. The test is about the name, which must not reach the
        // paper whether or not the file exists.
        const QString secret = folder.file(QStringLiteral("outside/secret.png"));
        // The body holds five cases in turn: a field built from begin, instruction, separator,
        // result and end; a field in one element; a picture that is only linked; a picture both
        // embedded and linked; and a hyperlink to a file. Only the fourth has an embedded picture,
        // hence the single r:embed expected at the end.
        const QByteArray body =
            "<w:p><w:r><w:t>前</w:t></w:r><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText "
            "xml:space=\"preserve\"> INCLUDETEXT \""
            + secret.toUtf8()
            + "\" </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>显示的结果</w:t>"
              "</w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:r><w:t>后</w:t></w:r></w:p>"
              "<w:p><w:fldSimple w:instr=\" INCLUDEPICTURE &quot;"
            + secret.toUtf8() + "&quot; \\d \"><w:r><w:t>简单域</w:t></w:r></w:fldSimple></w:p>"
            + Picture("r:link=\"rIdLinked\"") + Picture("r:embed=\"rIdOwn\" r:link=\"rIdLinked\"")
            + "<w:p><w:hyperlink r:id=\"rIdFile\"><w:r><w:t>文件链接</w:t></w:r></w:hyperlink></w:p>";
        const QByteArray relationships =
            ImageRelationship(QStringLiteral("rIdLinked"), QUrl::fromLocalFile(secret).toString(), true)
            + ImageRelationship(QStringLiteral("rIdOwn"), QStringLiteral("media/own.png"))
            + "<Relationship Id=\"rIdFile\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" Target=\""
            + secret.toUtf8() + "\" TargetMode=\"External\"/>";
        QVERIFY(
            WriteZip(DocFolderOf(folder) + QStringLiteral("/域.docx"),
                     DocxParts(body, relationships,
                               {{QStringLiteral("word/media/own.png"), PngWith(QStringLiteral("own"), 0xff0000)}})));
        AddDesignQuestion(folder, 1, QStringLiteral("设计"), QStringLiteral("域.docx"));
        AddPaperRow(folder, Paper, QStringLiteral("设计题"), 1, 10);
        const QString path = folder.file(QStringLiteral("p.docx"));
        QVERIFY(WriteFile(path, build(folder)));

        // Searches all parts of the paper, since the name could also survive in a relationships
        // part while the document's own text is free of it.
        QVERIFY(!AllParts(path).contains("secret.png"));
        const DocxContent content = ReadDocx(path);
        QVERIFY(!content.documentXml.contains("instrText"));
        QVERIFY(!content.documentXml.contains("fldChar"));
        QVERIFY(!content.documentXml.contains("fldSimple"));
        // The question's title, the text before the field, its shown result and the text after it
        // join into one paragraph. The text of the one-element field follows as the next.
        QCOMPARE(content.paragraphs.mid(content.paragraphs.indexOf(QStringLiteral("1. 设计前显示的结果后")), 2),
                 QStringList({QStringLiteral("1. 设计前显示的结果后"), QStringLiteral("简单域")}));
        // The hyperlink loses its target but keeps its words.
        QVERIFY(content.paragraphs.contains(QStringLiteral("文件链接")));
        // The embedded picture stays.
        QCOMPARE(content.documentXml.count("r:embed="), 1);
    }

    // A relationship left out takes every reference to it along: a chart's
    // data in a file, the linked half of a picture fill that is also
    // embedded, a picture's click link to a file. Every relationship id of
    // the paper resolves, the embedded pictures stay, and LibreOffice reads
    // the paper with its picture and chart.
    void leftOutRelationshipsLeaveNoReferenceBehind()
    {
        TestFolder folder;
        const QString secret = QUrl::fromLocalFile(folder.file(QStringLiteral("outside/secret.png"))).toString();
        // The replaced text has to match what Picture writes exactly. Otherwise replace changes
        // nothing, no click link gets in, and the later check for hlinkClick would pass without
        // testing anything. The same holds for the replacements in ChartXml below.
        const QByteArray picture =
            Picture("r:embed=\"rIdOwn\" r:link=\"rIdLinked\"")
                .replace("<wp:docPr id=\"1\" name=\"p\"/>",
                         "<wp:docPr id=\"1\" name=\"p\"><a:hlinkClick r:id=\"rIdFileLink\"/></wp:docPr>");
        const QByteArray relationships = ImageRelationship(QStringLiteral("rIdOwn"), QStringLiteral("media/own.png"))
            + ImageRelationship(QStringLiteral("rIdLinked"), secret, true)
            + RelationshipElement(QStringLiteral("rIdFileLink"), QStringLiteral("hyperlink"), secret, true)
            + RelationshipElement(QStringLiteral("rIdChart"), QStringLiteral("chart"),
                                  QStringLiteral("charts/chart1.xml"));
        const QByteArray chart =
            QByteArray(ChartXml)
                .replace("</c:plotArea>",
                         "<c:spPr><a:blipFill><a:blip r:embed=\"rIdFill\" r:link=\"rIdFillLink\"/><a:stretch>"
                         "<a:fillRect/></a:stretch></a:blipFill></c:spPr></c:plotArea>")
                .replace("<c:userShapes r:id=\"rIdShapes\"/>",
                         "<c:externalData r:id=\"rIdData\"><c:autoUpdate val=\"0\"/></c:externalData>");
        // These ids belong to the chart and not to the document, and targets are resolved from the
        // chart's folder: ../media/fill.png seen from word/charts is word/media/fill.png.
        const QByteArray chartRelationships =
            RelationshipElement(QStringLiteral("rIdData"), QStringLiteral("oleObject"),
                                QStringLiteral("file:///C:/data/book.xlsx"), true)
            + ImageRelationship(QStringLiteral("rIdFill"), QStringLiteral("../media/fill.png"))
            + ImageRelationship(QStringLiteral("rIdFillLink"), secret, true);
        const QByteArray fill = PngWith(QStringLiteral("fill"), 0x0000ff);
        QVERIFY(WriteZip(
            DocFolderOf(folder) + QStringLiteral("/链接.docx"),
            DocxParts(picture + ChartParagraph, relationships,
                      {{QStringLiteral("word/media/own.png"), PngWith(QStringLiteral("own"), 0xff0000)},
                       {QStringLiteral("word/charts/chart1.xml"), chart},
                       {QStringLiteral("word/charts/_rels/chart1.xml.rels"), RelationshipsPart(chartRelationships)},
                       {QStringLiteral("word/media/fill.png"), fill}})));
        AddDesignQuestion(folder, 1, QStringLiteral("设计"), QStringLiteral("链接.docx"));
        AddPaperRow(folder, Paper, QStringLiteral("设计题"), 1, 10);
        const QString path = folder.file(QStringLiteral("p.docx"));
        QVERIFY(WriteFile(path, build(folder)));

        // Taking out a relationship while leaving its id in the XML would show here, as would the
        // opposite of a reference copied without its relationship.
        QCOMPARE(UnresolvedRelationshipIds(path), QStringList());
        const QByteArray all = AllParts(path);
        QVERIFY(!all.contains("secret.png"));
        QVERIFY(!all.contains("book.xlsx"));
        const DocxContent content = ReadDocx(path);
        QVERIFY(!content.documentXml.contains("hlinkClick"));
        QVERIFY(!content.documentXml.contains("r:link="));
        // Counts the document part alone. The chart's embedded fill is in a part of its own and is
        // checked below.
        QCOMPARE(content.documentXml.count("r:embed="), 1);

        const DocxPackage paper = DocxPackage::open(path, path);
        // The chart is found through its relationship instead of a fixed path, because a part may
        // have another name in the paper.
        const QString chartCopy = paper.relatedPart(QStringLiteral("word/document.xml"), QStringLiteral("/chart"));
        const QByteArray chartXml = paper.part(chartCopy);
        QVERIFY(!chartXml.contains("externalData"));
        QVERIFY(!chartXml.contains("r:link="));
        // The chart's fill keeps its embedded picture.
        QVERIFY(chartXml.contains("<a:blip r:embed="));
        // Compares the bytes with the fill's own picture. The two pictures differ in text and
        // colour, so a mix-up with own.png would be noticed.
        QCOMPARE(paper.part(paper.relatedPart(chartCopy, QStringLiteral("/image"))), fill);

        const QString read = folder.file(QStringLiteral("read"));
        // Flat ODF is a single XML file, so the picture and the chart LibreOffice understood can
        // both be searched for in one text.
        QVERIFY(ConvertWithLibreOffice({path}, QStringLiteral("fodt"), read));
        const QByteArray theirs = ReadFile(ConvertedPath(read, path, QStringLiteral("fodt")));
        QVERIFY(theirs.contains("<draw:image"));
        QVERIFY(theirs.contains("<chart:chart"));
    }

    // A VML picture, fill or stroke that names a file by its address keeps
    // its embedded picture and loses the address, in the document and in a
    // part that comes along with it (a chart's header and footer drawing).
    void vmlLinksToFilesAreLeftOut_data()
    {
        // The @ stands for the absolute path of the file in the test's folder. All five forms end
        // in secret.png, so one search of the paper covers every row.
        QTest::addColumn<QString>("address");
        QTest::newRow("file: address") << "file://@";
        QTest::newRow("absolute path") << "@";
        QTest::newRow("relative path") << "../outside/secret.png";
        QTest::newRow("drive letter") << "C:\\outside\\secret.png";
        QTest::newRow("share") << "\\\\server\\outside\\secret.png";
    }

    void vmlLinksToFilesAreLeftOut()
    {
        QFETCH(QString, address);
        TestFolder folder;
        const QByteArray link = address.replace(QLatin1Char('@'), folder.file(QStringLiteral("outside/secret.png")))
                                    .toHtmlEscaped()
                                    .toUtf8();
        const QByteArray vmlNamespaces =
            "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\"";
        // Fill, stroke and imagedata each carry the address in two attributes, so the removal is
        // tested for src, o:href and o:althref. The type and o:title attributes beside them name
        // no file and have to survive.
        const QByteArray body = "<w:p><w:r><w:pict " + vmlNamespaces
            + "><v:shape id=\"s\" style=\"width:10pt;height:10pt\"><v:fill src=\"" + link + "\" o:href=\"" + link
            + "\" type=\"frame\"/><v:stroke src=\"" + link + "\" o:althref=\"" + link
            + "\"/><v:imagedata r:id=\"rIdOwn\" o:href=\"" + link + "\" src=\"" + link
            + "\" o:title=\"图\"/></v:shape></w:pict></w:r></w:p>" + ChartParagraph;
        const QByteArray relationships = ImageRelationship(QStringLiteral("rIdOwn"), QStringLiteral("media/own.png"))
            + RelationshipElement(QStringLiteral("rIdChart"), QStringLiteral("chart"),
                                  QStringLiteral("charts/chart1.xml"));
        const QByteArray chart =
            QByteArray(ChartXml).replace("<c:userShapes r:id=\"rIdShapes\"/>",
                                         "<c:printSettings><c:legacyDrawingHF r:id=\"rIdVml\"/></c:printSettings>");
        const QByteArray drawing = "<xml " + vmlNamespaces
            + "><v:shape id=\"h\" style=\"width:10pt;height:10pt\"><v:imagedata o:relid=\"rIdHeader\" o:href=\"" + link
            + "\" src=\"" + link + "\" o:title=\"页眉图\"/></v:shape></xml>";
        // The header drawing is three steps from the document: document to chart, chart to
        // drawing, drawing to header.png. Each step has its own relationships part, so the
        // addresses must also be removed from parts that are only reached through others.
        QVERIFY(WriteZip(
            DocFolderOf(folder) + QStringLiteral("/矢量.docx"),
            DocxParts(body, relationships,
                      {{QStringLiteral("word/media/own.png"), PngWith(QStringLiteral("own"), 0xff0000)},
                       {QStringLiteral("word/charts/chart1.xml"), chart},
                       {QStringLiteral("word/charts/_rels/chart1.xml.rels"),
                        RelationshipsPart(RelationshipElement(QStringLiteral("rIdVml"), QStringLiteral("vmlDrawing"),
                                                              QStringLiteral("../drawings/vmlDrawing1.vml")))},
                       {QStringLiteral("word/drawings/vmlDrawing1.vml"), drawing},
                       {QStringLiteral("word/drawings/_rels/vmlDrawing1.vml.rels"),
                        RelationshipsPart(
                            ImageRelationship(QStringLiteral("rIdHeader"), QStringLiteral("../media/header.png")))},
                       {QStringLiteral("word/media/header.png"), PngWith(QStringLiteral("header"), 0x00ff00)}})));
        AddDesignQuestion(folder, 1, QStringLiteral("设计"), QStringLiteral("矢量.docx"));
        AddPaperRow(folder, Paper, QStringLiteral("设计题"), 1, 10);
        const QString path = folder.file(QStringLiteral("p.docx"));
        QVERIFY(WriteFile(path, build(folder)));

        QVERIFY(!AllParts(path).contains("secret.png"));
        QCOMPARE(UnresolvedRelationshipIds(path), QStringList());
        const DocxContent content = ReadDocx(path);
        QVERIFY(content.documentXml.contains("<v:imagedata r:id="));
        QVERIFY(content.documentXml.contains("o:title=\"图\""));
        // An exact match: both addresses are gone from the fill and its type is all that remains.
        QVERIFY(content.documentXml.contains("<v:fill type=\"frame\"/>"));
        const DocxPackage paper = DocxPackage::open(path, path);
        const QString chartCopy = paper.relatedPart(QStringLiteral("word/document.xml"), QStringLiteral("/chart"));
        const QByteArray drawingCopy = paper.part(paper.relatedPart(chartCopy, QStringLiteral("/vmlDrawing")));
        // The drawing names its picture by o:relid instead of r:id. That reference has to stay,
        // since it leads to a part inside the package.
        QVERIFY(drawingCopy.contains("o:relid="));
        QVERIFY(drawingCopy.contains("o:title=\"页眉图\""));
    }

    // LibreOffice converts in a sandbox: files that a converted document
    // names outside Doc stay out of the paper.
    void convertedDocumentsReadNothingOutsideDoc_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("outside");
        QTest::newRow("INCLUDEPICTURE in .rtf")
            << "图.rtf"
            << QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times;}}\\pard {\\field{\\*\\fldinst { INCLUDEPICTURE "
                          "\"@\" \\\\* MERGEFORMAT }}{\\fldrslt {x}}}\\par}")
            << "secret.png";
        QTest::newRow("INCLUDETEXT in .rtf")
            << "文.rtf" << QByteArray("{\\rtf1\\ansi{\\field{\\*\\fldinst INCLUDETEXT \"@\"}{\\fldrslt x}}\\par}")
            << "secret.txt";
        // The empty document tells the test to build an .odt itself, since that format is a zip
        // and cannot be given as plain text.
        QTest::newRow("linked picture in .odt") << "链接.odt" << QByteArray() << "secret.png";
    }

    void convertedDocumentsReadNothingOutsideDoc()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, document);
        QFETCH(QString, outside);
        TestFolder folder;
        const QString secret = folder.file(QStringLiteral("outside/") + outside);
        QDir().mkpath(QFileInfo(secret).path());
        const QByteArray secretBytes = outside.endsWith(QLatin1String(".png"))
            ? PngWith(QStringLiteral("SECRET-PICTURE-4711"), 0x00ff00)
            : QByteArray("SECRET-TEXT-4711\n");
        // Here the file has to exist with recognisable content, because the test asks whether the
        // converter reads it. A missing file would stay out of the paper in any case.
        QVERIFY(WriteFile(secret, secretBytes));
        const QString source = DocFolderOf(folder) + QLatin1Char('/') + name;
        if (document.isEmpty()) {
            const QByteArray content =
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
                "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
                "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
                "xmlns:xlink=\"http://www.w3.org/1999/xlink\" office:version=\"1.3\"><office:body><office:text>"
                "<text:p>链接的图<draw:frame draw:name=\"p\" svg:width=\"1cm\" svg:height=\"1cm\"><draw:image "
                "xlink:href=\""
                + QUrl::fromLocalFile(secret).toEncoded()
                + "\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame></text:p>"
                  "</office:text></office:body></office:document-content>";
            const QByteArray manifest =
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
                "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.3\">"
                "<manifest:file-entry manifest:full-path=\"/\" "
                "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/><manifest:file-entry "
                "manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/></manifest:manifest>";
            // An OpenDocument package expects its mimetype entry first, so the order of this list
            // matters.
            QVERIFY(WriteZip(source,
                             {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"},
                              {QStringLiteral("content.xml"), content},
                              {QStringLiteral("META-INF/manifest.xml"), manifest}}));
        } else {
            QVERIFY(WriteFile(source, document.replace('@', secret.toUtf8())));
        }
        AddDesignQuestion(folder, 1, QStringLiteral("设计"), name);
        AddPaperRow(folder, Paper, QStringLiteral("设计题"), 1, 10);
        const QString path = folder.file(QStringLiteral("p.docx"));
        QVERIFY(WriteFile(path, build(folder)));
        const QByteArray all = AllParts(path);
        // The whole content alone would be too narrow a search: text taken in by the converter
        // would lose its final line break and no longer match. The marker 4711 and the file's name
        // are therefore looked for separately.
        QVERIFY(!all.contains(secretBytes));
        QVERIFY(!all.contains("4711"));
        QVERIFY(!all.contains(outside.toUtf8()));
        // The paper is still written with its question: the file that cannot be reached does not
        // make the conversion fail.
        QVERIFY(ReadDocx(path).paragraphs.join(QString()).contains(QStringLiteral("1. 设计")));
    }

    // Without a working sandbox nothing is converted, and the message says why.
    void withoutTheSandboxNothingIsConverted_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("bubblewrap missing") << false;
        QTest::newRow("bubblewrap cannot run") << true;
    }

    void withoutTheSandboxNothingIsConverted()
    {
        QFETCH(bool, installed);
        TestFolder folder;
        // The folder holds soffice but no bwrap, which is the first row's case. The second row
        // adds a bwrap that prints an error and exits with 1. Its script needs nothing from PATH:
        // the shell has a full path, and echo and exit are built in.
        const QString bin = pathWith(folder, {QStringLiteral("soffice")});
        if (installed)
            QVERIFY(writeExecutable(bin + QStringLiteral("/bwrap"),
                                    "#!/bin/sh\necho 'No permissions to create new namespace' >&2\nexit 1\n"));
        QVERIFY(WriteFile(DocFolderOf(folder) + QStringLiteral("/文.rtf"), "{\\rtf1\\ansi 文字\\par}"));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.toUtf8());
        const QString description = failureOfPaperWith(folder, QStringLiteral("文.rtf"));
        // PATH is put back before the check, because a failing QVERIFY2 returns from the slot at
        // once and would leave the reduced PATH to the tests that follow.
        qputenv("PATH", path);
        QVERIFY2(description.startsWith(QStringLiteral("文档“文.rtf”是 .doc、.rtf 或 .odt 格式"))
                     && description.contains(QStringLiteral("bubblewrap")),
                 qPrintable(description));
    }

    // A converter past its time is ended with everything it started.
    void aHangingConverterIsEndedWithItsChildren()
    {
        TestFolder folder;
        const QString bin = pathWith(folder, {QStringLiteral("bwrap")});
        // The process id keeps test programs running at the same time from finding each other's
        // processes.
        const QByteArray marker = "hanging-grandchild-" + QByteArray::number(QCoreApplication::applicationPid());
        // The script starts a second shell in the background and then loops itself, so there are
        // two generations to end. The marker is passed as the inner shell's name and so appears in
        // its command line. The loop keeps that shell alive under this name, and sleep has its
        // full path because PATH holds only bwrap.
        QVERIFY(writeExecutable(bin + QStringLiteral("/soffice"),
                                "#!/bin/sh\n/bin/sh -c 'while :; do /bin/sleep 1; done' " + marker
                                    + " &\nwhile :; do /bin/sleep 1; done\n"));
        const QString source = DocFolderOf(folder) + QStringLiteral("/慢.rtf");
        QVERIFY(WriteFile(source, "{\\rtf1\\ansi x\\par}"));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.toUtf8());
        QString description;
        try {
            // The converter lives inside the try block, so it has been destroyed by the time the
            // test looks for remaining processes.
            OfficeConverter converter(1000);
            converter.convert({{source, QStringLiteral("慢.rtf")}}, {});
        } catch (const DocxError& error) {
            description = error.description();
        }
        qputenv("PATH", path);
        QCOMPARE(description, QStringLiteral("无法读取文档“慢.rtf”:LibreOffice 转换它的时间过长。"));
        // Ended processes may take a moment to leave /proc, so the test asks again every 50 ms for
        // up to 20 seconds and goes on as soon as none is found.
        QDeadlineTimer bound(20'000);
        while (!processesWith(marker).isEmpty() && !bound.hasExpired())
            QThread::msleep(50);
        const QStringList left = processesWith(marker);
        // Whatever is left is killed before the comparison, since a failing QCOMPARE returns and
        // would leave the endless loops running after the test.
        for (const QString& pid : left)
            ::kill(pid.toInt(), SIGKILL);
        QCOMPARE(left, QStringList());
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included after it. Without that the class's meta-object would be undefined when
// linking.
QTEST_MAIN(tst_HostileDocuments)
#include "tst_HostileDocuments.moc"
