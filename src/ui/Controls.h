#pragma once

#include <QString>

#include <optional>

class QFocusEvent;
class QLabel;
class QPushButton;
class QRect;
class QWidget;

// Small rules about controls that every window applies alike.

// The text a box shows: a line edit's, a plain or rich text box's, a combo
// box's current text, or the text of a control that has one (UsrText);
// nullopt for a control without text.
std::optional<QString> BoxText(const QWidget* box);

// Whether a focus change leaves the box for another control of its window:
// switching to another window or opening a list (a pop-up) is no leaving.
bool LeavesTheBox(const QFocusEvent* event);

// A label of parent at geometry (in pixels) that names buddy; buddy may be
// null for a label that names no box or whose box is made after it.
QLabel* AddLabel(const QString& text, const QString& name, const QRect& geometry, QWidget* buddy, QWidget* parent);

// A push button of parent at geometry (in pixels) that Enter in a box of
// a dialog does not press.
QPushButton* AddButton(const QString& caption, const QString& name, const QRect& geometry, QWidget* parent);
