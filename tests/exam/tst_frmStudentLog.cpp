/*
 * Drives the exam grading window through its widgets and checks what it displays, what it stores
 * and which messages it raises. Tests build a fresh folder with a paper and five answer rows, open
 * the window on it, choose student, kind and question in that order, then submit a mark or press
 * an automatic marking button. Results are read back from two sides: the window's boxes and lists,
 * and the stored answer rows. The scripted services record prompts and opened documents, and
 * supply the queued replies to questions.
 */
#include "ExamFixture.h"
#include "ExamWindowHelpers.h"
#include "core/AppServices.h"
#include "core/modDeclare.h"
#include "exam/frmStudentLog.h"
#include "support/ScriptedServices.h"
#include "support/windows/WindowHelpers.h"
#include "support/windows/WindowTestFolder.h"
#include "ui/Guard.h"
#include "ui/modFrmConfig.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace ExamWindowHelpers;

namespace {

const QString First = ExamFixture::FirstStudent;
const QString Second = ExamFixture::SecondStudent;

// Kinds by their place in the fixture's list.
constexpr int Choice = 0;
constexpr int FillIn = 1;
constexpr int Design = 2;
// The last place in the list of kinds: after a mark here the window has nowhere to move on to.
constexpr int Calculation = 4;

// A teacher signed in who opened the fixture's paper, which two students
// answered: the first student the choice, fill-in and calculation questions,
// the second student the first choice question.
struct GradingWindow
{
    // The paper, answers and sign-in must be in place before the window is constructed, because it
    // lists students and kinds as it opens. Declare the folder before this object in a test, so
    // that the window is destroyed first.
    explicit GradingWindow(TestFolder& folder)
    {
        ExamFixture::AddPaper(folder);
        ExamFixture::AddAnswer(folder, First, QStringLiteral("选择题"), 1, QStringLiteral("B"));
        ExamFixture::AddAnswer(folder, First, QStringLiteral("选择题"), 2, QStringLiteral("A"));
        ExamFixture::AddAnswer(folder, First, QStringLiteral("填空题"), 1, QStringLiteral("勾股"));
        // The extra argument is a mark already stored. This row therefore starts at 8 while the
        // other four start at NULL, which shows whether an action touches rows it should leave
        // alone.
        ExamFixture::AddAnswer(folder, First, QStringLiteral("计算题"), 1, QStringLiteral("12"), QStringLiteral("8"));
        ExamFixture::AddAnswer(folder, Second, QStringLiteral("选择题"), 1, QStringLiteral("D"));
        SignIn().CurrentLevel = QStringLiteral("-2");
        // This name reappears in the mark history lines that the automatic marking test compares.
        SignIn().CurrentIdentity = QStringLiteral("王芳");
        window = std::make_unique<frmStudentLog>(ExamFixture::Paper);
        window->show();
    }

    // Matches on both widget type and object name, and yields null if either differs. The helpers
    // below dereference the result unchecked, so renaming a widget in the form crashes these tests
    // instead of failing a comparison.
    template <typename T> T* child(const char* name) const { return window->findChild<T*>(QString::fromLatin1(name)); }
    QListWidget* list(const char* name) const { return child<QListWidget>(name); }
    QString text(const char* box) const { return child<QPlainTextEdit>(box)->toPlainText(); }
    QString sum() const { return child<QLabel>("Label3")->text(); }
    QLineEdit* txtDN() const { return child<QLineEdit>("txtDN"); }
    // Chooses the student (by place in the list, -1 for none), kind and question.
    void chooseAnswer(int student, int kind, int question) const
    {
        // A student of -1 leaves the current selection alone; it does not clear it. On a fresh
        // window that means nobody is chosen, later it means the same student stays.
        if (student >= 0)
            choose(list("lstStudent"), student);
        // The kind has to come before the question, since the question list is empty until a kind
        // is selected.
        choose(list("lstTx"), kind);
        choose(list("lstTm"), question);
    }
    // Replaces the text of the mark box and submits it. An accepted mark normally moves the window
    // to the next question, so checks made afterwards see that question's answer.
    void mark(const QString& mark) const
    {
        txtDN()->setText(mark);
        press(window.get(), "Command1");
    }

    std::unique_ptr<frmStudentLog> window;
};

// The marks of every answer row, in stored order.
QStringList marks()
{
    QStringList result;
    // Column 4 of a stored row is its mark, with the text "NULL" for an unmarked one. The
    // fixture's rows come out as first student choice 1, choice 2, fill-in 1, calculation 1, then
    // second student choice 1; rows that a test adds follow at the end.
    for (const QStringList& row : ExamFixture::StoredAnswers())
        result.append(row.at(4));
    return result;
}

}

// Qt Test runs the private slots as separate tests, and a slot ending in _data supplies the rows
// for the slot of the same name. No state is carried between tests, because each builds its own
// folder and window.
class tst_frmStudentLog : public QObject
{
    Q_OBJECT

private slots:
    // Tab runs from the students and kinds through the question, the two
    // answers and the mark to the buttons.
    void tabRunsThroughTheControls()
    {
        WindowTestFolder folder;
        GradingWindow grading(folder);
        // The whole list is compared, so a control added to or moved in the tab order must be
        // changed here too.
        QCOMPARE(TabOrder(grading.window.get()),
                 (QStringList{QStringLiteral("lstStudent"), QStringLiteral("lstTx"), QStringLiteral("lstTm"),
                              QStringLiteral("txtContent"), QStringLiteral("txtV"), QStringLiteral("txtHd"),
                              QStringLiteral("txtDN"), QStringLiteral("Command1"), QStringLiteral("cmdEnd"),
                              QStringLiteral("cmdAutoMark"), QStringLiteral("cmdAutoMarkAll"),
                              QStringLiteral("txtHistory")}));
    }

    void opensOnTheHandedOverPaper()
    {
        WindowTestFolder folder;
        GradingWindow grading(folder);
        QCOMPARE(grading.window->windowTitle(), QStringLiteral("学生成绩查询窗体-期末考试"));
        QStringList students = entries(grading.list("lstStudent"));
        // The list's own order is not fixed by these tests, so it is sorted before comparing.
        // Other tests look a student up by number instead of assuming a place.
        students.sort();
        QCOMPARE(students, (QStringList{First, Second}));
        QCOMPARE(entries(grading.list("lstTx")), ExamFixture::Kinds);
        for (const char* name : {"lstStudent", "lstTx"})
            QCOMPARE(selected(grading.list(name)), -1);
        QCOMPARE(grading.list("lstTm")->count(), 0);
        // The bare label without a colon means that no sum has been shown yet. It differs from the
        // label ending in a colon, which stands for a kind without marks.
        QCOMPARE(grading.sum(), QStringLiteral("成绩为"));
        QCOMPARE(grading.txtDN()->text(), QStringLiteral("0"));
        QVERIFY(grading.child<QPushButton>("cmdAttament")->isHidden());
        for (const char* box : {"lstStudent", "lstTx", "lstTm", "txtDN"}) {
            // A box passes if at least one label in the window has it as its buddy; the box's name
            // is reported on failure.
            bool named = false;
            for (const QLabel* label : grading.window->findChildren<QLabel*>())
                named = named || label->buddy() == grading.child<QWidget>(box);
            QVERIFY2(named, box);
        }
    }

    // A paper row whose kind names no question table (an old database's
    // 判断题): the kind is listed, its question has no text, the student's
    // answer is shown and marked, and nothing is reported.
    void aKindThatNamesNoTableShowsNoText()
    {
        WindowTestFolder folder;
        // Inserted before the window opens so that the kind gets listed. The question is number 7
        // and worth 2 marks.
        folder.exec(QStringLiteral("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型)"
                                   " VALUES (?, '判断题', 7, 2, '全部')"),
                    {ExamFixture::Paper});
        GradingWindow grading(folder);
        // Added after the window opened, yet still found, because answers are read when a question
        // is chosen. The student is already listed thanks to the fixture's choice answer.
        ExamFixture::AddAnswer(folder, Second, QStringLiteral("判断题"), 7, QStringLiteral("对"));
        // The extra kind comes first, so it has place 0 here and the place constants above are off
        // by one in this test.
        QCOMPARE(entries(grading.list("lstTx")), QStringList{QStringLiteral("判断题")} + ExamFixture::Kinds);
        grading.chooseAnswer(entries(grading.list("lstStudent")).indexOf(Second), 0, 0);
        QCOMPARE(entries(grading.list("lstTm")), QStringList{QStringLiteral("7|||")});
        QCOMPARE(grading.text("txtContent"), QStringLiteral(" 题目为:  \n"));
        QCOMPARE(grading.text("txtHd"), QStringLiteral("对"));
        grading.mark(QStringLiteral("2"));
        // The answer was added last, so its mark is the last one.
        QCOMPARE(marks().last(), QStringLiteral("2"));
        QVERIFY(folder.services().messages().isEmpty());
    }

    // What the teacher sees for a student (-1: none chosen) and a question.
    void showsQuestionStandardAnswerAndStudentAnswer_data()
    {
        QTest::addColumn<int>("student");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("question");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("standard");
        QTest::addColumn<QString>("answer");
        QTest::newRow("choice") << 0 << Choice << 0 << " 题目为:  1+1=?\n A:  1\n B:  2\n C:  3\n D:  4\n"
                                << "B\n"
                                << "B";
        // The question has two blanks, but the standard answer still prints five lines, the last
        // three empty.
        QTest::newRow("fill-in: five blank lines") << 0 << FillIn << 0 << " 题目为:  __和__是直角三角形的两条边\n"
                                                   << "空1为:勾\n空2为:股\n空3为:\n空4为:\n空5为:\n"
                                                   << "勾股";
        QTest::newRow("no answer of the student") << 1 << FillIn << 0 << " 题目为:  __和__是直角三角形的两条边\n"
                                                  << "空1为:勾\n空2为:股\n空3为:\n空4为:\n空5为:\n"
                                                  << "";
        QTest::newRow("no student chosen") << -1 << Choice << 0 << " 题目为:  1+1=?\n A:  1\n B:  2\n C:  3\n D:  4\n"
                                           << "B\n"
                                           << "";
    }

    void showsQuestionStandardAnswerAndStudentAnswer()
    {
        QFETCH(int, student);
        QFETCH(int, kind);
        QFETCH(int, question);
        WindowTestFolder folder;
        GradingWindow grading(folder);
        // The students' order is the saved query's: find each by its number.
        if (student >= 0)
            student = entries(grading.list("lstStudent")).indexOf(student == 0 ? First : Second);
        grading.chooseAnswer(student, kind, question);
        QTEST(grading.text("txtContent"), "content");
        QTEST(grading.text("txtV"), "standard");
        QTEST(grading.text("txtHd"), "answer");
    }

    void markIsStoredAndTheSumShown()
    {
        WindowTestFolder folder;
        GradingWindow grading(folder);
        const int first = entries(grading.list("lstStudent")).indexOf(First);
        grading.chooseAnswer(first, Choice, 0);
        grading.mark(QStringLiteral("5"));
        // Only the first row changes. The window then moves to the second choice question, whose
        // answer is "A".
        QCOMPARE(marks(), (QStringList{"5", "NULL", "NULL", "8", "NULL"}));
        QCOMPARE(selected(grading.list("lstTm")), 1);
        QCOMPARE(grading.text("txtHd"), QStringLiteral("A"));
        // The sum covers the kind on screen only: the stored calculation mark of 8 is not in it.
        QCOMPARE(grading.sum(), QStringLiteral("成绩为:5"));
        QVERIFY(folder.services().messages().isEmpty());
        // The mark box keeps its text for the next question.
        QCOMPARE(grading.txtDN()->text(), QStringLiteral("5"));

        grading.mark(QStringLiteral("2.5"));
        QCOMPARE(marks(), (QStringList{"5", "2.5", "NULL", "8", "NULL"}));
        // Last of its kind: on to the fill-in question, whose kind has no mark yet.
        QCOMPARE(selected(grading.list("lstTx")), FillIn);
        QCOMPARE(selected(grading.list("lstTm")), 0);
        QCOMPARE(grading.text("txtHd"), QStringLiteral("勾股"));
        // Nothing follows the colon because the fill-in answer is unmarked, and the 5 and 2.5 of
        // the choice kind no longer count here.
        QCOMPARE(grading.sum(), QStringLiteral("成绩为:"));
    }

    // 自动评分 marks the selected student's choice and fill-in answers (the
    // plain "勾股" fills only the first of two blanks, and wrongly); the
    // calculation keeps the teacher's mark, and the other student waits.
    void automaticMarkingOfTheSelectedStudent()
    {
        WindowTestFolder folder;
        GradingWindow grading(folder);
        grading.chooseAnswer(entries(grading.list("lstStudent")).indexOf(First), Choice, 0);
        press(grading.window.get(), "cmdAutoMark");
        // Three are counted: two choice answers and one fill-in. Only the first choice answer is
        // right, giving 5, 0 and 0.
        QCOMPARE(folder.services().messages(), QStringList{QStringLiteral("自动评分完毕,共评了3道题。")});
        QCOMPARE(marks(), (QStringList{"5", "0", "0", "8", "NULL"}));
        QCOMPARE(grading.sum(), QStringLiteral("成绩为:5"));
        QVERIFY2(grading.text("txtHistory").endsWith(QStringLiteral(" 王芳 自动:无 → 5")),
                 qPrintable(grading.text("txtHistory")));
        // A mark typed over it joins the history.
        grading.mark(QStringLiteral("4"));
        // Submitting moved the window on to the second question, so the first is chosen again to
        // read its history.
        choose(grading.list("lstTm"), 0);
        const QStringList history = grading.text("txtHistory").split(QLatin1Char('\n'));
        QCOMPARE(history.size(), 2);
        QVERIFY2(history.last().endsWith(QStringLiteral(" 王芳 手动:5 → 4")), qPrintable(history.last()));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "))
                    .match(history.last())
                    .hasMatch());
    }

    void automaticMarkingOfEveryStudent()
    {
        WindowTestFolder folder;
        GradingWindow grading(folder);
        press(grading.window.get(), "cmdAutoMark");
        // Without a student the single-student button only reports, and the marks below stay as
        // they were.
        QCOMPARE(folder.services().messages(), QStringList{QStringLiteral("请先选择学生。")});
        QCOMPARE(marks(), (QStringList{"NULL", "NULL", "NULL", "8", "NULL"}));
        press(grading.window.get(), "cmdAutoMarkAll");
        // Four are the first student's three plus the second student's one choice answer. Messages
        // accumulate, so only the latest is compared.
        QCOMPARE(folder.services().lastMessage(), QStringLiteral("自动评分完毕,共评了4道题。"));
        QCOMPARE(marks(), (QStringList{"5", "0", "0", "8", "0"}));
    }

    // A fill-in answer of several blanks reads one blank a line.
    void fillInBlanksReadALine()
    {
        WindowTestFolder folder;
        GradingWindow grading(folder);
        ExamFixture::AddAnswer(folder, Second, QStringLiteral("填空题"), 1, QStringLiteral("勾；股"));
        grading.chooseAnswer(entries(grading.list("lstStudent")).indexOf(Second), FillIn, 0);
        // The full-width semicolon separates the blanks. Unlike the standard answer, only the
        // blanks given are listed, so there are two lines and not five.
        QCOMPARE(grading.text("txtHd"), QStringLiteral("空1为:勾\n空2为:股\n"));
        QCOMPARE(grading.text("txtHistory"), QString());
    }

    // An older database can hold a second row for one question: the window
    // shows and marks the first, and the sum counts that one alone.
    void aSecondRowOfAQuestionCountsNowhere()
    {
        WindowTestFolder folder;
        GradingWindow grading(folder);
        // Both extra rows are stored after the fixture's five, so their marks of 4 and 6 are the
        // last two and must survive the test unchanged.
        ExamFixture::AddAnswer(folder, First, QStringLiteral("选择题"), 1, QStringLiteral("C"), QStringLiteral("4"));
        ExamFixture::AddAnswer(folder, First, QStringLiteral("计算题"), 1, QStringLiteral("13"), QStringLiteral("6"));
        const int first = entries(grading.list("lstStudent")).indexOf(First);
        grading.chooseAnswer(first, Calculation, 0);
        QCOMPARE(grading.text("txtHd"), QStringLiteral("12"));
        grading.mark(QStringLiteral("7"));
        // Counting both rows would give 7 + 6 = 13.
        QCOMPARE(grading.sum(), QStringLiteral("成绩为:7"));
        // Passing -1 keeps the first student selected from the call above.
        grading.chooseAnswer(-1, Choice, 0);
        QCOMPARE(grading.text("txtHd"), QStringLiteral("B"));
        grading.mark(QStringLiteral("5"));
        // Counting both rows would give 5 + 4 = 9.
        QCOMPARE(grading.sum(), QStringLiteral("成绩为:5"));
        QCOMPARE(marks(), (QStringList{"5", "NULL", "NULL", "7", "NULL", "4", "6"}));
    }

    void lastQuestionOfTheLastKind()
    {
        WindowTestFolder folder;
        GradingWindow grading(folder);
        grading.chooseAnswer(entries(grading.list("lstStudent")).indexOf(First), Calculation, 0);
        grading.mark(QStringLiteral("7.5"));
        // With no question left, the window announces the end and stays where it is, which is why
        // a second mark can follow without choosing again.
        QCOMPARE(folder.services().messages(), QStringList{QStringLiteral("评分完毕")});
        QCOMPARE(folder.services().prompts().first().flags, MsgBox::Information);
        QCOMPARE(marks(), (QStringList{"NULL", "NULL", "NULL", "7.5", "NULL"}));
        QCOMPARE(selected(grading.list("lstTx")), Calculation);
        QCOMPARE(grading.sum(), QStringLiteral("成绩为:7.5"));
        // The same question again: the second mark replaces the first.
        grading.mark(QStringLiteral("6"));
        QCOMPARE(marks(), (QStringList{"NULL", "NULL", "NULL", "6", "NULL"}));
        QCOMPARE(grading.sum(), QStringLiteral("成绩为:6"));
    }

    void anotherStudentChosenWhileAQuestionIsShown()
    {
        WindowTestFolder folder;
        GradingWindow grading(folder);
        const QStringList students = entries(grading.list("lstStudent"));
        grading.chooseAnswer(students.indexOf(First), Choice, 0);
        QCOMPARE(grading.text("txtHd"), QStringLiteral("B"));
        // Changing the student keeps the kind and question and only swaps the answer.
        choose(grading.list("lstStudent"), students.indexOf(Second));
        // The answer on screen is the one the mark goes to.
        QCOMPARE(grading.text("txtHd"), QStringLiteral("D"));
        QCOMPARE(selected(grading.list("lstTm")), 0);
        grading.mark(QStringLiteral("0"));
        QCOMPARE(marks(), (QStringList{"NULL", "NULL", "NULL", "8", "0"}));
        // A stored mark of 0 is shown as 0, whereas a kind without marks shows nothing after the
        // colon.
        QCOMPARE(grading.sum(), QStringLiteral("成绩为:0"));
    }

    // "提交" that has nothing to mark: a plain message, nothing stored.
    void submitWithNothingToMark_data()
    {
        QTest::addColumn<int>("student");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("question");
        QTest::addColumn<QString>("message");
        // This local hides the helper function of the same name, so the helper cannot be called by
        // its short name within this slot.
        const QString choose = QStringLiteral("请先选择学生、题型和题目。");
        QTest::newRow("no student") << -1 << Choice << 0 << choose;
        QTest::newRow("no kind") << 0 << -1 << -1 << choose;
        QTest::newRow("no question") << 0 << Choice << -1 << choose;
        // Neither student answered a design question, so the order of the student list does not
        // matter for this row.
        QTest::newRow("no answer row") << 1 << Design << 0 << QStringLiteral("该学生没有回答这道题,无法评分。");
    }

    void submitWithNothingToMark()
    {
        QFETCH(int, student);
        QFETCH(int, kind);
        QFETCH(int, question);
        WindowTestFolder folder;
        GradingWindow grading(folder);
        // Each step is skipped for -1, unlike chooseAnswer, which makes only the student optional.
        if (student >= 0)
            choose(grading.list("lstStudent"), student);
        if (kind >= 0)
            choose(grading.list("lstTx"), kind);
        if (question >= 0)
            choose(grading.list("lstTm"), question);
        grading.mark(QStringLiteral("3"));
        QFETCH(QString, message);
        QCOMPARE(folder.services().messages(), QStringList{message});
        QCOMPARE(folder.services().prompts().first().flags, MsgBox::OkOnly);
        QCOMPARE(marks(), (QStringList{"NULL", "NULL", "NULL", "8", "NULL"}));
        // The label is still in its opening state: choosing alone does not show a sum, and neither
        // does a refused submission.
        QCOMPARE(grading.sum(), QStringLiteral("成绩为"));
    }

    void marksThatAreNoNumberOfTheQuestion_data()
    {
        QTest::addColumn<QString>("mark");
        QTest::newRow("words") << "优秀";
        // The question is worth 5, and both ends of the range are allowed: other tests store 5 and
        // 0.
        QTest::newRow("above the question's marks") << "5.5";
        QTest::newRow("negative") << "-1";
        QTest::newRow("empty") << "";
        // The number itself would be accepted; the leading space alone makes it invalid.
        QTest::newRow("blank") << " 5";
    }

    void marksThatAreNoNumberOfTheQuestion()
    {
        QFETCH(QString, mark);
        WindowTestFolder folder;
        GradingWindow grading(folder);
        // A widget reports focus only in the active window, so the check at the end needs the
        // window active first.
        grading.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(grading.window.get()));
        // Place 0 may be either student, as both answered the first choice question.
        grading.chooseAnswer(0, Choice, 0);
        grading.mark(mark);
        QCOMPARE(folder.services().messages(), QStringList{QStringLiteral("得分必须是0到5之间的数字。")});
        QCOMPARE(folder.services().prompts().first().flags, MsgBox::OkOnly);
        QCOMPARE(marks(), (QStringList{"NULL", "NULL", "NULL", "8", "NULL"}));
        QCOMPARE(selected(grading.list("lstTm")), 0);
        // The refused text stays exactly as typed, with the cursor back in the box for correction.
        QCOMPARE(grading.txtDN()->text(), mark);
        QVERIFY(grading.txtDN()->hasFocus());
    }

    void refusedMarkKeepsTheWindow()
    {
        WindowTestFolder folder;
        GradingWindow grading(folder);
        grading.chooseAnswer(entries(grading.list("lstStudent")).indexOf(First), Choice, 0);
        {
            // The inner scope ends the lock before the retry below; while it is held, storing the
            // mark fails with the busy message.
            WriteLockHolder lock;
            grading.mark(QStringLiteral("4"));
        }
        QCOMPARE(folder.services().messages(), QStringList{DatabaseBusyMessage});
        QCOMPARE(marks(), (QStringList{"NULL", "NULL", "NULL", "8", "NULL"}));
        QCOMPARE(selected(grading.list("lstTm")), 0);
        QCOMPARE(grading.txtDN()->text(), QStringLiteral("4"));
        // Pressed without retyping, so the stored 4 comes from the text the window kept.
        press(grading.window.get(), "Command1");
        QCOMPARE(marks(), (QStringList{"4", "NULL", "NULL", "8", "NULL"}));
    }

    void attachmentButtonOnlyForADesignQuestionWithADocument()
    {
        WindowTestFolder folder;
        GradingWindow grading(folder);
        auto* attachment = grading.child<QPushButton>("cmdAttament");
        // No student is needed: the attachment belongs to the question, not to an answer.
        grading.chooseAnswer(-1, Design, 0);
        QVERIFY(attachment->isVisible());
        press(grading.window.get(), "cmdAttament");
        QCOMPARE(folder.services().openedDocuments(), QStringList{DocFolder() + ExamFixture::DesignDocument});
        // The second design question has no document, so moving to it must hide the button again.
        choose(grading.list("lstTm"), 1);
        QVERIFY(attachment->isHidden());
    }

    void endAsksFirst()
    {
        WindowTestFolder folder;
        GradingWindow grading(folder);
        // The reply is queued before the click, because the prompt is answered while the click is
        // being handled.
        folder.services().queueAnswer(MsgBox::No);
        grading.child<QPushButton>("cmdEnd")->click();
        QCOMPARE(folder.services().messages(), QStringList{QStringLiteral("您确认要退出吗?")});
        QCOMPARE(folder.services().prompts().first().flags, MsgBox::YesNo | MsgBox::Question);
        QVERIFY(grading.window->isVisible());
        folder.services().queueAnswer(MsgBox::Yes);
        grading.child<QPushButton>("cmdEnd")->click();
        QVERIFY(folder.services().programEnded());
    }
};

// Supplies main with an application object. The moc include after it is needed because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_frmStudentLog)
#include "tst_frmStudentLog.moc"
