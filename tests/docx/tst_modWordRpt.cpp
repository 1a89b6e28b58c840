/*
 * Checks the paper and its answer key as .docx and PDF: the text of each line, the marks and their
 * 16-bit limits, inserted documents, the footer, and how the file is saved and opened. Many tests
 * fill a TestFolder, build the bytes with BuildPaperDocument, save them through writeTo and
 * compare the paragraphs ReadDocx finds with a list of expected lines. Others call
 * WritePaperDocument, which also names the file and has the services open it; they point TMPDIR
 * into the test's folder for that time. The PDF tests need LibreOffice, pdfinfo and pdftotext on
 * the machine.
 */
#include "DocxInspection.h"
#include "PaperFixture.h"
#include "core/clsCurrentDb.h"
#include "core/modIni.h"
#include "docx/DocxDocument.h"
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
    // 不出现 fills the answer fields of this question and the next, so one search of the document's
    // XML shows whether an answer got into the paper.
    folder.exec(QStringLiteral("INSERT INTO 填空题 (ID, 题目, 实际应填空数, K1) VALUES (1, '填1', '1', '不出现')"));
    folder.exec(QStringLiteral("INSERT INTO 简答题 (ID, 题目, 答案) VALUES (1, '简1', '不出现')"));
    AddDesignQuestion(folder, 1, QStringLiteral("设1"), QString());
    AddDesignQuestion(folder, 2, QStringLiteral("设2"), QStringLiteral("missing.docx"));
    AddCalculationQuestion(folder, 1, QStringLiteral("算1"), QString());
    // The rows are stored out of the sections' order: 计算题 comes first here and last in the
    // document. Within a kind the order of the rows gives the numbers, so 选择题 1 is printed as 1
    // and the missing 99 as 2.
    AddPaperRow(folder, Paper, QStringLiteral("计算题"), 1, 6);
    AddPaperRow(folder, Paper, QStringLiteral("选择题"), 1, 5);
    // No section exists for this kind, so neither a heading nor its 100 marks turn up in the
    // expected lines.
    AddPaperRow(folder, Paper, QStringLiteral("判断题"), 1, 100);
    AddPaperRow(folder, Paper, QStringLiteral("设计题"), 1, 10);
    // The later of the two 选择题 rows, so its mark makes the heading: 2 × 4 = 8, not 5 + 4 = 9.
    AddPaperRow(folder, Paper, QStringLiteral("选择题"), 99, 4);
    AddPaperRow(folder, Paper, QStringLiteral("填空题"), 1, 3);
    AddPaperRow(folder, Paper, QStringLiteral("简答题"), 1, 8);
    AddPaperRow(folder, Paper, QStringLiteral("设计题"), 2, 10);
    AddPaperRow(folder, QStringLiteral("另一份"), QStringLiteral("简答题"), 1, 10);
}

// The lines addPaperOfEveryKind must give, empty ones included, since the tests compare the whole
// list. The headings are not uniform: the first two have 、 and blanks inside the brackets, the
// other three a full stop and no blanks there.
QStringList expectedLinesOfEveryKind()
{
    QStringList lines = HeaderLines(Paper);
    // A choice question takes six lines: its text, four options and an empty one. The question
    // whose row is gone takes the same six with the texts left out. The last empty line closes the
    // section.
    lines << QStringLiteral("一、单选题( 共2小题每题4分, 小计8分 )") << QStringLiteral("1. 选1")
          << QStringLiteral(" A. a1") << QStringLiteral(" B. b1") << QStringLiteral(" C. c1")
          << QStringLiteral(" D. d1") << QString() << QStringLiteral("2. ") << QStringLiteral(" A. ")
          << QStringLiteral(" B. ") << QStringLiteral(" C. ") << QStringLiteral(" D. ") << QString() << QString();
    lines << QStringLiteral("二、填空题( 共1小题每题3分, 小计3分 )") << QStringLiteral("1. 填1") << QString()
          << QString();
    // A short-answer question: its line, then five empty lines of room for the answer.
    lines << QStringLiteral("三.简答题(共1小题每题8分, 小计8分)") << QStringLiteral("1. 简1") << Empty(5) << QString();
    // 设2 names a document that is not there and gives the same lines as 设1, which names none: a
    // missing file neither fails the run nor leaves a trace in the paper.
    lines << QStringLiteral("四.设计题(共2小题每题10分, 小计20分)") << QStringLiteral("1. 设1") << Empty(5)
          << QStringLiteral("2. 设2") << Empty(5) << QString();
    // Six empty lines here are the five of room for the answer and the empty paragraph that ends
    // the document.
    lines << QStringLiteral("五.计算题(共1小题每题6分, 小计6分)") << QStringLiteral("1. 算1") << Empty(6);
    return lines;
}

// Hands the path back so that saving can stand inside a ReadDocx call; the path is empty when the
// file could not be written.
QString writeTo(const QString& path, const QByteArray& document)
{
    return WriteFile(path, document) ? path : QString();
}

// Files of a folder, for "no file was left behind".
QStringList filesIn(const QString& folder)
{
    // QDir::Files leaves out subfolders and hidden files, so those would go unnoticed.
    return QDir(folder).entryList(QDir::Files);
}

// The key's lines of a paper written with TestSettings that holds only one
// question, of kind, with its block of lines; the other sections are empty.
QStringList keyLinesWithOneQuestion(const QString& kind, int mark, const QStringList& block)
{
    const QString stars(70, QLatin1Char('*'));
    QStringList lines{stars,    Paper + QStringLiteral("·出卷·2025/1/15"), stars, QStringLiteral("标准答案"), QString(),
                      QString()};
    // The three lists are read by the same index and stand in the order of the sections; a new
    // kind needs an entry in each.
    const QStringList kinds{"选择题", "填空题", "简答题", "设计题", "计算题"};
    const QStringList before{"一、单选题( 共", "二、填空题( 共", "三.简答题(共", "四.设计题(共", "五.计算题(共"};
    const QStringList closing{"分 )", "分 )", "分)", "分)", "分)"};
    for (qsizetype k = 0; k < kinds.size(); ++k) {
        const bool holds = kinds.at(k) == kind;
        // A section without questions shows 0 as its mark. With a single question the subtotal
        // equals the mark, so shown serves for both: mark 5 gives 共1小题每题5分, 小计5分.
        const int shown = holds ? mark : 0;
        lines << before.at(k) + QString::number(holds ? 1 : 0) + QStringLiteral("小题每题") + QString::number(shown)
                + QStringLiteral("分, 小计") + QString::number(shown) + closing.at(k);
        if (holds)
            lines << block;
        // An empty line after each section but the last; the document ends with an empty paragraph.
        lines << QString();
    }
    return lines;
}

// Differs from TestSettings in the kind alone, so a paper and a key built in one test can be
// compared directly.
PaperDocumentSettings KeySettings(TestFolder& folder)
{
    PaperDocumentSettings settings = TestSettings(folder);
    settings.kind = PaperDocumentKind::AnswerKey;
    return settings;
}

// A .docx in the test's Doc folder holding one paragraph of text.
bool AddDocument(TestFolder& folder, const QString& name, const QString& text)
{
    // The text goes into the XML as it is, so it must not hold &, < or >.
    QByteArray body = "<w:p><w:r><w:t>" + text.toUtf8() + "</w:t></w:r></w:p>";
    return WriteZip(QDir(DocFolderOf(folder)).filePath(name), DocxParts(body));
}

// What a program prints of a file, "" when it fails.
QString output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot be started, runs longer than 60 seconds or ends with an exit code
    // other than 0 gives "". The callers then see no pages or no text, and their own checks fail.
    if (!process.waitForFinished(60'000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Reads the number between "Pages:", six characters long, and the end of that line in pdfinfo's
// output. Without such a line, or when pdfinfo fails, the count is 0.
int pdfPages(const QString& pdf)
{
    const QString info = output(QStringLiteral("pdfinfo"), {pdf});
    const qsizetype at = info.indexOf(QStringLiteral("Pages:"));
    return at < 0 ? 0 : info.mid(at + 6).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
}

// The text of one page of a PDF, its lines with the spaces pdftotext puts
// between characters of different runs taken out.
QString pdfPageText(const QString& pdf, int page)
{
    // -f and -l name the same page, so only that one is printed, and the final - sends the text to
    // standard output. Since blanks are removed everywhere, a text looked for in the result must
    // be written without them, even where the document has some.
    return output(QStringLiteral("pdftotext"),
                  {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf,
                   QStringLiteral("-")})
        .remove(QLatin1Char(' '));
}

}

// Each test makes its own TestFolder, so questions and paper rows do not carry over to the next.
// TMPDIR and PATH belong to the whole process, and a test that changes them has to put them back
// itself.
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
        // One step for each row that gets into a section: the paper has eight rows, and 判断题 is not
        // counted. The question whose row is gone is counted.
        QCOMPARE(progress.events,
                 QStringList({"start 7", "advance 1", "advance 2", "advance 3", "advance 4", "advance 5", "advance 6",
                              "advance 7", "finish"}));
    }

    void aPaperWithoutRowsHasItsHeaderAndFiveEmptySections()
    {
        // A paper name without any rows is not an error: each section keeps its heading with
        // zeros, and the progress starts at 0 and still finishes.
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
        // One text for several rules: the characters XML reserves come back as typed, the tab
        // stays inside its line, the line feed starts a new paragraph, and the control character
        // 0x01, which XML 1.0 cannot hold, is dropped from the end of the second line.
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
            // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
            // Rounding away from zero would give 3, 4 and -3, so 3.5 alone could not tell the two
            // rules apart.
            QTest::newRow("2.5") << "2.5"
                                 << "三.简答题(共1小题每题2分, 小计2分)";
            QTest::newRow("3.5") << "3.5"
                                 << "三.简答题(共1小题每题4分, 小计4分)";
            QTest::newRow("-2.5") << "-2.5"
                                  << "三.简答题(共1小题每题-2分, 小计-2分)";
        }
        // The upper end of the 16-bit range. With one question the subtotal is the same number, so
        // both are tried at the limit here and in the next row.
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
        // The mark itself fits into 16 bits; only 2 × 20000 = 40000 does not, so the message names
        // the subtotal and how it came about.
        QTest::newRow("subtotal above 32767")
            << Paper << 2 << QVariant(20000)
            << "溢出:试卷“期末测验”的简答题小计(2 × 20000)为 40000,超出了 -32768 到 32767 的范围,无法生成试卷文档。";
        QTest::newRow("subtotal below -32768")
            << Paper << 2 << QVariant(-20000)
            << "溢出:试卷“期末测验”的简答题小计(2 × -20000)为 -40000,超出了 -32768 到 32767 的范围,无法生成试卷文档。";
        // With one question the subtotal would be 40000 too. The message names the mark, so the
        // mark has to be checked before the subtotal.
        QTest::newRow("mark above 32767")
            << Paper << 1 << QVariant(40000)
            << "溢出:试卷“期末测验”中简答题的分值为 40000,超出了 -32768 到 32767 的范围,无法生成试卷文档。";
        // 3 × -10923 = -32769, one below the lowest number allowed; -32768 itself is accepted in
        // marksRoundToTheEvenNeighbour.
        QTest::newRow("subtotal -32769") << Paper << 3 << QVariant(-10923)
                                         << "溢出:试卷“期末测验”的简答题小计(3 × -10923)为 -32769,超出了 -32768 到 "
                                            "32767 的范围,无法生成试卷文档。";
        // At 1 mark each the subtotal would be 32768 as well. The message names the number of
        // questions, so that check has to come first.
        QTest::newRow("32768 questions") << Paper << 32768 << QVariant(1)
                                         << "溢出:试卷“期末测验”的简答题题数为 32768,超出了 -32768 到 32767 "
                                            "的范围,无法生成试卷文档。";
        // The %1 and %2 of the name must reach the message as typed. If the name were filled in by
        // one QString::arg call and the numbers by a later one, the later call would replace the
        // name's own markers.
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
        // On Unix Qt takes its folder for temporary files from TMPDIR. This one is new and empty,
        // so any file found in it at the end was left by the run.
        const QString temporary = folder.file(QStringLiteral("tmp"));
        QDir().mkpath(temporary);
        qputenv("TMPDIR", temporary.toUtf8());
        folder.exec(QStringLiteral("INSERT INTO 简答题 (ID, 题目) VALUES (1, '简')"));
        // Stores count rows in one statement, all pointing to question 1: the query counts from 1
        // and goes on while i < count, so count 3 gives 1, 2 and 3. The values are bound in the
        // order count, paper, mark.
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
        // The clock stands still, so two runs for the same paper see the same time and their file
        // names still have to differ.
        folder.services().setNow(QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
        // The slash and the colon each become _ in the file name, while the title line inside the
        // document keeps the name as stored.
        const QString paper = QStringLiteral("期中/测验:一");
        AddPaperRow(folder, paper, QStringLiteral("简答题"), 7, 10);
        RecordingProgress progress;
        const QString first = WritePaperDocument(paper, progress);
        const QString second = WritePaperDocument(paper, progress);
        // Cleared before the first check, because a failing QCOMPARE leaves the function at once
        // and the tests after it would inherit the folder.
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
        // Stored before the document is made, so the default used in the test above does not come
        // into play. The paper has no rows; its title line is all that is needed here.
        WriteIniValue(QStringLiteral("DocumentCredit"), QStringLiteral("(第一中学教务处)"));
        RecordingProgress progress;
        const QString path = WritePaperDocument(Paper, progress);
        qunsetenv("TMPDIR");
        // Only the beginning is compared, because the date behind the credit depends on the clock,
        // which this test does not set.
        QVERIFY(ReadDocx(path).paragraphs.at(1).startsWith(Paper + QStringLiteral("(第一中学教务处)")));
    }

    void aDocumentNoProgramOpensIsNamedInAPlainMessage()
    {
        TestFolder folder;
        qputenv("TMPDIR", folder.path().toUtf8());
        // Makes the services answer that the document could not be opened. The file must still be
        // there afterwards, since the message sends the user to it by its full path.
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

    // The key of a paper holding one question: the same headings and
    // numbering as the paper, the question's mark and its standard answer.
    void theKeyShowsEachKindsStandardAnswerAndMark_data()
    {
        // Each row gives a kind, the statement that stores question 1 of it, its mark in the paper
        // and the lines its section must hold below the heading. keyLinesWithOneQuestion puts the
        // rest of the document around them.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("mark");
        QTest::addColumn<QStringList>("block");
        // The stored answer has a blank on either side; the key shows the bare letter.
        QTest::newRow("choice")
            << "选择题"
            << "INSERT INTO 选择题 (ID, 题目, 答案, A, B, C, D) VALUES (1, '选一', ' C ', 'a', 'b', "
               "'c', 'd')"
            << 5 << QStringList{"1. (5分) 选一", " A. a", " B. b", " C. c", " D. d", "答案:C", ""};
        // SELECT 1 stores nothing, so the paper's row points to a question that is not there. The
        // mark is still shown, because it comes from the paper's row and not from the question.
        QTest::newRow("choice whose row is gone")
            << "选择题"
            << "SELECT 1" << 4 << QStringList{"1. (4分) ", " A. ", " B. ", " C. ", " D. ", "答案:", ""};
        // Two blanks are declared, so K3 is left out although it holds a text.
        QTest::newRow("fill-in of two declared blanks")
            << "填空题"
            << "INSERT INTO 填空题 (ID, 题目, 实际应填空数, K1, K2, K3) VALUES (1, '填一', '2', '甲', '乙', '不算')"
            << 3 << QStringList{"1. (3分) 填一", "答案1:甲", "答案2:乙", ""};
        // Without a declared number the blanks are counted up to the last one filled, here K3. The
        // empty K2 in between keeps its line, so the numbers still match the blanks.
        QTest::newRow("fill-in counted up to its last blank")
            << "填空题"
            << "INSERT INTO 填空题 (ID, 题目, 实际应填空数, K1, K2, K3) VALUES (1, '填二', '', '甲', '', '丙')" << 6
            << QStringList{"1. (6分) 填二", "答案1:甲", "答案2:", "答案3:丙", ""};
        // The line feed in the answer starts a new paragraph, and only the first one carries the
        // label.
        QTest::newRow("short answer of two lines")
            << "简答题"
            << "INSERT INTO 简答题 (ID, 题目, 答案) VALUES (1, '简一', '第一步\n第二步')" << 8
            << QStringList{"1. (8分) 简一", "答案:第一步", "第二步", ""};
        QTest::newRow("design without answer document")
            << "设计题"
            << "INSERT INTO 设计题 (ID, 题目, 答案, 答案文档名) VALUES (1, '设一', '画流程图', '')" << 10
            << QStringList{"1. (10分) 设一", "答案:画流程图", ""};
        QTest::newRow("calculation") << "计算题"
                                     << "INSERT INTO 计算题 (ID, 题目, 答案, 公式文档名) VALUES (1, '算一', '42', '')"
                                     << 7 << QStringList{"1. (7分) 算一", "答案:42", ""};
    }

    void theKeyShowsEachKindsStandardAnswerAndMark()
    {
        QFETCH(QString, kind);
        QFETCH(QString, question);
        QFETCH(int, mark);
        QFETCH(QStringList, block);
        TestFolder folder;
        folder.exec(question);
        AddPaperRow(folder, Paper, kind, 1, mark);
        RecordingProgress progress;
        const QByteArray key = BuildPaperDocument(CurrentDb(), Paper, KeySettings(folder), progress);
        // The whole document is compared, so a line that strays into one of the four other
        // sections fails the test too.
        QCOMPARE(ReadDocx(writeTo(folder.file(QStringLiteral("key.docx")), key)).paragraphs,
                 keyLinesWithOneQuestion(kind, mark, block));
        QCOMPARE(progress.events, QStringList({"start 1", "advance 1", "finish"}));
    }

    // Each question of a kind shows its own row's mark; the heading the
    // mark of the kind's last row, as the paper does.
    void theKeyNumbersAsThePaperAndShowsEachRowsMark()
    {
        TestFolder folder;
        folder.exec(
            QStringLiteral("INSERT INTO 简答题 (ID, 题目, 答案) VALUES (1, '简一', '答一'), (2, '简二', '答二')"));
        // Question 2 is stored first and so is printed as number 1: the numbers follow the paper's
        // rows, not the IDs. The heading takes the last row's mark, 2 × 8 = 16, though the two
        // marks shown add up to 14.
        AddPaperRow(folder, Paper, QStringLiteral("简答题"), 2, 6);
        AddPaperRow(folder, Paper, QStringLiteral("简答题"), 1, 8);
        RecordingProgress progress;
        const QStringList lines =
            ReadDocx(writeTo(folder.file(QStringLiteral("key.docx")),
                             BuildPaperDocument(CurrentDb(), Paper, KeySettings(folder), progress)))
                .paragraphs;
        const qsizetype at = lines.indexOf(QStringLiteral("三.简答题(共2小题每题8分, 小计16分)"));
        QVERIFY2(at > 0, qPrintable(lines.join(QLatin1Char('|'))));
        QCOMPARE(lines.mid(at + 1, 6),
                 (QStringList{"1. (6分) 简二", "答案:答二", "", "2. (8分) 简一", "答案:答一", ""}));
    }

    // The paper inserts a design question's own document, the key its
    // answer document, each on its own lines.
    void theKeyInsertsTheAnswerDocumentAndThePaperTheQuestionDocument()
    {
        TestFolder folder;
        QVERIFY(AddDocument(folder, QStringLiteral("题目图.docx"), QStringLiteral("题目文档的内容")));
        QVERIFY(AddDocument(folder, QStringLiteral("答案图.docx"), QStringLiteral("答案文档的内容")));
        // The answer document is stored with the ending .DOCX while the file ends in .docx. It
        // must be found all the same, even on a file system that tells the two apart.
        folder.exec(QStringLiteral("INSERT INTO 设计题 (ID, 题目, 答案, 答案文档名, 题目文档名) "
                                   "VALUES (1, '设一', '见下图', '答案图.DOCX', '题目图.docx')"));
        AddPaperRow(folder, Paper, QStringLiteral("设计题"), 1, 10);
        RecordingProgress progress;
        const DocxContent key =
            ReadDocx(writeTo(folder.file(QStringLiteral("key.docx")),
                             BuildPaperDocument(CurrentDb(), Paper, KeySettings(folder), progress)));
        const qsizetype at = key.paragraphs.indexOf(QStringLiteral("1. (10分) 设一"));
        QVERIFY2(at > 0, qPrintable(key.paragraphs.join(QLatin1Char('|'))));
        QCOMPARE(key.paragraphs.mid(at + 1, 3), (QStringList{"答案:见下图", "答案文档的内容", ""}));
        QVERIFY(!key.documentXml.contains("题目文档的内容"));
        const DocxContent paper =
            ReadDocx(writeTo(folder.file(QStringLiteral("paper.docx")),
                             BuildPaperDocument(CurrentDb(), Paper, TestSettings(folder), progress)));
        // In the paper the inserted document's first paragraph joins the question's line, with
        // nothing in between; in the key above it starts a line of its own after the answer.
        QVERIFY(paper.paragraphs.contains(QStringLiteral("1. 设一题目文档的内容")));
        QVERIFY(!paper.documentXml.contains("答案文档的内容"));
        QVERIFY(!paper.documentXml.contains("见下图"));
    }

    // What the caller appends comes after the key's last section, and
    // never in the paper.
    void theKeyEndsWithWhatTheCallerAppends()
    {
        TestFolder folder;
        addPaperOfEveryKind(folder);
        PaperDocumentSettings settings = KeySettings(folder);
        // The callback gets the document once the sections are written. The \r\n ends the
        // caption's line, so the table begins below it.
        settings.appendToKey = [](DocxDocument& document) {
            document.appendText(QStringLiteral("附表\r\n"));
            document.appendTable(
                {{QStringLiteral("难易度"), QStringLiteral("题数")}, {QStringLiteral("易"), QStringLiteral("2")}});
        };
        RecordingProgress progress;
        const DocxContent key = ReadDocx(writeTo(folder.file(QStringLiteral("key.docx")),
                                                 BuildPaperDocument(CurrentDb(), Paper, settings, progress)));
        QCOMPARE(key.tables, 1);
        const qsizetype last = key.paragraphs.indexOf(QStringLiteral("1. (6分) 算1"));
        QVERIFY(last > 0);
        // Behind the last answer come two empty lines, the caption, the table's four cells row by
        // row as a paragraph each, and the empty paragraph that ends the document.
        QCOMPARE(key.paragraphs.mid(last + 1),
                 (QStringList{"答案:答", "", "", "附表", "难易度", "题数", "易", "2", ""}));

        // The callback stays set and only the kind changes, so the paper itself has to pass it
        // over.
        settings.kind = PaperDocumentKind::Paper;
        const DocxContent paper = ReadDocx(writeTo(folder.file(QStringLiteral("paper.docx")),
                                                   BuildPaperDocument(CurrentDb(), Paper, settings, progress)));
        QCOMPARE(paper.paragraphs, expectedLinesOfEveryKind());
        QCOMPARE(paper.tables, 0);
    }

    // Every page of the paper and of the key has a footer: the name, then
    // the page number and the page count as fields the word processor fills.
    void bothHaveAFooterWithThePageFields_data()
    {
        QTest::addColumn<PaperDocumentKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("paper") << PaperDocumentKind::Paper << "期末测验";
        QTest::newRow("key") << PaperDocumentKind::AnswerKey << "期末测验 标准答案";
    }

    void bothHaveAFooterWithThePageFields()
    {
        QFETCH(PaperDocumentKind, kind);
        QFETCH(QString, name);
        TestFolder folder;
        addPaperOfEveryKind(folder);
        PaperDocumentSettings settings = TestSettings(folder);
        settings.kind = kind;
        RecordingProgress progress;
        const QString path =
            writeTo(folder.file(QStringLiteral("d.docx")), BuildPaperDocument(CurrentDb(), Paper, settings, progress));
        const DocxPackage package = DocxPackage::open(path, path);
        // A part of a .docx is known by its content type as well as by the relationship leading to
        // it, so a footer missing from the list of types would not be read as one.
        QCOMPARE(package.contentType(QStringLiteral("word/footer1.xml")),
                 QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"));
        const QString footer = QString::fromUtf8(package.part(QStringLiteral("word/footer1.xml")));
        QVERIFY2(footer.contains(QStringLiteral("<w:ftr ")), qPrintable(footer));
        QVERIFY2(footer.contains(name + QStringLiteral("  第 </w:t>")), qPrintable(footer));
        // The fields stand in the order page, then count. pages > page also fails when the second
        // is absent, as indexOf then gives -1.
        const qsizetype page = footer.indexOf(QStringLiteral("<w:fldSimple w:instr=\" PAGE \">"));
        const qsizetype pages = footer.indexOf(QStringLiteral("<w:fldSimple w:instr=\" NUMPAGES \">"));
        QVERIFY2(page > 0 && pages > page, qPrintable(footer));
        // The section refers to the footer by a relationship of the main part.
        const QByteArray document = package.part(QStringLiteral("word/document.xml"));
        QVERIFY(document.contains("<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rIdFooter\"/>"));
        const Relationship footerRelationship =
            package.relationships(QStringLiteral("word/document.xml")).value(QStringLiteral("rIdFooter"));
        QCOMPARE(footerRelationship.target, QStringLiteral("word/footer1.xml"));
        QCOMPARE(UnresolvedRelationshipIds(path), QStringList());
    }

    // LibreOffice writes the paper and its key as PDF: their headings and
    // answers, and on every page the footer with its number of the count.
    void thePaperAndTheKeyAreWrittenAsPdf()
    {
        TestFolder folder;
        // Thirty questions fill more than one page, so the footer's number and count can be told
        // apart. They make the heading's 30 × 3 = 90, and the answers are 7 times the ID, so
        // question 1 has 答案是7.
        for (int id = 1; id <= 30; ++id) {
            folder.exec(QStringLiteral("INSERT INTO 简答题 (ID, 题目, 答案) VALUES (?, ?, ?)"),
                        {id, QStringLiteral("简答第%1题").arg(id), QStringLiteral("答案是%1").arg(id * 7)});
            AddPaperRow(folder, Paper, QStringLiteral("简答题"), id, 3);
        }
        folder.exec(QStringLiteral("INSERT INTO 选择题 (ID, 题目, 答案, A, B, C, D) VALUES (1, '选一', 'D', 'a', "
                                   "'b', 'c', 'd')"));
        AddPaperRow(folder, Paper, QStringLiteral("选择题"), 1, 2);
        RecordingProgress progress;
        const QString paperPdf = folder.file(QStringLiteral("试卷.pdf"));
        // The ending in capitals must choose PDF too; the check for %PDF- below shows whether it
        // did.
        const QString keyPdf = folder.file(QStringLiteral("答案.PDF"));
        SavePaperDocument(BuildPaperDocument(CurrentDb(), Paper, TestSettings(folder), progress),
                          QStringLiteral("试卷.pdf"), paperPdf, progress);
        SavePaperDocument(BuildPaperDocument(CurrentDb(), Paper, KeySettings(folder), progress),
                          QStringLiteral("答案.PDF"), keyPdf, progress);

        // The key's footer has a blank between the name and 标准答案; it is left out here because
        // pdfPageText removes blanks.
        for (const auto& [pdf, footer] : {std::pair{paperPdf, Paper}, std::pair{keyPdf, Paper + "标准答案"}}) {
            QVERIFY(ReadFile(pdf).startsWith("%PDF-"));
            const int pages = pdfPages(pdf);
            QVERIFY2(pages >= 2, qPrintable(pdf));
            QString text;
            for (int page = 1; page <= pages; ++page) {
                const QString pageText = pdfPageText(pdf, page);
                // The document holds only fields for these numbers, so this shows that they are
                // filled in anew on each page.
                QVERIFY2(pageText.contains(footer + QStringLiteral("第%1页共%2页").arg(page).arg(pages)),
                         qPrintable(pageText));
                text += pageText;
            }
            QVERIFY(text.contains(QStringLiteral("一、单选题(共1小题每题2分,小计2分)")));
            QVERIFY(text.contains(QStringLiteral("三.简答题(共30小题每题3分,小计90分)")));
            QVERIFY(text.contains(QStringLiteral("30.")));
        }
        const QString key = pdfPageText(keyPdf, 1) + pdfPageText(keyPdf, 2) + pdfPageText(keyPdf, 3);
        QVERIFY(key.contains(QStringLiteral("答案:D")));
        QVERIFY(key.contains(QStringLiteral("答案:答案是7")));
        QVERIFY(!pdfPageText(paperPdf, 1).contains(QStringLiteral("答案")));
    }

    // Without LibreOffice a PDF cannot be made: the message says so, no file
    // is left, and the .docx is still written.
    void withoutLibreOfficeAPdfIsRefusedAndTheDocxWritten()
    {
        TestFolder folder;
        addPaperOfEveryKind(folder);
        const QByteArray path = qgetenv("PATH");
        // The Doc folder takes the place of the program path, so LibreOffice is not found there
        // even on a machine that has it.
        qputenv("PATH", folder.file(QStringLiteral("Doc")).toUtf8());
        RecordingProgress progress;
        const QByteArray document = BuildPaperDocument(CurrentDb(), Paper, TestSettings(folder), progress);
        QString message;
        try {
            SavePaperDocument(document, QStringLiteral("卷.pdf"), folder.file(QStringLiteral("卷.pdf")), progress);
        } catch (const DocxError& error) {
            message = error.description();
        }
        // The same bytes are saved as .docx while the path is still replaced, which shows that
        // this format does not depend on LibreOffice.
        SavePaperDocument(document, QStringLiteral("卷.docx"), folder.file(QStringLiteral("卷.docx")), progress);
        // Put back before the first check, because a failing one leaves the function and the later
        // tests need the programs on the path.
        qputenv("PATH", path);
        QCOMPARE(message,
                 QStringLiteral("无法生成 PDF 文件“卷.pdf”:本机没有安装 LibreOffice。请安装 LibreOffice,"
                                "或保存为 .docx 文档。"));
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("卷.pdf"))));
        QCOMPARE(ReadDocx(folder.file(QStringLiteral("卷.docx"))).paragraphs, expectedLinesOfEveryKind());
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
        // The filter's options ask for UTF-8, so the Chinese text does not depend on the system's
        // own encoding.
        QVERIFY(ConvertWithLibreOffice({path}, QStringLiteral("txt:Text (encoded):UTF8"), out));
        QVERIFY(ConvertWithLibreOffice({path}, QStringLiteral("pdf"), out));

        const QStringList text = TextLines(ConvertedPath(out, path, QStringLiteral("txt")));
        // at moves behind each line found, so a line that comes before its predecessor is reported
        // as missing. Empty lines are skipped, since they would match at many places and say
        // nothing about the order.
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
        // Only a lower bound, because the number of pages depends on the fonts LibreOffice finds.
        QVERIFY(info.mid(pages + 6).section(QLatin1Char('\n'), 0, 0).trimmed().toInt() >= 1);
    }
};

QTEST_MAIN(tst_modWordRpt)
#include "tst_modWordRpt.moc"
