/*
 * Reads a control's text by trying Qt's box classes in turn, sorts focus events by their reason,
 * and builds controls at fixed places. The factories return bare pointers and leave ownership to
 * the parent passed in, so a pointer is good only while that parent lives.
 */
#include "Controls.h"

#include "UsrText.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

std::optional<QString> BoxText(const QWidget* box)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(box))
        return plain->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(box))
        return rich->toPlainText();
    if (const auto* combo = qobject_cast<const QComboBox*>(box))
        return combo->currentText();
    // A null box fails each cast above without harm, so it must be tested before metaObject() is
    // called; it ends as nullopt.
    if (box && box->metaObject()->indexOfProperty("text") >= 0)
        return box->property("text").toString();
    return std::nullopt;
}

bool LeavesTheBox(const QFocusEvent* event)
{
    return event->lostFocus() && event->reason() != Qt::ActiveWindowFocusReason
        && event->reason() != Qt::PopupFocusReason;
}

bool LeavesTheBox(const QEvent* event)
{
    // The type is tested first because the cast is valid only for a focus event.
    return event->type() == QEvent::FocusOut && LeavesTheBox(static_cast<const QFocusEvent*>(event));
}

QLabel* AddLabel(const QString& text, QAnyStringView name, const QRect& geometry, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setBuddy(buddy);
    return label;
}

QPushButton* AddButton(const QString& caption, QAnyStringView name, const QRect& geometry, QWidget* parent,
                       ButtonFocus focus)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // In a QDialog, push buttons start out as auto-default, and Enter would press one.
    button->setAutoDefault(false);
    if (focus == ButtonFocus::TabOnly)
        button->setFocusPolicy(Qt::TabFocus);
    button->setGeometry(geometry);
    return button;
}

QComboBox* AddEditableCombo(const QStringList& entries, const QString& text, QAnyStringView name, const QRect& geometry,
                            QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(entries);
    // Must follow addItems(), which selects the first entry of an empty combo: with entries A and
    // B and text C, the box would otherwise show A. The current index stays at 0 even then.
    combo->setEditText(text);
    combo->setGeometry(geometry);
    return combo;
}

UsrText* AddRequiredBox(QAnyStringView name, const QRect& geometry, QWidget* parent)
{
    auto* box = new UsrText(parent);
    box->setObjectName(name);
    box->setTag(QStringLiteral("1"));
    box->setText(QString());
    box->setGeometry(geometry);
    return box;
}
