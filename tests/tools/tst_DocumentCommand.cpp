// examdb document, run as the real program: the paper's document without
// any window.

#include "ExamdbProcess.h"
#include "docx/DocxPackage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A demo database in folder, with its Doc folder of question documents.
bool makeDemo(const QTemporaryDir& folder)
{
    // The password goes through a file because examdb is given only a path after --password-file.
    // The file lies in the same temporary folder as Data.mdb, so it is deleted with it.
    QFile password(folder.filePath(QStringLiteral("password")));
    if (!password.open(QIODevice::WriteOnly))
        return false;
    password.write("demo-password\n");
    // Closing writes out what QFile still buffers. The child process opens the file by name, so it
    // has to be complete on disk before examdb starts.
    password.close();
    // The helper's -1 for a crash or a timeout differs from 0 as well, so callers need only this
    // one bool. A false result stops the test at its QVERIFY.
    return examdb({QStringLiteral("demo"), folder.filePath(QStringLiteral("Data.mdb")),
                   QStringLiteral("--password-file"), password.fileName()})
               .exitCode
        == 0;
}

// The document's main part, as text.
QString documentText(const QString& path)
{
    // This is the raw XML, tags included. Tests can therefore count elements, but a sentence is
    // found only if it stands unbroken, without a tag in the middle of it.
    return QString::fromUtf8(DocxPackage::open(path, path).part(QStringLiteral("word/document.xml")));
}

// What a program prints, "" when it fails.
QString printed(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished also returns false when the program could not be started, for example
    // because it is not installed. The caller then gets "" and its check for an expected text
    // fails.
    if (!process.waitForFinished(60'000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

}

// Each test works in a temporary folder of its own, so none sees another's database or output. The
// statuses expected of the command are 0 for success, 1 when the work itself fails and 2 when the
// arguments are refused.
class tst_DocumentCommand : public QObject
{
    Q_OBJECT

private slots:
    void writesTheDemoPaperWithItsDocuments()
    {
        QTemporaryDir folder;
        QVERIFY(makeDemo(folder));
        const QString output = folder.filePath(QStringLiteral("期中.docx"));
        const ExamdbResult result = examdb({QStringLiteral("document"), folder.filePath(QStringLiteral("Data.mdb")),
                                            QStringLiteral("期中综合测试"), output});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        // The command prints where it wrote the document, as an absolute path. trimmed() drops the
        // line end.
        QCOMPARE(result.out.trimmed(), QFileInfo(output).absoluteFilePath());
        const QString text = documentText(output);
        QVERIFY(text.contains(QStringLiteral("一、单选题( 共2小题每题5分, 小计10分 )")));
        // The demo's question documents: two tables and a formula.
        QCOMPARE(text.count(QStringLiteral("<w:tbl>")), 2);
        // The closing bracket belongs to the search text: without it, <m:oMathPara> would be
        // counted too, just as <w:tblPr> and <w:tblGrid> would be counted as tables above.
        QCOMPARE(text.count(QStringLiteral("<m:oMath>")), 1);
        QVERIFY(text.contains(QStringLiteral("要求:用循环实现,并按下表的格式输出。")));
    }

    void anotherDocumentFolderCanBeNamed()
    {
        QTemporaryDir folder;
        QVERIFY(makeDemo(folder));
        // An existing but empty folder, so that no question finds its document there. The demo's
        // own Doc folder still lies beside Data.mdb and would supply two tables if --doc were
        // ignored.
        QTemporaryDir empty;
        const QString output = folder.filePath(QStringLiteral("out.docx"));
        const ExamdbResult result =
            examdb({QStringLiteral("document"), folder.filePath(QStringLiteral("Data.mdb")),
                    QStringLiteral("期中综合测试"), output, QStringLiteral("--doc"), empty.path()});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QString text = documentText(output);
        // Question documents that are absent are no error: the status is 0, the tables are gone (0
        // instead of 2), and the question's own text is still printed.
        QCOMPARE(text.count(QStringLiteral("<w:tbl>")), 0);
        QVERIFY(text.contains(QStringLiteral("1. 设计一个程序,计算 1 到 15 的和并输出。")));
    }

    void aFailureIsPrintedWithANonZeroStatus()
    {
        QTemporaryDir folder;
        QVERIFY(makeDemo(folder));
        // Truncate replaces the content of one of the demo's documents, which leaves a file that
        // exists but is no docx package. Unlike an absent document, an unreadable one has to stop
        // the command.
        QFile broken(folder.filePath(QStringLiteral("Doc/乘方公式.docx")));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("broken");
        broken.close();
        const QString output = folder.filePath(QStringLiteral("out.docx"));
        const ExamdbResult result = examdb({QStringLiteral("document"), folder.filePath(QStringLiteral("Data.mdb")),
                                            QStringLiteral("期中综合测试"), output});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("无法读取文档“乘方公式.docx”")), qPrintable(result.err));
        // The failure must leave no output behind, since a partly written paper could be taken for
        // a finished one.
        QVERIFY(!QFileInfo::exists(output));
    }

    // --answers writes the key: the demo paper's standard answers of every kind.
    void writesTheKeyWithAnswers()
    {
        QTemporaryDir folder;
        QVERIFY(makeDemo(folder));
        const QString output = folder.filePath(QStringLiteral("答案.docx"));
        const ExamdbResult result = examdb({QStringLiteral("document"), folder.filePath(QStringLiteral("Data.mdb")),
                                            QStringLiteral("期中综合测试"), output, QStringLiteral("--answers")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QString text = documentText(output);
        // The expected texts cover answers with one part (答案:B) and with numbered parts (答案1:4,
        // 答案2:8). The last one is a question, which shows that the key keeps the questions beside
        // their answers. QVERIFY2 names the first text that is absent.
        for (const QString& answer : {QStringLiteral("答案:B"), QStringLiteral("答案1:4"), QStringLiteral("答案2:8"),
                                      QStringLiteral("答案:874"), QStringLiteral("2. (5分) 3 × 2 等于多少?")})
            QVERIFY2(text.contains(answer), qPrintable(answer));
        QVERIFY(text.contains(QStringLiteral("一、单选题( 共2小题每题5分, 小计10分 )")));
    }

    // OUT.pdf: LibreOffice writes the key as PDF, with its footer on every page.
    void writesAPdfByItsExtension()
    {
        QTemporaryDir folder;
        QVERIFY(makeDemo(folder));
        const QString output = folder.filePath(QStringLiteral("key.pdf"));
        const ExamdbResult result = examdb({QStringLiteral("document"), folder.filePath(QStringLiteral("Data.mdb")),
                                            QStringLiteral("期中综合测试"), output, QStringLiteral("--answers"),
                                            QStringLiteral("--doc"), folder.filePath(QStringLiteral("Doc"))});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QCOMPARE(result.out.trimmed(), QFileInfo(output).absoluteFilePath());
        const QString info = printed(QStringLiteral("pdfinfo"), {output});
        QVERIFY2(info.contains(QStringLiteral("PDF version")), qPrintable(info));
        // The argument "-" sends the text to standard output, where printed() collects it. Spaces
        // are removed because the extraction may put them between characters, which would break up
        // texts such as 第1页共.
        const QString text =
            printed(QStringLiteral("pdftotext"), {output, QStringLiteral("-")}).remove(QLatin1Char(' '));
        QVERIFY2(text.contains(QStringLiteral("答案1:1024")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("期中综合测试标准答案第1页共")));
    }

    // The key ends with the table of what the paper covers, as LibreOffice
    // reads it: the heading row, and the totals of the demo paper's ten
    // questions (two of each kind at 5, 5, 10, 15 and 10 marks).
    void theKeyEndsWithTheBlueprint()
    {
        QTemporaryDir folder;
        QVERIFY(makeDemo(folder));
        const QString output = folder.filePath(QStringLiteral("key.pdf"));
        const ExamdbResult result = examdb({QStringLiteral("document"), folder.filePath(QStringLiteral("Data.mdb")),
                                            QStringLiteral("期中综合测试"), output, QStringLiteral("--answers"),
                                            QStringLiteral("--doc"), folder.filePath(QStringLiteral("Doc"))});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QStringList lines;
        // With -layout the cells of a table row stay on one line. Removing all whitespace joins
        // them and also drops the form feed that starts a new page. Blank lines stay in the list
        // as empty strings, so they count in the offsets below.
        for (QString line :
             printed(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), output, QStringLiteral("-")})
                 .split(u'\n'))
            lines.append(line.remove(QRegularExpression(QStringLiteral("\\s"))));
        const qsizetype caption = lines.indexOf(QStringLiteral("双向细目表"));
        // indexOf gives -1 when the caption is absent. Zero is refused too, because the questions
        // have to come before the table.
        QVERIFY2(caption > 0, qPrintable(lines.join(u'|')));
        QCOMPARE(lines.value(caption + 1), QStringLiteral("题型类型容易一般困难合计"));
        // The totals row is the twelfth line after the caption. Two questions of each kind give 2
        // × (5 + 5 + 10 + 15 + 10) = 90 marks. The figure appears twice, once under a difficulty
        // and once under 合计. value() yields an empty string past the end, so a shorter table fails
        // the comparison.
        QCOMPARE(lines.value(caption + 12), QStringLiteral("合计10题90分10题90分"));
    }

    void unknownOptionsAreRefused_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("unknown") << QStringList{"--bogus"};
        QTest::newRow("twice") << QStringList{"--answers", "--answers"};
        QTest::newRow("folder missing") << QStringList{"--doc"};
    }

    void unknownOptionsAreRefused()
    {
        QFETCH(QStringList, options);
        // No database is made here. A missing database gives status 1, so the 2 expected below
        // also shows that the options are checked before the database is opened.
        QTemporaryDir folder;
        const QString output = folder.filePath(QStringLiteral("out.docx"));
        const ExamdbResult result =
            examdb(QStringList{QStringLiteral("document"), folder.filePath(QStringLiteral("Data.mdb")),
                               QStringLiteral("卷"), output}
                   + options);
        QCOMPARE(result.exitCode, 2);
        // The message has to name a valid option even when the wrong one was --bogus.
        QVERIFY(result.err.contains(QStringLiteral("--answers")));
        QVERIFY(!QFileInfo::exists(output));
    }

    void aMissingDatabaseIsNotCreated()
    {
        QTemporaryDir folder;
        const QString database = folder.filePath(QStringLiteral("Data.mdb"));
        const ExamdbResult result = examdb(
            {QStringLiteral("document"), database, QStringLiteral("卷"), folder.filePath(QStringLiteral("out.docx"))});
        QCOMPARE(result.exitCode, 1);
        // SQLite by default creates a file that it is asked to open, so a mistyped path would
        // otherwise leave an empty database behind.
        QVERIFY(!QFileInfo::exists(database));
        // Without a paper and an output the status is 2, although the database is missing as well:
        // the argument count is checked first.
        QCOMPARE(examdb({QStringLiteral("document"), database}).exitCode, 2);
    }
};

QTEST_MAIN(tst_DocumentCommand)
#include "tst_DocumentCommand.moc"
