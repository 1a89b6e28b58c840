#pragma once

#include <QString>

#include <optional>

class QFocusEvent;
class QWidget;

// Small rules about controls that every window applies alike.

// The text a box shows: a line edit's, a plain or rich text box's, a combo
// box's current text, or the text of a control that has one (UsrText);
// nullopt for a control without text.
std::optional<QString> BoxText(const QWidget* box);

// Whether a focus change leaves the box for another control of its window:
// switching to another window or opening a list (a pop-up) is no leaving.
bool LeavesTheBox(const QFocusEvent* event);
