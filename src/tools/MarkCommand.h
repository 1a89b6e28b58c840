#pragma once

#include <QStringList>

// examdb mark DB PAPER: marks the choice and fill-in answers of the paper
// that have no mark yet (see domain/AutoMarking.h), recorded as given
// automatically by the user who runs it, and prints how many it marked.
int MarkCommand(const QStringList& arguments);
