/*
 * Drives a real examination window against a test database and checks the countdown, answers,
 * drafts, blank boxes and messages a student meets. ExamWindow sets up the paper, the sign-in and
 * the clock, opens the window and wraps its controls, which are found by object name. Time moves
 * when a test passes seconds or ticks the timers through the folder's services, except in the last
 * test, which runs on real timers. Results are read back from the controls, from the prompts the
 * services recorded and from the stored answers and drafts. The sign-in and the current database
 * are shared global state, so the folder has to exist before a window opens and must outlive it.
 */
#include "ExamFixture.h"
#include "ExamWindowHelpers.h"
#include "core/AppServices.h"
#include "core/StorableText.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "domain/AnswerDrafts.h"
#include "domain/AutoMarking.h"
#include "domain/ExamClock.h"
#include "domain/ExamLength.h"
#include "exam/frmExamLog.h"
#include "support/ScriptedServices.h"
#include "support/windows/WindowHelpers.h"
#include "support/windows/WindowTestFolder.h"
#include "ui/Guard.h"
#include "ui/modFrmConfig.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace ExamWindowHelpers;

namespace {

// Compared with the whole message, so it has to match the window's text character for character,
// punctuation included.
const QString TimeUp = QStringLiteral("考试时间到,您只可以查看");
// Shown after a submission of the last question of the last kind, and again if that question is
// submitted again.
const QString AllAnswered = QStringLiteral("试卷已经答完");
// When the scripted clock says the window opened.
const QDateTime OpenedAt(QDate(2025, 6, 16), QTime(9, 0));

// A student signed in who opened the fixture's paper from the main window,
// at OpenedAt by the scripted clock or at the real time.
struct ExamWindow
{
    // Scripted sets the services to OpenedAt; Real leaves their time alone, which the test on real
    // timers needs.
    enum class Clock { Scripted, Real };
    // A second opening finds the paper there.
    enum class Paper { Add, Exists };

    // The steps run in the order the window depends on: the paper and the sign-in come first, then
    // the clock, because the window starts its countdown when it is built. Setting the clock
    // afterwards would count the jump as exam time.
    explicit ExamWindow(TestFolder& folder, Clock clock = Clock::Scripted, Paper paper = Paper::Add) : folder(folder)
    {
        // With Exists the paper must already be in the database, put there by an earlier
        // ExamWindow or by the test itself.
        if (paper == Paper::Add)
            ExamFixture::AddPaper(folder);
        SignIn().CurrentLevel = QStringLiteral("-1");
        // Stays set after this object is gone, so tests that open a second frmExamLog directly can
        // still pass the same identity.
        SignIn().CurrentIdentity = ExamFixture::FirstStudent;
        if (clock == Clock::Scripted)
            folder.services().setNow(OpenedAt);
        window = std::make_unique<frmExamLog>(ExamFixture::Paper, SignIn().CurrentIdentity);
        window->show();
    }

    // Gives null when no child has both this name and this type. The name must be Latin-1, as the
    // control names here are.
    template <typename T> T* child(const char* name) const { return window->findChild<T*>(QString::fromLatin1(name)); }
    QListWidget* lstTx() const { return child<QListWidget>("lstTx"); }
    QListWidget* lstTm() const { return child<QListWidget>("lstTm"); }
    QString content() const { return child<QPlainTextEdit>("txtContent")->toPlainText(); }
    QLineEdit* txtDN() const { return child<QLineEdit>("txtDN"); }
    // Boxes are numbered from 0 although their captions count from 1. Null for an index with no
    // box, which blanksShown() uses as its end.
    QLineEdit* blank(int index) const
    {
        return window->findChild<QLineEdit*>(QStringLiteral("txtBlank_%1").arg(index));
    }
    // The boxes of the blanks the student sees: the caption of each and what it holds.
    QStringList blankCaptions() const
    {
        // Captions are found from the label's side: a label counts when its buddy is a blank box
        // and both are visible within the window. A box without a label, or a label left behind by
        // a hidden box, therefore shows up as a difference in the list.
        QStringList captions;
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (label->buddy() && label->buddy()->objectName().startsWith(QLatin1String("txtBlank_"))
                && label->isVisibleTo(window.get()) && label->buddy()->isVisibleTo(window.get()))
                captions << label->text();
        }
        return captions;
    }
    QStringList blanksShown() const
    {
        QStringList texts;
        // Stops at the first box that is missing or hidden, so the list is empty while the plain
        // answer box is in use. isVisibleTo asks about visibility relative to the window, so the
        // result does not depend on the window itself being on screen.
        for (int index = 0; blank(index) && blank(index)->isVisibleTo(window.get()); ++index)
            texts << blank(index)->text();
        return texts;
    }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    QString timeLeft() const { return child<QLabel>("lblTime")->text(); }
    // Chooses a kind by its place in the fixture's list and one of its questions.
    void chooseQuestion(int kind, int question) const
    {
        // The kind has to come first, because choosing it fills the question list and clears the
        // selection there.
        choose(lstTx(), kind);
        choose(lstTm(), question);
    }
    void submit(const QString& answer) const
    {
        // Replaces the whole text of the plain answer box without key events. Questions shown with
        // blank boxes are answered with typeInto() instead.
        txtDN()->setText(answer);
        press(window.get(), "Command1");
    }
    // Moves the scripted clock with the timer ticking along, one tick a second; a late or missing
    // tick has to be staged with setNow and tickTimers.
    void passSeconds(int seconds) const { PassSeconds(folder.services(), seconds); }

    // Held by reference, so the folder must be declared before the ExamWindow that uses it and
    // destroyed after it.
    TestFolder& folder;
    // Owned through a pointer so that a test can destroy the window alone and then look at what it
    // left behind.
    std::unique_ptr<frmExamLog> window;
};

// Types text into box key by key, as the student does.
void typeInto(QLineEdit* box, const QString& text)
{
    // Focus gained by Tab selects what a line edit holds, so typing into a filled box that did not
    // have the focus replaces its text.
    box->setFocus(Qt::TabFocusReason);
    // Chinese characters have no key code, so the character travels as the event's text under
    // Key_unknown. One event per character lets the box accept or refuse them singly; an empty
    // text just moves the focus.
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

// The fixture's fill-in question (__和__是直角三角形的两条边) with these
// numbers of blanks and standard blanks.
void setBlanks(TestFolder& folder, const QString& count, const QStringList& standardBlanks)
{
    // value() gives an empty string past the end of the list, so a short list also clears the
    // remaining K columns. With two standard blanks, K3 to K5 are emptied and nothing of the
    // fixture's own row is left to be counted.
    folder.exec(QStringLiteral("UPDATE 填空题 SET 实际应填空数=?, K1=?, K2=?, K3=?, K4=?, K5=? WHERE ID=1"),
                {count, standardBlanks.value(0), standardBlanks.value(1), standardBlanks.value(2),
                 standardBlanks.value(3), standardBlanks.value(4)});
}

// The stored row expected for an answer that has not been marked, in the column order of
// StoredAnswers().
QStringList row(const QString& kind, const QString& id, const QString& answer)
{
    // The fifth column is the mark, which reads NULL until the answer is marked.
    return {ExamFixture::FirstStudent, kind, id, answer, QStringLiteral("NULL")};
}

}

// Tests that open a window make their own folder first, so no stored answer, draft or prompt
// carries over from one test to the next. Slots ending in _data supply the rows for the slot of
// the same name.
class tst_frmExamLog : public QObject
{
    Q_OBJECT

private slots:
    // Tab runs from the kinds through the question to the answer and the buttons.
    void tabRunsThroughTheControls()
    {
        WindowTestFolder folder;
        ExamWindow exam(folder);
        // cmdAttament is missing from the expected order because it stays hidden until a design
        // question with a document is shown.
        QCOMPARE(TabOrder(exam.window.get()),
                 (QStringList{QStringLiteral("lstTx"), QStringLiteral("lstTm"), QStringLiteral("txtContent"),
                              QStringLiteral("txtDN"), QStringLiteral("Command1"), QStringLiteral("cmdEnd")}));
    }

    void opensOnTheHandedOverPaper()
    {
        WindowTestFolder folder;
        ExamWindow exam(folder);
        QCOMPARE(exam.window->windowTitle(), QStringLiteral("考试窗体-期末考试"));
        QCOMPARE(entries(exam.lstTx()), ExamFixture::Kinds);
        // With no kind selected the question list and the text stay empty; the student has to
        // choose before anything can be submitted.
        QCOMPARE(selected(exam.lstTx()), -1);
        QCOMPARE(exam.lstTm()->count(), 0);
        QCOMPARE(exam.content(), QString());
        QCOMPARE(exam.timeLeft(), QStringLiteral("01:00"));
        QVERIFY(exam.button("Command1")->isEnabled());
        QVERIFY(exam.button("cmdAttament")->isHidden());
        QCOMPARE(exam.button("cmdEnd")->text(), QStringLiteral("结束"));
        // The one running timer is the baseline for the later tests, which expect the count to
        // fall to 0 when time is up or the window is destroyed.
        QCOMPARE(folder.services().runningTimers(), 1);
        // Every box is named by its label.
        for (const char* box : {"lstTx", "lstTm", "txtDN"}) {
            bool named = false;
            // One label with this box as its buddy is enough, so the result is gathered over the
            // window's labels before it is checked.
            for (const QLabel* label : exam.window->findChildren<QLabel*>())
                named = named || label->buddy() == exam.child<QWidget>(box);
            // The box's name is passed as the message, since the loop would otherwise not show
            // which box failed.
            QVERIFY2(named, box);
        }
    }

    // The window opens centred on the screen, its frame included.
    void opensCentredOnTheScreen()
    {
        WindowTestFolder folder;
        ExamWindow exam(folder);
        QVERIFY(QTest::qWaitForWindowExposed(exam.window.get()));
        const QRect frame = exam.window->frameGeometry();
        // Makes sure the platform really adds a frame. If both sizes were equal, the check below
        // would pass even when the window was centred without its frame.
        QVERIFY(frame.size() != exam.window->size());
        const QRect screen = exam.window->screen()->availableGeometry();
        // Retried because a move may take effect only after events are processed. The screen and
        // the frame are halved separately: a screen 800 wide from 0 and a frame 205 wide give 400
        // - 102 = 298, while halving the difference would give 297.
        QTRY_COMPARE(exam.window->frameGeometry().topLeft(),
                     QPoint(screen.width() / 2 + screen.left() - frame.width() / 2,
                            screen.height() / 2 + screen.top() - frame.height() / 2));
    }

    void choosingAKindListsItsQuestions()
    {
        WindowTestFolder folder;
        ExamWindow exam(folder);
        // A question is shown first so that there is text and a selection for the change of kind
        // to clear.
        exam.chooseQuestion(0, 1);
        QCOMPARE(exam.content(),
                 QStringLiteral(" 题目为:  中国的首都是?\n A:  上海\n B:  广州\n C:  北京\n D:  深圳\n"));
        choose(exam.lstTx(), 2);
        // An entry is the question's number, three bars and its text.
        QCOMPARE(entries(exam.lstTm()),
                 (QStringList{QStringLiteral("1|||设计一个学生表"), QStringLiteral("2|||设计一个班级表")}));
        QCOMPARE(selected(exam.lstTm()), -1);
        QCOMPARE(exam.content(), QString());
    }

    // Seconds passed since the window opened and ticks of the timer → what
    // the student sees. The time is the clock's: a tick that comes late, or
    // none while the database keeps the window waiting, loses no time.
    void countdown_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("canSubmit");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("one second") << 1 << 1 << "00:59" << true << QStringList{};
        QTest::newRow("fifty-nine seconds") << 59 << 59 << "00:01" << true << QStringList{};
        QTest::newRow("sixty seconds: time up") << 60 << 60 << "00:00" << false << QStringList{TimeUp};
        QTest::newRow("long after: still once") << 90 << 90 << "00:00" << false << QStringList{TimeUp};
        // The row that tells the clock from the ticks: 60 - 10 leaves 00:50, while counting ticks
        // would show 00:59.
        QTest::newRow("ten seconds, one late tick") << 10 << 1 << "00:50" << true << QStringList{};
        // The first of the three ticks already finds the time over and ends the exam; the other
        // two must not bring a second message.
        QTest::newRow("ticks missed past the end") << 75 << 3 << "00:00" << false << QStringList{TimeUp};
    }

    void countdown()
    {
        QFETCH(int, seconds);
        QFETCH(int, ticks);
        WindowTestFolder folder;
        ExamWindow exam(folder);
        // Equal numbers mean an undisturbed countdown, passed second by second. Otherwise the
        // clock jumps first and the ticks follow, so that even the first tick sees the late time.
        if (ticks == seconds) {
            exam.passSeconds(seconds);
        } else {
            folder.services().setNow(OpenedAt.addSecs(seconds));
            folder.services().tickTimers(ticks);
        }
        QTEST(exam.timeLeft(), "shown");
        QTEST(exam.button("Command1")->isEnabled(), "canSubmit");
        QTEST(folder.services().messages(), "messages");
        if (exam.timeLeft() == QLatin1String("00:00")) {
            // Time up is a notice without a choice, and it stops the timer, which is why the
            // message cannot come again however long the window stays open.
            QCOMPARE(folder.services().prompts().first().flags, MsgBox::Information);
            QCOMPARE(folder.services().runningTimers(), 0);
        }
    }

    // A press of 提交 that comes after the time, before any tick said so (it
    // waited behind a busy database), stores nothing and ends the exam.
    void aSubmissionAfterTheTimeBeforeTheTick()
    {
        WindowTestFolder folder;
        ExamWindow exam(folder);
        exam.chooseQuestion(0, 0);
        // Moves the clock past the end without a tick, so at this point the window has not yet
        // noticed; the press itself has to compare the time.
        folder.services().setNow(OpenedAt.addSecs(61));
        exam.submit(QStringLiteral("B"));
        // The time is checked before the write: an answer stored first and refused afterwards
        // would be found here.
        QCOMPARE(ExamFixture::StoredAnswers(), QList<QStringList>{});
        QCOMPARE(folder.services().messages(), QStringList{TimeUp});
        QCOMPARE(exam.timeLeft(), QStringLiteral("00:00"));
        QVERIFY(!exam.button("Command1")->isEnabled());
        QCOMPARE(folder.services().runningTimers(), 0);
    }

    void afterTheTimeTheQuestionsCanStillBeRead()
    {
        WindowTestFolder folder;
        ExamWindow exam(folder);
        exam.passSeconds(60);
        exam.chooseQuestion(2, 0);
        QCOMPARE(exam.content(), QStringLiteral(" 题目为:  设计一个学生表\n"));
        // Time up disables submitting alone; the document belonging to the question can still be
        // opened.
        QVERIFY(exam.button("cmdAttament")->isVisible());
        exam.txtDN()->setText(QStringLiteral("迟到的答案"));
        // A real mouse click, which a disabled button ignores, so this covers the student who goes
        // on pressing after the end.
        QTest::mouseClick(exam.button("Command1"), Qt::LeftButton);
        QCOMPARE(ExamFixture::StoredAnswers(), QList<QStringList>{});
    }

    // Where the selection goes after "提交": (kind, question) before → after.
    void submitMovesOn_data()
    {
        // The kinds in the fixture's order hold 2, 1, 2, 1 and 1 questions, so the rows cover a
        // step within a kind, a step into the next kind and the end of the paper.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("question");
        QTest::addColumn<int>("nextKind");
        QTest::addColumn<int>("nextQuestion");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("next question of the kind")
            << 0 << 0 << 0 << 1 << " 题目为:  中国的首都是?\n A:  上海\n B:  广州\n C:  北京\n D:  深圳\n"
            << QStringList{"选择题", "1"};
        QTest::newRow("last of a kind: first of the next kind")
            << 0 << 1 << 1 << 0 << " 题目为:  __和__是直角三角形的两条边\n"
            << QStringList{"选择题", "2"};
        QTest::newRow("last of the last kind: stays") << 4 << 0 << 4 << 0 << " 题目为:  计算3*4\n"
                                                      << QStringList{"计算题", "1"};
    }

    void submitMovesOn()
    {
        QFETCH(int, kind);
        QFETCH(int, question);
        QFETCH(QStringList, stored);
        WindowTestFolder folder;
        ExamWindow exam(folder);
        exam.chooseQuestion(kind, question);
        exam.submit(QStringLiteral("我的答案"));
        QCOMPARE(ExamFixture::StoredAnswers(),
                 QList<QStringList>{row(stored.at(0), stored.at(1), QStringLiteral("我的答案"))});
        QTEST(selected(exam.lstTx()), "nextKind");
        QTEST(selected(exam.lstTm()), "nextQuestion");
        QTEST(exam.content(), "shown");
        // The last kind has a single question, so being in that kind is the same as being on the
        // paper's last question.
        const bool last = kind == ExamFixture::Kinds.size() - 1;
        // AllAnswered depends on the place in the paper and not on how much was answered: the last
        // row has submitted one question out of seven and still gets the message.
        QCOMPARE(folder.services().messages(), last ? QStringList{AllAnswered} : QStringList{});
        // The answer box keeps its text.
        QCOMPARE(exam.txtDN()->text(), QStringLiteral("我的答案"));
    }

    void lastQuestionSubmittedTwiceKeepsOneRow()
    {
        WindowTestFolder folder;
        ExamWindow exam(folder);
        exam.chooseQuestion(4, 0);
        exam.submit(QStringLiteral("12"));
        // The selection has nowhere to go after the last question, so the second submission meets
        // the same question and must replace 12 by 13 instead of adding a row.
        exam.submit(QStringLiteral("13"));
        QCOMPARE(folder.services().messages(), (QStringList{AllAnswered, AllAnswered}));
        QCOMPARE(folder.services().prompts().last().flags, MsgBox::Information);
        QCOMPARE(ExamFixture::StoredAnswers(), QList<QStringList>{row(QStringLiteral("计算题"), "1", "13")});
    }

    void theAnswerBoxIsNotClearedBetweenQuestions()
    {
        WindowTestFolder folder;
        ExamWindow exam(folder);
        exam.chooseQuestion(0, 0);
        exam.submit(QStringLiteral("B"));
        // The first submission moved on to question 2 with the text still in the box, so pressing
        // again without typing stores B there as well.
        press(exam.window.get(), "Command1");
        QCOMPARE(
            ExamFixture::StoredAnswers(),
            (QList<QStringList>{row(QStringLiteral("选择题"), "1", "B"), row(QStringLiteral("选择题"), "2", "B")}));
        // Choosing another question keeps the text too.
        choose(exam.lstTm(), 0);
        QCOMPARE(exam.txtDN()->text(), QStringLiteral("B"));
    }

    void attachmentButtonOnlyForADesignQuestionWithADocument()
    {
        WindowTestFolder folder;
        ExamWindow exam(folder);
        QPushButton* attachment = exam.button("cmdAttament");
        exam.chooseQuestion(2, 0);
        QVERIFY(attachment->isVisible());
        QCOMPARE(attachment->text(), QStringLiteral("题目对应附件"));
        press(exam.window.get(), "cmdAttament");
        // The question holds just the file name; the window puts the document folder in front of
        // it.
        QCOMPARE(folder.services().openedDocuments(), QStringList{DocFolder() + ExamFixture::DesignDocument});
        // Choosing another kind leaves the button until a question is shown.
        choose(exam.lstTx(), 0);
        // The button is decided when a question is shown, and choosing a kind shows none, so it
        // stays until the next choice in the question list.
        QVERIFY(attachment->isVisible());
        choose(exam.lstTm(), 0);
        QVERIFY(attachment->isHidden());
        exam.chooseQuestion(2, 1);
        // The second design question has no document, so the kind alone is not enough to show the
        // button.
        QVERIFY(attachment->isHidden());
    }

    // An answer the database would not give back as typed is refused: the
    // plain message, the focus in the answer box, nothing stored, the
    // question still selected.
    void anUnstorableAnswerIsRefused_data()
    {
        QTest::addColumn<QString>("answer");
        // A high surrogate must be followed by a low one in UTF-16. Here an ordinary character
        // follows, so the text has no valid UTF-8 form and could not come back as typed.
        QTest::newRow("lone high surrogate") << QStringLiteral("答") + QChar(0xDBFF) + QStringLiteral("案");
        QTest::newRow("U+FFFE") << QStringLiteral("答案") + QChar(0xFFFE);
    }

    void anUnstorableAnswerIsRefused()
    {
        QFETCH(QString, answer);
        WindowTestFolder folder;
        ExamWindow exam(folder);
        exam.chooseQuestion(0, 0);
        exam.txtDN()->setFocus(Qt::TabFocusReason);
        // The whole text goes in as one key event, because sending it with setText would not pass
        // through the box's input handling.
        QTest::sendKeyEvent(QTest::Click, exam.txtDN(), Qt::Key_unknown, answer, Qt::NoModifier);
        press(exam.window.get(), "Command1");
        QCOMPARE(folder.services().messages(), QStringList{UnstorableTextMessage()});
        QCOMPARE(folder.services().prompts().first().flags, MsgBox::OkOnly);
        // The press must leave the focus where the student can correct the text, not on the
        // button.
        QCOMPARE(exam.window->focusWidget(), exam.txtDN());
        QCOMPARE(ExamFixture::StoredAnswers(), QList<QStringList>{});
        // A submission that went through would have moved the selection on to 1.
        QCOMPARE(selected(exam.lstTm()), 0);
    }

    // A paper row whose kind names no question table (an old database's
    // 判断题): the kind is listed, its question shows its label alone, and
    // nothing is reported.
    void aKindThatNamesNoTableShowsNoText()
    {
        WindowTestFolder folder;
        // Opened for its setup, which adds the paper and signs the student in; its own lists are
        // not looked at.
        ExamWindow exam(folder);
        folder.exec(QStringLiteral("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型)"
                                   " VALUES (?, '判断题', 7, 2, '全部')"),
                    {ExamFixture::Paper});
        // A second window is built because the first was opened before the extra row existed.
        frmExamLog window(ExamFixture::Paper, SignIn().CurrentIdentity);
        window.show();
        auto* kinds = window.findChild<QListWidget*>(QStringLiteral("lstTx"));
        auto* questions = window.findChild<QListWidget*>(QStringLiteral("lstTm"));
        QCOMPARE(entries(kinds), ExamFixture::Kinds + QStringList{QStringLiteral("判断题")});
        // The added kind comes after the fixture's own, so its index equals their number.
        choose(kinds, ExamFixture::Kinds.size());
        QCOMPARE(entries(questions), QStringList{QStringLiteral("7|||")});
        choose(questions, 0);
        QCOMPARE(window.findChild<QPlainTextEdit*>(QStringLiteral("txtContent"))->toPlainText(),
                 QStringLiteral(" 题目为:  \n"));
        QVERIFY(folder.services().messages().isEmpty());
    }

    void submitWithoutAQuestionStoresNothing_data()
    {
        // -1 leaves both lists untouched; 1 chooses a kind but no question, which must be refused
        // in the same way.
        QTest::addColumn<int>("kind");
        QTest::newRow("no kind") << -1;
        QTest::newRow("a kind, no question") << 1;
    }

    void submitWithoutAQuestionStoresNothing()
    {
        QFETCH(int, kind);
        WindowTestFolder folder;
        ExamWindow exam(folder);
        if (kind >= 0)
            choose(exam.lstTx(), kind);
        exam.submit(QStringLiteral("答案"));
        QCOMPARE(folder.services().messages(), QStringList{QStringLiteral("请先选择题型和题目。")});
        QCOMPARE(folder.services().prompts().first().flags, MsgBox::OkOnly);
        QCOMPARE(ExamFixture::StoredAnswers(), QList<QStringList>{});
        QVERIFY(exam.window->isVisible());
    }

    // A write the database refuses: the student is told, the window, the
    // countdown, the question and the typed answer stay, and "提交" works
    // again once the database takes writes.
    void refusedSubmissionKeepsTheExamGoing_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("message");
        QTest::newRow("another copy holds the lock") << true << DatabaseBusyMessage;
        QTest::newRow("the database refuses the row") << false << QStringLiteral("磁盘已满");
    }

    void refusedSubmissionKeepsTheExamGoing()
    {
        QFETCH(bool, busy);
        WindowTestFolder folder;
        ExamWindow exam(folder);
        exam.chooseQuestion(3, 0);
        exam.passSeconds(10);
        {
            // Declared outside the if so that the lock lasts through the submission and the checks
            // below, and is released when the block ends.
            std::unique_ptr<WriteLockHolder> lock;
            if (busy) {
                lock = std::make_unique<WriteLockHolder>();
            } else {
                // The other way to fail: no lock is involved, but inserts into the answer table
                // are refused with this text, which must reach the student as it is.
                folder.refuseWrites(QStringLiteral("INSERT"), QStringLiteral("试卷Log"), QStringLiteral("磁盘已满"));
            }
            exam.submit(QStringLiteral("勾股"));
            QTEST(folder.services().lastMessage(), "message");
            QCOMPARE(folder.services().prompts().last().flags, MsgBox::OkOnly);
            QVERIFY(!folder.services().programEnded());
        }
        // The refusal does not end with the block as the lock does, so it is lifted by hand before
        // the second attempt.
        if (!busy)
            folder.allowWrites(QStringLiteral("试卷Log"));
        QCOMPARE(ExamFixture::StoredAnswers(), QList<QStringList>{});
        QVERIFY(exam.window->isVisible());
        QCOMPARE(selected(exam.lstTx()), 3);
        QCOMPARE(selected(exam.lstTm()), 0);
        QCOMPARE(exam.txtDN()->text(), QStringLiteral("勾股"));
        exam.passSeconds(1);
        // Ten seconds before the refusal and one after it leave 60 - 11 = 49, so the failed write
        // neither stopped nor restarted the countdown.
        QCOMPARE(exam.timeLeft(), QStringLiteral("00:49"));

        // Pressed without typing again: the answer kept in the box is what gets stored, and the
        // selection then moves on to the last kind.
        press(exam.window.get(), "Command1");
        QCOMPARE(ExamFixture::StoredAnswers(), QList<QStringList>{row(QStringLiteral("简答题"), "1", "勾股")});
        QCOMPARE(selected(exam.lstTx()), 4);
    }

    void endAsksFirst()
    {
        WindowTestFolder folder;
        ExamWindow exam(folder);
        // Queued before the click because the prompt is answered while the click is still being
        // handled.
        folder.services().queueAnswer(MsgBox::No);
        exam.button("cmdEnd")->click();
        QCOMPARE(folder.services().messages(), QStringList{QStringLiteral("您确认要强制退出考试吗?")});
        QCOMPARE(folder.services().prompts().first().flags, MsgBox::YesNo | MsgBox::Question);
        QVERIFY(exam.window->isVisible());
        exam.passSeconds(1);
        // Answering No must leave the timer running, so the next second is counted as usual.
        QCOMPARE(exam.timeLeft(), QStringLiteral("00:59"));

        folder.services().queueAnswer(MsgBox::Yes);
        exam.button("cmdEnd")->click();
        QVERIFY(folder.services().programEnded());
    }

    void closingLeavesTheAnswers()
    {
        WindowTestFolder folder;
        ExamWindow exam(folder);
        exam.chooseQuestion(0, 0);
        exam.submit(QStringLiteral("B"));
        exam.window->close();
        exam.window.reset();
        // Checked after the window is destroyed: a timer still registered would go on ticking for
        // a window that no longer exists.
        QCOMPARE(folder.services().runningTimers(), 0);
        QCOMPARE(ExamFixture::StoredAnswers().size(), 1);
    }

    void openingAgainResumes_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QDateTime>("pcClock");
        QTest::addColumn<QString>("shown");
        // 0 means that no length is set and the paper lasts the fixed minute: 60 - 30 = 30
        // seconds.
        QTest::newRow("the fixed minute") << 0 << OpenedAt << "00:30";
        // 90 minutes are 5400 seconds; less 30 that is 5370, or 1 hour, 29 minutes and 30 seconds.
        QTest::newRow("ninety minutes") << 90 << OpenedAt << "1:29:30";
        // The PC's clock, right or wrong, counts nothing between openings.
        QTest::newRow("a PC clock years behind") << 0 << QDateTime(QDate(1999, 1, 1), QTime(8, 0)) << "00:30";
        QTest::newRow("a PC clock a day ahead") << 90 << OpenedAt.addDays(1) << "1:29:30";
    }

    // Thirty seconds by the database's clock after the first opening, the
    // window shows what is left of the paper's time, never a fresh count.
    void openingAgainResumes()
    {
        QFETCH(int, minutes);
        QFETCH(QDateTime, pcClock);
        WindowTestFolder folder;
        if (minutes > 0)
            ExamLength::SetExamMinutes(CurrentDb(), ExamFixture::Paper, minutes);
        // Held by pointer so that the first window is closed and gone before the second one opens.
        auto exam = std::make_unique<ExamWindow>(folder);
        exam->window->close();
        exam.reset();
        // Moves the recorded start 30 seconds into the past instead of waiting. The scripted clock
        // cannot stand in for this, since the time between openings is taken from the database.
        ExamFixture::MoveStartBack(folder, ExamFixture::FirstStudent, 30);
        // Set before the second window is built, so a window that trusted this clock for the time
        // already used would show something else, such as a full day gone.
        folder.services().setNow(pcClock);
        frmExamLog again(ExamFixture::Paper, SignIn().CurrentIdentity);
        QTEST(again.findChild<QLabel*>(QStringLiteral("lblTime"))->text(), "shown");
        QVERIFY(again.findChild<QPushButton*>(QStringLiteral("Command1"))->isEnabled());
    }

    // A paper whose time ran out while the window was closed opens with
    // 提交 disabled and says so once.
    void openingAfterTheTimeEnds()
    {
        WindowTestFolder folder;
        auto exam = std::make_unique<ExamWindow>(folder);
        exam->window->close();
        exam.reset();
        // 61 seconds is just past the fixed minute, so nothing is left at the second opening.
        ExamFixture::MoveStartBack(folder, ExamFixture::FirstStudent, 61);
        frmExamLog again(ExamFixture::Paper, SignIn().CurrentIdentity);
        // Retried with events running, so the message may come after the window is built. The
        // whole list is compared, which also shows that it came once.
        QTRY_COMPARE(folder.services().messages(), QStringList{TimeUp});
        QCOMPARE(again.findChild<QLabel*>(QStringLiteral("lblTime"))->text(), QStringLiteral("00:00"));
        QVERIFY(!again.findChild<QPushButton*>(QStringLiteral("Command1"))->isEnabled());
    }

    void extraTimeAndRestart_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::addColumn<bool>("everyone");
        QTest::addColumn<QString>("shown");
        // 60 seconds less 30 used leave 30; five minutes add 300, giving 330 seconds or 05:30.
        QTest::newRow("five minutes for the student") << false << false << "05:30";
        QTest::newRow("five minutes for every student") << false << true << "05:30";
        // A restart gives back the 30 seconds used but keeps the granted minutes: 60 + 300 = 360
        // seconds, or 06:00.
        QTest::newRow("a restart") << true << false << "06:00";
    }

    // Extra minutes granted after thirty seconds, and a restart.
    void extraTimeAndRestart()
    {
        QFETCH(bool, restart);
        QFETCH(bool, everyone);
        WindowTestFolder folder;
        auto exam = std::make_unique<ExamWindow>(folder);
        exam.reset();
        ExamFixture::MoveStartBack(folder, ExamFixture::FirstStudent, 30);
        // No student means the whole paper. The optional's type is written out because the two
        // branches of the condition need a common type.
        ExamClock::GrantExtraMinutes(CurrentDb(), ExamFixture::Paper,
                                     everyone ? std::nullopt : std::optional<QString>(ExamFixture::FirstStudent), 5,
                                     QStringLiteral("王老师"), QStringLiteral("停电"));
        if (restart)
            ExamClock::AllowRestart(CurrentDb(), ExamFixture::Paper, ExamFixture::FirstStudent,
                                    QStringLiteral("王老师"), QStringLiteral("电脑坏了"));
        frmExamLog again(ExamFixture::Paper, SignIn().CurrentIdentity);
        QTEST(again.findChild<QLabel*>(QStringLiteral("lblTime"))->text(), "shown");
    }

    // What is typed is kept as the question's draft a second after the last
    // key; the window opened again shows it when the question is selected,
    // and it is no answer until submitted.
    void draftsComeBack()
    {
        WindowTestFolder folder;
        auto exam = std::make_unique<ExamWindow>(folder);
        exam->chooseQuestion(3, 0);
        QTest::keyClicks(exam->txtDN(), QStringLiteral("gougu"));
        // One second without a key is what triggers the save; the draft is not expected before
        // this.
        exam->passSeconds(1);
        QCOMPARE(ExamFixture::StoredDrafts(),
                 (QList<QStringList>{{QStringLiteral("简答题"), QStringLiteral("1"), QStringLiteral("gougu")}}));
        // Changing the question keeps what was typed for the one before.
        exam->chooseQuestion(0, 1);
        // This question has no draft, so the box still holds gougu from the one before, and the
        // added C makes its text gouguC.
        QTest::keyClicks(exam->txtDN(), QStringLiteral("C"));
        // Leaves the question with no second passed, so the second draft can only come from the
        // change of question.
        exam->chooseQuestion(0, 0);
        QCOMPARE(ExamFixture::StoredDrafts().size(), 2);
        QCOMPARE(ExamFixture::StoredAnswers(), QList<QStringList>{});
        exam.reset();

        // Exists, because the paper and the drafts under test are already in this folder's
        // database.
        ExamWindow again(folder, ExamWindow::Clock::Scripted, ExamWindow::Paper::Exists);
        again.chooseQuestion(3, 0);
        QCOMPARE(again.txtDN()->text(), QStringLiteral("gougu"));
        again.chooseQuestion(0, 1);
        QCOMPARE(again.txtDN()->text(), QStringLiteral("gouguC"));
        // A question without a draft keeps what the box holds.
        again.chooseQuestion(0, 0);
        // Had the missing draft been treated as an empty one, the box would be cleared here.
        QCOMPARE(again.txtDN()->text(), QStringLiteral("gouguC"));
        QCOMPARE(ExamFixture::StoredAnswers(), QList<QStringList>{});
    }

    // Closing the window keeps what was typed, even within the second.
    void closingKeepsTheDraft()
    {
        WindowTestFolder folder;
        ExamWindow exam(folder);
        exam.chooseQuestion(3, 0);
        QTest::keyClicks(exam.txtDN(), QStringLiteral("fenkai"));
        // No second is passed after typing, so the closing itself has to write the draft.
        exam.window->close();
        QCOMPARE(ExamFixture::StoredDrafts(),
                 (QList<QStringList>{{QStringLiteral("简答题"), QStringLiteral("1"), QStringLiteral("fenkai")}}));
    }

    // While another copy holds the write lock the typing waits in the local
    // file, and reaches the database at the next tick after the lock is gone.
    void aBusyDatabaseWhileTyping()
    {
        WindowTestFolder folder;
        ExamWindow exam(folder);
        exam.chooseQuestion(3, 0);
        const QString local = AnswerDrafts::LocalFileFor(ExamFixture::Paper, ExamFixture::FirstStudent);
        {
            // Lives to the end of the block; the save due after one second falls inside it and
            // cannot reach the database.
            WriteLockHolder lock;
            QTest::keyClicks(exam.txtDN(), QStringLiteral("gougu"));
            exam.passSeconds(1);
            QVERIFY(QFile::exists(local));
            // Typing must not be interrupted by a busy message, in contrast to a submission, which
            // reports it.
            QVERIFY(folder.services().messages().isEmpty());
        }
        // Read between the release of the lock and the next tick: letting the lock go does not
        // move the draft by itself.
        QCOMPARE(ExamFixture::StoredDrafts(), QList<QStringList>{});
        exam.passSeconds(1);
        QCOMPARE(ExamFixture::StoredDrafts(),
                 (QList<QStringList>{{QStringLiteral("简答题"), QStringLiteral("1"), QStringLiteral("gougu")}}));
        // The local file goes once the database has the draft, so an old copy cannot come back
        // later over a newer one.
        QVERIFY(!QFile::exists(local));
    }

    // A fill-in question of several blanks offers a box per blank, labelled
    // and visited by Tab in blank order, in place of the answer box; one of a
    // single blank keeps the answer box.
    void aBoxPerBlank_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QStringList>("standardBlanks");
        QTest::addColumn<int>("boxes");
        QTest::newRow("实际应填空数 2") << "2" << QStringList{"勾", "股"} << 2;
        QTest::newRow("实际应填空数 5") << "5" << QStringList{"a", "b", "c", "d", "e"} << 5;
        // Without a count the filled standard blanks decide: K1 to K3 are filled, so three boxes.
        QTest::newRow("no count: the filled standard blanks") << "" << QStringList{"a", "b", "c"} << 3;
        // The position of the last filled blank counts, not the number filled: a and c fill two,
        // but c is third, so three boxes keep each blank in its place.
        QTest::newRow("no count: up to the last standard blank filled") << "" << QStringList{"a", "", "c"} << 3;
        // 9 is more than the five standard blanks a question can hold, so it is passed over and
        // the two filled ones decide.
        QTest::newRow("a count of no use: the filled standard blanks") << "9" << QStringList{"a", "b"} << 2;
        // A usable count wins over the standard blanks: two are filled, but the count says one. 0
        // in the last column stands for the plain answer box.
        QTest::newRow("实际应填空数 1: the answer box") << "1" << QStringList{"勾", "股"} << 0;
        QTest::newRow("no count, one standard blank: the answer box") << "" << QStringList{"勾"} << 0;
    }

    void aBoxPerBlank()
    {
        QFETCH(QString, count);
        QFETCH(QStringList, standardBlanks);
        QFETCH(int, boxes);
        WindowTestFolder folder;
        ExamWindow exam(folder);
        // Changed after the window opened but before the question is chosen, so the number of
        // blanks must be read no earlier than that choice.
        setBlanks(folder, count, standardBlanks);
        exam.chooseQuestion(1, 0);
        QStringList captions;
        QStringList boxNames;
        for (int blank = 0; blank < boxes; ++blank) {
            captions << QStringLiteral("空%1").arg(blank + 1);
            boxNames << QStringLiteral("txtBlank_%1").arg(blank);
        }
        QCOMPARE(exam.blankCaptions(), captions);
        // As many empty texts as there are boxes, so both the number of boxes and their being
        // empty are checked.
        QCOMPARE(exam.blanksShown(), QStringList(boxes, QString()));
        QCOMPARE(exam.txtDN()->isVisible(), boxes == 0);
        // The boxes take the answer box's place in the order, between the question's text and the
        // submit button, and the hidden answer box must not be a stop.
        QCOMPARE(TabOrder(exam.window.get()),
                 QStringList({QStringLiteral("lstTx"), QStringLiteral("lstTm"), QStringLiteral("txtContent")})
                     + (boxes == 0 ? QStringList{QStringLiteral("txtDN")} : boxNames)
                     + QStringList({QStringLiteral("Command1"), QStringLiteral("cmdEnd")}));
    }

    // Blanks typed → the answer stored → the boxes when the window is opened
    // again (from the draft kept on 提交).
    void blanksAreStoredAsOneAnswer_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("shownAgain");
        QTest::newRow("both blanks") << QStringList{"勾", "股"} << "勾；股" << QStringList{"勾", "股"};
        // The separator is stored even when one side is empty; without it, the first blank alone
        // and the second alone could not be told apart.
        QTest::newRow("the first only") << QStringList{"勾", ""} << "勾；" << QStringList{"勾", ""};
        QTest::newRow("the second only") << QStringList{"", "股"} << "；股" << QStringList{"", "股"};
        // With nothing in any box the lone separator is not stored, so the answer counts as having
        // no text.
        QTest::newRow("none: no answer text") << QStringList{"", ""} << "NULL" << QStringList{"", ""};
        QTest::newRow("as typed, widths and spaces")
            << QStringList{"ＡＢ ", " x y"} << "ＡＢ ； x y" << QStringList{"ＡＢ ", " x y"};
        // The separator characters are dropped as they are typed, in both widths. Kept, 勾;股 in the
        // first box would be split into two blanks when read back.
        QTest::newRow("a separator typed in a blank is refused")
            << QStringList{"勾;股", "弦；"} << "勾股；弦" << QStringList{"勾股", "弦"};
    }

    void blanksAreStoredAsOneAnswer()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, stored);
        WindowTestFolder folder;
        auto exam = std::make_unique<ExamWindow>(folder);
        exam->chooseQuestion(1, 0);
        QCOMPARE(exam->blanksShown().size(), 2);
        for (int blank = 0; blank < typed.size(); ++blank)
            typeInto(exam->blank(blank), typed.at(blank));
        // Pressed directly, because submit() would write its text into the hidden answer box.
        press(exam->window.get(), "Command1");
        QCOMPARE(ExamFixture::StoredAnswers(), QList<QStringList>{row(QStringLiteral("填空题"), "1", stored)});
        // The fixture has one fill-in question, so the selection goes on to the next kind.
        QCOMPARE(selected(exam->lstTx()), 2);
        exam.reset();

        ExamWindow again(folder, ExamWindow::Clock::Scripted, ExamWindow::Paper::Exists);
        again.chooseQuestion(1, 0);
        QTEST(again.blanksShown(), "shownAgain");
    }

    // A draft comes back split into the boxes; a text without a separator
    // whole in the first box, one of more blanks than boxes with the rest in
    // the last box.
    void aDraftComesBackInTheBoxes_data()
    {
        QTest::addColumn<QString>("draft");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("blanks separated by ；") << "勾；股" << QStringList{"勾", "股"};
        QTest::newRow("blanks separated by ;") << "勾;股" << QStringList{"勾", "股"};
        // The carriage return and line feed together part two blanks once, with no empty blank
        // between them.
        QTest::newRow("one blank a line") << "勾\r\n股" << QStringList{"勾", "股"};
        QTest::newRow("no separator") << "勾股" << QStringList{"勾股", ""};
        // Three blanks for two boxes: the first takes 勾 and the last takes the other two, joined
        // again with the full-width separator, so nothing of the draft is lost.
        QTest::newRow("more blanks than boxes") << "勾;股;弦" << QStringList{"勾", "股；弦"};
    }

    void aDraftComesBackInTheBoxes()
    {
        QFETCH(QString, draft);
        WindowTestFolder folder;
        // Added by hand because the draft is to be in place before the window opens; the window
        // below is therefore told that the paper exists.
        ExamFixture::AddPaper(folder);
        AnswerDrafts(CurrentDb(), ExamFixture::Paper, ExamFixture::FirstStudent,
                     AnswerDrafts::LocalFileFor(ExamFixture::Paper, ExamFixture::FirstStudent))
            .keep({QStringLiteral("填空题"), QStringLiteral("1")}, draft);
        ExamWindow exam(folder, ExamWindow::Clock::Scripted, ExamWindow::Paper::Exists);
        // Text put in the answer box beforehand, to show further down that the boxes neither take
        // it over nor clear it.
        exam.txtDN()->setText(QStringLiteral("B"));
        exam.chooseQuestion(1, 0);
        QTEST(exam.blanksShown(), "shown");
        // Another question shows the answer box again with its text.
        exam.chooseQuestion(0, 1);
        QCOMPARE(exam.blanksShown(), QStringList{});
        QVERIFY(exam.txtDN()->isVisible());
        QCOMPARE(exam.txtDN()->text(), QStringLiteral("B"));
    }

    // Typing in the boxes is kept as the question's draft like the answer
    // box's, a second after the last key and when the question changes.
    void typingInTheBoxesIsKeptAsADraft()
    {
        WindowTestFolder folder;
        ExamWindow exam(folder);
        exam.chooseQuestion(1, 0);
        QCOMPARE(exam.blanksShown().size(), 2);
        // The second box is filled first, so the draft must start with a separator to hold the
        // place of the empty first blank.
        typeInto(exam.blank(1), QStringLiteral("股"));
        exam.passSeconds(1);
        QCOMPARE(ExamFixture::StoredDrafts(),
                 (QList<QStringList>{{QStringLiteral("填空题"), QStringLiteral("1"), QStringLiteral("；股")}}));
        typeInto(exam.blank(0), QStringLiteral("勾"));
        // Leaves before a second has passed, so the full draft is saved by the change of question;
        // it replaces the half-filled one.
        exam.chooseQuestion(0, 0);
        QCOMPARE(ExamFixture::StoredDrafts(),
                 (QList<QStringList>{{QStringLiteral("填空题"), QStringLiteral("1"), QStringLiteral("勾；股")}}));
        QCOMPARE(ExamFixture::StoredAnswers(), QList<QStringList>{});
    }

    // An answer submitted through the boxes is marked blank by blank.
    void blanksSubmittedAreMarkedAutomatically_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("mark");
        // The stray space and the full stop are ignored in marking. The question's 4 points are
        // shared by two blanks, 2 for each right one.
        QTest::newRow("both right, written loosely") << QStringList{" 勾", "股。"} << "4";
        QTest::newRow("one right") << QStringList{"勾", "弦"} << "2";
        // Both words occur in the standard answer, but each is compared with the standard blank in
        // its own place, so neither scores.
        QTest::newRow("the right ones swapped") << QStringList{"股", "勾"} << "0";
    }

    void blanksSubmittedAreMarkedAutomatically()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, mark);
        WindowTestFolder folder;
        ExamWindow exam(folder);
        exam.chooseQuestion(1, 0);
        QCOMPARE(exam.blanksShown().size(), 2);
        typeInto(exam.blank(0), typed.at(0));
        typeInto(exam.blank(1), typed.at(1));
        press(exam.window.get(), "Command1");
        // The result is 1 because one stored answer was there to be marked.
        QCOMPARE(AutoMarking::MarkPaper(CurrentDb(), ExamFixture::Paper, ExamFixture::FirstStudent,
                                        QStringLiteral("王老师")),
                 1);
        // The mark is in the fifth column, where row() expects NULL before marking. value() gives
        // an empty result instead of failing hard if no row was stored.
        QCOMPARE(ExamFixture::StoredAnswers().value(0).value(4), mark);
    }

    void countdownText_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing left") << 0 << "00:00";
        QTest::newRow("the fixed minute") << 60 << "01:00";
        // 59 * 60 + 59 = 3599, the longest time written without hours.
        QTest::newRow("just under an hour") << 3599 << "59:59";
        // From here an hours part is put in front without a leading zero, while minutes and
        // seconds keep two digits.
        QTest::newRow("an hour") << 3600 << "1:00:00";
        // 3600 + 30 * 60 + 5 = 5405.
        QTest::newRow("ninety minutes and five seconds") << 5405 << "1:30:05";
        QTest::newRow("ten hours") << 36000 << "10:00:00";
    }

    void countdownText()
    {
        QFETCH(int, seconds);
        // Called on the class, so this test needs neither a window nor a database.
        QTEST(frmExamLog::CountdownText(seconds), "shown");
    }

    // The countdown on the desktop's own timer and clock: one real second shows 59.
    void theRealTimerCountsDown()
    {
        WindowTestFolder folder;
        // Must come before the window is opened, so that the timer the window starts already runs
        // on the event loop.
        folder.services().useEventLoopTimers();
        ExamWindow exam(folder, ExamWindow::Clock::Real);
        QCOMPARE(exam.timeLeft(), QStringLiteral("01:00"));
        // Polls while events are processed. The limit of three seconds leaves room for a slow
        // start, yet the text has to be seen during the one second it is shown.
        QTRY_COMPARE_WITH_TIMEOUT(exam.timeLeft(), QStringLiteral("00:59"), 3000);
        QVERIFY(exam.button("Command1")->isEnabled());
    }
};

// Widgets need the full application object this creates. The moc file is included below because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_frmExamLog)
#include "tst_frmExamLog.moc"
