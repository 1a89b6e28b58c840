#include "WindowTestFolder.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {
// Windows left open by an earlier test case must not reach into this one.
void closeAllWindows()
{
    // Only windows without a parent: the others (a combo box's pop-up list,
    // a dialog of a window) go with their owner.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->parentWidget())
            windows.append(window);
    }
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
    QApplication::processEvents();
    // The main window is one of them; a host that is no window goes too.
    if (MainWindowHost::exists())
        MainWindowHost::forget(&MainWindowHost::instance());
}
}

WindowTestFolder::WindowTestFolder(Database database, MainWindowHost::Factory factory) : TestFolder(database)
{
    closeAllWindows();
    MainWindowHost::setFactory(factory);
    // The program creates its main window before any other window; the
    // stand-in reads nothing, so it is there from the start too. The real
    // main window reads its list when created, after the test's rows.
    if (factory == &FakeMainWindow::create)
        MainWindowHost::instance();
}

WindowTestFolder::~WindowTestFolder()
{
    closeAllWindows();
    MainWindowHost::setFactory(nullptr);
}
