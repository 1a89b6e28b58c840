/*
 * Checks how submitted answers and their marks are kept in 试卷Log, one answer row per paper,
 * student, kind and question number. The tests submit through SubmitAnswer or plant rows directly
 * with the fixture, then add marks with StoreMark and compare the whole table, so a stray row or a
 * change to a neighbour's row fails too. The last tests cover the marks a paper gives a question
 * and which typed texts are accepted as a mark. Stored rows are compared as text, with a null mark
 * shown as "NULL".
 */
#include "core/clsCurrentDb.h"
#include "domain/AnswerLog.h"
#include "exam/ExamFixture.h"
#include "support/StoredValues.h"
#include "support/TestFolder.h"

#include <QTest>

namespace {

// All keys here belong to the fixture's paper; only the student, kind and number vary.
AnswerKey keyOf(const QString& student, const QString& kind, const QString& id)
{
    return {ExamFixture::Paper, student, kind, id};
}

// The fields must stand in the order ExamFixture::StoredAnswers gives them, since whole lists are
// compared. Pass "NULL" for an answer without a mark.
QStringList row(const QString& student, const QString& kind, const QString& id, const QString& answer,
                const QString& mark)
{
    return {student, kind, id, answer, mark};
}

}

class tst_AnswerLog : public QObject
{
    Q_OBJECT

private slots:
    void submissionAddsARowWithThePapersMarksAndCategory()
    {
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        // The category is set on the paper before submitting, so finding it in the log row shows
        // that it was copied from there.
        folder.exec(QStringLiteral("UPDATE 试卷 SET 类型='数学' WHERE 试卷名称=?"), {ExamFixture::Paper});
        SubmitAnswer(CurrentDb(), keyOf(ExamFixture::FirstStudent, QStringLiteral("填空题"), QStringLiteral("1")),
                     QStringLiteral(" 勾,股 "));
        auto rs = CurrentDb().OpenRecordset(QStringLiteral("SELECT * FROM 试卷Log"));
        QCOMPARE(rs->RecordCount(), 1);
        QCOMPARE(rs->Value(QStringLiteral("试卷名称")).toString(), ExamFixture::Paper);
        QCOMPARE(rs->Value(QStringLiteral("学生ID")).toString(), ExamFixture::FirstStudent);
        QCOMPARE(rs->Value(QStringLiteral("题目类型")).toString(), QStringLiteral("填空题"));
        QCOMPARE(rs->Value(QStringLiteral("题目编号")).toInt(), 1);
        // The caller passes no marks; 4 is what the paper gives this fill-in question.
        QCOMPARE(rs->Value(QStringLiteral("题目分值")).toInt(), 4);
        QCOMPARE(rs->Value(QStringLiteral("类型")).toString(), QStringLiteral("数学"));
        // The answer as typed, blanks and all.
        QCOMPARE(rs->Value(QStringLiteral("答案")).toString(), QStringLiteral(" 勾,股 "));
        // Null means not yet marked, which is different from a mark of 0.
        QVERIFY(rs->Value(QStringLiteral("得分")).isNull());
    }

    // A second submission of a question updates its one row with the marks
    // and category the paper gives the kind now; a changed answer (by a
    // blank too) must be marked again, an unchanged one keeps its mark.
    void resubmission_data()
    {
        // The first answer is "B" in each case, so "B" as the second one means unchanged.
        // storedMark is what the row holds between the two submissions.
        QTest::addColumn<QVariant>("storedMark");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("markAfter");
        QTest::newRow("unmarked, changed") << QVariant() << "C"
                                           << "NULL";
        QTest::newRow("unmarked, the same") << QVariant() << "B"
                                            << "NULL";
        QTest::newRow("marked, changed: mark cleared") << QVariant("5") << "C"
                                                       << "NULL";
        QTest::newRow("marked, the same: mark kept") << QVariant("5") << "B"
                                                     << "5";
        // An empty text is a stored value other than null; a changed answer must turn it into a
        // real null.
        QTest::newRow("marked empty, changed") << QVariant("") << "C"
                                               << "NULL";
        // The comparison is exact: "B " differs from "B", so the 5 is cleared although automatic
        // marking might treat both alike.
        QTest::newRow("marked, a blank added: mark cleared") << QVariant("5") << "B "
                                                             << "NULL";
    }

    // Submits once, alters the mark and the paper behind the program's back, then submits again,
    // so one row shows both what is refreshed and what is kept.
    void resubmission()
    {
        QFETCH(QVariant, storedMark);
        QFETCH(QString, second);
        QFETCH(QString, markAfter);
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        const AnswerKey key = keyOf(ExamFixture::FirstStudent, QStringLiteral("选择题"), QStringLiteral("1"));
        SubmitAnswer(CurrentDb(), key, QStringLiteral("B"));
        // No WHERE is needed, as the first submission left just one row.
        folder.exec(QStringLiteral("UPDATE 试卷Log SET 得分=?"), {storedMark});
        // The paper now gives 7 marks and another category; the second submission must carry both
        // into the existing row, even when the answer is unchanged.
        folder.exec(QStringLiteral("UPDATE 试卷 SET 题目分值=7, 类型='数学' WHERE 题目类型='选择题'"));
        SubmitAnswer(CurrentDb(), key, second);
        QCOMPARE(ExamFixture::StoredAnswers(),
                 QList<QStringList>{row(ExamFixture::FirstStudent, QStringLiteral("选择题"), "1", second, markAfter)});
        // Checked for each data row, so a kept mark of 5 can stand beside question marks that have
        // become 7.
        QCOMPARE(StoredRow(QStringLiteral("SELECT 题目分值, 类型 FROM 试卷Log")),
                 (QVariantList{7, QStringLiteral("数学")}));
    }

    // Five submissions give four rows. Each of the middle three differs from the first in one part
    // of the key only: the student, the number or the kind. The fifth repeats the first key and
    // turns "A" into "E" in place, so the row keeps its position at the top.
    void answersOfOtherStudentsAndQuestionsStayApart()
    {
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        SubmitAnswer(CurrentDb(), keyOf(ExamFixture::FirstStudent, QStringLiteral("选择题"), QStringLiteral("1")), "A");
        SubmitAnswer(CurrentDb(), keyOf(ExamFixture::SecondStudent, QStringLiteral("选择题"), QStringLiteral("1")),
                     "B");
        SubmitAnswer(CurrentDb(), keyOf(ExamFixture::FirstStudent, QStringLiteral("选择题"), QStringLiteral("2")), "C");
        SubmitAnswer(CurrentDb(), keyOf(ExamFixture::FirstStudent, QStringLiteral("填空题"), QStringLiteral("1")), "D");
        SubmitAnswer(CurrentDb(), keyOf(ExamFixture::FirstStudent, QStringLiteral("选择题"), QStringLiteral("1")), "E");
        QCOMPARE(ExamFixture::StoredAnswers(),
                 (QList<QStringList>{row(ExamFixture::FirstStudent, QStringLiteral("选择题"), "1", "E", "NULL"),
                                     row(ExamFixture::SecondStudent, QStringLiteral("选择题"), "1", "B", "NULL"),
                                     row(ExamFixture::FirstStudent, QStringLiteral("选择题"), "2", "C", "NULL"),
                                     row(ExamFixture::FirstStudent, QStringLiteral("填空题"), "1", "D", "NULL")}));
    }

    // Rows an older copy of the program added twice for one question (or an
    // import brought along): the first one is the answer row.
    void anEarlierSecondRowIsLeftAlone()
    {
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        // The first row carries a mark of "0", which the changed answer has to clear before the
        // new mark is stored.
        ExamFixture::AddAnswer(folder, ExamFixture::FirstStudent, QStringLiteral("选择题"), 1, QStringLiteral("A"),
                               QStringLiteral("0"));
        ExamFixture::AddAnswer(folder, ExamFixture::FirstStudent, QStringLiteral("选择题"), 1, QStringLiteral("B"));
        const AnswerKey key = keyOf(ExamFixture::FirstStudent, QStringLiteral("选择题"), QStringLiteral("1"));
        SubmitAnswer(CurrentDb(), key, QStringLiteral("C"));
        // StoreMark must choose the same row as SubmitAnswer. If they differed, the 5 would land
        // beside "B" while "C" stayed unmarked.
        QVERIFY(StoreMark(CurrentDb(), key, QStringLiteral("5"), QStringLiteral("王芳")));
        QCOMPARE(ExamFixture::StoredAnswers(),
                 (QList<QStringList>{row(ExamFixture::FirstStudent, QStringLiteral("选择题"), "1", "C", "5"),
                                     row(ExamFixture::FirstStudent, QStringLiteral("选择题"), "1", "B", "NULL")}));
    }

    // Two students answered the same question; the key's student decides which row gets 2.5, and
    // the other stays null.
    void markGoesIntoTheAnswerRow()
    {
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        ExamFixture::AddAnswer(folder, ExamFixture::FirstStudent, QStringLiteral("选择题"), 1, QStringLiteral("B"));
        ExamFixture::AddAnswer(folder, ExamFixture::SecondStudent, QStringLiteral("选择题"), 1, QStringLiteral("A"));
        QVERIFY(StoreMark(CurrentDb(), keyOf(ExamFixture::SecondStudent, QStringLiteral("选择题"), QStringLiteral("1")),
                          QStringLiteral("2.5"), QStringLiteral("王芳")));
        QCOMPARE(ExamFixture::StoredAnswers(),
                 (QList<QStringList>{row(ExamFixture::FirstStudent, QStringLiteral("选择题"), "1", "B", "NULL"),
                                     row(ExamFixture::SecondStudent, QStringLiteral("选择题"), "1", "A", "2.5")}));
    }

    // StoreMark only updates: it returns false and adds no row when the key has no answer. The
    // first call misses by question number, the second by student, and the one existing row stays
    // unmarked.
    void markWithoutAnAnswerRowStoresNothing()
    {
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        ExamFixture::AddAnswer(folder, ExamFixture::FirstStudent, QStringLiteral("选择题"), 1, QStringLiteral("B"));
        QVERIFY(!StoreMark(CurrentDb(), keyOf(ExamFixture::FirstStudent, QStringLiteral("选择题"), QStringLiteral("2")),
                           QStringLiteral("5"), QStringLiteral("王芳")));
        QVERIFY(!StoreMark(CurrentDb(),
                           keyOf(ExamFixture::SecondStudent, QStringLiteral("选择题"), QStringLiteral("1")),
                           QStringLiteral("5"), QStringLiteral("王芳")));
        QCOMPARE(ExamFixture::StoredAnswers(),
                 QList<QStringList>{row(ExamFixture::FirstStudent, QStringLiteral("选择题"), "1", "B", "NULL")});
    }

    // An unknown question and an unknown paper both give nullopt rather than 0, so a caller can
    // tell a missing question from one worth nothing.
    void questionMarks()
    {
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        QCOMPARE(QuestionMarks(CurrentDb(), ExamFixture::Paper, QStringLiteral("设计题"), QStringLiteral("2")), 10.0);
        QCOMPARE(QuestionMarks(CurrentDb(), ExamFixture::Paper, QStringLiteral("设计题"), QStringLiteral("3")),
                 std::nullopt);
        QCOMPARE(QuestionMarks(CurrentDb(), QStringLiteral("别的试卷"), QStringLiteral("设计题"), QStringLiteral("1")),
                 std::nullopt);
    }

    // The limit is 5 marks, and both ends count as within: "0" and "5" pass, "5.5" and "-1" do
    // not. The text itself must be plain digits with at most one point and at least one digit.
    void isMarkWithin_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("zero") << "0" << true;
        QTest::newRow("the question's marks") << "5" << true;
        QTest::newRow("decimal") << "2.5" << true;
        QTest::newRow("point first") << ".5" << true;
        QTest::newRow("point last") << "3." << true;
        QTest::newRow("above the marks") << "5.5" << false;
        QTest::newRow("negative") << "-1" << false;
        QTest::newRow("plus sign") << "+1" << false;
        QTest::newRow("empty") << "" << false;
        // Blanks are not trimmed here, so the text must be refused even though 3 is in range.
        QTest::newRow("blank around") << " 3" << false;
        QTest::newRow("words") << "优秀" << false;
        // Full-width digits are refused in a mark, although automatic marking accepts them in an
        // answer.
        QTest::newRow("full-width digit") << "５" << false;
        // Its value would be 1, well within range; it is refused for its form.
        QTest::newRow("exponent") << "1e0" << false;
        QTest::newRow("two points") << "1.2.3" << false;
        QTest::newRow("point alone") << "." << false;
        QTest::newRow("decimal comma") << "2,5" << false;
    }

    void isMarkWithin()
    {
        QFETCH(QString, text);
        // QTEST compares the result with the "accepted" column of the current data row.
        QTEST(IsMarkWithin(text, 5), "accepted");
    }
};

// These tests need no windows, so a plain QCoreApplication is enough.
QTEST_GUILESS_MAIN(tst_AnswerLog)
#include "tst_AnswerLog.moc"
