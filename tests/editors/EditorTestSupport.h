#pragma once

// Small helpers of the record editor tests: open an editor as the main
// window does, press its buttons, type into its boxes, read what it shows.

#include "core/Recordset.h"
#include "editors/BoundEditor.h"
#include "support/windows/WindowHelpers.h"
#include "ui/Controls.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace EditorTest {

// The editor of a table, shown and active.
inline BoundEditor* open(const QString& table)
{
    BoundEditor* window = CreateRecordEditor(table);
    if (!window)
        return nullptr;
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qWarning("editor window not active");
    return window;
}

inline QPushButton* button(QWidget* window, const char* name)
{
    return window->findChild<QPushButton*>(QString::fromLatin1(name));
}

inline QString status(QWidget* window)
{
    return window->findChild<QLabel*>(QStringLiteral("lblStatus"))->text();
}

inline QWidget* field(QWidget* window, int index)
{
    return window->findChild<QWidget*>(QStringLiteral("txtFields_%1").arg(index));
}

inline QString fieldText(QWidget* window, int index)
{
    return BoxText(field(window, index)).value_or(QString());
}

// Types text into a box as the user does: the box gets the focus, its text
// is selected and replaced by one key event carrying the text (which also
// works for Chinese).
inline void type(QWidget* box, const QString& text)
{
    box->setFocus(Qt::TabFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->selectAll();
        if (text.isEmpty())
            QTest::keyClick(line, Qt::Key_Delete);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        plain->selectAll();
        if (text.isEmpty())
            QTest::keyClick(plain, Qt::Key_Delete);
    }
    if (!text.isEmpty())
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text, Qt::NoModifier);
}

inline void typeField(QWidget* window, int index, const QString& text)
{
    type(field(window, index), text);
}

inline QComboBox* combo(QWidget* window, const QString& name)
{
    return window->findChild<QComboBox*>(name);
}

// Types into an editable combo's own box.
inline void typeCombo(QWidget* window, const QString& name, const QString& text)
{
    QComboBox* c = combo(window, name);
    c->setFocus(Qt::TabFocusReason);
    type(c->lineEdit(), text);
}

// Picks a list entry of a combo, as choosing it from the list does.
inline void pick(QWidget* window, const QString& name, const QString& entry)
{
    QComboBox* c = combo(window, name);
    const int index = c->findText(entry);
    QVERIFY2(index >= 0, qPrintable(entry));
    c->setCurrentIndex(index);
}

inline QStringList entries(QComboBox* c)
{
    QStringList items;
    for (int i = 0; i < c->count(); ++i)
        items << c->itemText(i);
    return items;
}

}
