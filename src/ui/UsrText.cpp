#include "UsrText.h"

#include "core/AppServices.h"
#include "ui/Controls.h"
#include "ui/Guard.h"
#include "ui/Twips.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>

namespace {

constexpr int EnterCode = 13;
constexpr int BackspaceCode = 8;
constexpr int EscapeCode = 27;
const QString NumbersOnlyMessage = QStringLiteral("该控件只能允许输入数字");

// The palette roles behind the classic system colour numbers the program uses.
struct SystemColor
{
    quint32 index;
    QPalette::ColorRole role;
};
constexpr SystemColor SystemColors[] = {
    {0x05, QPalette::Base}, // window background
    {0x08, QPalette::Text}, // window text
    {0x0D, QPalette::Highlight}, // selected item background
    {0x0E, QPalette::HighlightedText}, // selected item text
    {0x0F, QPalette::Button}, // button face
    {0x12, QPalette::ButtonText}, // button text
};

// The shift state of the classic key and mouse events: 1 Shift, 2 Ctrl, 4 Alt.
int shiftState(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
        | (modifiers & Qt::AltModifier ? 4 : 0);
}

// The classic key code of a key: letters, digits and space keep their codes,
// the editing and function keys are translated; other keys give 0.
int classicKeyCode(int key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Space)
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return BackspaceCode;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return EnterCode;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return EscapeCode;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        return 0;
    }
}

// The character code a key press types, or -1 when it types none.
int typedCharacter(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return EnterCode;
    case Qt::Key_Backspace:
        return BackspaceCode;
    case Qt::Key_Escape:
        return EscapeCode;
    case Qt::Key_Delete:
        return -1;
    default:
        break;
    }
    const QString text = event->text();
    return text.isEmpty() ? -1 : text.at(0).unicode();
}

// What a digits-only box accepts: the digits, the point, Enter and Backspace.
bool isNumberCharacter(int keyAscii)
{
    return (keyAscii >= '0' && keyAscii <= '9') || keyAscii == '.' || keyAscii == EnterCode
        || keyAscii == BackspaceCode;
}

bool movesOnWithEnter(int style)
{
    return style == UsrText::EnterMovesOn || style == UsrText::SelectAndMoveOn;
}

bool selectsOnEntry(int style)
{
    return style == UsrText::SelectOnEntry || style == UsrText::SelectAndMoveOn;
}

} // namespace

QColor UsrText::fromClassicColor(quint32 value)
{
    if (value & 0x80000000u) {
        for (const SystemColor& system : SystemColors) {
            if (system.index == (value & 0x00FFFFFFu))
                return QGuiApplication::palette().color(system.role);
        }
        return {};
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

UsrText::UsrText(QWidget* parent)
    : QWidget(parent)
    , m_box(new QLineEdit(this))
    , m_focusColor(fromClassicColor(DefaultFocusColor))
{
    m_box->setObjectName(QStringLiteral("txtText1"));
    m_box->setText(QStringLiteral("Text1"));
    m_box->setMouseTracking(true);
    m_box->installEventFilter(this);
    setFocusProxy(m_box);
    setMinimumHeight(px(MinimumHeightTwips));
}

QColor UsrText::backColor() const
{
    return m_box->palette().color(QPalette::Base);
}

void UsrText::setBackColor(const QColor& color)
{
    setBoxColor(QPalette::Base, color);
}

QColor UsrText::foreColor() const
{
    return m_box->palette().color(QPalette::Text);
}

void UsrText::setForeColor(const QColor& color)
{
    setBoxColor(QPalette::Text, color);
}

bool UsrText::boxEnabled() const
{
    return m_box->isEnabled();
}

void UsrText::setBoxEnabled(bool enabled)
{
    m_box->setEnabled(enabled);
}

QFont UsrText::boxFont() const
{
    return m_box->font();
}

void UsrText::setBoxFont(const QFont& font)
{
    m_box->setFont(font);
}

qint16 UsrText::appearance() const
{
    return m_box->hasFrame() ? 1 : 0;
}

void UsrText::setAppearance(qint16 appearance)
{
    m_box->setFrame(appearance != 0);
}

qint16 UsrText::alignment() const
{
    switch (m_box->alignment() & Qt::AlignHorizontal_Mask) {
    case Qt::AlignRight:
        return 1;
    case Qt::AlignHCenter:
        return 2;
    default:
        return 0;
    }
}

void UsrText::setAlignment(qint16 alignment)
{
    const Qt::Alignment horizontal = alignment == 1 ? Qt::AlignRight
        : alignment == 2                            ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
    m_box->setAlignment(horizontal | Qt::AlignVCenter);
}

QString UsrText::text() const
{
    return m_box->text();
}

void UsrText::setText(const QString& text)
{
    m_box->setText(text);
}

void UsrText::setIsNumber(bool numbersOnly)
{
    m_numbersOnly = numbersOnly;
    // An input method serving the box asks again whether it may compose.
    if (m_box->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

QSize UsrText::sizeHint() const
{
    return m_box->sizeHint();
}

bool UsrText::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_box || m_delivering)
        return QWidget::eventFilter(watched, event);
    bool handled = false;
    RunGuarded(OnFailure::EndProgram, [&] { handled = filterBoxEvent(event); });
    return handled;
}

bool UsrText::filterBoxEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        // The box takes the focus first (it selects its text when tabbed
        // into), then the entry behaviour decides what stays selected.
        // Coming back to the window is no new entry: the text stays as the
        // user left it.
        if (m_hasFocus)
            return false;
        deliver(event);
        gotFocus(static_cast<QFocusEvent*>(event));
        return true;
    case QEvent::FocusOut:
        lostFocus(static_cast<QFocusEvent*>(event));
        return false;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab belongs to the window's focus chain.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        const bool swallowed = keyDown(key);
        const int keyAscii = typedCharacter(key);
        if (keyAscii < 0)
            return swallowed;
        return typed(keyAscii);
    }
    case QEvent::KeyRelease:
        return keyUp(static_cast<QKeyEvent*>(event));
    case QEvent::InputMethodQuery:
        // A digits-only box takes its characters from the keyboard: input
        // methods are told not to compose text for it.
        if (!m_numbersOnly)
            return false;
        deliver(event);
        if (static_cast<QInputMethodQueryEvent*>(event)->queries() & Qt::ImEnabled)
            static_cast<QInputMethodQueryEvent*>(event)->setValue(Qt::ImEnabled, false);
        return true;
    case QEvent::InputMethod:
        return m_numbersOnly && refuseComposedText(static_cast<QInputMethodEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        raiseMouse(static_cast<QMouseEvent*>(event));
        return false;
    default:
        return false;
    }
}

void UsrText::deliver(QEvent* event)
{
    m_delivering = true;
    QCoreApplication::sendEvent(m_box, event);
    m_delivering = false;
}

void UsrText::gotFocus(QFocusEvent* event)
{
    m_hasFocus = true;
    if (m_changeColorOnFocus)
        setBoxColor(QPalette::Base, m_focusColor);
    if (selectsOnEntry(m_style))
        m_box->selectAll();
    else if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
             || event->reason() == Qt::ShortcutFocusReason)
        m_box->deselect();
}

void UsrText::lostFocus(QFocusEvent* event)
{
    // A pop-up menu of the box, a message box or another window takes the
    // focus only while the box's window is inactive: the box keeps it.
    if (!LeavesTheBox(event))
        return;
    m_hasFocus = false;
    if (m_changeColorOnFocus)
        setBoxColor(QPalette::Base, fromClassicColor(SystemWindowBackground));
    emit LostFocus();
}

bool UsrText::keyDown(QKeyEvent* event)
{
    int keyCode = classicKeyCode(event->key());
    const int original = keyCode;
    int shift = shiftState(event->modifiers());
    emit KeyDown(keyCode, shift);
    return original != 0 && keyCode == 0;
}

bool UsrText::keyUp(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        return false;
    int keyCode = classicKeyCode(event->key());
    const int original = keyCode;
    int shift = shiftState(event->modifiers());
    emit KeyUp(keyCode, shift);
    return original != 0 && keyCode == 0;
}

bool UsrText::typed(int keyAscii)
{
    const int original = keyAscii;
    if (keyAscii == EnterCode && movesOnWithEnter(m_style))
        focusNextChild();
    if (keyAscii == EnterCode)
        emit EnterClick();
    emit KeyPress(keyAscii);
    if (m_numbersOnly && !isNumberCharacter(keyAscii)) {
        PlainMsgBox(NumbersOnlyMessage);
        keyAscii = 0;
    }
    // A cancelled character never reaches the box; a single-line box has
    // nothing to do with Enter, which must not press a dialog's default button.
    if (keyAscii == 0 || keyAscii == EnterCode)
        return true;
    if (keyAscii == original)
        return false;
    QKeyEvent replaced(QEvent::KeyPress, keyAscii == BackspaceCode ? Qt::Key_Backspace : Qt::Key_unknown,
                       Qt::NoModifier, QString(QChar(char16_t(keyAscii))));
    deliver(&replaced);
    return true;
}

bool UsrText::refuseComposedText(QInputMethodEvent* event)
{
    // Text composed all the same arrives without key presses: it is held
    // to the characters the box lets the keyboard type.
    const QString committed = event->commitString();
    if (std::all_of(committed.begin(), committed.end(), [](QChar c) { return isNumberCharacter(c.unicode()); }))
        return false;
    PlainMsgBox(NumbersOnlyMessage);
    QInputMethodEvent withoutText(event->preeditString(), event->attributes());
    deliver(&withoutText);
    return true;
}

void UsrText::raiseMouse(QMouseEvent* event)
{
    const int shift = shiftState(event->modifiers());
    const float x = float(event->position().x() * TwipsPerPixel);
    const float y = float(event->position().y() * TwipsPerPixel);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        emit MouseDown(int(event->button()), shift, x, y);
        break;
    case QEvent::MouseMove:
        emit MouseMove(int(event->buttons() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton)), shift, x, y);
        break;
    case QEvent::MouseButtonDblClick:
        emit DblClick();
        break;
    default:
        emit MouseUp(int(event->button()), shift, x, y);
        if (event->button() == Qt::LeftButton && m_box->rect().contains(event->position().toPoint()))
            emit Click();
        break;
    }
}

void UsrText::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_box->setGeometry(rect());
}

void UsrText::setBoxColor(QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = m_box->palette();
    palette.setColor(role, color);
    m_box->setPalette(palette);
}
