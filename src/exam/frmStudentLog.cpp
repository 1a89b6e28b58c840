#include "frmStudentLog.h"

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

constexpr int WindowWidthTwips = 10800;
constexpr int WindowHeightTwips = 8400;
constexpr int NarrowListWidthTwips = 1800;

const QString SumCaption = QStringLiteral("成绩为");

QLabel* captionFor(QWidget* box, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(box);
    return label;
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

QListWidget* narrowList(const QString& name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setFixedWidth(px(NarrowListWidthTwips));
    return list;
}

// The selected entry's text, empty when nothing is selected.
QString selectedText(const QListWidget* list)
{
    const int row = SelectedRow(list);
    return row < 0 ? QString() : list->item(row)->text();
}

}

frmStudentLog::frmStudentLog(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmStudentLog"));
    m_paper = SignIn().SelectedPaper;
    setWindowTitle(QStringLiteral("学生成绩查询窗体-") + m_paper);
    buildControls();
    resize(pxSize(WindowWidthTwips, WindowHeightTwips));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    FillQuestionTypeList(m_paper, m_lstTx);
    FillStudentList(m_paper, m_lstStudent);

    ConnectGuarded(m_lstStudent, &QListWidget::itemSelectionChanged, this, OnFailure::ReportAndCarryOn,
                   [this] { lstStudent_Click(); });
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

void frmStudentLog::buildControls()
{
    m_lstStudent = narrowList(QStringLiteral("lstStudent"), this);
    m_lstTx = narrowList(QStringLiteral("lstTx"), this);
    m_lstTm = new QListWidget(this);
    m_lstTm->setObjectName(QStringLiteral("lstTm"));
    m_txtContent = textBox(QStringLiteral("txtContent"), QStringLiteral("题目"), this);
    m_txtV = textBox(QStringLiteral("txtV"), QStringLiteral("标准答案"), this);
    m_txtHd = textBox(QStringLiteral("txtHd"), QStringLiteral("学生答案"), this);
    m_Label3 = new QLabel(SumCaption, this);
    m_Label3->setObjectName(QStringLiteral("Label3"));
    m_txtDN = new QLineEdit(QStringLiteral("0"), this);
    m_txtDN->setObjectName(QStringLiteral("txtDN"));
    m_Command1 = new QPushButton(QStringLiteral("提交"), this);
    m_Command1->setObjectName(QStringLiteral("Command1"));
    m_cmdEnd = new QPushButton(QStringLiteral("结束"), this);
    m_cmdEnd->setObjectName(QStringLiteral("cmdEnd"));
    m_cmdAttament = new QPushButton(QStringLiteral("题目对应附件"), this);
    m_cmdAttament->setObjectName(QStringLiteral("cmdAttament"));
    m_cmdAttament->hide();

    // Students, then kinds, down the left side.
    auto* students = new QVBoxLayout;
    students->addWidget(captionFor(m_lstStudent, QStringLiteral("学生"), this));
    students->addWidget(m_lstStudent, 1);
    auto* kinds = new QVBoxLayout;
    kinds->addWidget(captionFor(m_lstTx, QStringLiteral("题型"), this));
    kinds->addWidget(m_lstTx, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(captionFor(m_lstTm, QStringLiteral("题目"), this));
    top->addStretch();
    top->addWidget(m_cmdAttament);

    auto* mark = new QHBoxLayout;
    mark->addWidget(captionFor(m_txtDN, QStringLiteral("得分"), this));
    mark->addWidget(m_txtDN, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_Command1);
    buttons->addWidget(m_cmdEnd);

    auto* question = new QVBoxLayout;
    question->addLayout(top);
    question->addWidget(m_lstTm, 2);
    question->addWidget(m_txtContent, 2);
    question->addWidget(m_txtV, 2);
    question->addWidget(m_Label3);
    question->addWidget(m_txtHd, 2);
    question->addLayout(mark);
    question->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(students);
    layout->addLayout(kinds);
    layout->addLayout(question, 1);
}

void frmStudentLog::LoadMYExamCategory(const QString& paper, const QString& kind, const QString& entry,
                                       QPlainTextEdit* box)
{
    m_cmdAttament->hide();
    m_txtV->clear();
    m_txtHd->clear();
    const QuestionView view = ComposeQuestion(paper, kind, entry);
    box->setPlainText(view.questionText);
    m_txtV->setPlainText(view.standardAnswer);
    if (!view.attachmentName.isEmpty()) {
        m_attachment = view.attachmentName;
        m_cmdAttament->show();
    }
    showStudentAnswer(kind, entry);
}

void frmStudentLog::showStudentAnswer(const QString& kind, const QString& entry)
{
    const QString student = selectedText(m_lstStudent);
    if (student.isEmpty()) {
        m_txtHd->clear();
        return;
    }
    m_txtHd->setPlainText(LookupValue(QStringLiteral("答案"), QStringLiteral("试卷Log"),
                                      QStringLiteral("题目编号=? AND 试卷名称=? AND 题目类型=? AND 学生ID=?"),
                                      {QuestionEntryId(entry), m_paper, kind, student}));
}

void frmStudentLog::lstStudent_Click()
{
    // The answer on screen is always the one the mark will go to.
    const QString kind = selectedText(m_lstTx);
    const QString entry = selectedText(m_lstTm);
    if (!kind.isEmpty() && !entry.isEmpty())
        showStudentAnswer(kind, entry);
}

void frmStudentLog::lstTx_Click()
{
    const QString kind = selectedText(m_lstTx);
    m_lstTm->clear();
    m_txtContent->clear();
    if (!kind.isEmpty())
        FillQuestionList(m_paper, kind, m_lstTm);
}

void frmStudentLog::lstTm_Click()
{
    const QString kind = selectedText(m_lstTx);
    const QString entry = selectedText(m_lstTm);
    if (!kind.isEmpty() && !entry.isEmpty())
        LoadMYExamCategory(m_paper, kind, entry, m_txtContent);
}

void frmStudentLog::Command1_Click()
{
    const QString student = selectedText(m_lstStudent);
    const QString kind = selectedText(m_lstTx);
    const QString entry = selectedText(m_lstTm);
    if (student.isEmpty() || kind.isEmpty() || entry.isEmpty()) {
        PlainMsgBox(QStringLiteral("请先选择学生、题型和题目。"));
        return;
    }
    const AnswerKey key{m_paper, student, kind, QuestionEntryId(entry)};
    const QString mark = m_txtDN->text();
    const std::optional<double> marks = QuestionMarks(CurrentDb(), m_paper, kind, key.questionId);
    if (!marks) {
        PlainMsgBox(QStringLiteral("试卷中已没有这道题,无法评分。"));
        return;
    }
    if (!IsMarkWithin(mark, *marks)) {
        PlainMsgBox(QStringLiteral("得分必须是0到%1之间的数字。").arg(*marks));
        m_txtDN->setFocus();
        return;
    }
    if (!StoreMark(CurrentDb(), key, mark)) {
        PlainMsgBox(QStringLiteral("该学生没有回答这道题,无法评分。"));
        return;
    }
    // Unlike the examination window, the sum is shown after the last question too.
    if (!SelectNextQuestion(m_lstTx, m_lstTm))
        AppMsgBox(QStringLiteral("评分完毕"), MsgBox::Information);
    showMarkSum();
}

void frmStudentLog::showMarkSum()
{
    // The marks of the kind selected now: after the last question of a kind
    // that is the next kind.
    auto rs = CurrentDb().OpenRecordset(QStringLiteral("SELECT sum(得分) FROM 试卷Log WHERE 试卷名称=? AND 学生ID=?"
                                                       " AND 题目类型=? AND 得分<>''"),
                                        {m_paper, selectedText(m_lstStudent), selectedText(m_lstTx)});
    const QVariant sum = rs->Value(0);
    rs->Close();
    m_Label3->setText(SumCaption + QLatin1Char(':') + (sum.isNull() ? QString() : QString::number(sum.toDouble())));
}

void frmStudentLog::cmdAttament_Click()
{
    OpenAttachment(DocFolder() + m_attachment);
}

void frmStudentLog::cmdEnd_Click()
{
    if (AppMsgBox(QStringLiteral("您确认要退出吗?"), MsgBox::YesNo | MsgBox::Question) != MsgBox::No)
        EndProgram(0);
}
