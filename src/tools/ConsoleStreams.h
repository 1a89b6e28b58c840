#pragma once

#include <QTextStream>

// examdb's standard output and standard error, one stream each for every
// command, so that what the commands print keeps its order.
QTextStream& out();
QTextStream& err();
