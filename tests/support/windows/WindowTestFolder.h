#pragma once

#include "FakeMainWindow.h"
#include "support/TestFolder.h"

// The fixture of every window test: a fresh application folder (see
// TestFolder) and no window of an earlier test. As the program makes its
// main window before any other window, the fixture makes a stand-in
// (FakeMainWindow) at once; the main window's own tests make the real one
// themselves, after the rows it reads (MainWindowFolder). When destroyed,
// it closes every window, the main window too.
class WindowTestFolder : public TestFolder
{
public:
    enum class MainWindow { StandIn, MadeByTest };

    explicit WindowTestFolder(Database database = Database::Create, MainWindow mainWindow = MainWindow::StandIn);
    ~WindowTestFolder();
};
