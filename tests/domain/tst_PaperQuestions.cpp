/*
 * Reads papers and question tables back through the functions of PaperQuestions.h and compares
 * them with rows written just before. Each test sets up a TestFolder first, fills it with
 * PaperTest helpers or plain SQL, and then queries through database(). Two readings are covered:
 * what a stored paper holds, where a row keeps its place even if its question is gone, and which
 * candidates a question table offers for a category and difficulty. A kind that is no question
 * table must throw std::invalid_argument.
 */
#include "core/clsCurrentDb.h"
#include "domain/PaperQuestions.h"
#include "papers/PaperTestSupport.h"
#include "support/TestFolder.h"

#include <QTest>

#include <stdexcept>

namespace {

QSqlDatabase database()
{
    return CurrentDb().database();
}

// id:text of each candidate, in the order given.
QStringList shown(const QList<CandidateQuestion>& questions)
{
    QStringList entries;
    for (const CandidateQuestion& question : questions)
        entries.append(QString::number(question.id) + QLatin1Char(':') + question.text);
    return entries;
}

}

class tst_PaperQuestions : public QObject
{
    Q_OBJECT

private slots:
    // Kind and mark of each row as stored, in the order written.
    void theRowsComeInTheOrderWritten()
    {
        TestFolder folder;
        PaperTest::addPaperRow(QStringLiteral("卷"), QStringLiteral("计算题"), 1, 8, QStringLiteral("全部"));
        // A row of another paper stands between the two, so a query that ignored the paper name
        // would return three rows. 计算题 is written first, so a list that put choice questions first
        // would fail too.
        PaperTest::addPaperRow(QStringLiteral("别的卷"), QStringLiteral("选择题"), 1, 1, QStringLiteral("全部"));
        PaperTest::addPaperRow(QStringLiteral("卷"), QStringLiteral("选择题"), 1, 2, QStringLiteral("全部"));
        const QList<PaperKindMark> rows = PaperKindMarks(database(), QStringLiteral("卷"));
        // QCOMPARE leaves the test when it fails, so this size check keeps the at() calls below
        // within range.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).kind, QStringLiteral("计算题"));
        QCOMPARE(rows.at(0).mark.toInt(), 8);
        QCOMPARE(rows.at(1).kind, QStringLiteral("选择题"));
        QCOMPARE(rows.at(1).mark.toInt(), 2);
    }

    // A choice question brings its options, a design or calculation
    // question its document; a question since deleted reads empty.
    void printedQuestionsBringWhatTheirKindPrints()
    {
        TestFolder folder;
        folder.exec(
            QStringLiteral("INSERT INTO 选择题 (ID, 题目, A, B, C, D) VALUES (3, '一加一', '1', '2', '3', '4')"));
        folder.exec(QStringLiteral("INSERT INTO 设计题 (ID, 题目, 题目文档名) VALUES (5, '画图', 'tu.docx')"));
        // The document columns of the two kinds have different names, 题目文档名 and 公式文档名, but both
        // are expected in documentName.
        folder.exec(QStringLiteral("INSERT INTO 计算题 (ID, 题目, 公式文档名) VALUES (6, '求和', 'he.docx')"));
        const QString paper = QStringLiteral("卷");
        PaperTest::addPaperRow(paper, QStringLiteral("选择题"), 3, 5, QStringLiteral("全部"));
        // No 选择题 row has ID 99. The entry is still returned, with empty text and four empty
        // options, so two paper rows give two questions.
        PaperTest::addPaperRow(paper, QStringLiteral("选择题"), 99, 5, QStringLiteral("全部"));
        PaperTest::addPaperRow(paper, QStringLiteral("设计题"), 5, 5, QStringLiteral("全部"));
        PaperTest::addPaperRow(paper, QStringLiteral("计算题"), 6, 5, QStringLiteral("全部"));

        const QList<PaperQuestion> choices = PaperQuestionsOfKind(database(), paper, QStringLiteral("选择题"));
        QCOMPARE(choices.size(), 2);
        QCOMPARE(choices.at(0).text, QStringLiteral("一加一"));
        // The list needs its own parentheses, since the preprocessor would take the commas within
        // the braces as separating macro arguments.
        QCOMPARE(choices.at(0).options, (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(choices.at(1).text, QString());
        QCOMPARE(choices.at(1).options, (QStringList{"", "", "", ""}));
        const QList<PaperQuestion> designs = PaperQuestionsOfKind(database(), paper, QStringLiteral("设计题"));
        QCOMPARE(designs.size(), 1);
        QCOMPARE(designs.at(0).documentName, QStringLiteral("tu.docx"));
        QVERIFY(designs.at(0).options.isEmpty());
        const QList<PaperQuestion> sums = PaperQuestionsOfKind(database(), paper, QStringLiteral("计算题"));
        QCOMPARE(sums.size(), 1);
        QCOMPARE(sums.at(0).documentName, QStringLiteral("he.docx"));
        // A question kind the paper does not use gives an empty list and no exception.
        QVERIFY(PaperQuestionsOfKind(database(), paper, QStringLiteral("填空题")).isEmpty());
    }

    // Qt Test runs the slot of the same name once for each row here. 全部 lifts the category filter
    // but not the difficulty, so question 2, which is 困难, is missing from the first row.
    void candidatesFollowDifficultyAndCategory_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("difficulty");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("every category") << QStringLiteral("全部") << QStringLiteral("一般")
                                        << QStringList{QStringLiteral("1:甲"), QStringLiteral("3:丙")};
        QTest::newRow("one category") << QStringLiteral("数学") << QStringLiteral("一般")
                                      << QStringList{QStringLiteral("1:甲")};
        QTest::newRow("another difficulty")
            << QStringLiteral("全部") << QStringLiteral("困难") << QStringList{QStringLiteral("2:乙")};
        QTest::newRow("no such category") << QStringLiteral("化学") << QStringLiteral("一般") << QStringList{};
    }
    // The questions a hand-made paper can take; one without text is left out.
    void candidatesFollowDifficultyAndCategory()
    {
        QFETCH(QString, category);
        QFETCH(QString, difficulty);
        QFETCH(QStringList, expected);
        TestFolder folder;
        const QString kind = QStringLiteral("简答题");
        PaperTest::addQuestion(kind, 1, QStringLiteral("甲"), QStringLiteral("一般"), QStringLiteral("数学"));
        PaperTest::addQuestion(kind, 2, QStringLiteral("乙"), QStringLiteral("困难"), QStringLiteral("数学"));
        PaperTest::addQuestion(kind, 3, QStringLiteral("丙"), QStringLiteral("一般"), QStringLiteral("物理"));
        // Matches 一般 and 数学, so it would turn up in the first two data rows if a NULL text were
        // not left out.
        folder.exec(QStringLiteral("INSERT INTO 简答题 (ID, 题目, 难易度, 类型) VALUES (4, NULL, '一般', '数学')"));
        QCOMPARE(shown(CandidateQuestions(database(), kind, category, difficulty)), expected);
    }

    // Only the five question tables are ever put into a statement.
    void onlyQuestionKindsAreRead()
    {
        TestFolder folder;
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            CandidateQuestions(database(), QStringLiteral("tblUser"), QStringLiteral("全部"), QStringLiteral("一般")));
        // A table name cannot be bound as a parameter, so the kind has to be checked before it
        // becomes part of the SQL text.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 PaperQuestionsOfKind(database(), QStringLiteral("卷"), QStringLiteral("学生")));
    }
};

QTEST_MAIN(tst_PaperQuestions)
#include "tst_PaperQuestions.moc"
