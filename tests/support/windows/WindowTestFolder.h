#pragma once

#include "FakeMainWindow.h"
#include "support/TestFolder.h"

// The fixture of every window test: a fresh application folder (see
// TestFolder) and no window of an earlier test. The main window is made by
// the given factory: by default a stand-in (FakeMainWindow), created at once
// as the program creates its main window first; the main window's own tests
// pass the real one, created on first use. When destroyed, it closes
// every window, the main window too, and removes the factory.
class WindowTestFolder : public TestFolder
{
public:
    explicit WindowTestFolder(Database database = Database::Create,
                              MainWindowHost::Factory factory = &FakeMainWindow::create);
    ~WindowTestFolder();
};
