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
}
}

WindowTestFolder::WindowTestFolder(Database database, MainWindow mainWindow) : TestFolder(database)
{
    closeAllWindows();
    if (mainWindow == MainWindow::StandIn)
        new FakeMainWindow;
}

WindowTestFolder::~WindowTestFolder()
{
    closeAllWindows();
}
