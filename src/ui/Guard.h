#pragma once

#include "core/DbError.h"

#include <QObject>
#include <QString>
#include <functional>
#include <utility>

// What a window does with a failure its handler did not catch. Whatever the
// policy, a database that another copy of the program holds locked is not a
// broken database: the user is told it is busy, the input stays as it was
// and the program carries on.
enum class OnFailure {
    EndProgram,        // show the description and end the program
    ReportAndCarryOn,  // show the description in a plain box and carry on
};

// The message shown when the database stays locked by another copy is
// DatabaseBusyMessage, from core/DbError.h.

// Shows the description of a failure nobody handled and ends the program.
[[noreturn]] void ReportFatalFailure(const QString& description);

// Runs a handler so that no exception crosses Qt's event loop: a failure is
// dealt with by the policy.
void RunGuarded(OnFailure policy, const std::function<void()>& handler);

// The uncaught failure: shown, then the program ends.
template <typename Handler>
void Guarded(Handler&& handler)
{
    RunGuarded(OnFailure::EndProgram, std::forward<Handler>(handler));
}

// Connects a signal to a handler that runs under the failure policy, so a
// handler cannot forget its guard and holds no try/catch of its own.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, QObject* context, OnFailure policy,
                                       Handler handler)
{
    return QObject::connect(sender, signal, context, [policy, handler = std::move(handler)](auto&&... args) {
        RunGuarded(policy, [&] { handler(std::forward<decltype(args)>(args)...); });
    });
}
