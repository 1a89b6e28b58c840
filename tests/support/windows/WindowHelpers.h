#pragma once

#include "support/ScriptedServices.h"

#include <QApplication>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QWidget>

// Small helpers for the window tests: pressing a button as the user does,
// finding the windows the program opened or closed, letting time pass.

// Presses a button as the user does: only a visible, enabled button reacts.
inline void press(QWidget* window, const char* name)
{
    auto* button = window->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    QVERIFY2(button->isVisible() && button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Deletes the windows that closed themselves (WA_DeleteOnClose, deleteLater).
inline void deleteClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The first visible window of the given class, or nullptr.
inline QWidget* visibleWindow(const char* className)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->inherits(className))
            return window;
    }
    return nullptr;
}

// The names of the controls that Tab visits in window, in order from the
// first: the focus chain's visible, enabled controls that take Tab focus.
inline QStringList TabOrder(QWidget* window)
{
    QStringList names;
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled())
            names.append(w->objectName());
    }
    return names;
}

// Lets seconds pass on the scripted clock, as the desktop does: the clock
// moves on one second at a time and every running timer ticks once a second.
inline void PassSeconds(ScriptedServices& services, int seconds)
{
    const QDateTime start = services.now();
    for (int second = 1; second <= seconds; ++second) {
        services.setNow(start.addSecs(second));
        services.tickTimers(1);
    }
}
