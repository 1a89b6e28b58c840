/*
 * Reports through the installed services, then ends with exit code 1.
 */
#include "Guard.h"

#include "AppServices.h"

void ReportFatalFailure(const QString& description)
{
    PlainMsgBox(description);
    EndProgram(1);
}
