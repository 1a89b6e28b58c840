#pragma once

#include <QAnyStringView>
#include <QString>
#include <QStringList>
#include <Qt>

#include <optional>

class QComboBox;
class QEvent;
class QFocusEvent;
class QLabel;
class QPushButton;
class QRect;
class QWidget;
class UsrText;

// The control kit: small rules about controls that every window applies
// alike, and the factories that make the controls of a window laid out in
// pixels. Every factory takes what the control shows, its objectName, its
// geometry, then what is particular to it, and the parent last.

// The hints of a window of fixed size: a title bar with its system menu and
// a close button, no button to minimise or maximise it (with Qt::Dialog or
// Qt::Window).
constexpr Qt::WindowFlags FixedSizeHints = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
    | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// The text a box shows: a line edit's, a plain or rich text box's, a combo
// box's current text, or the text of a control that has one (UsrText);
// nullopt for a control without text.
std::optional<QString> BoxText(const QWidget* box);

// Whether a focus change leaves the box for another control of its window:
// switching to another window or opening a list (a pop-up) is no leaving.
bool LeavesTheBox(const QFocusEvent* event);
// The same for any event: true only for a focus-out that leaves the box.
bool LeavesTheBox(const QEvent* event);

// A label of parent at geometry (in pixels) that names buddy; buddy may be
// null for a label that names no box or whose box is made after it.
QLabel* AddLabel(const QString& text, QAnyStringView name, const QRect& geometry, QWidget* buddy, QWidget* parent);

// How a button takes the focus: by a click as usual, or only by Tab, so that
// pressing it with the mouse leaves the focus in the box being typed in and
// pressing does not count as leaving that box.
enum class ButtonFocus { OnClick, TabOnly };

// A push button of parent at geometry (in pixels) that Enter in a box of
// a dialog does not press.
QPushButton* AddButton(const QString& caption, QAnyStringView name, const QRect& geometry, QWidget* parent,
                       ButtonFocus focus = ButtonFocus::OnClick);

// A combo box whose text may also be typed (a typed text is not added to its
// list), listing entries and showing text.
QComboBox* AddEditableCombo(const QStringList& entries, const QString& text, QAnyStringView name, const QRect& geometry,
                            QWidget* parent);

// An empty input control that must be filled in (its tag is "1").
UsrText* AddRequiredBox(QAnyStringView name, const QRect& geometry, QWidget* parent);
