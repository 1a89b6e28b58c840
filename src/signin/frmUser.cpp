/*
 * Manages the system users in a dialog: a form adds one, a button deletes the selected one, and
 * passwords are edited in the grid. All three work on the recordset in m_userRecords, which
 * m_model shows. checkUserName() filters that recordset and then replaces it with a clone, so no
 * pointer to it may be kept across that call. The name and level are checked when their boxes lose
 * the focus and again in addUser(); m_checking and m_closing hold back checks caused by the
 * dialog's own messages or by its closing.
 */
#include "frmUser.h"

#include "core/AppServices.h"
#include "core/Recordset.h"
#include "core/RecordsetModel.h"
#include "core/modDeclare.h"
#include "domain/SystemUsers.h"
#include "editors/StorableInput.h"
#include "ui/Controls.h"
#include "ui/Guard.h"
#include "ui/PasswordBox.h"
#include "ui/Twips.h"
#include "ui/UsrText.h"
#include "ui/modFrmConfig.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {

// Columns are looked up by these names through FieldIndex(), so their order in the recordset does
// not matter here.
const QString UserNameColumn = QStringLiteral("UserName");
const QString PasswordColumn = QStringLiteral("Password");
const QString UserIdColumn = QStringLiteral("userID");
const QString UserLevelColumn = QStringLiteral("UserLevel");

// The level texts in the order of their numbers 1, 2, 3.
const QStringList LevelTexts{QStringLiteral("超级管理员"), QStringLiteral("管理员"), QStringLiteral("普通用户")};

qint16 levelNumber(const QString& text)
{
    // indexOf() gives -1 for an unknown text, so 0 means no valid level. 管理员 stands at index 1 and
    // becomes 2. The text has to match exactly.
    return static_cast<qint16>(LevelTexts.indexOf(text) + 1);
}

QLineEdit* addPasswordBox(int index, const QRect& geometry, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    // The index only tells the two boxes apart by object name: txtPws1_0 and txtPws1_1.
    box->setObjectName(QStringLiteral("txtPws1_%1").arg(index));
    MakePasswordBox(box);
    box->setProperty("tag", QStringLiteral("1"));
    box->setGeometry(geometry);
    return box;
}

bool isEnter(const QEvent* event)
{
    // The type is tested first because the cast below is valid only for key events.
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}

frmUser::frmUser(QWidget* parent) : QDialog(parent, Qt::Dialog | FixedSizeHints)
{
    setObjectName(QStringLiteral("frmUser"));
    setWindowTitle(QStringLiteral("系统用户设置"));
    setFixedSize(pxSize(7800, 7500));
    buildControls();

    m_userRecords = SystemUsers::OpenAll();
    // Good only within this constructor: checkUserName() later replaces the recordset it points
    // to.
    const Recordset* rs = m_userRecords.get();
    m_model = new RecordsetModel(this);
    // These columns are for display. The password column is not locked, since editing it in the
    // grid is how a password is changed.
    for (const QString& column : {UserIdColumn, UserNameColumn, UserLevelColumn})
        m_model->setReadOnlyColumn(rs->FieldIndex(column));
    const int password = rs->FieldIndex(PasswordColumn);
    m_model->setPasswordColumn(password);
    ConnectFailureReport(m_model, &RecordsetModel::editFailed, this, OnFailure::ReportAndCarryOn);
    m_model->setHeaderCaption(rs->FieldIndex(UserNameColumn), QStringLiteral("用户名"));
    m_model->setHeaderCaption(password, QStringLiteral("密码"));
    m_model->setHeaderCaption(rs->FieldIndex(UserLevelColumn), QStringLiteral("用户级别"));
    m_userGrid->setModel(m_model);
    RefuseUnstorableInput(m_userGrid);
    // Tied to the delegate the grid has at this moment; a delegate set later would have to be
    // connected again, or its edits would not reach storeGridEdit().
    ConnectGuarded(m_userGrid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, OnFailure::EndProgram,
                   [this] { storeGridEdit(); });
    bindGrid();
}

frmUser::~frmUser()
{
    // The dialog hides itself after this destructor has run, which takes the
    // focus out of the name box: its leave check must no longer reach us.
    m_newUserName->disconnect(this);
    // m_userRecords is destroyed with the members, but the model, a child object, only afterwards
    // by the base class. Detaching it here keeps it from holding a recordset that is gone.
    if (m_model)
        m_model->setRecordset(nullptr);
}

void frmUser::buildControls()
{
    // Form rows start at top + n * pitch: 240, 690, 1140 and 1590. The last ends at 1920, above
    // the note at 2130. The grid spans 240 to 7560 in a window 7800 wide, which leaves equal
    // margins. A further row would mean moving everything below.
    constexpr int labelLeft = 240;
    constexpr int labelWidth = 1200;
    constexpr int boxLeft = 1500;
    constexpr int boxWidth = 2850;
    constexpr int rowHeight = 330;
    constexpr int top = 240;
    constexpr int pitch = 450;
    constexpr int buttonLeft = 5100;
    constexpr int buttonWidth = 1500;
    constexpr int buttonHeight = 390;
    constexpr int buttonPitch = 540;
    constexpr int gridWidth = 7320;

    QLabel* label = AddLabel(QStringLiteral("用户名:"), "lblUserName", pxRect(labelLeft, top, labelWidth, rowHeight),
                             nullptr, this);
    m_newUserName = AddRequiredBox("UsrUserName", pxRect(boxLeft, top, boxWidth, rowHeight), this);
    label->setBuddy(m_newUserName);

    label = AddLabel(QStringLiteral("用户密码:"), "lblPws1_0", pxRect(labelLeft, top + pitch, labelWidth, rowHeight),
                     nullptr, this);
    m_newPassword = addPasswordBox(0, pxRect(boxLeft, top + pitch, boxWidth, rowHeight), this);
    label->setBuddy(m_newPassword);

    label = AddLabel(QStringLiteral("在输入一次:"), "lblPws1_1",
                     pxRect(labelLeft, top + 2 * pitch, labelWidth, rowHeight), nullptr, this);
    m_passwordAgain = addPasswordBox(1, pxRect(boxLeft, top + 2 * pitch, boxWidth, rowHeight), this);
    label->setBuddy(m_passwordAgain);

    label = AddLabel(QStringLiteral("用户级别:"), "lblUserLevel",
                     pxRect(labelLeft, top + 3 * pitch, labelWidth, rowHeight), nullptr, this);
    // The list offers two of the three levels, but text can also be typed, so checkUserLevel()
    // compares the entry with all of LevelTexts.
    m_userLevel =
        AddEditableCombo({QStringLiteral("普通用户"), QStringLiteral("超级管理员")}, QStringLiteral("普通用户"),
                         "ComUserLevel", pxRect(boxLeft, top + 3 * pitch, boxWidth, rowHeight), this);
    label->setBuddy(m_userLevel);

    m_addUser = AddButton(QStringLiteral("添加"), "IsBAddUser", pxRect(buttonLeft, top, buttonWidth, buttonHeight),
                          this, ButtonFocus::TabOnly);
    m_deleteUser =
        AddButton(QStringLiteral("删除"), "IsBDel", pxRect(buttonLeft, top + buttonPitch, buttonWidth, buttonHeight),
                  this, ButtonFocus::TabOnly);
    m_close =
        AddButton(QStringLiteral("取消"), "IsBCancel",
                  pxRect(buttonLeft, top + 2 * buttonPitch, buttonWidth, buttonHeight), this, ButtonFocus::TabOnly);
    ConnectGuarded(m_addUser, &QPushButton::clicked, this, OnFailure::EndProgram, [this] { addUser(); });
    ConnectGuarded(m_deleteUser, &QPushButton::clicked, this, OnFailure::EndProgram, [this] { deleteSelectedUser(); });
    ConnectGuarded(m_close, &QPushButton::clicked, this, OnFailure::EndProgram, [this] { closeWindow(); });

    AddLabel(QStringLiteral("您可以直接修改表格中的密码来更改对应用户的密码!"), "lblNote",
             pxRect(labelLeft, 2130, gridWidth, 300), nullptr, this);

    QLabel* caption = AddLabel(QStringLiteral("系统用户信息设置"), "lblGridCaption",
                               pxRect(labelLeft, 2520, gridWidth, 330), nullptr, this);
    caption->setAlignment(Qt::AlignCenter);
    caption->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_userGrid = new QTableView(this);
    m_userGrid->setObjectName(QStringLiteral("dgUser"));
    m_userGrid->setGeometry(pxRect(labelLeft, 2850, gridWidth, 2250));
    m_userGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_userGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_userGrid->verticalHeader()->setDefaultSectionSize(px(300));
    m_userGrid->horizontalHeader()->setStretchLastSection(true);
    caption->setBuddy(m_userGrid);

    const QStringList explanation{
        QStringLiteral("简单说明:"),
        QStringLiteral("  为保证数据的安全性,该系统采用三种用户级别来判定级别."),
        QString(),
        QStringLiteral("  超级管理员 : 添加删除用户,修改删除库中数据,查看数据!"),
        QStringLiteral("  管理员     : 修改删除数据,查看数据!"),
        QStringLiteral("  普通用户   : 查看数据!"),
        QString(),
        QStringLiteral("(由于系统功能不是很多所以没加入更多的权限设定)"),
    };
    QLabel* explain = AddLabel(explanation.join(QLatin1Char('\n')), "lblExplain",
                               pxRect(labelLeft, 5220, gridWidth, 2100), nullptr, this);
    explain->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // eventFilter() serves these three boxes. The name box is not among them and reports its
    // leaving through LostFocus below.
    for (QWidget* box : {static_cast<QWidget*>(m_newPassword), static_cast<QWidget*>(m_passwordAgain),
                         static_cast<QWidget*>(m_userLevel)})
        box->installEventFilter(this);
    connect(m_newUserName, &UsrText::LostFocus, this, [this] {
        // Not while the window closes, nor for the focus taken by the check's own message.
        if (!m_checking && !m_closing)
            RunGuardedLater(this, OnFailure::EndProgram, [this] { checkUserName(); });
    });
    // Enter in the filtered boxes follows this order too, because eventFilter() moves on with
    // focusNextChild().
    setTabOrder(m_newUserName, m_newPassword);
    setTabOrder(m_newPassword, m_passwordAgain);
    setTabOrder(m_passwordAgain, m_userLevel);
}

// Shows the present m_userRecords in the grid. It has to run again whenever that recordset is
// replaced, and it moves the selection back to the first row.
void frmUser::bindGrid()
{
    m_model->setRecordset(m_userRecords.get());
    // A new set of rows shows every column again; userID is not for the user.
    m_userGrid->setColumnHidden(m_userRecords->FieldIndex(UserIdColumn), true);
    // With no users there is no current cell, which deleteSelectedUser() takes as nothing to
    // delete. The name column is chosen because userID is hidden.
    if (m_model->rowCount() > 0)
        m_userGrid->setCurrentIndex(m_model->index(0, m_userRecords->FieldIndex(UserNameColumn)));
}

void frmUser::addUser()
{
    if (!LevelChecks::MayManageUsers()) {
        AppMsgBox(LevelChecks::PermissionRefused, MsgBox::Information);
        return;
    }
    // Tests what was typed before anything is compared or stored; the first box refused stops the
    // whole addition.
    if (!CheckStorableInput(m_newUserName, m_newUserName->text())
        || !CheckStorableInput(m_newPassword, m_newPassword->text())
        || !CheckStorableInput(m_passwordAgain, m_passwordAgain->text()))
        return;
    if (m_newPassword->text() != m_passwordAgain->text()) {
        AppMsgBox(QStringLiteral("输入的密码二次不一致,请确认!"), MsgBox::Information);
        m_newPassword->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!CheckRequiredFields(this))
        return;
    // Needed although leaving the box checks it as well: whoever keeps the preset level never
    // enters that box, and m_newUserLevel would not have been set from it.
    checkUserLevel();
    if (m_newUserLevel == 0)
        return;
    // Comes last because it replaces the recordset. The user is then added to the fresh copy, not
    // to the one filtered by name.
    checkUserName();
    if (!m_userNameAccepted)
        return;

    SystemUsers::Add(*m_userRecords, m_newUserName->text(), m_newPassword->text(), m_newUserLevel);

    // Name and passwords are emptied for the next user, while the chosen level stays.
    m_newUserName->setText(QString());
    m_newPassword->clear();
    m_passwordAgain->clear();
    bindGrid();
}

void frmUser::deleteSelectedUser()
{
    if (!LevelChecks::MayManageUsers()) {
        AppMsgBox(LevelChecks::PermissionRefused, MsgBox::Information);
        return;
    }
    const QModelIndex current = m_userGrid->currentIndex();
    if (!current.isValid())
        return;
    // Rows of the model and of the recordset correspond, so the same number serves to read the
    // name here and to move to the record below.
    const int row = current.row();
    const QString name = m_userRecords->ValueAt(row, m_userRecords->FieldIndex(UserNameColumn)).toString();
    // Asked before the confirmation, so that nobody confirms a deletion that is then refused.
    if (SystemUsers::IsOnlySuperAdministrator(name)) {
        AppMsgBox(QStringLiteral("不能删除唯一一个超级管理员!"), MsgBox::Information);
        return;
    }
    const QString question = QStringLiteral("您确认要删除 用户:") + name + QStringLiteral("的相关信息?");
    if (AppMsgBox(question, MsgBox::OkCancel | MsgBox::Question) == MsgBox::Cancel)
        return;
    // Delete() takes no row and works on the current record, so the move has to come first.
    m_userRecords->MoveTo(row);
    m_userRecords->Delete();
}

void frmUser::closeWindow()
{
    // Set before close(), so that focus changes during the closing start no more checks.
    m_closing = true;
    close();
}

// The result is left in m_newUserLevel, where 0 means refused. While the dialog closes, the
// earlier value stays.
void frmUser::checkUserLevel()
{
    if (m_closing)
        return;
    m_newUserLevel = levelNumber(m_userLevel->currentText());
    if (m_newUserLevel == 0) {
        // The message and the setFocus() call move the focus themselves. The flag keeps those
        // changes from queueing another check and so another message.
        m_checking = true;
        AppMsgBox(QStringLiteral("请选择合法的职位!"), MsgBox::Information);
        m_userLevel->setFocus(Qt::OtherFocusReason);
        m_checking = false;
    }
}

void frmUser::checkUserName()
{
    if (m_closing)
        return;
    // Accepted until a match is found; addUser() reads this flag after the call.
    m_userNameAccepted = true;
    // This narrows the shared recordset itself: any row left means the name is taken. The clone
    // below undoes the narrowing whether or not one was found.
    m_userRecords->Filter(UserNameColumn, m_newUserName->text());
    if (m_userRecords->RecordCount() > 0) {
        m_checking = true;
        AppMsgBox(QStringLiteral("库里已经有改用名,请输入新的用户名称!"), MsgBox::Information);
        m_newUserName->setFocus(Qt::OtherFocusReason);
        m_checking = false;
        m_userNameAccepted = false;
    }
    // A fresh copy that shows every user again, its first row current.
    std::unique_ptr<Recordset> all = m_userRecords->Clone();
    // The assignment destroys the old recordset, so the model has to let go of it first;
    // bindGrid() then attaches the new one.
    m_model->setRecordset(nullptr);
    m_userRecords = std::move(all);
    bindGrid();
}

// closeEditor also comes when an edit is abandoned, so only a record really being edited is
// written.
void frmUser::storeGridEdit()
{
    if (m_userRecords->IsEditing())
        m_userRecords->Update();
}

bool frmUser::eventFilter(QObject* watched, QEvent* event)
{
    if (isEnter(event)) {
        // Enter acts like Tab here. Returning true keeps the key from the box and from QDialog,
        // which could press a default button.
        focusNextChild();
        return true;
    }
    if (event->type() == QEvent::FocusIn && (watched == m_newPassword || watched == m_passwordAgain)) {
        // After the click that gave the focus, which would place the cursor.
        auto* box = static_cast<QLineEdit*>(watched);
        // With the box as context, the pending call is dropped if the box is destroyed before it
        // runs.
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    // The check is queued rather than run inside the focus event, so its message does not open in
    // the middle of the focus change.
    if (watched == m_userLevel && LeavesTheBox(event) && !m_checking && !m_closing)
        RunGuardedLater(this, OnFailure::EndProgram, [this] { checkUserLevel(); });
    return QDialog::eventFilter(watched, event);
}

void frmUser::keyPressEvent(QKeyEvent* event)
{
    // QDialog would close on Escape. The key is left unhandled here, so it does not dismiss the
    // dialog.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The title bar and the close button both end up here through close(). The model is detached
// before the recordset closes, so that it does not read from a closed one; a second call finds the
// recordset closed and skips that part.
void frmUser::done(int result)
{
    m_closing = true;
    if (m_userRecords && m_userRecords->IsOpen()) {
        m_model->setRecordset(nullptr);
        m_userRecords->Close();
    }
    QDialog::done(result);
}
