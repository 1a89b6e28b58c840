/*
 * Checks the functions that store a paper as question rows, read its settings back and delete it,
 * against a real database. Each test creates its own TestFolder first and then passes the current
 * connection to the function under test. Results are read back through the PaperTest helpers, or
 * through a second call such as PaperNameInUse, so the stored rows are what is judged. Where a
 * change must stay within one paper, a second paper gets the same kind of rows and must come
 * through untouched.
 */
#include "core/DbError.h"
#include "core/clsCurrentDb.h"
#include "domain/PaperRowWriter.h"
#include "domain/PaperStore.h"
#include "papers/PaperTestSupport.h"
#include "support/TestFolder.h"

#include <QTest>

using PaperTest::PaperRow;

namespace {

// Asks CurrentDb again at each call, so no connection is kept from one test's folder to the next.
// Call it only after the test has created its TestFolder.
QSqlDatabase database()
{
    return CurrentDb().database();
}

// Only the paper and the student vary, bound to the two placeholders in that order. The rest is
// fixed: question 1 of 选择题, 5 marks, answer A.
void addAnswer(TestFolder& folder, const QString& paper, const QString& student)
{
    folder.exec(QStringLiteral("INSERT INTO 试卷Log (试卷名称, 学生ID, 题目类型, 题目编号, 题目分值, 类型, 答案) "
                               "VALUES (?, ?, '选择题', 1, 5, '全部', 'A')"),
                {paper, student});
}

}

class tst_PaperStore : public QObject
{
    Q_OBJECT

private slots:
    // A name is taken once any row carries it, exactly as written.
    void aNameIsInUseOnceARowCarriesIt()
    {
        TestFolder folder;
        // Checked before the write, so that the later positive answer can only come from the row
        // written in between.
        QVERIFY(!PaperNameInUse(database(), QStringLiteral("期中")));
        PaperRowWriter(database())
            .write({QStringLiteral("期中"), QStringLiteral("选择题"), 3, 5, QStringLiteral("全部")});
        QVERIFY(PaperNameInUse(database(), QStringLiteral("期中")));
        // A longer name and a mere beginning of the stored name must both count as free. A prefix
        // or pattern match in place of equality would fail one of these two checks.
        QVERIFY(!PaperNameInUse(database(), QStringLiteral("期中2")));
        QVERIFY(!PaperNameInUse(database(), QStringLiteral("期")));
    }

    // The writer stores each row as given, in the order written.
    void theRowWriterStoresEachRowAsGiven()
    {
        TestFolder folder;
        PaperRowWriter writer(database());
        writer.write({QStringLiteral("卷"), QStringLiteral("计算题"), 7, 10, QStringLiteral("数学")});
        writer.write({QStringLiteral("卷"), QStringLiteral("选择题"), 2, 3, QStringLiteral("全部")});
        // Question 7 is written before question 2, so a result sorted by number instead of by
        // order of writing would not match.
        const QList<PaperRow> expected{{QStringLiteral("计算题"), 7, 10, QStringLiteral("数学")},
                                       {QStringLiteral("选择题"), 2, 3, QStringLiteral("全部")}};
        QCOMPARE(PaperTest::paperRows(QStringLiteral("卷")), expected);
    }

    // Per kind the number of rows and the last mark; the last row's category.
    void aPaperSettingsComeFromItsRowsInOrder()
    {
        TestFolder folder;
        const QString paper = QStringLiteral("卷");
        PaperTest::addPaperRow(paper, QStringLiteral("选择题"), 1, 2, QStringLiteral("数学"));
        // The same kind carries the marks 2 and then 4. The settings must report 4, which tells
        // the last mark apart from the first one and from a sum.
        PaperTest::addPaperRow(paper, QStringLiteral("选择题"), 2, 4, QStringLiteral("数学"));
        PaperTest::addPaperRow(paper, QStringLiteral("计算题"), 1, 9, QStringLiteral("物理"));
        // A row of another paper, with a kind and category found nowhere else, shows up in the
        // settings if the filter on the paper's name is lost.
        PaperTest::addPaperRow(QStringLiteral("别的卷"), QStringLiteral("填空题"), 1, 1, QStringLiteral("化学"));
        const PaperSettings settings = LoadPaperSettings(database(), paper);
        QCOMPARE(settings.counts.value(QStringLiteral("选择题")), 2);
        QCOMPARE(settings.counts.value(QStringLiteral("计算题")), 1);
        QVERIFY(!settings.counts.contains(QStringLiteral("填空题")));
        // Marks come back as text while counts are numbers, hence the comparison with a string.
        QCOMPARE(settings.marks.value(QStringLiteral("选择题")), QStringLiteral("4"));
        QCOMPARE(settings.marks.value(QStringLiteral("计算题")), QStringLiteral("9"));
        QCOMPARE(settings.category, std::optional<QString>(QStringLiteral("物理")));

        // An unknown paper is no error: it gives empty settings, with the category unset rather
        // than an empty text.
        const PaperSettings none = LoadPaperSettings(database(), QStringLiteral("没有的卷"));
        QVERIFY(none.counts.isEmpty());
        QVERIFY(!none.category);
    }

    // Choosing a question again adds no second row; new ones are added with
    // the mark and category given.
    void chosenQuestionsAreStoredOnce()
    {
        TestFolder folder;
        const QString paper = QStringLiteral("手卷");
        const QString kind = QStringLiteral("简答题");
        SaveChosenQuestions(database(), paper, kind, {4, 2}, 5, QStringLiteral("全部"));
        // Question 2 is already stored, so only 8 is added. Row 2 keeps the category 全部 of the
        // first call although this one passes 数学.
        SaveChosenQuestions(database(), paper, kind, {2, 8}, 5, QStringLiteral("数学"));
        // The number 2 comes up again under another kind. That is a different question, so it gets
        // a row of its own.
        SaveChosenQuestions(database(), paper, QStringLiteral("设计题"), {2}, 5, QStringLiteral("数学"));
        const QList<PaperRow> expected{{kind, 4, 5, QStringLiteral("全部")},
                                       {kind, 2, 5, QStringLiteral("全部")},
                                       {kind, 8, 5, QStringLiteral("数学")},
                                       {QStringLiteral("设计题"), 2, 5, QStringLiteral("数学")}};
        QCOMPARE(PaperTest::paperRows(paper), expected);
    }

    // Deleting with answers removes both, of that paper only; making a
    // paper again removes its rows and keeps its answers.
    void deletingTakesTheAnswersOnlyWhenAsked()
    {
        TestFolder folder;
        // Both papers get identical rows, so the name alone decides what a deletion may touch.
        for (const QString& paper : {QStringLiteral("甲"), QStringLiteral("乙")}) {
            PaperTest::addPaperRow(paper, QStringLiteral("选择题"), 1, 5, QStringLiteral("全部"));
            addAnswer(folder, paper, QStringLiteral("S1"));
        }
        DeletePaperWithAnswers(database(), QStringLiteral("甲"));
        QCOMPARE(PaperTest::rowCount(QStringLiteral("试卷"), QStringLiteral("甲")), 0);
        QCOMPARE(PaperTest::rowCount(QStringLiteral("试卷Log"), QStringLiteral("甲")), 0);
        QCOMPARE(PaperTest::rowCount(QStringLiteral("试卷"), QStringLiteral("乙")), 1);
        QCOMPARE(PaperTest::rowCount(QStringLiteral("试卷Log"), QStringLiteral("乙")), 1);

        // 乙 still has its question and its answer here. Its question row must go while the answer
        // count stays at 1.
        DeletePaperQuestions(database(), QStringLiteral("乙"));
        QCOMPARE(PaperTest::rowCount(QStringLiteral("试卷"), QStringLiteral("乙")), 0);
        QCOMPARE(PaperTest::rowCount(QStringLiteral("试卷Log"), QStringLiteral("乙")), 1);
    }

    // A paper made again under a deleted paper's name starts afresh: no
    // length, start, extra minutes, draft or mark record of the old one.
    void deletingTakesEverythingStoredUnderTheName()
    {
        TestFolder folder;
        for (const QString& paper : {QStringLiteral("甲"), QStringLiteral("乙")}) {
            PaperTest::addPaperRow(paper, QStringLiteral("选择题"), 1, 5, QStringLiteral("全部"));
            folder.exec(QStringLiteral("INSERT INTO 试卷设置 (试卷名称, 考试分钟) VALUES (?, 45)"), {paper});
            folder.exec(QStringLiteral("INSERT INTO 考试开始 (试卷名称, 学生ID, 开始时间) VALUES (?, 'S1', "
                                       "'2026-12-24 08:00:00.000')"),
                        {paper});
            folder.exec(
                QStringLiteral("INSERT INTO 时间调整 (试卷名称, 学生ID, 调整, 分钟) VALUES (?, '', '加时', 10)"),
                {paper});
            folder.exec(QStringLiteral("INSERT INTO 答案草稿 (试卷名称, 学生ID, 题目类型, 题目编号, 答案) "
                                       "VALUES (?, 'S1', '选择题', 1, 'B')"),
                        {paper});
            folder.exec(QStringLiteral("INSERT INTO 评分记录 (试卷名称, 学生ID, 题目类型, 题目编号, 新得分) "
                                       "VALUES (?, 'S1', '选择题', 1, '5')"),
                        {paper});
        }
        DeletePaperWithAnswers(database(), QStringLiteral("甲"));
        // Each of the five tables holds one row per paper before the deletion. A table that the
        // deletion forgets shows 1 instead of 0 for 甲, and one cleared without regard to the name
        // shows 0 for 乙.
        for (const QString& table : {QStringLiteral("试卷设置"), QStringLiteral("考试开始"), QStringLiteral("时间调整"),
                                     QStringLiteral("答案草稿"), QStringLiteral("评分记录")}) {
            QCOMPARE(PaperTest::rowCount(table, QStringLiteral("甲")), 0);
            QCOMPARE(PaperTest::rowCount(table, QStringLiteral("乙")), 1);
        }
    }

    // A failure half-way through the hand-picked questions leaves none of
    // them: the rows are written in one transaction.
    void aFailedSaveLeavesNoRow()
    {
        TestFolder folder;
        // The condition looks at the row being inserted, so questions 1 and 2 are accepted and
        // only the third insert fails.
        folder.refuseWrites(QStringLiteral("INSERT"), QStringLiteral("试卷"), QStringLiteral("refused"),
                            QStringLiteral("NEW.题目编号 = 3"));
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 SaveChosenQuestions(database(), QStringLiteral("卷"), QStringLiteral("选择题"),
                                                     {1, 2, 3}, 5, QStringLiteral("全部")));
        // Zero rows, not two: the inserts that had succeeded before the failure must be rolled
        // back as well.
        QCOMPARE(PaperTest::rowCount(QStringLiteral("试卷"), QStringLiteral("卷")), 0);
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(tst_PaperStore)
#include "tst_PaperStore.moc"
