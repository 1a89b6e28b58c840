/*
 * Builds a paper in the database step by step while the dialog is open. A name must pass
 * checkPaperName first; rows are then written under m_acceptedName, not under the text of the box.
 * The kind buttons and both filters lead to chooseKind, which stores the selection of the list
 * still on screen and then loads the next one. m_pendingKind links the two halves:
 * noteQuestionChoice sets it when the user selects, chooseKind uses and clears it. Closing takes
 * the same path through done, which stores the length afterwards.
 */
#include "frmHand.h"

#include "core/AppServices.h"
#include "core/clsCurrentDb.h"
#include "domain/ExamLength.h"
#include "domain/ExamRoom.h"
#include "domain/PaperQuestions.h"
#include "domain/PaperStore.h"
#include "domain/QuestionKind.h"
#include "editors/PressAwareStep.h"
#include "editors/StorableInput.h"
#include "ui/Controls.h"
#include "ui/Guard.h"
#include "ui/Twips.h"
#include "ui/modFrmConfig.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTreeWidget>

namespace {

// The item key of a question: "a" followed by its ID, so that it never
// consists of digits alone.
constexpr int KeyRole = Qt::UserRole;
// Every hand-picked question is worth this many marks.
constexpr int HandPickedMark = 5;
// The category box starts with this text, and it is handed to CandidateQuestions like any typed
// category, with no special case in this dialog.
const QString AllCategories = QStringLiteral("全部");

// The kind buttons from left to right.
const QList<const QuestionKind*>& kindButtons()
{
    return QuestionKind::InOrder(QuestionKind::Order::HandPickButtons);
}

// Gives the name a kind is queried and stored under, while its button shows the caption. index
// must be a button id, from 0 to one less than the number of kinds.
QString kindAt(int index)
{
    return kindButtons().at(index)->table;
}

}

frmHand::frmHand(QWidget* parent) : QDialog(parent, Qt::Dialog | FixedSizeHints)
{
    setObjectName(QStringLiteral("frmHand"));
    setWindowTitle(QStringLiteral("手动输入"));
    setFixedSize(pxSize(8400, 6900));
    buildControls();
    // Filled before the filter signals are connected below, so adding the entries starts no
    // reload.
    FillCategoryCombo(m_category);

    m_paperName->installEventFilter(this);
    // An exclusive group reports the button that goes off as well as the one that goes on. Acting
    // on both would run chooseKind twice for one click, and turnKindButtonsOff would set it off
    // too.
    ConnectGuarded(m_kindGroup, &QButtonGroup::idToggled, this, OnFailure::EndProgram, [this](int id, bool checked) {
        if (checked)
            chooseKind(id);
    });
    ConnectGuarded(m_questionList, &QTreeWidget::itemSelectionChanged, this, OnFailure::EndProgram,
                   [this] { noteQuestionChoice(); });
    for (QComboBox* filter : {m_category, m_difficulty}) {
        // Both boxes are editable, so typing fires this at each change of the text. With a kind
        // button on, each change stores the selection and reloads the list.
        ConnectGuarded(filter, &QComboBox::currentTextChanged, this, OnFailure::EndProgram,
                       [this](const QString&) { ReloadCurrentKind(); });
    }
    // close() reaches done through QDialog's reject, so this button stores the pending choice just
    // as closing the window does.
    ConnectGuarded(m_finish, &QPushButton::clicked, this, OnFailure::EndProgram, [this](bool) { close(); });
    ConnectGuarded(m_enterAgain, &QPushButton::clicked, this, OnFailure::EndProgram,
                   [this](bool) { enterNameAgain(); });
}

void frmHand::buildControls()
{
    m_instructions =
        new QLabel(QStringLiteral("手动输出试卷,请先输入考试的名字,选择题型并选中对应的试题-按Ctrl进行多选"), this);
    m_instructions->setObjectName(QStringLiteral("Label2"));
    m_instructions->setGeometry(pxRect(180, 120, 8040, 330));

    m_paperName = new QLineEdit(this);
    m_paperName->setObjectName(QStringLiteral("Text1"));
    m_paperName->setGeometry(pxRect(2160, 600, 2850, 330));
    AddLabel(QStringLiteral("请输入试卷的名称"), "Label1", pxRect(180, 600, 1950, 330), m_paperName, this);
    m_finish = AddButton(QStringLiteral("完成"), "Command1", pxRect(5250, 555, 1350, 420), this);
    m_enterAgain = AddButton(QStringLiteral("重新输入"), "Command2", pxRect(6750, 555, 1350, 420), this);

    m_category = AddEditableCombo({AllCategories}, AllCategories, "comSection", pxRect(1410, 1140, 2400, 330), this);
    // The category typed here is stored with the chosen questions.
    RefuseUnstorableInput(m_category->lineEdit());
    AddLabel(QStringLiteral("类型选择"), "Label3", pxRect(180, 1140, 1200, 330), m_category, this);
    m_difficulty = AddEditableCombo({QStringLiteral("困难"), QStringLiteral("容易"), QStringLiteral("一般")},
                                    QStringLiteral("一般"), "Combo2", pxRect(5700, 1140, 2400, 330), this);
    AddLabel(QStringLiteral("难易度选择"), "Label4", pxRect(4200, 1140, 1470, 330), m_difficulty, this);

    m_kindGroup = new QButtonGroup(this);
    int left = 180;
    for (int index = 0; index < int(kindButtons().size()); ++index) {
        auto* option = new QRadioButton(kindButtons().at(index)->caption, this);
        option->setObjectName(QStringLiteral("Opt_%1").arg(index));
        option->setGeometry(pxRect(left, 1620, 1500, 330));
        // The id equals the position in kindButtons() and in m_kindButtons, which lets kindAt,
        // chooseKind and checkedKindIndex share one index.
        m_kindGroup->addButton(option, index);
        m_kindButtons.append(option);
        left += 1560;
    }

    m_questionList = new QTreeWidget(this);
    m_questionList->setObjectName(QStringLiteral("lvw"));
    m_questionList->setRootIsDecorated(false);
    m_questionList->setItemsExpandable(false);
    m_questionList->setUniformRowHeights(true);
    m_questionList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_questionList->setHeaderLabels({QStringLiteral("考题题目")});
    m_questionList->header()->setStretchLastSection(true);
    m_questionList->setGeometry(pxRect(180, 2100, 8040, 4140));

    // The paper's length, stored on closing: empty for the fixed minute.
    m_minutes = new QLineEdit(this);
    m_minutes->setObjectName(QStringLiteral("txtMinutes"));
    m_minutes->setGeometry(pxRect(1410, 6390, 1200, 330));
    AddLabel(QStringLiteral("考试分钟"), "lblMinutes", pxRect(180, 6390, 1200, 330), m_minutes, this);
    // Beside it, stored with it: whether the paper is taken full screen.
    m_fullScreen = new QCheckBox(QStringLiteral("全屏考试"), this);
    m_fullScreen->setObjectName(QStringLiteral("chkFullScreen"));
    m_fullScreen->setGeometry(pxRect(2790, 6390, 1500, 330));
}

void frmHand::storeLength()
{
    // Parsed before the paper is looked up: a text that is no valid length keeps the full-screen
    // choice from being stored as well.
    const ExamLength::MinutesText minutes = ExamLength::ParseMinutes(m_minutes->text());
    if (!minutes.valid) {
        AppMsgBox(ExamLength::InvalidMinutesMessage() + QStringLiteral("试卷的考试时间没有保存。"),
                  MsgBox::Information);
        return;
    }
    // checkPaperName accepts only a name not yet in use, so finding it in use now is taken as the
    // sign that questions have been stored under it. Without them there is no paper to give a
    // length to.
    if (m_nameAccepted && PaperNameInUse(CurrentDb().database(), m_acceptedName)) {
        ExamLength::SetExamMinutes(CurrentDb(), m_acceptedName, minutes.minutes);
        ExamRoom::SetFullScreen(CurrentDb(), m_acceptedName, m_fullScreen->isChecked());
    }
}

bool frmHand::eventFilter(QObject* watched, QEvent* event)
{
    // The check runs once the focus has moved on and the press that moved
    // it is done, not inside the focus change: its message box would swallow
    // the click. A kind button clicked meanwhile has run the check itself,
    // and its message is the only one (a message box's own event loop runs
    // this step while it is open).
    if (watched == m_paperName && LeavesTheBox(event) && !m_closing) {
        // Ties the deferred step to this leaving of the box: checkPaperName clears the flag, so
        // the step does nothing if chooseKind has had the name checked in between.
        m_leaveCheckPending = true;
        RunWhenPressIsDone(this, [this] {
            // A box that has the focus again is still being edited, and a disabled one holds a
            // name already accepted; neither is checked.
            if (m_leaveCheckPending && !m_closing && m_paperName->isEnabled() && !m_paperName->hasFocus())
                RunGuarded(OnFailure::EndProgram, [this] { checkPaperName(); });
        });
    }
    return QDialog::eventFilter(watched, event);
}

bool frmHand::checkPaperName()
{
    // Cleared before a message box can open, since its event loop could run the deferred step and
    // check the same name a second time.
    m_leaveCheckPending = false;
    const QString name = m_paperName->text();
    if (!CheckStorableInput(m_paperName, name))
        return false;
    if (PaperNameInUse(CurrentDb().database(), name)) {
        AppMsgBox(QStringLiteral("库中,已经含有该名称试卷,请使用其他试卷名称!"), MsgBox::Information);
        return false;
    }
    // The copy and the locked box belong together: until enterNameAgain unlocks it, the user
    // cannot edit the text away from the name the rows are stored under.
    m_acceptedName = name;
    m_nameAccepted = true;
    m_paperName->setEnabled(false);
    return true;
}

void frmHand::chooseKind(int index)
{
    // Runs on every way out, refusals included, so a pending kind cannot outlast this call and be
    // applied to a list loaded later.
    const auto noPendingKind = qScopeGuard([this] { m_pendingKind.clear(); });
    if (m_paperName->text().trimmed().isEmpty()) {
        AppMsgBox(QStringLiteral("试卷名称为空,请先输入试卷名称!"), MsgBox::Information);
        enterNameAgain();
        turnKindButtonsOff();
        return;
    }
    // A name refused as already used gets no list to choose from: its
    // message comes again and the box waits for another name.
    if (!m_nameAccepted && !checkPaperName()) {
        turnKindButtonsOff();
        m_paperName->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Saving comes before loading, which clears the list and its selection. The kind passed is the
    // pending one, not the one just clicked: after selecting under button 0 and clicking button 2,
    // index is 2 while the rows on screen still belong to kindAt(0).
    if (m_questionList->topLevelItemCount() > 0)
        SaveChosenQuestions(m_pendingKind);
    ListViewLoadData(kindAt(index));
}

void frmHand::noteQuestionChoice()
{
    // Any choice of the user counts, by mouse or by keyboard alone.
    if (m_loadingList)
        return;
    const int index = checkedKindIndex();
    if (index >= 0)
        m_pendingKind = kindAt(index);
}

// Starts over with another name. Rows stored under the accepted name are deleted first, as they
// would stay behind once m_acceptedName is cleared. The list and m_pendingKind are left alone
// here, so after a press of the button a selection still on screen can be stored under the next
// accepted name.
void frmHand::enterNameAgain()
{
    if (!m_paperName->text().trimmed().isEmpty() && m_nameAccepted)
        DeletePaperQuestions(CurrentDb().database(), m_acceptedName);
    m_nameAccepted = false;
    m_acceptedName.clear();
    m_paperName->setEnabled(true);
    m_paperName->setFocus(Qt::OtherFocusReason);
}

// Goes through chooseKind although the kind stays the same, because that is where the selection is
// stored; done relies on this. With no button on, nothing is stored or loaded.
void frmHand::ReloadCurrentKind()
{
    const int index = checkedKindIndex();
    if (index >= 0)
        chooseKind(index);
}

void frmHand::ListViewLoadData(const QString& kind)
{
    // noteQuestionChoice ignores selection changes while this is set, as a refill is not a choice
    // of the user. The guard resets it even if the query throws.
    m_loadingList = true;
    const auto loaded = qScopeGuard([this] { m_loadingList = false; });
    m_questionList->clear();
    const QList<CandidateQuestion> questions =
        CandidateQuestions(CurrentDb().database(), kind, m_category->currentText(), m_difficulty->currentText());
    for (const CandidateQuestion& question : questions) {
        auto* item = new QTreeWidgetItem(m_questionList, {question.text});
        // Question 42 gets the key "a42"; SaveChosenQuestions strips the letter to get 42 back.
        item->setData(0, KeyRole, QLatin1Char('a') + QString::number(question.id));
    }
}

// A question is stored once per paper: choosing it again in a later visit
// to its list adds no second row.
void frmHand::SaveChosenQuestions(const QString& pendingKind)
{
    if (pendingKind.isEmpty() || !m_nameAccepted)
        return;
    QList<qint64> chosen;
    for (int i = 0; i < m_questionList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_questionList->topLevelItem(i);
        if (item->isSelected())
            chosen.append(item->data(0, KeyRole).toString().remove(QLatin1Char('a')).toLongLong());
    }
    ::SaveChosenQuestions(CurrentDb().database(), m_acceptedName, pendingKind, chosen, HandPickedMark,
                          m_category->currentText());
}

// An exclusive group does not let its checked button be switched off, so exclusivity is lifted
// meanwhile. With all buttons off, clicking the same kind again counts as a change and gives the
// name another try.
void frmHand::turnKindButtonsOff()
{
    m_kindGroup->setExclusive(false);
    for (QRadioButton* option : std::as_const(m_kindButtons))
        option->setChecked(false);
    m_kindGroup->setExclusive(true);
}

int frmHand::checkedKindIndex() const
{
    for (int i = 0; i < m_kindButtons.size(); ++i) {
        if (m_kindButtons.at(i)->isChecked())
            return i;
    }
    return -1;
}

void frmHand::done(int result)
{
    if (!m_closing) {
        // Set first, because message boxes opened below run an event loop in which a second close
        // or a pending name check could otherwise start.
        m_closing = true;
        RunGuarded(OnFailure::EndProgram, [this] {
            // Called for the storing that chooseKind does before it reloads. A name not yet
            // accepted is checked there too, and if it is refused the selection is not stored but
            // the dialog still closes.
            if (!m_paperName->text().isEmpty() && m_questionList->topLevelItemCount() > 0)
                ReloadCurrentKind();
            // Follows the storing of the questions, since it looks for the paper's rows; the
            // signal comes last so that listeners read the finished state.
            storeLength();
            emit papersChanged();
        });
    }
    QDialog::done(result);
}
