/*
 * Shows one student's answer to one question of a paper beside the standard answer, and stores
 * marks for it, typed by hand or given by automatic marking. The student, the kind and the
 * question are read afresh from the three lists at each step, so the selection in those lists is
 * the state the methods share. Loading a question fills the question text and the standard answer,
 * then the student's answer with its marking history; a change of student refreshes just the last
 * two. Submitting checks the selection and the mark, stores it, moves on to the next question and
 * then shows the sum.
 */
#include "frmStudentLog.h"

#include "core/AppServices.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "domain/AnswerLog.h"
#include "domain/AutoMarking.h"
#include "domain/ExamQuestions.h"
#include "domain/MarkAudit.h"
#include "modExam.h"
#include "ui/Guard.h"
#include "ui/Twips.h"
#include "ui/modFrmConfig.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int WindowWidthTwips = 10800;
constexpr int WindowHeightTwips = 8400;
// Used for the students list and the kinds list alike, so the two left columns match.
constexpr int NarrowListWidthTwips = 1800;

const QString SumCaption = QStringLiteral("成绩为");

// Null and empty text both read as 无, while a mark of 0 stays visible as 0.
QString markOrNone(const QVariant& mark)
{
    return mark.isNull() || mark.toString().isEmpty() ? QStringLiteral("无") : mark.toString();
}

QPlainTextEdit* textBox(const QString& name, const QString& accessibleName, QWidget* parent)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setReadOnly(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return box;
}

// The selected entry's text, empty when nothing is selected.
QString selectedText(const QListWidget* list)
{
    const int row = SelectedRow(list);
    return row < 0 ? QString() : list->item(row)->text();
}

}

frmStudentLog::frmStudentLog(const QString& paper, QWidget* parent)
    : PaperQuestionWindow(QStringLiteral("frmStudentLog"), QStringLiteral("学生成绩查询窗体-"), paper, parent)
{
    // The controls must exist before finishSetUp(), which fills the kinds list and connects the
    // shared handlers.
    buildControls();
    finishSetUp(WindowWidthTwips, WindowHeightTwips);
    // Filled before its selection handler is connected, so filling it does not trigger
    // showSelectedStudentAnswer().
    FillStudentList(m_paper, m_studentList);
    ConnectGuarded(m_studentList, &QListWidget::itemSelectionChanged, this, OnFailure::ReportAndCarryOn,
                   [this] { showSelectedStudentAnswer(); });
    ConnectGuarded(m_autoMark, &QPushButton::clicked, this, OnFailure::ReportAndCarryOn, [this](bool) {
        const QString student = selectedText(m_studentList);
        // An empty student is what 全部自动评分 passes to mark the whole paper, so a missing selection
        // has to stop here.
        if (student.isEmpty())
            PlainMsgBox(QStringLiteral("请先选择学生。"));
        else
            markAutomatically(student);
    });
    ConnectGuarded(m_autoMarkAll, &QPushButton::clicked, this, OnFailure::ReportAndCarryOn,
                   [this](bool) { markAutomatically(QString()); });
}

void frmStudentLog::buildControls()
{
    // Tab goes from the students through the question and both answers to the mark.
    m_studentList = new QListWidget(this);
    m_studentList->setObjectName(QStringLiteral("lstStudent"));
    m_studentList->setFixedWidth(px(NarrowListWidthTwips));
    // m_questionText is null until this call, and m_answerOrMark until createAnswerControls().
    // Qt's default Tab order follows creation, so moving these calls also changes where Tab goes.
    createQuestionControls(NarrowListWidthTwips);
    m_questionText->setAccessibleName(QStringLiteral("题目"));
    m_standardAnswer = textBox(QStringLiteral("txtV"), QStringLiteral("标准答案"), this);
    m_studentAnswer = textBox(QStringLiteral("txtHd"), QStringLiteral("学生答案"), this);
    m_markSum = new QLabel(SumCaption, this);
    m_markSum->setObjectName(QStringLiteral("Label3"));
    createAnswerControls();
    // A press of 提交 with the box untouched submits a mark of 0.
    m_answerOrMark->setText(QStringLiteral("0"));
    m_autoMark = new QPushButton(QStringLiteral("自动评分"), this);
    m_autoMark->setObjectName(QStringLiteral("cmdAutoMark"));
    m_autoMarkAll = new QPushButton(QStringLiteral("全部自动评分"), this);
    m_autoMarkAll->setObjectName(QStringLiteral("cmdAutoMarkAll"));
    m_markHistory = textBox(QStringLiteral("txtHistory"), QStringLiteral("评分记录"), this);

    // Students, then kinds, down the left side.
    auto* students = new QVBoxLayout;
    students->addWidget(captionFor(m_studentList, QStringLiteral("学生")));
    students->addWidget(m_studentList, 1);

    auto* question = new QVBoxLayout;
    question->addLayout(questionsHeader());
    question->addWidget(m_questionList, 2);
    question->addWidget(m_questionText, 2);
    question->addWidget(m_standardAnswer, 2);
    question->addWidget(m_markSum);
    question->addWidget(m_studentAnswer, 2);
    question->addWidget(captionFor(m_markHistory, QStringLiteral("评分记录")));
    question->addWidget(m_markHistory, 1);
    question->addLayout(answerRow(QStringLiteral("得分")));
    auto* automatic = new QHBoxLayout;
    automatic->addWidget(m_autoMark);
    automatic->addWidget(m_autoMarkAll);
    automatic->addStretch();
    question->addLayout(automatic);
    question->addLayout(buttonRow());

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(students);
    layout->addLayout(kindsColumn());
    layout->addLayout(question, 1);
}

void frmStudentLog::LoadMYExamCategory(const QString& paper, const QString& kind, const QString& entry,
                                       QPlainTextEdit* box)
{
    // Emptied first, so that if composing the question fails, the previous question's answers do
    // not stay beside it.
    m_standardAnswer->clear();
    m_studentAnswer->clear();
    // No variant is passed: the examination window stores option letters as the paper's own,
    // whatever order the student saw, so they compare directly with the standard answer.
    const QuestionView view = showQuestion(paper, kind, entry, box);
    m_standardAnswer->setPlainText(view.standardAnswer);
    showStudentAnswer(kind, entry);
}

void frmStudentLog::showStudentAnswer(const QString& kind, const QString& entry)
{
    const QString student = selectedText(m_studentList);
    // Without a student the history is emptied too, so neither box keeps what belonged to an
    // earlier selection.
    if (student.isEmpty()) {
        m_studentAnswer->clear();
        m_markHistory->clear();
        return;
    }
    // A fill-in answer of several blanks reads one blank a line.
    m_studentAnswer->setPlainText(
        AutoMarking::ReadableAnswer(kind, StoredAnswer(CurrentDb(), {m_paper, student, kind, QuestionEntryId(entry)})));
    showMarkHistory(kind, entry);
}

void frmStudentLog::showMarkHistory(const QString& kind, const QString& entry)
{
    QStringList lines;
    for (const MarkAudit::Entry& mark :
         MarkAudit::History(CurrentDb(), {m_paper, selectedText(m_studentList), kind, QuestionEntryId(entry)})) {
        // The five texts go into one arg() call, which replaces all places in a single pass; a
        // "%1" inside a person's name is therefore left alone. A first mark of 5 ends in "无 → 5".
        lines << QStringLiteral("%1 %2 %3:%4 → %5")
                     .arg(mark.time.left(19), mark.person, mark.how, markOrNone(mark.oldMark),
                          markOrNone(mark.newMark));
    }
    m_markHistory->setPlainText(lines.join(QLatin1Char('\n')));
}

void frmStudentLog::markAutomatically(const QString& student)
{
    const int marked = AutoMarking::MarkPaper(CurrentDb(), m_paper, student, MarkAudit::SignedInPerson());
    AppMsgBox(QStringLiteral("自动评分完毕,共评了%1道题。").arg(marked), MsgBox::Information);
    // The answer on screen shows its new mark and history.
    showSelectedStudentAnswer();
    // The sum needs both a student and a kind; marking the whole paper with either unselected
    // leaves the label as it was.
    if (!selectedText(m_studentList).isEmpty() && !selectedText(m_kindList).isEmpty())
        showMarkSum();
}

// Runs after a change of student and after automatic marking. The question text is not loaded
// again, since neither affects it.
void frmStudentLog::showSelectedStudentAnswer()
{
    // The answer on screen is always the one the mark will go to.
    const QString kind = selectedText(m_kindList);
    const QString entry = selectedText(m_questionList);
    if (!kind.isEmpty() && !entry.isEmpty())
        showStudentAnswer(kind, entry);
}

void frmStudentLog::submit()
{
    const QString student = selectedText(m_studentList);
    const QString kind = selectedText(m_kindList);
    const QString entry = selectedText(m_questionList);
    if (student.isEmpty() || kind.isEmpty() || entry.isEmpty()) {
        PlainMsgBox(QStringLiteral("请先选择学生、题型和题目。"));
        return;
    }
    // Built before SelectNextQuestion() moves the selection, so the check and the mark both use
    // the question that was on screen.
    const AnswerKey key{m_paper, student, kind, QuestionEntryId(entry)};
    const QString mark = m_answerOrMark->text();
    const std::optional<double> marks = QuestionMarks(CurrentDb(), m_paper, kind, key.questionId);
    if (!marks) {
        PlainMsgBox(QStringLiteral("试卷中已没有这道题,无法评分。"));
        return;
    }
    // For a question worth 5 the message names the range 0到5; the typed text stays in the box for
    // correction.
    if (!IsMarkWithin(mark, *marks)) {
        PlainMsgBox(QStringLiteral("得分必须是0到%1之间的数字。").arg(*marks));
        m_answerOrMark->setFocus();
        return;
    }
    // False means there is no answer to mark; returning here keeps the selection where it is.
    if (!StoreMark(CurrentDb(), key, mark, MarkAudit::SignedInPerson())) {
        PlainMsgBox(QStringLiteral("该学生没有回答这道题,无法评分。"));
        return;
    }
    // Unlike the examination window, the sum is shown after the last question too.
    if (!SelectNextQuestion(m_kindList, m_questionList))
        AppMsgBox(QStringLiteral("评分完毕"), MsgBox::Information);
    showMarkSum();
}

void frmStudentLog::showMarkSum()
{
    // The marks of the kind selected now: after the last question of a kind
    // that is the next kind.
    const QVariant sum = MarkSum(CurrentDb(), m_paper, selectedText(m_studentList), selectedText(m_kindList));
    // A null sum leaves nothing after the colon, so it differs from a sum of 0; 12.5 shows as
    // "成绩为:12.5".
    m_markSum->setText(SumCaption + QLatin1Char(':') + (sum.isNull() ? QString() : QString::number(sum.toDouble())));
}

void frmStudentLog::finish()
{
    // Every reply but No ends the program, and a mark typed but not submitted is not stored.
    if (AppMsgBox(QStringLiteral("您确认要退出吗?"), MsgBox::YesNo | MsgBox::Question) != MsgBox::No)
        EndProgram(0);
}
