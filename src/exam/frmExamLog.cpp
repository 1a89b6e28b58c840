#include "frmExamLog.h"

#include "core/AppServices.h"
#include "core/clsCurrentDb.h"
#include "domain/AnswerLog.h"
#include "domain/ExamQuestions.h"
#include "editors/StorableInput.h"
#include "modExam.h"
#include "ui/modFrmConfig.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int WindowWidthTwips = 9600;
constexpr int WindowHeightTwips = 7200;
constexpr int KindListWidthTwips = 1500;

const QString ChooseQuestionFirst = QStringLiteral("请先选择题型和题目。");
}

frmExamLog::frmExamLog(const QString& paper, const QString& examNumber, QWidget* parent)
    : PaperQuestionWindow(QStringLiteral("frmExamLog"), QStringLiteral("考试窗体-"), paper, parent)
    , m_examNumber(examNumber)
{
    buildControls();
    finishSetUp(WindowWidthTwips, WindowHeightTwips);
    m_openedAt = AppServices::instance().now();
    m_countdownTimer = AppServices::instance().startRepeatingTimer(1000, [this] { updateCountdown(); });
}

frmExamLog::~frmExamLog() = default;

void frmExamLog::buildControls()
{
    createQuestionControls(KindListWidthTwips);
    createAnswerControls();
    m_secondsShown = new QLabel(QString::number(m_secondsLeft), this);
    m_secondsShown->setObjectName(QStringLiteral("lblTime"));
    auto* countdownCaption = new QLabel(QStringLiteral("考试倒计时"), this);
    countdownCaption->setObjectName(QStringLiteral("Label4"));

    // Attachment and countdown at the top right, above the questions.
    QHBoxLayout* top = questionsHeader();
    top->addWidget(countdownCaption);
    top->addWidget(m_secondsShown);

    auto* questions = new QVBoxLayout;
    questions->addLayout(top);
    questions->addWidget(m_questionList, 2);
    questions->addWidget(m_questionText, 3);
    questions->addLayout(answerRow(QStringLiteral("提交答案")));
    questions->addLayout(buttonRow());

    // The kinds run down the left side.
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(kindsColumn());
    layout->addLayout(questions, 1);
}

void frmExamLog::LoadMYExamCategory(const QString& paper, const QString& kind, const QString& entry,
                                    QPlainTextEdit* box)
{
    showQuestion(paper, kind, entry, box);
}

bool frmExamLog::updateCountdown()
{
    if (m_secondsLeft <= 0)
        return false;
    // The ticks only say when to look at the clock: a tick that comes late,
    // or not at all while the database kept the window waiting, loses no
    // time. To the nearest second, as a tick may come a little early too.
    const qint64 elapsed = qRound64(double(m_openedAt.msecsTo(AppServices::instance().now())) / 1000.0);
    m_secondsLeft = static_cast<qint16>(std::clamp<qint64>(ExamSeconds - elapsed, 0, ExamSeconds));
    m_secondsShown->setText(QString::number(m_secondsLeft));
    if (m_secondsLeft > 0)
        return true;
    // Stopped before the message, so no tick comes while it is open.
    m_countdownTimer.reset();
    m_submit->setEnabled(false);
    AppMsgBox(QStringLiteral("考试时间到,您只可以查看"), MsgBox::Information);
    return false;
}

void frmExamLog::submit()
{
    // A press that waited behind a busy database may come after the time.
    if (!updateCountdown())
        return;
    const int kind = SelectedRow(m_kindList);
    const int question = SelectedRow(m_questionList);
    if (kind < 0 || question < 0) {
        PlainMsgBox(ChooseQuestionFirst);
        return;
    }
    if (!CheckStorableInput(m_answerOrMark, m_answerOrMark->text()))
        return;
    // A refused write leaves the window as it was: the selection, the typed
    // answer and the countdown stay, and "提交" can be pressed again.
    SubmitAnswer(CurrentDb(),
                 {m_paper, m_examNumber, m_kindList->item(kind)->text(),
                  QuestionEntryId(m_questionList->item(question)->text())},
                 m_answerOrMark->text());
    if (!SelectNextQuestion(m_kindList, m_questionList))
        AppMsgBox(QStringLiteral("试卷已经答完"), MsgBox::Information);
}

void frmExamLog::finish()
{
    if (AppMsgBox(QStringLiteral("您确认要强制退出考试吗?"), MsgBox::YesNo | MsgBox::Question) != MsgBox::No)
        EndProgram(0);
}
