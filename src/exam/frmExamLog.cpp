#include "frmExamLog.h"

#include "core/AppServices.h"
#include "core/DbError.h"
#include "core/clsCurrentDb.h"
#include "domain/AnswerLog.h"
#include "domain/ExamClock.h"
#include "domain/ExamQuestions.h"
#include "domain/ExamRoom.h"
#include "domain/ExamRoomHeartbeat.h"
#include "domain/PaperVariantSettings.h"
#include "editors/StorableInput.h"
#include "modExam.h"
#include "ui/Guard.h"
#include "ui/modFrmConfig.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSysInfo>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int WindowWidthTwips = 9600;
constexpr int WindowHeightTwips = 7200;
constexpr int KindListWidthTwips = 1500;
// A draft is kept this long after the last key.
constexpr qint64 DraftDelayMs = 1000;
// The exam room hears from the window this often.
constexpr qint64 HeartbeatIntervalMs = 5000;
// A fill-in question has at most five blanks (K1 to K5).
constexpr int MostBlanks = 5;
const QString FillInKind = QStringLiteral("填空题");
// What separates the blanks in the stored answer; what automatic marking
// reads as one: a line break, ";" or "；".
const QString BlankSeparator = QStringLiteral("；");
const QRegularExpression BlankSeparators(QStringLiteral("\r?\n|[;；]"));

const QString ChooseQuestionFirst = QStringLiteral("请先选择题型和题目。");
}

frmExamLog::frmExamLog(const QString& paper, const QString& examNumber, QWidget* parent)
    : PaperQuestionWindow(QStringLiteral("frmExamLog"), QStringLiteral("考试窗体-"), paper, parent)
    , m_examNumber(examNumber)
{
    const ExamClock::Opening opening = ExamClock::OpenPaper(CurrentDb(), m_paper, m_examNumber);
    m_openedAt = AppServices::instance().now();
    m_totalSeconds = opening.secondsLeft();
    m_secondsLeft = m_totalSeconds;
    m_drafts = std::make_unique<AnswerDrafts>(CurrentDb(), m_paper, m_examNumber,
                                              AnswerDrafts::LocalFileFor(m_paper, m_examNumber));
    m_draftTexts = m_drafts->load();
    m_variant = PaperVariantSettings::VariantForStudent(CurrentDb(), m_paper, m_examNumber);
    buildControls();
    finishSetUp(WindowWidthTwips, WindowHeightTwips);
    ConnectGuarded(m_answerOrMark, &QLineEdit::textEdited, this, OnFailure::ReportAndCarryOn, [this] { noteTyping(); });
    for (QLineEdit* blank : std::as_const(m_blanks))
        ConnectGuarded(blank, &QLineEdit::textEdited, this, OnFailure::ReportAndCarryOn, [this] { noteTyping(); });
    // After PaperQuestionWindow's own handler: the typing so far belongs to
    // the question that was selected.
    ConnectGuarded(m_kindList, &QListWidget::itemSelectionChanged, this, OnFailure::ReportAndCarryOn, [this] {
        keepDraft();
        m_typingFor.reset();
        orderQuestionsOfVariant();
    });
    m_lastActivityAt = m_openedAt;
    m_heartbeat = std::make_unique<ExamRoomHeartbeat>(CurrentDb(), m_paper, m_examNumber);
    sendHeartbeat();
    // Every key and click in the window is activity; the focus going to
    // another program (not to a box of this one) is a leave.
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive && isVisible())
            ++m_unsentLeaves;
    });
    m_countdownTimer = AppServices::instance().startRepeatingTimer(1000, [this] { tick(); });
    if (m_secondsLeft == 0 || m_ended) {
        // Nothing left from an earlier opening: say so once the window shows.
        RunGuardedLater(this, OnFailure::ReportAndCarryOn, [this] { updateCountdown(); });
    }
}

frmExamLog::~frmExamLog() = default;

QString frmExamLog::CountdownText(int seconds)
{
    const int hours = seconds / 3600;
    const QString minutesAndSeconds = QStringLiteral("%1:%2")
                                          .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                          .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return hours > 0 ? QString::number(hours) + QLatin1Char(':') + minutesAndSeconds : minutesAndSeconds;
}

void frmExamLog::buildControls()
{
    createQuestionControls(KindListWidthTwips);
    createAnswerControls();
    m_secondsShown = new QLabel(CountdownText(m_secondsLeft), this);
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
    // The boxes of the blanks take the answer box's place when shown.
    m_blanksArea = new QWidget(this);
    auto* blanksRow = new QHBoxLayout(m_blanksArea);
    blanksRow->setContentsMargins(0, 0, 0, 0);
    QWidget* before = m_answerOrMark;
    for (int blank = 0; blank < MostBlanks; ++blank) {
        auto* box = new QLineEdit(m_blanksArea);
        box->setObjectName(QStringLiteral("txtBlank_%1").arg(blank));
        // A separator typed in a blank would split it in the stored answer.
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^;；\\r\\n]*")), box));
        auto* caption = new QLabel(QStringLiteral("空%1").arg(blank + 1), m_blanksArea);
        caption->setObjectName(QStringLiteral("lblBlank_%1").arg(blank));
        caption->setBuddy(box);
        blanksRow->addWidget(caption);
        blanksRow->addWidget(box, 1);
        setTabOrder(before, box);
        before = box;
        m_blankCaptions << caption;
        m_blanks << box;
    }
    setTabOrder(before, m_submit);
    m_blanksArea->hide();
    QHBoxLayout* answer = answerRow(QStringLiteral("提交答案"));
    answer->addWidget(m_blanksArea, 1);
    questions->addLayout(answer);
    questions->addLayout(buttonRow());

    // The kinds run down the left side.
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(kindsColumn());
    layout->addLayout(questions, 1);
}

void frmExamLog::LoadMYExamCategory(const QString& paper, const QString& kind, const QString& entry,
                                    QPlainTextEdit* box)
{
    keepDraft();
    const QuestionView view = showQuestion(paper, kind, entry, box, m_variant);
    m_optionOrder = view.optionOrder;
    showAnswerBoxes(kind == FillInKind ? view.blankCount : 0);
    const AnswerDrafts::Question question{kind, QuestionEntryId(entry)};
    m_typingFor = question;
    const auto draft = m_draftTexts.constFind(question);
    if (draft != m_draftTexts.cend())
        showAnswerText(PaperVariant::ShownAnswer(draft.value(), m_optionOrder));
}

void frmExamLog::orderQuestionsOfVariant()
{
    const int kind = SelectedRow(m_kindList);
    if (kind < 0 || m_variant.isOriginal())
        return;
    QStringList stored;
    for (int row = 0; row < m_questionList->count(); ++row)
        stored << m_questionList->item(row)->text();
    m_questionList->clear();
    for (const int place : m_variant.questionOrder(m_kindList->item(kind)->text(), int(stored.size())))
        m_questionList->addItem(stored.at(place));
}

void frmExamLog::showAnswerBoxes(int blankCount)
{
    // The blanks of a question start empty; the answer box keeps its text.
    for (QLineEdit* blank : std::as_const(m_blanks))
        blank->clear();
    m_blanksShown = blankCount >= 2 ? std::min(blankCount, MostBlanks) : 0;
    for (int blank = 0; blank < MostBlanks; ++blank) {
        m_blanks.at(blank)->setVisible(blank < m_blanksShown);
        m_blankCaptions.at(blank)->setVisible(blank < m_blanksShown);
    }
    m_blanksArea->setVisible(answersInBlanks());
    m_answerOrMark->setVisible(!answersInBlanks());
}

bool frmExamLog::answersInBlanks() const
{
    return m_blanksShown > 0;
}

QString frmExamLog::answerText() const
{
    if (!answersInBlanks())
        return m_answerOrMark->text();
    QStringList blanks;
    bool anyTyped = false;
    for (int blank = 0; blank < m_blanksShown; ++blank) {
        blanks << m_blanks.at(blank)->text();
        anyTyped = anyTyped || !blanks.last().isEmpty();
    }
    return anyTyped ? blanks.join(BlankSeparator) : QString();
}

QString frmExamLog::storedAnswerText() const
{
    return PaperVariant::StoredAnswer(answerText(), m_optionOrder);
}

void frmExamLog::showAnswerText(const QString& text)
{
    if (!answersInBlanks()) {
        m_answerOrMark->setText(text);
        return;
    }
    // A text of more blanks than boxes keeps the rest in the last box, so
    // that it is stored again as it was.
    const QStringList parts = text.split(BlankSeparators);
    for (int blank = 0; blank < m_blanksShown; ++blank) {
        const bool last = blank == m_blanksShown - 1;
        m_blanks.at(blank)->setText(last ? parts.mid(blank).join(BlankSeparator) : parts.value(blank));
    }
}

bool frmExamLog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this)
            m_lastActivityAt = AppServices::instance().now();
    }
    return PaperQuestionWindow::eventFilter(watched, event);
}

void frmExamLog::sendHeartbeat()
{
    const QDateTime now = AppServices::instance().now();
    m_lastHeartbeatAt = now;
    ExamRoom::RoomState room;
    try {
        room = m_heartbeat->write({QSysInfo::machineHostName(), m_lastActivityAt.msecsTo(now), m_unsentLeaves});
    } catch (const DbError&) {
        // A database that is busy or away misses a heartbeat, which the
        // console shows as a student without activity; the leaves are
        // sent with the next one.
        return;
    }
    m_unsentLeaves = 0;
    if (!m_extraMinutes) {
        // The opening counted the extra minutes granted until then.
        m_extraMinutes = room.extraMinutes;
        if (room.fullScreen) {
            // A change of the window's flags hides a window shown already.
            const bool shown = isVisible();
            setWindowFlag(Qt::WindowStaysOnTopHint);
            setWindowState(windowState() | Qt::WindowFullScreen);
            if (shown)
                show();
        }
    } else if (room.extraMinutes != *m_extraMinutes) {
        m_totalSeconds = std::max(m_totalSeconds + (room.extraMinutes - *m_extraMinutes) * 60, 0);
        m_extraMinutes = room.extraMinutes;
    }
    m_ended = m_ended || room.ended;
}

void frmExamLog::noteTyping()
{
    if (m_typingFor)
        m_lastKeyAt = AppServices::instance().now();
}

void frmExamLog::keepDraft()
{
    if (!m_lastKeyAt || !m_typingFor)
        return;
    m_lastKeyAt.reset();
    const QString text = storedAnswerText();
    m_draftTexts.insert(*m_typingFor, text);
    m_drafts->keep(*m_typingFor, text);
}

void frmExamLog::tick()
{
    if (m_lastKeyAt && m_lastKeyAt->msecsTo(AppServices::instance().now()) >= DraftDelayMs)
        keepDraft();
    else if (m_drafts->hasWaiting())
        m_drafts->sendWaiting();
    if (!m_lastHeartbeatAt || m_lastHeartbeatAt->msecsTo(AppServices::instance().now()) >= HeartbeatIntervalMs)
        sendHeartbeat();
    updateCountdown();
}

bool frmExamLog::updateCountdown()
{
    if (m_timeUp)
        return false;
    // The ticks only say when to look at the clock: a tick that comes late,
    // or not at all while the database kept the window waiting, loses no
    // time. To the nearest second, as a tick may come a little early too.
    const qint64 elapsed = qRound64(double(m_openedAt.msecsTo(AppServices::instance().now())) / 1000.0);
    // An exam the invigilator ended is over as if its time were up.
    m_secondsLeft = m_ended ? 0 : int(std::clamp<qint64>(m_totalSeconds - elapsed, 0, m_totalSeconds));
    m_secondsShown->setText(CountdownText(m_secondsLeft));
    if (m_secondsLeft > 0)
        return true;
    // Stopped before the message, so no tick comes while it is open; the
    // typing of the last moments is kept first.
    m_timeUp = true;
    m_countdownTimer.reset();
    m_submit->setEnabled(false);
    keepDraft();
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
    if (answersInBlanks()) {
        for (int blank = 0; blank < m_blanksShown; ++blank) {
            if (!CheckStorableInput(m_blanks.at(blank), m_blanks.at(blank)->text()))
                return;
        }
    } else if (!CheckStorableInput(m_answerOrMark, m_answerOrMark->text())) {
        return;
    }
    // The draft first, so that it holds what is submitted.
    keepDraft();
    // A refused write leaves the window as it was: the selection, the typed
    // answer and the countdown stay, and "提交" can be pressed again.
    SubmitAnswer(CurrentDb(),
                 {m_paper, m_examNumber, m_kindList->item(kind)->text(),
                  QuestionEntryId(m_questionList->item(question)->text())},
                 storedAnswerText());
    sendHeartbeat();
    if (!SelectNextQuestion(m_kindList, m_questionList))
        AppMsgBox(QStringLiteral("试卷已经答完"), MsgBox::Information);
}

void frmExamLog::finish()
{
    if (AppMsgBox(QStringLiteral("您确认要强制退出考试吗?"), MsgBox::YesNo | MsgBox::Question) != MsgBox::No) {
        RunGuarded(OnFailure::ReportAndCarryOn, [this] { keepDraft(); });
        EndProgram(0);
    }
}

void frmExamLog::closeEvent(QCloseEvent* event)
{
    RunGuarded(OnFailure::ReportAndCarryOn, [this] { keepDraft(); });
    PaperQuestionWindow::closeEvent(event);
}
