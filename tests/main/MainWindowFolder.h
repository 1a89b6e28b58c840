#pragma once

#include "main/frmMain.h"
#include "support/windows/WindowTestFolder.h"

// The window fixture with the real main window, for the tests of the main
// window and of the program's windows as it opens them.
class MainWindowFolder final : public WindowTestFolder
{
public:
    explicit MainWindowFolder(Database database = Database::Create) : WindowTestFolder(database, &frmMain::create) {}
};
