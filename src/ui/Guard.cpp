#include "Guard.h"

#include "core/AppServices.h"

#include <exception>

void ReportFatalFailure(const QString& description)
{
    PlainMsgBox(description);
    EndProgram(1);
}

namespace {
void fail(OnFailure policy, const QString& description)
{
    if (policy == OnFailure::EndProgram)
        ReportFatalFailure(description);
    PlainMsgBox(description);
}
}

void RunGuarded(OnFailure policy, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const DbError& e) {
        if (e.isBusy())
            PlainMsgBox(DatabaseBusyMessage);
        else
            fail(policy, e.description());
    } catch (const std::exception& e) {
        fail(policy, QString::fromLocal8Bit(e.what()));
    }
}
