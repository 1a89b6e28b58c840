/*
 * Turns clicks on a fixed row of buttons into signals for the host window and then sets which
 * buttons can be pressed next. A click runs its handler through ConnectGuarded; where a signal is
 * raised it comes before the bar's own changes, so a directly connected host can call SaveStatic
 * or AddNewEnable in time for the same click. Deletion checks the user's level before anything is
 * raised.
 */
#include "usrBar.h"

#include "core/AppServices.h"
#include "core/modDeclare.h"
#include "ui/Guard.h"
#include "ui/Twips.h"
#include "ui/modFrmConfig.h"

#include <QFont>
#include <QPushButton>

namespace {

// Buttons start 840 twips apart, so a width of 735 leaves a gap of 105; the last one starts at 5 ×
// 840 = 4200.
constexpr int ButtonWidthTwips = 735;
constexpr int ButtonHeightTwips = 300;
constexpr int CloseLeftTwips = 4200;

} // namespace

usrBar::usrBar(QWidget* parent)
    : QWidget(parent)
    , m_addNew(addButton(QStringLiteral("新增"), "IsBAddNew", 0))
    , m_edit(addButton(QStringLiteral("编辑"), "IsBEdit", 840))
    , m_delete(addButton(QStringLiteral("删除"), "IsBDelData", 1680))
    , m_save(addButton(QStringLiteral("保存"), "IsBSave", 2520))
    , m_cancel(addButton(QStringLiteral("取消"), "IsBCancel", 3360))
    , m_close(addButton(QStringLiteral("关闭"), "IsBClose", CloseLeftTwips))
{
    m_save->setEnabled(false);
    ConnectGuarded(m_addNew, &QPushButton::clicked, this, OnFailure::EndProgram, [this] { addNewPressed(); });
    ConnectGuarded(m_edit, &QPushButton::clicked, this, OnFailure::EndProgram, [this] { editPressed(); });
    ConnectGuarded(m_delete, &QPushButton::clicked, this, OnFailure::EndProgram, [this] { deletePressed(); });
    ConnectGuarded(m_save, &QPushButton::clicked, this, OnFailure::EndProgram, [this] { savePressed(); });
    ConnectGuarded(m_cancel, &QPushButton::clicked, this, OnFailure::EndProgram, [this] { cancelPressed(); });
    ConnectGuarded(m_close, &QPushButton::clicked, this, OnFailure::EndProgram, [this] { closePressed(); });
    // As wide as up to the right edge of 关闭, 5 twips higher than it.
    setFixedSize(pxSize(CloseLeftTwips + ButtonWidthTwips, ButtonHeightTwips + 5));
}

QPushButton* usrBar::addButton(const QString& caption, QAnyStringView name, int leftTwips)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(8.25);
    button->setFont(font);
    button->setGeometry(pxRect(leftTwips, 0, ButtonWidthTwips, ButtonHeightTwips));
    return button;
}

bool usrBar::DelInfo(const QString& str1)
{
    if (str1.isEmpty())
        return true;
    // Whatever is not No counts as consent, so the flags must keep offering a No button.
    return AppMsgBox(QStringLiteral("您确定要删除 ") + str1 + QStringLiteral(" 的信息?"),
                     MsgBox::YesNo | MsgBox::Question)
        != MsgBox::No;
}

void usrBar::SaveStatic(bool blnVar)
{
    m_saveConfirmed = blnVar;
}

void usrBar::AddNewEnable()
{
    m_addNewOnce = true;
}

void usrBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    RunGuarded(OnFailure::EndProgram, [] { MarkFormCaptions(); });
}

void usrBar::addNewPressed()
{
    // A host that calls AddNewEnable inside its AddNew handler already gets the one-time behaviour
    // for this click: the state number stays as it was and 保存 is not enabled.
    emit AddNew();
    if (m_addNewOnce) {
        m_addNew->setEnabled(false);
        return;
    }
    m_barState = Adding;
    showEditButtons();
}

void usrBar::editPressed()
{
    emit Edit();
    m_barState = Editing;
    showEditButtons();
}

void usrBar::savePressed()
{
    emit Save();
    // The flag keeps its value between saves, so a host should report each outcome through
    // SaveStatic, failures included.
    if (m_saveConfirmed)
        showBrowseButtons();
    m_barState = Browse;
}

void usrBar::cancelPressed()
{
    emit Cancel();
    m_barState = Browse;
    showBrowseButtons();
}

void usrBar::deletePressed()
{
    if (!LevelChecks::MayDeleteWithToolbar()) {
        AppMsgBox(QStringLiteral("你没有权限删除"), MsgBox::Information);
        return;
    }
    emit DelData();
    m_save->setEnabled(false);
}

void usrBar::closePressed()
{
    emit CloseForm();
    // window() is the top-level window that holds the bar, so the whole form closes, after the
    // host has handled CloseForm.
    window()->close();
}

void usrBar::showBrowseButtons()
{
    m_addNew->setEnabled(true);
    m_edit->setEnabled(true);
    m_delete->setEnabled(true);
    m_cancel->setEnabled(true);
    m_save->setEnabled(false);
}

void usrBar::showEditButtons()
{
    // 取消 is not touched here, so an edit can be abandoned.
    m_addNew->setEnabled(false);
    m_edit->setEnabled(false);
    m_delete->setEnabled(false);
    m_save->setEnabled(true);
}
