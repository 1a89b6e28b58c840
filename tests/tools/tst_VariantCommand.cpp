// examdb set-variants and examdb document --variant run as the real
// program on a database file the test reads afterwards.

#include "ExamdbProcess.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "docx/DocxPackage.h"
#include "support/TestFolder.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// Every test uses this one name, which storedVariants also looks up; each has a TestFolder of its
// own, so they do not meet.
const QString Paper = QStringLiteral("期末考试");

// 变体数|变体种子 of the paper, "none" without a row.
QString storedVariants()
{
    // Reads through the test's own connection, so it sees what examdb, a separate process, has
    // stored in the file.
    QSqlQuery query(CurrentDb().database());
    ExecuteStatement(query, QStringLiteral("SELECT 变体数, 变体种子 FROM 试卷设置 WHERE 试卷名称=?"), {Paper});
    if (!query.next())
        return QStringLiteral("none");
    return query.value(0).toString() + QLatin1Char('|') + query.value(1).toString();
}

}

// Each test fills a fresh TestFolder, runs examdb on its Data.mdb and then compares what was
// printed with what was stored. The first two cover setting the variants, the last one what a
// document makes of them.
class tst_VariantCommand : public QObject
{
    Q_OBJECT

private slots:
    // Rows with storedBefore start from 2 variants and seed 5. A refused call must leave exactly
    // that, hence the pattern "2\\|5" in each of the failing rows. The bar is escaped because it
    // would otherwise mean "or" in the pattern.
    void setVariants_data()
    {
        QTest::addColumn<bool>("storedBefore");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // What 试卷设置 holds afterwards, as a pattern.
        QTest::addColumn<QString>("stored");
        QTest::newRow("three with a seed") << false << QStringList{"3", "--seed", "99"} << 0 << "3\\|99";
        // With no seed given and none stored, examdb picks one itself, so the pattern accepts any
        // number.
        QTest::newRow("a seed drawn") << false << QStringList{"2"} << 0 << "2\\|\\d+";
        // A new count without --seed keeps the stored seed: 2|5 becomes 4|5.
        QTest::newRow("the seed kept") << true << QStringList{"4"} << 0 << "4\\|5";
        QTest::newRow("one is none") << true << QStringList{"1"} << 0 << "1\\|5";
        // Each variant is named by a letter, so 26 is the limit. The number itself is well formed,
        // which makes this exit code 1 and not the 2 of a bad argument.
        QTest::newRow("more than A to Z") << true << QStringList{"27"} << 1 << "2\\|5";
        QTest::newRow("no count") << true << QStringList{"zwei"} << 2 << "2\\|5";
        QTest::newRow("a negative seed") << true << QStringList{"3", "--seed", "-1"} << 2 << "2\\|5";
        QTest::newRow("a seed missing") << true << QStringList{"3", "--seed"} << 2 << "2\\|5";
    }
    void setVariants()
    {
        QFETCH(bool, storedBefore);
        QFETCH(QStringList, arguments);
        QFETCH(QString, stored);
        TestFolder folder;
        // set-variants refuses a paper it does not find, so the paper needs at least one question
        // first.
        folder.exec(QStringLiteral("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型)"
                                   " VALUES (?, '选择题', 1, 5, '全部')"),
                    {Paper});
        if (storedBefore)
            folder.exec(QStringLiteral("INSERT INTO 试卷设置 (试卷名称, 变体数, 变体种子) VALUES (?, 2, 5)"), {Paper});
        const ExamdbResult result = examdb(
            QStringList{QStringLiteral("set-variants"), folder.file(QStringLiteral("Data.mdb")), Paper} + arguments);
        QVERIFY2(result.exitCode == 0 || !result.err.isEmpty(), "a refusal says why");
        // QTEST fetches the exitCode column itself, which is why there is no QFETCH for it above.
        QTEST(result.exitCode, "exitCode");
        const QString after = storedVariants();
        // The anchors make the pattern cover the whole text; without them "3\\|99" would also
        // accept 13|991.
        QVERIFY2(QRegularExpression(QLatin1Char('^') + stored + QLatin1Char('$')).match(after).hasMatch(),
                 qPrintable(after));
        // A count of 1 is reported as having no variants. For the others the printed seed must be
        // the stored one: section takes "99" out of "3|99".
        if (result.exitCode == 0 && after.startsWith(QLatin1String("1|")))
            QVERIFY(result.out.contains(QLatin1String("without variants")));
        else if (result.exitCode == 0)
            QVERIFY2(result.out.contains(QStringLiteral("seed ") + after.section(QLatin1Char('|'), 1)),
                     qPrintable(result.out));
    }

    void aPaperThatIsNotThereIsRefused()
    {
        TestFolder folder;
        const ExamdbResult result = examdb(
            {QStringLiteral("set-variants"), folder.file(QStringLiteral("Data.mdb")), Paper, QStringLiteral("2")});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(Paper), qPrintable(result.err));
        // The refusal must come before anything is written, so no settings row may exist for the
        // unknown paper.
        QCOMPARE(storedVariants(), QStringLiteral("none"));
    }

    // A variant set by examdb is written by examdb: the same bytes each
    // time, its letter in the title; a letter the paper has no variant of is
    // refused and writes nothing.
    void aVariantIsWrittenTheSameEachTime()
    {
        TestFolder folder;
        // Four questions with the same options and answer; only their texts, 选1 to 选4, tell them
        // apart.
        for (int id = 1; id <= 4; ++id) {
            folder.exec(
                QStringLiteral(
                    "INSERT INTO 选择题 (ID, 题目, 答案, A, B, C, D) VALUES (?, ?, 'A', '甲', '乙', '丙', '丁')"),
                {id, QStringLiteral("选%1").arg(id)});
            folder.exec(QStringLiteral("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型)"
                                       " VALUES (?, '选择题', ?, 5, '全部')"),
                        {Paper, id});
        }
        const QString database = folder.file(QStringLiteral("Data.mdb"));
        // No seed is given, so one is drawn and stored here, and both documents below are written
        // after that single draw.
        QCOMPARE(examdb({QStringLiteral("set-variants"), database, Paper, QStringLiteral("2")}).exitCode, 0);
        QByteArray first;
        for (const QString& name : {QStringLiteral("B1.docx"), QStringLiteral("B2.docx")}) {
            const ExamdbResult result =
                examdb({QStringLiteral("document"), database, Paper, folder.file(name), QStringLiteral("--answers"),
                        QStringLiteral("--variant"), QStringLiteral("B")});
            QVERIFY2(result.exitCode == 0, qPrintable(result.err));
            QFile written(folder.file(name));
            QVERIFY(written.open(QIODevice::ReadOnly));
            const QByteArray bytes = written.readAll();
            // The first pass keeps its bytes and compares them with themselves; the real
            // comparison is B2.docx against B1.docx in the second. Whole files are compared, so
            // anything that varies inside the zip package, such as a time of writing, would fail
            // it.
            if (first.isEmpty())
                first = bytes;
            QCOMPARE(bytes, first);
        }
        // The text of a .docx file is in this part of the package, encoded as UTF-8, so the title
        // is converted before the search.
        const QByteArray text = DocxPackage::open(folder.file(QStringLiteral("B1.docx")), QStringLiteral("B1.docx"))
                                    .part(QStringLiteral("word/document.xml"));
        QVERIFY(text.contains((Paper + QStringLiteral("(B卷)")).toUtf8()));

        // Two variants are A and B, which makes C the first letter to be refused.
        const ExamdbResult refused =
            examdb({QStringLiteral("document"), database, Paper, folder.file(QStringLiteral("C.docx")),
                    QStringLiteral("--variant"), QStringLiteral("C")});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("C卷")), qPrintable(refused.err));
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("C.docx"))));
    }
};

QTEST_GUILESS_MAIN(tst_VariantCommand)
#include "tst_VariantCommand.moc"
