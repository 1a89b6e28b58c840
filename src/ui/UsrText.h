#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QWidget>

class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;
class QMouseEvent;

// The system's single-line input control: one inner box, txtText1, that
// covers the whole control, with a highlight colour while it has the focus,
// the whole text selected on entry, Enter moving on to the next field and an
// optional digits-only mode. Windows mark required instances with the tag
// "1" (read as the property "tag", the text as the property "text").
//
// The key events pass their arguments by reference, so that a handler's
// change reaches the inner box: setting the character code of KeyPress to 0
// cancels the character, another code is typed instead of it; setting the
// key code of KeyDown or KeyUp to 0 swallows the key. Connect to them with
// direct connections (the default for a control and a window of the same
// thread); a queued connection cannot carry references.
class UsrText final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor BackColor READ backColor WRITE setBackColor)
    Q_PROPERTY(QColor ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(bool Enabled READ boxEnabled WRITE setBoxEnabled)
    Q_PROPERTY(QFont Font READ boxFont WRITE setBoxFont)
    Q_PROPERTY(qint16 Appearance READ appearance WRITE setAppearance)
    Q_PROPERTY(qint16 Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(QString Text READ text WRITE setText USER true)
    Q_PROPERTY(int isStyle READ isStyle WRITE setIsStyle)
    Q_PROPERTY(QColor isColorGetFocus READ isColorGetFocus WRITE setIsColorGetFocus)
    Q_PROPERTY(bool isChangeColorGetFocus READ isChangeColorGetFocus WRITE setIsChangeColorGetFocus)
    // A window definition keeps the digits-only mode under "IsNumber".
    Q_PROPERTY(bool IsNumber READ isNumber WRITE setIsNumber)
    Q_PROPERTY(bool isNumber READ isNumber WRITE setIsNumber STORED false)
    // The same value under the names the shared form routines read.
    Q_PROPERTY(QString text READ text WRITE setText STORED false)
    Q_PROPERTY(QString tag READ tag WRITE setTag)

public:
    // Entry behaviours of isStyle.
    enum Style { EnterMovesOn = 0, SelectOnEntry = 1, SelectAndMoveOn = 2 };

    // Classic colour values: red, green and blue from the lowest byte up;
    // a value with the top bit set names a system colour.
    static constexpr quint32 SystemWindowBackground = 0x80000005;
    static constexpr quint32 SystemWindowText = 0x80000008;
    static constexpr quint32 DefaultFocusColor = 14608364; // 0xDEE7EC
    static constexpr int MinimumHeightTwips = 300;

    // The colour a classic 32-bit colour value stands for; system colours
    // are taken from the application's palette. An unknown system colour
    // gives an invalid colour.
    static QColor fromClassicColor(quint32 value);

    explicit UsrText(QWidget* parent = nullptr);

    QColor backColor() const;
    void setBackColor(const QColor& color);
    QColor foreColor() const;
    void setForeColor(const QColor& color);
    bool boxEnabled() const;
    void setBoxEnabled(bool enabled);
    QFont boxFont() const;
    void setBoxFont(const QFont& font);
    // 1 three-dimensional (framed), 0 flat.
    qint16 appearance() const;
    void setAppearance(qint16 appearance);
    // 0 left, 1 right, 2 centre.
    qint16 alignment() const;
    void setAlignment(qint16 alignment);
    QString text() const;
    void setText(const QString& text);
    int isStyle() const { return m_style; }
    void setIsStyle(int style) { m_style = style; }
    QColor isColorGetFocus() const { return m_focusColor; }
    void setIsColorGetFocus(const QColor& color) { m_focusColor = color; }
    bool isChangeColorGetFocus() const { return m_changeColorOnFocus; }
    void setIsChangeColorGetFocus(bool change) { m_changeColorOnFocus = change; }
    bool isNumber() const { return m_numbersOnly; }
    void setIsNumber(bool numbersOnly);
    QString tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }

    QLineEdit* box() const { return m_box; }
    QSize sizeHint() const override;

signals:
    void Click();
    void DblClick();
    void KeyDown(int& keyCode, int& shift);
    void KeyPress(int& keyAscii);
    void KeyUp(int& keyCode, int& shift);
    // Button 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt;
    // x and y in twips from the control's top left corner.
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    void EnterClick();
    // The inner box lost the focus.
    void LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool filterBoxEvent(QEvent* event);
    // Hands an event to the inner box past this filter.
    void deliver(QEvent* event);
    void gotFocus(QFocusEvent* event);
    void lostFocus(QFocusEvent* event);
    bool keyDown(QKeyEvent* event);
    bool keyUp(QKeyEvent* event);
    // Runs the typed-character steps; true when the original event is done with.
    bool typed(int keyAscii);
    // A digits-only box's refusal of composed text with other characters;
    // true when the text was refused.
    bool refuseComposedText(QInputMethodEvent* event);
    void raiseMouse(QMouseEvent* event);
    void setBoxColor(QPalette::ColorRole role, const QColor& color);

    QLineEdit* m_box;
    int m_style = SelectAndMoveOn;
    QColor m_focusColor;
    bool m_changeColorOnFocus = true;
    bool m_numbersOnly = false;
    QString m_tag;
    bool m_delivering = false;
    // The box has the focus within its window, active or not.
    bool m_hasFocus = false;
};
