#include "FieldBinding.h"

#include "Controls.h"
#include "Guard.h"
#include "core/Recordset.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>

FieldBinding::FieldBinding(QWidget* box, Recordset* recordset, const QString& column, QObject* parent)
    : QObject(parent)
    , m_box(box)
    , m_recordset(recordset)
    , m_column(column)
{
    if (recordset->FieldIndex(column) < 0)
        throw DbError(DbError::UnknownField, QStringLiteral("找不到字段“%1”。").arg(column));
    // A value the record set refuses is reported, and the box shows the
    // stored value again.
    const auto write = [this](const QString& text) { this->write(text); };
    const auto showStored = [this] { refresh(); };
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        ConnectGuarded(line, &QLineEdit::textEdited, this, OnFailure::ReportAndCarryOn, write, showStored);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        ConnectGuarded(
            plain, &QPlainTextEdit::textChanged, this, OnFailure::ReportAndCarryOn, [this] { this->write(text()); },
            showStored);
    } else if (auto* combo = qobject_cast<QComboBox*>(box)) {
        ConnectGuarded(combo, &QComboBox::editTextChanged, this, OnFailure::ReportAndCarryOn, write, showStored);
        ConnectGuarded(combo, &QComboBox::textActivated, this, OnFailure::ReportAndCarryOn, write, showStored);
    }
    ConnectGuarded(recordset, &Recordset::MoveComplete, this, OnFailure::EndProgram, showStored);
    ConnectGuarded(recordset, &Recordset::RowsReset, this, OnFailure::EndProgram, showStored);
    ConnectGuarded(recordset, &Recordset::RowChanged, this, OnFailure::EndProgram, [this](int row) {
        if (m_recordset && m_recordset->IsOpen() && row == m_recordset->CurrentRow())
            refresh();
    });
    ConnectGuarded(recordset, &QObject::destroyed, this, OnFailure::EndProgram, showStored);
    refresh();
}

void FieldBinding::refresh()
{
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
}

// Puts what the user typed into the current row; an empty box is a NULL
// column, so that the database's own rules about empty columns apply.
void FieldBinding::write(const QString& text)
{
    if (m_showing)
        return;
    if (m_recordset && m_recordset->IsOpen() && m_recordset->CurrentRow() >= 0)
        m_recordset->SetValue(m_column, text.isEmpty() ? QVariant() : QVariant(text));
    emit textChanged();
}

QString FieldBinding::text() const
{
    return BoxText(m_box).value_or(QString());
}
