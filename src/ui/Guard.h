#pragma once

#include "core/DbError.h"

#include <QObject>
#include <QString>

#include <functional>
#include <type_traits>

// What a window does with a failure its handler did not catch. Whatever the
// policy, a database that another copy of the program holds locked is not a
// broken database: the user is told it is busy (DatabaseBusyMessage), the
// input stays as it was and the program carries on.
enum class OnFailure {
    EndProgram, // show the description and end the program
    ReportAndCarryOn, // show the description in a plain box and carry on
};

// The message shown when the database stays locked by another copy is
// DatabaseBusyMessage, from core/DbError.h.

// Runs a handler so that no exception crosses Qt's event loop: a failure is
// answered by the policy, after which recover (when given) puts the window
// back as it was before the handler ran; a failure of recover ends the
// program. The end of the program stops here too (see ProgramEnded):
// nothing more of the handler runs.
void RunGuarded(OnFailure policy, const std::function<void()>& handler, const std::function<void()>& recover = {});

// The policy's answer to a failure caught where no exception may leave (a
// model's edit, called by the view).
void AnswerFailure(OnFailure policy, const DbError& failure);

// The slot ConnectGuarded connects: Qt passes it as many of the signal's
// arguments as the handler takes.
template <typename Handler> struct GuardedHandler
{
    OnFailure policy;
    Handler handler;
    std::function<void()> recover;

    template <typename... Args>
    requires std::is_invocable_v<const Handler&, const Args&...>
    void operator()(const Args&... args) const
    {
        const auto call = [&] { handler(args...); };
        RunGuarded(policy, call, recover);
    }
};

// Connects a signal to a handler that runs under the failure policy, so that
// a handler cannot forget its guard and holds no try/catch of its own. The
// handler takes the signal's arguments or none; recover as for RunGuarded.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, QObject* context, OnFailure policy,
                                       Handler handler, std::function<void()> recover = {})
{
    return QObject::connect(sender, signal, context,
                            GuardedHandler<Handler>{policy, std::move(handler), std::move(recover)});
}

// Runs a handler under the failure policy once control is back in the event
// loop (after the event being handled), unless context is gone by then.
void RunGuardedLater(QObject* context, OnFailure policy, std::function<void()> handler);

// Connects a signal that carries a failure caught where no exception may
// leave (a model's edit, called by its view) to the policy's answer.
template <typename Sender, typename Signal>
QMetaObject::Connection ConnectFailureReport(Sender* sender, Signal signal, QObject* context, OnFailure policy)
{
    return QObject::connect(sender, signal, context, [policy](const DbError& failure) {
        RunGuarded(policy, [&] { AnswerFailure(policy, failure); });
    });
}
