#pragma once

class QAbstractItemView;
class QLineEdit;
class QPlainTextEdit;
class QString;
class QWidget;

// Text that the database would not give back as it was typed (see
// core/StorableText.h) is refused where it is typed: the plain message
// UnstorableTextMessage(), and the focus back in the box concerned.

// True when text, typed into box, can be stored; otherwise the refusal is
// shown and false returned. For the boxes that are read when a button is
// pressed.
bool CheckStorableInput(QWidget* box, const QString& text);

// A box or grid bound to a record set writes what is typed at once: these
// refuse such characters the moment they are typed, pasted or dropped, and
// the box keeps the text it had.
void RefuseUnstorableInput(QLineEdit* box);
// Connect before the binding, so that the binding only sees the kept text.
void RefuseUnstorableInput(QPlainTextEdit* box);
// The text boxes the grid opens to edit a cell.
void RefuseUnstorableInput(QAbstractItemView* grid);
