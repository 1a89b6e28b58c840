#include "DocxInspection.h"
#include "PaperFixture.h"
#include "core/clsCurrentDb.h"
#include "core/modIni.h"
#include "docx/DocxError.h"
#include "docx/modWordRpt.h"
#include "support/ScriptedServices.h"
#include "support/TestFolder.h"

#include <QProcess>
#include <QTest>

namespace {

const QString Paper = QStringLiteral("期末测验");

// A paper of every kind: a choice question whose row is gone, two marks for
// one kind (the last counts), a short-answer question, design questions without a
// document and with a missing one, a row of an unknown kind and a row of
// another paper.
void addPaperOfEveryKind(TestFolder& folder)
{
    folder.exec(QStringLiteral(
        "INSERT INTO 选择题 (ID, 题目, 答案, A, B, C, D) VALUES (1, '选1', 'A', 'a1', 'b1', 'c1', 'd1')"));
    folder.exec(QStringLiteral("INSERT INTO 填空题 (ID, 题目, 实际应填空数, K1) VALUES (1, '填1', '1', '不出现')"));
    folder.exec(QStringLiteral("INSERT INTO 简答题 (ID, 题目, 答案) VALUES (1, '简1', '不出现')"));
    AddDesignQuestion(folder, 1, QStringLiteral("设1"), QString());
    AddDesignQuestion(folder, 2, QStringLiteral("设2"), QStringLiteral("missing.docx"));
    AddCalculationQuestion(folder, 1, QStringLiteral("算1"), QString());
    AddPaperRow(folder, Paper, QStringLiteral("计算题"), 1, 6);
    AddPaperRow(folder, Paper, QStringLiteral("选择题"), 1, 5);
    AddPaperRow(folder, Paper, QStringLiteral("判断题"), 1, 100);
    AddPaperRow(folder, Paper, QStringLiteral("设计题"), 1, 10);
    AddPaperRow(folder, Paper, QStringLiteral("选择题"), 99, 4);
    AddPaperRow(folder, Paper, QStringLiteral("填空题"), 1, 3);
    AddPaperRow(folder, Paper, QStringLiteral("简答题"), 1, 8);
    AddPaperRow(folder, Paper, QStringLiteral("设计题"), 2, 10);
    AddPaperRow(folder, QStringLiteral("另一份"), QStringLiteral("简答题"), 1, 10);
}

QStringList expectedLinesOfEveryKind()
{
    QStringList lines = HeaderLines(Paper);
    lines << QStringLiteral("一、单选题( 共2小题每题4分, 小计8分 )") << QStringLiteral("1. 选1")
          << QStringLiteral(" A. a1") << QStringLiteral(" B. b1") << QStringLiteral(" C. c1")
          << QStringLiteral(" D. d1") << QString() << QStringLiteral("2. ") << QStringLiteral(" A. ")
          << QStringLiteral(" B. ") << QStringLiteral(" C. ") << QStringLiteral(" D. ") << QString() << QString();
    lines << QStringLiteral("二、填空题( 共1小题每题3分, 小计3分 )") << QStringLiteral("1. 填1") << QString()
          << QString();
    // A short-answer question: its line, then five empty lines of room for the answer.
    lines << QStringLiteral("三.简答题(共1小题每题8分, 小计8分)") << QStringLiteral("1. 简1") << Empty(5) << QString();
    lines << QStringLiteral("四.设计题(共2小题每题10分, 小计20分)") << QStringLiteral("1. 设1") << Empty(5)
          << QStringLiteral("2. 设2") << Empty(5) << QString();
    lines << QStringLiteral("五.计算题(共1小题每题6分, 小计6分)") << QStringLiteral("1. 算1") << Empty(6);
    return lines;
}

QString writeTo(const QString& path, const QByteArray& document)
{
    return WriteFile(path, document) ? path : QString();
}

// Files of a folder, for "no file was left behind".
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files);
}

}

class tst_modWordRpt : public QObject
{
    Q_OBJECT

private slots:
    void writesEveryKindLineForLine()
    {
        TestFolder folder;
        addPaperOfEveryKind(folder);
        RecordingProgress progress;
        const QByteArray document = BuildPaperDocument(CurrentDb(), Paper, TestSettings(folder), progress);
        const DocxContent content = ReadDocx(writeTo(folder.file(QStringLiteral("paper.docx")), document));
        QCOMPARE(content.paragraphs, expectedLinesOfEveryKind());
        // Answers never appear, and the text carries no formatting of its own.
        QVERIFY(!content.documentXml.contains("不出现"));
        QVERIFY(!content.documentXml.contains("<w:rPr>"));
        QCOMPARE(progress.events,
                 QStringList({"start 7", "advance 1", "advance 2", "advance 3", "advance 4", "advance 5", "advance 6",
                              "advance 7", "finish"}));
    }

    void aPaperWithoutRowsHasItsHeaderAndFiveEmptySections()
    {
        TestFolder folder;
        RecordingProgress progress;
        const QByteArray document =
            BuildPaperDocument(CurrentDb(), QStringLiteral("空卷"), TestSettings(folder), progress);
        QStringList expected = HeaderLines(QStringLiteral("空卷"));
        expected << QStringLiteral("一、单选题( 共0小题每题0分, 小计0分 )") << QString()
                 << QStringLiteral("二、填空题( 共0小题每题0分, 小计0分 )") << QString()
                 << QStringLiteral("三.简答题(共0小题每题0分, 小计0分)") << QString()
                 << QStringLiteral("四.设计题(共0小题每题0分, 小计0分)") << QString()
                 << QStringLiteral("五.计算题(共0小题每题0分, 小计0分)") << QString();
        QCOMPARE(ReadDocx(writeTo(folder.file(QStringLiteral("empty.docx")), document)).paragraphs, expected);
        QCOMPARE(progress.events, QStringList({"start 0", "finish"}));
    }

    void textsKeepTheirCharactersAndLines()
    {
        TestFolder folder;
        folder.exec(QStringLiteral("INSERT INTO 简答题 (ID, 题目) VALUES (1, ?)"),
                    {QStringLiteral("比较 a<b & c>d \"引号\"\t制表\n第二行\x01")});
        AddPaperRow(folder, Paper, QStringLiteral("简答题"), 1, 10);
        RecordingProgress progress;
        const DocxContent content =
            ReadDocx(writeTo(folder.file(QStringLiteral("p.docx")),
                             BuildPaperDocument(CurrentDb(), Paper, TestSettings(folder), progress)));
        const qsizetype at = content.paragraphs.indexOf(QStringLiteral("1. 比较 a<b & c>d \"引号\"\t制表"));
        QVERIFY2(at > 0, qPrintable(content.paragraphs.join(QLatin1Char('|'))));
        QCOMPARE(content.paragraphs.at(at + 1), QStringLiteral("第二行"));
    }

    void marksRoundToTheEvenNeighbour_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("heading");
        // A file may hold a fraction in 题目分值 (SQLite keeps what it is
        // given); the server's column takes whole numbers only.
        if (!TestFolder::OnServer()) {
            QTest::newRow("2.5") << "2.5"
                                 << "三.简答题(共1小题每题2分, 小计2分)";
            QTest::newRow("3.5") << "3.5"
                                 << "三.简答题(共1小题每题4分, 小计4分)";
            QTest::newRow("-2.5") << "-2.5"
                                  << "三.简答题(共1小题每题-2分, 小计-2分)";
        }
        QTest::newRow("32767") << "32767"
                               << "三.简答题(共1小题每题32767分, 小计32767分)";
        // The lowest 16-bit number is still one.
        QTest::newRow("-32768") << "-32768"
                                << "三.简答题(共1小题每题-32768分, 小计-32768分)";
    }

    void marksRoundToTheEvenNeighbour()
    {
        QFETCH(QString, stored);
        QFETCH(QString, heading);
        TestFolder folder;
        folder.exec(QStringLiteral("INSERT INTO 简答题 (ID, 题目) VALUES (1, '简')"));
        AddPaperRow(folder, Paper, QStringLiteral("简答题"), 1, stored);
        RecordingProgress progress;
        const DocxContent content =
            ReadDocx(writeTo(folder.file(QStringLiteral("p.docx")),
                             BuildPaperDocument(CurrentDb(), Paper, TestSettings(folder), progress)));
        QVERIFY2(content.paragraphs.contains(heading), qPrintable(content.paragraphs.join(QLatin1Char('|'))));
    }

    void sixteenBitFaultsFailTheRun_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<int>("count");
        QTest::addColumn<QVariant>("mark");
        QTest::addColumn<QString>("message");
        QTest::newRow("subtotal above 32767")
            << Paper << 2 << QVariant(20000)
            << "溢出:试卷“期末测验”的简答题小计(2 × 20000)为 40000,超出了 -32768 到 32767 的范围,无法生成试卷文档。";
        QTest::newRow("subtotal below -32768")
            << Paper << 2 << QVariant(-20000)
            << "溢出:试卷“期末测验”的简答题小计(2 × -20000)为 -40000,超出了 -32768 到 32767 的范围,无法生成试卷文档。";
        QTest::newRow("mark above 32767")
            << Paper << 1 << QVariant(40000)
            << "溢出:试卷“期末测验”中简答题的分值为 40000,超出了 -32768 到 32767 的范围,无法生成试卷文档。";
        QTest::newRow("subtotal -32769") << Paper << 3 << QVariant(-10923)
                                         << "溢出:试卷“期末测验”的简答题小计(3 × -10923)为 -32769,超出了 -32768 到 "
                                            "32767 的范围,无法生成试卷文档。";
        QTest::newRow("32768 questions") << Paper << 32768 << QVariant(1)
                                         << "溢出:试卷“期末测验”的简答题题数为 32768,超出了 -32768 到 32767 "
                                            "的范围,无法生成试卷文档。";
        QTest::newRow("a paper name holding %1")
            << "期%1末%2" << 2 << QVariant(20000)
            << "溢出:试卷“期%1末%2”的简答题小计(2 × 20000)为 40000,超出了 -32768 到 32767 的范围,无法生成试卷文档。";
        // Only a file can hold text in 题目分值.
        if (!TestFolder::OnServer())
            QTest::newRow("mark not a number") << Paper << 1 << QVariant(QStringLiteral("十分"))
                                               << "试卷“期末测验”中一道简答题的分值“十分”不是数字,无法生成试卷文档。";
    }

    void sixteenBitFaultsFailTheRun()
    {
        QFETCH(QString, paper);
        QFETCH(int, count);
        QFETCH(QVariant, mark);
        QFETCH(QString, message);
        TestFolder folder;
        const QString temporary = folder.file(QStringLiteral("tmp"));
        QDir().mkpath(temporary);
        qputenv("TMPDIR", temporary.toUtf8());
        folder.exec(QStringLiteral("INSERT INTO 简答题 (ID, 题目) VALUES (1, '简')"));
        folder.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                   "INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) "
                                   "SELECT ?, '简答题', 1, ?, '全部' FROM n"),
                    {count, paper, mark});
        RecordingProgress progress;
        try {
            WritePaperDocument(paper, progress);
            QFAIL("the run did not fail");
        } catch (const PaperDocumentError& error) {
            QCOMPARE(error.description(), message);
        }
        // Nothing was opened and no document was left behind.
        QVERIFY(folder.services().openedDocuments().isEmpty());
        QCOMPARE(filesIn(temporary), QStringList());
        qunsetenv("TMPDIR");
    }

    void theDocumentIsSavedUnderANewNameAndOpened()
    {
        TestFolder folder;
        const QString temporary = folder.file(QStringLiteral("tmp"));
        QDir().mkpath(temporary);
        qputenv("TMPDIR", temporary.toUtf8());
        folder.services().setNow(QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
        const QString paper = QStringLiteral("期中/测验:一");
        AddPaperRow(folder, paper, QStringLiteral("简答题"), 7, 10);
        RecordingProgress progress;
        const QString first = WritePaperDocument(paper, progress);
        const QString second = WritePaperDocument(paper, progress);
        qunsetenv("TMPDIR");
        QCOMPARE(folder.services().openedDocuments(), QStringList({first, second}));
        QVERIFY(first != second);
        QCOMPARE(QFileInfo(first).absolutePath(), QFileInfo(temporary).absoluteFilePath());
        QVERIFY2(QFileInfo(first).fileName().startsWith(QStringLiteral("期中_测验_一-")), qPrintable(first));
        QVERIFY(first.endsWith(QStringLiteral(".docx")));
        QVERIFY(folder.services().messages().isEmpty());
        // The credit's default is stored in the settings, and today's date follows it.
        QCOMPARE(ReadIniValue(QStringLiteral("DocumentCredit")), DefaultDocumentCredit);
        QCOMPARE(ReadDocx(first).paragraphs.at(1), paper + DefaultDocumentCredit + QStringLiteral("2025/3/1"));
        // The short-answer question whose row is gone: its number and nothing else.
        QCOMPARE(ReadDocx(first).paragraphs.at(11), QStringLiteral("1. "));
    }

    void aSetCreditIsUsed()
    {
        TestFolder folder;
        qputenv("TMPDIR", folder.path().toUtf8());
        WriteIniValue(QStringLiteral("DocumentCredit"), QStringLiteral("(第一中学教务处)"));
        RecordingProgress progress;
        const QString path = WritePaperDocument(Paper, progress);
        qunsetenv("TMPDIR");
        QVERIFY(ReadDocx(path).paragraphs.at(1).startsWith(Paper + QStringLiteral("(第一中学教务处)")));
    }

    void aDocumentNoProgramOpensIsNamedInAPlainMessage()
    {
        TestFolder folder;
        qputenv("TMPDIR", folder.path().toUtf8());
        folder.services().setOpenDocumentResult(false);
        RecordingProgress progress;
        const QString path = WritePaperDocument(Paper, progress);
        qunsetenv("TMPDIR");
        QVERIFY(QFileInfo(path).isAbsolute());
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(folder.services().messages(),
                 QStringList{
                     QStringLiteral("试卷文档已保存为 %1,但没有程序能打开它。请用字处理软件打开这个文件。").arg(path)});
        QCOMPARE(folder.services().prompts().first().flags, 0);
    }

    // LibreOffice, the real word processor, reads the document: as text it
    // holds every line in order, as PDF it has pages.
    void libreOfficeReadsTheDocument()
    {
        TestFolder folder;
        addPaperOfEveryKind(folder);
        RecordingProgress progress;
        const QString path = writeTo(folder.file(QStringLiteral("golden.docx")),
                                     BuildPaperDocument(CurrentDb(), Paper, TestSettings(folder), progress));
        const QString out = folder.file(QStringLiteral("out"));
        QVERIFY(ConvertWithLibreOffice({path}, QStringLiteral("txt:Text (encoded):UTF8"), out));
        QVERIFY(ConvertWithLibreOffice({path}, QStringLiteral("pdf"), out));

        const QStringList text = TextLines(ConvertedPath(out, path, QStringLiteral("txt")));
        qsizetype at = 0;
        for (const QString& line : expectedLinesOfEveryKind()) {
            if (line.isEmpty())
                continue;
            const qsizetype found = text.indexOf(line, at);
            QVERIFY2(found >= 0, qPrintable(QStringLiteral("missing or out of order: ") + line));
            at = found + 1;
        }

        QProcess pdfinfo;
        pdfinfo.start(QStringLiteral("pdfinfo"), {ConvertedPath(out, path, QStringLiteral("pdf"))});
        QVERIFY(pdfinfo.waitForFinished());
        const QString info = QString::fromUtf8(pdfinfo.readAll());
        const qsizetype pages = info.indexOf(QStringLiteral("Pages:"));
        QVERIFY2(pages >= 0, qPrintable(info));
        QVERIFY(info.mid(pages + 6).section(QLatin1Char('\n'), 0, 0).trimmed().toInt() >= 1);
    }
};

QTEST_MAIN(tst_modWordRpt)
#include "tst_modWordRpt.moc"
