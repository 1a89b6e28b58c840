#include "StorableInput.h"

#include "core/AppServices.h"
#include "core/StorableText.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QValidator>

namespace {

void refuse(QWidget* box)
{
    PlainMsgBox(UnstorableTextMessage());
    box->setFocus(Qt::OtherFocusReason);
}

// Turns away an edit whose result the database would not keep as typed;
// the box then reports it (QLineEdit::inputRejected).
class StorableTextValidator final : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override { return IsStorableText(input) ? Acceptable : Invalid; }
};

// Opens the grid's cell editors with the refusal.
class StorableCellDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            RefuseUnstorableInput(line);
        return editor;
    }
};

}

bool CheckStorableInput(QWidget* box, const QString& text)
{
    if (IsStorableText(text))
        return true;
    refuse(box);
    return false;
}

void RefuseUnstorableInput(QLineEdit* box)
{
    box->setValidator(new StorableTextValidator(box));
    QObject::connect(box, &QLineEdit::inputRejected, box, [box] { refuse(box); });
}

void RefuseUnstorableInput(QPlainTextEdit* box)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] {
        // Only an edit of the user can be undone: a text the program put
        // in is left as it is.
        if (IsStorableText(box->toPlainText()) || !box->document()->isUndoAvailable())
            return;
        box->undo();
        refuse(box);
    });
}

void RefuseUnstorableInput(QAbstractItemView* grid)
{
    grid->setItemDelegate(new StorableCellDelegate(grid));
}
