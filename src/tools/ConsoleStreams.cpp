/*
 * Builds each of the two shared streams on its first use.
 */
#include "ConsoleStreams.h"

#include <cstdio>

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}
