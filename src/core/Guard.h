#pragma once

#include "DbError.h"

#include <QString>
#include <exception>

// Shows the description of a failure nobody handled and ends the program.
[[noreturn]] void ReportFatalFailure(const QString& description);

// Runs a window's event handler so that no exception crosses Qt's event loop:
// a failure the handler does not catch is shown and ends the program.
template <typename Handler>
void Guarded(Handler&& handler)
{
    try {
        handler();
    } catch (const DbError& e) {
        ReportFatalFailure(e.description());
    } catch (const std::exception& e) {
        ReportFatalFailure(QString::fromLocal8Bit(e.what()));
    }
}
