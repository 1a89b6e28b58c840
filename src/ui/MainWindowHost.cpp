#include "MainWindowHost.h"

#include <stdexcept>

namespace {
MainWindowHost::Factory& factory()
{
    static MainWindowHost::Factory f = nullptr;
    return f;
}
MainWindowHost*& current()
{
    static MainWindowHost* host = nullptr;
    return host;
}
}

MainWindowHost& MainWindowHost::instance()
{
    if (!current()) {
        if (!factory())
            throw std::logic_error("no main window factory installed");
        current() = factory()();
    }
    return *current();
}

bool MainWindowHost::exists()
{
    return current() != nullptr;
}

void MainWindowHost::setFactory(Factory f)
{
    factory() = f;
}

void MainWindowHost::forget(MainWindowHost* host)
{
    if (current() == host)
        current() = nullptr;
}
