#include "FieldBinding.h"

#include "core/AppServices.h"
#include "Controls.h"
#include "Guard.h"
#include "core/Recordset.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>

FieldBinding::FieldBinding(QWidget* box, Recordset* recordset, const QString& column, QObject* parent)
    : QObject(parent), m_box(box), m_recordset(recordset), m_column(column)
{
    if (recordset->FieldIndex(column) < 0)
        throw DbError(DbError::UnknownField, QStringLiteral("找不到字段“%1”。").arg(column));
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        connect(line, &QLineEdit::textEdited, this, &FieldBinding::write);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        connect(plain, &QPlainTextEdit::textChanged, this, [this] { write(text()); });
    } else if (auto* combo = qobject_cast<QComboBox*>(box)) {
        connect(combo, &QComboBox::editTextChanged, this, &FieldBinding::write);
        connect(combo, &QComboBox::textActivated, this, &FieldBinding::write);
    }
    connect(recordset, &Recordset::MoveComplete, this, &FieldBinding::refresh);
    connect(recordset, &Recordset::RowsReset, this, &FieldBinding::refresh);
    connect(recordset, &Recordset::RowChanged, this, [this](int row) {
        Guarded([&] {
            if (m_recordset && m_recordset->IsOpen() && row == m_recordset->CurrentRow())
                refresh();
        });
    });
    connect(recordset, &QObject::destroyed, this, &FieldBinding::refresh);
    refresh();
}

void FieldBinding::refresh()
{
    Guarded([&] {
        QString value;
        if (m_recordset && m_recordset->IsOpen() && m_recordset->CurrentRow() >= 0)
            value = m_recordset->Value(m_column).toString();
        const QScopedValueRollback showing(m_showing, true);
        // A box that already shows the value is left alone, so that the
        // cursor stays where the user is typing.
        if (text() != value) {
            if (auto* line = qobject_cast<QLineEdit*>(m_box)) {
                line->setText(value);
            } else if (auto* plain = qobject_cast<QPlainTextEdit*>(m_box)) {
                plain->setPlainText(value);
            } else if (auto* combo = qobject_cast<QComboBox*>(m_box)) {
                const int item = combo->findText(value);
                combo->setCurrentIndex(item);
                if (item < 0)
                    combo->setEditText(value);
            }
        }
        emit textChanged();
    });
}

// Puts what the user typed into the current row; an empty box is a NULL
// column, so that the database's own rules about empty columns apply.
void FieldBinding::write(const QString& text)
{
    if (m_showing)
        return;
    Guarded([&] {
        if (m_recordset && m_recordset->IsOpen() && m_recordset->CurrentRow() >= 0) {
            try {
                m_recordset->SetValue(m_column, text.isEmpty() ? QVariant() : QVariant(text));
            } catch (const DbError& e) {
                PlainMsgBox(e.description());
                refresh();
                return;
            }
        }
        emit textChanged();
    });
}

QString FieldBinding::text() const
{
    return BoxText(m_box).value_or(QString());
}
