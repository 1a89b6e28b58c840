/*
 * Provides the common part of a window for going through a paper's questions: kinds, questions of
 * the chosen kind, question text, an answer or mark box and buttons. The controls have to be
 * created first, since the layout helpers and finishSetUp() use them. After that, selections drive
 * the window: a kind fills the question list, and a question loads its text. showQuestion() also
 * decides whether the attachment button is visible and which document it opens.
 */
#include "PaperQuestionWindow.h"

#include "core/clsCurrentDb.h"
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

PaperQuestionWindow::PaperQuestionWindow(const QString& name, const QString& title, const QString& paper,
                                         QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_paper(paper)
{
    setObjectName(name);
    setWindowTitle(title + m_paper);
}

void PaperQuestionWindow::createQuestionControls(int kindListWidthTwips)
{
    m_kindList = new QListWidget(this);
    m_kindList->setObjectName(QStringLiteral("lstTx"));
    m_kindList->setFixedWidth(px(kindListWidthTwips));
    m_questionList = new QListWidget(this);
    m_questionList->setObjectName(QStringLiteral("lstTm"));
    m_questionText = new QPlainTextEdit(this);
    m_questionText->setObjectName(QStringLiteral("txtContent"));
    // Read-only stops typing, while the program can still set the text.
    m_questionText->setReadOnly(true);
    m_questionText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void PaperQuestionWindow::createAnswerControls()
{
    m_answerOrMark = new QLineEdit(this);
    m_answerOrMark->setObjectName(QStringLiteral("txtDN"));
    m_submit = new QPushButton(QStringLiteral("提交"), this);
    m_submit->setObjectName(QStringLiteral("Command1"));
    m_finish = new QPushButton(QStringLiteral("结束"), this);
    m_finish->setObjectName(QStringLiteral("cmdEnd"));
    m_openAttachment = new QPushButton(QStringLiteral("题目对应附件"), this);
    m_openAttachment->setObjectName(QStringLiteral("cmdAttament"));
    // Stays hidden until showQuestion() meets a question with an attachment.
    m_openAttachment->hide();
}

QLabel* PaperQuestionWindow::captionFor(QWidget* box, const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setBuddy(box);
    return label;
}

// This and the other layout helpers return a layout without a parent, so the caller has to add it
// to the window's layout, which then takes ownership.
QVBoxLayout* PaperQuestionWindow::kindsColumn()
{
    auto* kinds = new QVBoxLayout;
    kinds->addWidget(captionFor(m_kindList, QStringLiteral("题型")));
    kinds->addWidget(m_kindList, 1);
    return kinds;
}

QHBoxLayout* PaperQuestionWindow::questionsHeader()
{
    auto* top = new QHBoxLayout;
    top->addWidget(captionFor(m_questionList, QStringLiteral("题目")));
    top->addStretch();
    top->addWidget(m_openAttachment);
    return top;
}

QHBoxLayout* PaperQuestionWindow::answerRow(const QString& caption)
{
    auto* answer = new QHBoxLayout;
    answer->addWidget(captionFor(m_answerOrMark, caption));
    answer->addWidget(m_answerOrMark, 1);
    return answer;
}

QHBoxLayout* PaperQuestionWindow::buttonRow()
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_submit);
    buttons->addWidget(m_finish);
    return buttons;
}

void PaperQuestionWindow::finishSetUp(int widthTwips, int heightTwips)
{
    resize(pxSize(widthTwips, heightTwips));
    // Centring follows the resize so that it works with the final size; primaryScreen() is null
    // when there is no screen, and the position is then left alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        CentreWindowOn(this, screen->availableGeometry());

    // The list is filled before the signals are connected, so filling it cannot set off
    // showKindQuestions().
    FillQuestionTypeList(m_paper, m_kindList);

    ConnectGuarded(m_kindList, &QListWidget::itemSelectionChanged, this, OnFailure::ReportAndCarryOn,
                   [this] { showKindQuestions(); });
    ConnectGuarded(m_questionList, &QListWidget::itemSelectionChanged, this, OnFailure::ReportAndCarryOn,
                   [this] { showSelectedQuestion(); });
    ConnectGuarded(m_submit, &QPushButton::clicked, this, OnFailure::ReportAndCarryOn, [this](bool) { submit(); });
    ConnectGuarded(m_openAttachment, &QPushButton::clicked, this, OnFailure::ReportAndCarryOn,
                   [this](bool) { openAttachment(); });
    ConnectGuarded(m_finish, &QPushButton::clicked, this, OnFailure::ReportAndCarryOn, [this](bool) { finish(); });
}

QuestionView PaperQuestionWindow::showQuestion(const QString& paper, const QString& kind, const QString& entry,
                                               QPlainTextEdit* box, const PaperVariant& variant)
{
    // Hidden first, so that the button of the previous question does not linger when the new one
    // has no attachment or composing it fails.
    m_openAttachment->hide();
    QuestionView view = ComposeQuestion(CurrentDb(), paper, kind, QuestionEntryId(entry), variant);
    box->setPlainText(view.questionText);
    if (!view.attachmentName.isEmpty()) {
        // Replaced only when there is a new name; otherwise the old one remains, but the hidden
        // button keeps it from being clicked open.
        m_attachment = view.attachmentName;
        m_openAttachment->show();
    }
    return view;
}

void PaperQuestionWindow::showKindQuestions()
{
    const int kind = SelectedRow(m_kindList);
    // The old questions and text go before the kind is checked, so losing the selection leaves
    // both empty instead of showing another kind's questions.
    m_questionList->clear();
    m_questionText->clear();
    if (kind >= 0)
        FillQuestionList(m_paper, m_kindList->item(kind)->text(), m_questionList);
}

void PaperQuestionWindow::showSelectedQuestion()
{
    const int kind = SelectedRow(m_kindList);
    const int question = SelectedRow(m_questionList);
    // Both rows are needed, as the question is looked up by paper, kind and entry text; a negative
    // row means nothing is selected, and the text box is then left as it is.
    if (kind >= 0 && question >= 0)
        LoadMYExamCategory(m_paper, m_kindList->item(kind)->text(), m_questionList->item(question)->text(),
                           m_questionText);
}

void PaperQuestionWindow::openAttachment()
{
    // The two parts are joined as they are, so DocFolder() has to end with a separator.
    OpenAttachment(DocFolder() + m_attachment);
}
