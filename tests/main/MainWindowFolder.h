#pragma once

#include "main/frmMain.h"
#include "support/windows/WindowTestFolder.h"

// The window fixture with the real main window, for the tests of the main
// window and of the program's windows as it opens them. The main window
// reads its list when it is made, so a test makes it (MainWindow()) after
// writing the rows it needs.
class MainWindowFolder final : public WindowTestFolder
{
public:
    explicit MainWindowFolder(Database database = Database::Create) : WindowTestFolder(database, MainWindow::MadeByTest)
    {
    }
};

// The real main window, made hidden on first use as the program's start makes it.
inline frmMain& RealMainWindow()
{
    if (!MainWindowHost::exists())
        new frmMain;
    return static_cast<frmMain&>(MainWindowHost::instance());
}
