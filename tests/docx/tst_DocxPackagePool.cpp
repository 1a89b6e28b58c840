#include "DocxInspection.h"
#include "PaperFixture.h"
#include "core/clsCurrentDb.h"
#include "docx/DocxDocument.h"
#include "docx/DocxError.h"
#include "docx/DocxPackagePool.h"
#include "support/TestFolder.h"

#include <QTest>

namespace {

const QString Paper = QStringLiteral("并行合并卷");
const QString TestData = QStringLiteral(EXAM_TESTDATA_DIR "/docx/");
// Documents with pictures, tables, lists, footnotes and a formula: what the
// insertion renumbers.
const QStringList WordDocuments{QStringLiteral("tiny-picture.docx"), QStringLiteral("tables.docx"),
                                QStringLiteral("footnotes.docx"),    QStringLiteral("simple-list.docx"),
                                QStringLiteral("formula.docx"),      QStringLiteral("test11.docx")};

// A question document of our own whose text and table name n.
QByteArray numberedDocument(int n)
{
    DocxDocument document;
    document.appendText(QStringLiteral("第%1题的附图说明\r\n").arg(n));
    document.appendTable(
        {{QStringLiteral("输入"), QStringLiteral("输出")}, {QString::number(n), QString::number(2 * n)}});
    return document.toByteArray();
}

// The test's documents in Doc, the Word ones twice each among them: the
// names in the order the paper inserts them.
QStringList writeDocuments(TestFolder& folder)
{
    QStringList names;
    for (int n = 1; n <= 24; ++n) {
        const QString name = QStringLiteral("题%1.docx").arg(n);
        if (!WriteFile(DocFolderOf(folder) + QLatin1Char('/') + name, numberedDocument(n)))
            return {};
        names.append(name);
        const QString word = WordDocuments.at(n % WordDocuments.size());
        if (!QFile::exists(DocFolderOf(folder) + QLatin1Char('/') + word)
            && !QFile::copy(TestData + word, DocFolderOf(folder) + QLatin1Char('/') + word))
            return {};
        names.append(word);
    }
    return names;
}

QList<DocxPackagePool::File> filesOf(TestFolder& folder, const QStringList& names)
{
    QList<DocxPackagePool::File> files;
    for (const QString& name : names)
        files.append({name, DocFolderOf(folder) + QLatin1Char('/') + name, name});
    return files;
}

// The document of the names inserted in turn, each after a line of its own.
QByteArray merged(const QStringList& names, const std::function<const DocxPackage&(const QString&)>& package)
{
    DocxDocument document;
    for (const QString& name : names) {
        document.appendText(name + QStringLiteral("\r\n"));
        document.insertDocument(package(name));
    }
    return document.toByteArray();
}

// The description of the failure opening the files gives, empty when none.
QString failureOf(const std::function<void()>& open)
{
    try {
        open();
    } catch (const DocxError& error) {
        return error.description();
    }
    return {};
}

// A document whose failure shows only at the end of a long main part.
QByteArray slowlyFailingDocument()
{
    QByteArray body;
    for (int i = 0; i < 40'000; ++i)
        body += "<w:p><w:r><w:t>一段很长的正文</w:t></w:r></w:p>";
    QList<std::pair<QString, QByteArray>> parts = DocxParts(body);
    parts[2].second.chop(int(qstrlen("</w:document>")));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    for (const auto& [name, data] : parts) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        file.write(data);
        file.close();
    }
    zip.close();
    return buffer.data();
}

}

class tst_DocxPackagePool : public QObject
{
    Q_OBJECT

private slots:
    // The documents read side by side go into the paper exactly as when they
    // are read one after another: the same bytes.
    void packagesReadTogetherMergeAsPackagesReadInTurn()
    {
        TestFolder folder;
        const QStringList names = writeDocuments(folder);
        QVERIFY(!names.isEmpty());
        std::map<QString, DocxPackage> inTurn;
        for (const QString& name : names) {
            if (!inTurn.contains(name))
                inTurn.emplace(name, DocxPackage::open(DocFolderOf(folder) + QLatin1Char('/') + name, name));
        }
        const QByteArray expected =
            merged(names, [&](const QString& name) -> const DocxPackage& { return inTurn.at(name); });
        for (const int workers : {1, 3, 8}) {
            const DocxPackagePool pool(filesOf(folder, names), workers);
            const QByteArray written =
                merged(names, [&](const QString& name) -> const DocxPackage& { return *pool.find(name); });
            QVERIFY2(written == expected, qPrintable(QStringLiteral("%1 workers").arg(workers)));
        }
    }

    // The writer gives the same bytes each time it writes the paper.
    void thePaperIsWrittenAlikeEveryTime()
    {
        TestFolder folder;
        const QStringList names = writeDocuments(folder);
        QVERIFY(!names.isEmpty());
        for (int i = 0; i < names.size(); ++i) {
            AddDesignQuestion(folder, i + 1, QStringLiteral("设计%1").arg(i + 1), names.at(i));
            AddPaperRow(folder, Paper, QStringLiteral("设计题"), i + 1, 2);
        }
        RecordingProgress progress;
        const QByteArray first = BuildPaperDocument(CurrentDb(), Paper, TestSettings(folder), progress);
        const DocxContent content = [&] {
            const QString path = folder.file(QStringLiteral("first.docx"));
            return WriteFile(path, first) ? ReadDocx(path) : DocxContent{};
        }();
        // Every document is in its question's place.
        qsizetype previous = -1;
        for (int n = 1; n <= 24; ++n) {
            const qsizetype at =
                content.paragraphs.indexOf(QStringLiteral("%1. 设计%1第%2题的附图说明").arg(2 * n - 1).arg(n));
            QVERIFY2(at > previous, qPrintable(QString::number(n)));
            previous = at;
        }
        for (int i = 0; i < 3; ++i)
            QVERIFY(BuildPaperDocument(CurrentDb(), Paper, TestSettings(folder), progress) == first);
    }

    // The same document written a moment later has the same bytes: nothing
    // in the package follows the clock (the zip's counts in two seconds).
    void aDocumentWrittenLaterHasTheSameBytes()
    {
        const auto write = [] {
            DocxDocument document;
            document.appendText(QStringLiteral("一、单选题\r\n"));
            return document.toByteArray();
        };
        const QByteArray first = write();
        QTest::qSleep(2100);
        QCOMPARE(write(), first);
    }

    // When several files cannot be read, the one named is the first of them
    // in the paper, whichever fails first: the message of reading in turn.
    void theFirstUnreadableFileOfTheListIsNamed_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("named");
        QTest::newRow("slow failure before a quick one")
            << QStringList{QStringLiteral("题1.docx"), QStringLiteral("慢.docx"), QStringLiteral("坏.docx")}
            << QStringLiteral("慢.docx");
        QTest::newRow("quick failure before a slow one")
            << QStringList{QStringLiteral("坏.docx"), QStringLiteral("题1.docx"), QStringLiteral("慢.docx")}
            << QStringLiteral("坏.docx");
        QTest::newRow("an empty file before both")
            << QStringList{QStringLiteral("空.docx"), QStringLiteral("慢.docx"), QStringLiteral("坏.docx")}
            << QStringLiteral("空.docx");
    }

    void theFirstUnreadableFileOfTheListIsNamed()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, named);
        TestFolder folder;
        const QString doc = DocFolderOf(folder) + QLatin1Char('/');
        QVERIFY(WriteFile(doc + QStringLiteral("题1.docx"), numberedDocument(1)));
        QVERIFY(WriteFile(doc + QStringLiteral("慢.docx"), slowlyFailingDocument()));
        QVERIFY(WriteFile(doc + QStringLiteral("坏.docx"), "not a zip"));
        QVERIFY(WriteFile(doc + QStringLiteral("空.docx"), QByteArray()));
        const QString inTurn = failureOf([&] {
            for (const QString& name : names)
                DocxPackage::open(doc + name, name);
        });
        QVERIFY2(inTurn.startsWith(QStringLiteral("无法读取文档“%1”:").arg(named)), qPrintable(inTurn));
        const DocxPackagePool pool(filesOf(folder, names), 8);
        QCOMPARE(failureOf([&] { pool.waitForAll(); }), inTurn);
        // Asking for any unreadable file gives the same failure.
        QCOMPARE(failureOf([&] { pool.find(names.last()); }), inTurn);
        // A readable file is there all the same.
        QCOMPARE(pool.find(QStringLiteral("题1.docx")) != nullptr, names.contains(QStringLiteral("题1.docx")));

        // The writer names the same file.
        for (int i = 0; i < names.size(); ++i) {
            AddDesignQuestion(folder, i + 1, QStringLiteral("设计%1").arg(i + 1), names.at(i));
            AddPaperRow(folder, Paper, QStringLiteral("设计题"), i + 1, 2);
        }
        RecordingProgress progress;
        const QString written =
            failureOf([&] { BuildPaperDocument(CurrentDb(), Paper, TestSettings(folder), progress); });
        QVERIFY2(written.startsWith(QStringLiteral("无法读取文档“%1”:").arg(named)), qPrintable(written));
    }

    // The documents are read while the paper is built: a document that cannot
    // be read is named even when an earlier one fails as it is inserted, as
    // when every document was read before the paper.
    void anUnreadableDocumentIsNamedBeforeAFailingInsertion()
    {
        TestFolder folder;
        const QString doc = DocFolderOf(folder) + QLatin1Char('/');
        QVERIFY(WriteZip(doc + QStringLiteral("断链.docx"), DocxParts(Picture("r:embed=\"rIdGone\""))));
        QVERIFY(WriteFile(doc + QStringLiteral("坏.docx"), "not a zip"));
        const QStringList names{QStringLiteral("断链.docx"), QStringLiteral("坏.docx")};
        for (int i = 0; i < names.size(); ++i) {
            AddDesignQuestion(folder, i + 1, QStringLiteral("设计%1").arg(i + 1), names.at(i));
            AddPaperRow(folder, Paper, QStringLiteral("设计题"), i + 1, 2);
        }
        const QString inserting = failureOf([&] {
            DocxDocument document;
            document.insertDocument(DocxPackage::open(doc + names.first(), names.first()));
        });
        QVERIFY2(inserting.contains(QStringLiteral("rIdGone")), qPrintable(inserting));
        RecordingProgress progress;
        QCOMPARE(failureOf([&] { BuildPaperDocument(CurrentDb(), Paper, TestSettings(folder), progress); }),
                 failureOf([&] { DocxPackage::open(doc + names.last(), names.last()); }));
        QVERIFY(!progress.events.contains(QStringLiteral("finish")));
    }

    // Part names outside ASCII are read from the zip's directory as written,
    // whether the zip marks them as UTF-8 or not.
    void partNamesOutsideAsciiAreFound_data()
    {
        QTest::addColumn<bool>("utf8Flag");
        QTest::newRow("marked as UTF-8") << true;
        QTest::newRow("unmarked") << false;
    }

    void partNamesOutsideAsciiAreFound()
    {
        QFETCH(bool, utf8Flag);
        TestFolder folder;
        const QString path = folder.file(QStringLiteral("图.docx"));
        const QByteArray png = PngWith(QStringLiteral("图"), 0x00ff00);
        {
            QuaZip zip(path);
            zip.setUtf8Enabled(utf8Flag);
            QVERIFY(zip.open(QuaZip::mdCreate));
            for (const auto& [name, data] :
                 DocxParts(Picture("r:embed=\"rIdP\""),
                           ImageRelationship(QStringLiteral("rIdP"), QStringLiteral("媒体/图片.png")),
                           {{QStringLiteral("word/媒体/图片.png"), png}})) {
                QuaZipFile file(&zip);
                QVERIFY(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) && file.write(data) == data.size());
                file.close();
            }
            zip.close();
        }
        const DocxPackage package = DocxPackage::open(path, QStringLiteral("图.docx"));
        QCOMPARE(package.part(QStringLiteral("word/媒体/图片.png")), png);
        DocxDocument document;
        document.insertDocument(package);
        const QString written = folder.file(QStringLiteral("written.docx"));
        QVERIFY(WriteFile(written, document.toByteArray()));
        QCOMPARE(ReadDocx(written).pictures, 1);
        QCOMPARE(DocxPackage::open(written, written).part(QStringLiteral("word/media/merged1.png")), png);
    }

    // A key named again is read once, from its first file.
    void aKeyGivenTwiceIsReadFromItsFirstFile()
    {
        TestFolder folder;
        const QString doc = DocFolderOf(folder) + QLatin1Char('/');
        QVERIFY(WriteFile(doc + QStringLiteral("a.docx"), numberedDocument(1)));
        const DocxPackagePool pool({{QStringLiteral("k"), doc + QStringLiteral("a.docx"), QStringLiteral("甲")},
                                    {QStringLiteral("k"), doc + QStringLiteral("none.docx"), QStringLiteral("乙")}});
        pool.waitForAll();
        QVERIFY(pool.find(QStringLiteral("k")));
        QCOMPARE(pool.find(QStringLiteral("k"))->displayName(), QStringLiteral("甲"));
        QVERIFY(!pool.find(QStringLiteral("none")));
    }
};

QTEST_MAIN(tst_DocxPackagePool)
#include "tst_DocxPackagePool.moc"
