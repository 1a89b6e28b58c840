#include "PaperQuestionWindow.h"

#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "core/modFiles.h"
#include "domain/ExamQuestions.h"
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

PaperQuestionWindow::PaperQuestionWindow(const QString& name, const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_paper(SignIn().SelectedPaper)
{
    setObjectName(name);
    setWindowTitle(title + m_paper);
}

void PaperQuestionWindow::createQuestionControls(int kindListWidthTwips)
{
    m_lstTx = new QListWidget(this);
    m_lstTx->setObjectName(QStringLiteral("lstTx"));
    m_lstTx->setFixedWidth(px(kindListWidthTwips));
    m_lstTm = new QListWidget(this);
    m_lstTm->setObjectName(QStringLiteral("lstTm"));
    m_txtContent = new QPlainTextEdit(this);
    m_txtContent->setObjectName(QStringLiteral("txtContent"));
    m_txtContent->setReadOnly(true);
    m_txtContent->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void PaperQuestionWindow::createAnswerControls()
{
    m_txtDN = new QLineEdit(this);
    m_txtDN->setObjectName(QStringLiteral("txtDN"));
    m_Command1 = new QPushButton(QStringLiteral("提交"), this);
    m_Command1->setObjectName(QStringLiteral("Command1"));
    m_cmdEnd = new QPushButton(QStringLiteral("结束"), this);
    m_cmdEnd->setObjectName(QStringLiteral("cmdEnd"));
    m_cmdAttament = new QPushButton(QStringLiteral("题目对应附件"), this);
    m_cmdAttament->setObjectName(QStringLiteral("cmdAttament"));
    m_cmdAttament->hide();
}

QLabel* PaperQuestionWindow::captionFor(QWidget* box, const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setBuddy(box);
    return label;
}

QVBoxLayout* PaperQuestionWindow::kindsColumn()
{
    auto* kinds = new QVBoxLayout;
    kinds->addWidget(captionFor(m_lstTx, QStringLiteral("题型")));
    kinds->addWidget(m_lstTx, 1);
    return kinds;
}

QHBoxLayout* PaperQuestionWindow::questionsHeader()
{
    auto* top = new QHBoxLayout;
    top->addWidget(captionFor(m_lstTm, QStringLiteral("题目")));
    top->addStretch();
    top->addWidget(m_cmdAttament);
    return top;
}

QHBoxLayout* PaperQuestionWindow::answerRow(const QString& caption)
{
    auto* answer = new QHBoxLayout;
    answer->addWidget(captionFor(m_txtDN, caption));
    answer->addWidget(m_txtDN, 1);
    return answer;
}

QHBoxLayout* PaperQuestionWindow::buttonRow()
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_Command1);
    buttons->addWidget(m_cmdEnd);
    return buttons;
}

void PaperQuestionWindow::finishSetUp(int widthTwips, int heightTwips)
{
    resize(pxSize(widthTwips, heightTwips));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        CentreWindowOn(this, screen->availableGeometry());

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
}

QuestionView PaperQuestionWindow::showQuestion(const QString& paper, const QString& kind, const QString& entry,
                                               QPlainTextEdit* box)
{
    m_cmdAttament->hide();
    QuestionView view = ComposeQuestion(CurrentDb(), paper, kind, QuestionEntryId(entry));
    box->setPlainText(view.questionText);
    if (!view.attachmentName.isEmpty()) {
        m_attachment = view.attachmentName;
        m_cmdAttament->show();
    }
    return view;
}

void PaperQuestionWindow::lstTx_Click()
{
    const int kind = SelectedRow(m_lstTx);
    m_lstTm->clear();
    m_txtContent->clear();
    if (kind >= 0)
        FillQuestionList(m_paper, m_lstTx->item(kind)->text(), m_lstTm);
}

void PaperQuestionWindow::lstTm_Click()
{
    const int kind = SelectedRow(m_lstTx);
    const int question = SelectedRow(m_lstTm);
    if (kind >= 0 && question >= 0)
        LoadMYExamCategory(m_paper, m_lstTx->item(kind)->text(), m_lstTm->item(question)->text(), m_txtContent);
}

void PaperQuestionWindow::cmdAttament_Click()
{
    OpenAttachment(DocFolder() + m_attachment);
}
