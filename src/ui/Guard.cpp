/*
 * Turns exceptions from a handler into message boxes and, under EndProgram, the end of the
 * program; RunGuarded catches, answers and then recovers, at once or from a zero timer.
 */
#include "Guard.h"

#include "core/AppServices.h"

#include <QTimer>

#include <exception>

namespace {
void answer(OnFailure policy, const QString& description)
{
    PlainMsgBox(description);
    if (policy == OnFailure::EndProgram)
        EndProgram(1);
}
}

void AnswerFailure(OnFailure policy, const DbError& failure)
{
    if (failure.isBusy())
        PlainMsgBox(DatabaseBusyMessage);
    else
        answer(policy, failure.description());
}

void RunGuarded(OnFailure policy, const std::function<void()>& handler, const std::function<void()>& recover)
{
    // An exception thrown inside a catch clause skips its sibling clauses, so ProgramEnded raised
    // while answering needs this outer try.
    try {
        try {
            handler();
            return;
        } catch (const DbError& e) {
            AnswerFailure(policy, e);
        } catch (const AppError& e) {
            answer(policy, e.description());
        } catch (const std::exception& e) {
            answer(policy, QString::fromLocal8Bit(e.what()));
        }
        // Only a failure gets here; the nested call passes no recover, so it cannot recurse
        // further.
        if (recover)
            RunGuarded(OnFailure::EndProgram, recover);
    } catch (const ProgramEnded&) {
        // The program has ended (the service recorded it): the handler is
        // left here, so that the end never crosses Qt's event loop.
    }
}

void RunGuardedLater(QObject* context, OnFailure policy, std::function<void()> handler)
{
    QTimer::singleShot(0, context, [policy, handler = std::move(handler)] { RunGuarded(policy, handler); });
}
