/*
 * Registers the most recently constructed host in a static pointer for instance() to hand out.
 */
#include "MainWindowHost.h"

#include <stdexcept>

namespace {
MainWindowHost*& current()
{
    static MainWindowHost* host = nullptr;
    return host;
}
}

MainWindowHost::MainWindowHost()
{
    current() = this;
}

MainWindowHost::~MainWindowHost()
{
    // An older host's destruction leaves a newer one registered.
    if (current() == this)
        current() = nullptr;
}

MainWindowHost& MainWindowHost::instance()
{
    if (!current())
        throw std::logic_error("the main window has not been made");
    return *current();
}

bool MainWindowHost::exists()
{
    return current() != nullptr;
}
