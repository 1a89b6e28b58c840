#include "frmExamLog.h"

#include "core/AppServices.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "modAnswerLog.h"
#include "modExam.h"
#include "ui/Guard.h"
#include "ui/Twips.h"
#include "ui/modFrmConfig.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int WindowWidthTwips = 9600;
constexpr int WindowHeightTwips = 7200;
constexpr int KindListWidthTwips = 1500;

const QString ChooseQuestionFirst = QStringLiteral("请先选择题型和题目。");

QLabel* captionFor(QWidget* box, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(box);
    return label;
}

}

frmExamLog::frmExamLog(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmExamLog"));
    m_paper = SignIn().SelectedPaper;
    setWindowTitle(QStringLiteral("考试窗体-") + m_paper);
    buildControls();
    resize(pxSize(WindowWidthTwips, WindowHeightTwips));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    FillQuestionTypeList(m_paper, m_lstTx);

    ConnectGuarded(m_lstTx, &QListWidget::itemSelectionChanged, this, OnFailure::ReportAndCarryOn,
                   [this] { lstTx_Click(); });
    ConnectGuarded(m_lstTm, &QListWidget::itemSelectionChanged, this, OnFailure::ReportAndCarryOn,
                   [this] { lstTm_Click(); });
    ConnectGuarded(m_Command1, &QPushButton::clicked, this, OnFailure::ReportAndCarryOn,
                   [this](bool) { Command1_Click(); });
    ConnectGuarded(m_cmdAttament, &QPushButton::clicked, this, OnFailure::ReportAndCarryOn,
                   [this](bool) { cmdAttament_Click(); });
    ConnectGuarded(m_cmdEnd, &QPushButton::clicked, this, OnFailure::ReportAndCarryOn,
                   [this](bool) { cmdEnd_Click(); });

    m_Timer1 = AppServices::instance().startRepeatingTimer(1000, [this] { Timer1_Timer(); });
}

frmExamLog::~frmExamLog() = default;

void frmExamLog::buildControls()
{
    m_lstTx = new QListWidget(this);
    m_lstTx->setObjectName(QStringLiteral("lstTx"));
    m_lstTx->setFixedWidth(px(KindListWidthTwips));
    m_lstTm = new QListWidget(this);
    m_lstTm->setObjectName(QStringLiteral("lstTm"));
    m_txtContent = new QPlainTextEdit(this);
    m_txtContent->setObjectName(QStringLiteral("txtContent"));
    m_txtContent->setReadOnly(true);
    m_txtContent->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtDN = new QLineEdit(this);
    m_txtDN->setObjectName(QStringLiteral("txtDN"));
    m_Command1 = new QPushButton(QStringLiteral("提交"), this);
    m_Command1->setObjectName(QStringLiteral("Command1"));
    m_cmdEnd = new QPushButton(QStringLiteral("结束"), this);
    m_cmdEnd->setObjectName(QStringLiteral("cmdEnd"));
    m_cmdAttament = new QPushButton(QStringLiteral("题目对应附件"), this);
    m_cmdAttament->setObjectName(QStringLiteral("cmdAttament"));
    m_cmdAttament->hide();
    m_lblTime = new QLabel(QString::number(m_secondsLeft), this);
    m_lblTime->setObjectName(QStringLiteral("lblTime"));
    auto* lblTimeCaption = new QLabel(QStringLiteral("考试倒计时"), this);
    lblTimeCaption->setObjectName(QStringLiteral("Label4"));

    // The kinds run down the left side.
    auto* kinds = new QVBoxLayout;
    kinds->addWidget(captionFor(m_lstTx, QStringLiteral("题型"), this));
    kinds->addWidget(m_lstTx, 1);

    // Attachment and countdown at the top right, above the questions.
    auto* top = new QHBoxLayout;
    top->addWidget(captionFor(m_lstTm, QStringLiteral("题目"), this));
    top->addStretch();
    top->addWidget(m_cmdAttament);
    top->addWidget(lblTimeCaption);
    top->addWidget(m_lblTime);

    auto* answer = new QHBoxLayout;
    answer->addWidget(captionFor(m_txtDN, QStringLiteral("提交答案"), this));
    answer->addWidget(m_txtDN, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_Command1);
    buttons->addWidget(m_cmdEnd);

    auto* questions = new QVBoxLayout;
    questions->addLayout(top);
    questions->addWidget(m_lstTm, 2);
    questions->addWidget(m_txtContent, 3);
    questions->addLayout(answer);
    questions->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(kinds);
    layout->addLayout(questions, 1);
}

void frmExamLog::LoadMYExamCategory(const QString& paper, const QString& kind, const QString& entry,
                                    QPlainTextEdit* box)
{
    m_cmdAttament->hide();
    const QuestionView view = ComposeQuestion(paper, kind, entry);
    box->setPlainText(view.questionText);
    if (!view.attachmentName.isEmpty()) {
        m_attachment = view.attachmentName;
        m_cmdAttament->show();
    }
}

void frmExamLog::lstTx_Click()
{
    const int kind = SelectedRow(m_lstTx);
    m_lstTm->clear();
    m_txtContent->clear();
    if (kind >= 0)
        FillQuestionList(m_paper, m_lstTx->item(kind)->text(), m_lstTm);
}

void frmExamLog::lstTm_Click()
{
    const int kind = SelectedRow(m_lstTx);
    const int question = SelectedRow(m_lstTm);
    if (kind >= 0 && question >= 0)
        LoadMYExamCategory(m_paper, m_lstTx->item(kind)->text(), m_lstTm->item(question)->text(), m_txtContent);
}

void frmExamLog::Timer1_Timer()
{
    --m_secondsLeft;
    m_lblTime->setText(QString::number(m_secondsLeft));
    if (m_secondsLeft > 0)
        return;
    // Stopped before the message, so no tick comes while it is open.
    m_Timer1.reset();
    m_Command1->setEnabled(false);
    AppMsgBox(QStringLiteral("考试时间到,您只可以查看"), MsgBox::Information);
}

void frmExamLog::Command1_Click()
{
    const int kind = SelectedRow(m_lstTx);
    const int question = SelectedRow(m_lstTm);
    if (kind < 0 || question < 0) {
        PlainMsgBox(ChooseQuestionFirst);
        return;
    }
    // A refused write leaves the window as it was: the selection, the typed
    // answer and the countdown stay, and "提交" can be pressed again.
    SubmitAnswer(CurrentDb(),
                 {m_paper, SignIn().CurrentIdentity, m_lstTx->item(kind)->text(),
                  QuestionEntryId(m_lstTm->item(question)->text())},
                 m_txtDN->text());
    if (!SelectNextQuestion(m_lstTx, m_lstTm))
        AppMsgBox(QStringLiteral("试卷已经答完"), MsgBox::Information);
}

void frmExamLog::cmdAttament_Click()
{
    OpenAttachment(DocFolder() + m_attachment);
}

void frmExamLog::cmdEnd_Click()
{
    if (AppMsgBox(QStringLiteral("您确认要强制退出考试吗?"), MsgBox::YesNo | MsgBox::Question) != MsgBox::No)
        EndProgram(0);
}
