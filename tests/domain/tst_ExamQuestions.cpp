/*
 * Tests what can be read out of a stored paper: its kinds of question, the students who answered,
 * the questions of a kind, and one question composed for display. Each test fills its own
 * TestFolder through ExamFixture, then calls the functions with CurrentDb(), the paper's name and,
 * where needed, a kind and a question ID. The composed texts are compared character for character,
 * including the spaces after the heading and the \r\n line ends. Unknown papers and kinds are
 * expected to give empty results, not exceptions.
 */
#include "core/clsCurrentDb.h"
#include "domain/ExamQuestions.h"
#include "exam/ExamFixture.h"
#include "support/TestFolder.h"

#include <QTest>

namespace {

// The questions as "id: text".
QStringList listed(const QList<ListedQuestion>& questions)
{
    // Joins ID and text into one string per question, so that a single comparison covers both
    // along with the order and number of questions.
    QStringList texts;
    for (const ListedQuestion& question : questions)
        texts.append(question.id + QStringLiteral(": ") + question.text);
    return texts;
}

}

class tst_ExamQuestions : public QObject
{
    Q_OBJECT

private slots:
    void thePapersKindsQuestionsAndStudents()
    {
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        // The second student's answer goes in first and the first student has two, so the result
        // must merge the three rows into two names.
        ExamFixture::AddAnswer(folder, ExamFixture::SecondStudent, QStringLiteral("选择题"), 1, QStringLiteral("A"));
        ExamFixture::AddAnswer(folder, ExamFixture::FirstStudent, QStringLiteral("选择题"), 1, QStringLiteral("B"));
        ExamFixture::AddAnswer(folder, ExamFixture::FirstStudent, QStringLiteral("选择题"), 2, QStringLiteral("C"));

        QCOMPARE(PaperKinds(CurrentDb(), ExamFixture::Paper), ExamFixture::Kinds);
        // Each student once, in the order the saved query gives.
        QStringList students = PaperStudents(CurrentDb(), ExamFixture::Paper);
        // Sorting frees the check from the order of the query; a student listed twice would still
        // make the comparison fail.
        students.sort();
        QCOMPARE(students, (QStringList{ExamFixture::FirstStudent, ExamFixture::SecondStudent}));
        QCOMPARE(listed(ListedQuestions(CurrentDb(), ExamFixture::Paper, QStringLiteral("设计题"))),
                 (QStringList{QStringLiteral("1: 设计一个学生表"), QStringLiteral("2: 设计一个班级表")}));

        // Another paper's rows and kinds stay out.
        QVERIFY(PaperKinds(CurrentDb(), QStringLiteral("别的试卷")).isEmpty());
        // 选择题 is a kind that the fixture's paper does hold, so an empty list shows that the
        // paper's name is part of the search.
        QVERIFY(ListedQuestions(CurrentDb(), QStringLiteral("别的试卷"), QStringLiteral("选择题")).isEmpty());
        QVERIFY(PaperStudents(CurrentDb(), QStringLiteral("别的试卷")).isEmpty());
    }

    // Removing the questions from their own table leaves the paper's row behind. The question
    // therefore stays in the list under its ID, and composing it still gives the heading and the
    // line end around an empty text.
    void questionOfAPaperRowThatIsGoneShowsNoText()
    {
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        folder.exec(QStringLiteral("DELETE FROM 计算题"));
        QCOMPARE(listed(ListedQuestions(CurrentDb(), ExamFixture::Paper, QStringLiteral("计算题"))),
                 QStringList{QStringLiteral("1: ")});
        const QuestionView view =
            ComposeQuestion(CurrentDb(), ExamFixture::Paper, QStringLiteral("计算题"), QStringLiteral("1"));
        QCOMPARE(view.questionText, QStringLiteral(" 题目为:  \r\n"));
    }

    void composeQuestion_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("questionId");
        QTest::addColumn<QString>("questionText");
        QTest::addColumn<QString>("standardAnswer");
        QTest::addColumn<QString>("attachmentName");
        // The options follow the question on lines of their own, A to D, and the standard answer
        // is the letter with a line end, not the text of the option.
        QTest::newRow("choice: the options follow")
            << "选择题"
            << "2"
            << " 题目为:  中国的首都是?\r\n A:  上海\r\n B:  广州\r\n C:  北京\r\n D:  深圳\r\n"
            << "C\r\n"
            << "";
        // Two blanks are filled, yet the answer has five numbered lines; those for blanks 3 to 5
        // end right after the colon.
        QTest::newRow("fill-in with two blanks: still five lines")
            << "填空题"
            << "1"
            << " 题目为:  __和__是直角三角形的两条边\r\n"
            << "空1为:勾\r\n空2为:股\r\n空3为:\r\n空4为:\r\n空5为:\r\n"
            << "";
        // The two design questions differ in the attachment: the first names a document beside its
        // answer text, the second gives an empty name.
        QTest::newRow("design with a document") << "设计题"
                                                << "1"
                                                << " 题目为:  设计一个学生表\r\n"
                                                << "见答案文档\r\n"
                                                << "设计1.doc";
        QTest::newRow("design without a document") << "设计题"
                                                   << "2"
                                                   << " 题目为:  设计一个班级表\r\n"
                                                   << "略\r\n"
                                                   << "";
        // The text itself contains |||, so composing must not cut it there; everything after the
        // separator has to survive.
        QTest::newRow("short answer whose text holds the separator") << "简答题"
                                                                     << "1"
                                                                     << " 题目为:  说明分隔符|||的用处\r\n"
                                                                     << "分开编号和题目\r\n"
                                                                     << "";
        QTest::newRow("calculation: no formula document shown") << "计算题"
                                                                << "1"
                                                                << " 题目为:  计算3*4\r\n"
                                                                << "12\r\n"
                                                                << "";
        QTest::newRow("the first choice question") << "选择题"
                                                   << "1"
                                                   << " 题目为:  1+1=?\r\n A:  1\r\n B:  2\r\n C:  3\r\n D:  4\r\n"
                                                   << "B\r\n"
                                                   << "";
        // The trailing space makes this a different name from 选择题. Kinds are matched exactly, so
        // the three results stay empty instead of showing the choice question with ID 1.
        QTest::newRow("a kind the paper does not hold") << "选择题 "
                                                        << "1"
                                                        << ""
                                                        << ""
                                                        << "";
        // A name outside the question kinds must likewise leave the three texts empty, without
        // even the heading; an exception would fail the row.
        QTest::newRow("a kind that is no question table") << "试卷"
                                                          << "1"
                                                          << ""
                                                          << ""
                                                          << "";
    }

    // Runs once for each row above with a newly made folder and paper; QTEST compares a value with
    // the column of the given name in the current row.
    void composeQuestion()
    {
        QFETCH(QString, kind);
        QFETCH(QString, questionId);
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        const QuestionView view = ComposeQuestion(CurrentDb(), ExamFixture::Paper, kind, questionId);
        QTEST(view.questionText, "questionText");
        QTEST(view.standardAnswer, "standardAnswer");
        QTEST(view.attachmentName, "attachmentName");
    }
};

// The guiless main runs the tests under a QCoreApplication, which is enough as long as no test
// here creates a widget.
QTEST_GUILESS_MAIN(tst_ExamQuestions)
#include "tst_ExamQuestions.moc"
