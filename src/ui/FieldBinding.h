#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class Recordset;

// Ties an input box to one column of a record set: the box shows the current
// row's value after every move, and what the user types (or picks) is set
// into the current row at once. A null value shows as empty text. With no
// current row the box is empty and typing writes nothing.
class FieldBinding final : public QObject
{
    Q_OBJECT

public:
    // box is a QLineEdit, a QPlainTextEdit or an editable QComboBox.
    FieldBinding(QWidget* box, Recordset* recordset, const QString& column, QObject* parent = nullptr);

    // Shows the current row's value again (after a requery, say).
    void refresh();
    QWidget* box() const { return m_box; }
    const QString& column() const { return m_column; }

signals:
    // The box's text was set from the record set (a move) or typed.
    void textChanged();

private:
    void write(const QString& text);
    QString text() const;

    QPointer<QWidget> m_box;
    QPointer<Recordset> m_recordset;
    QString m_column;
    bool m_showing = false;
};
