#pragma once

#include <QStringList>

// examdb copy SOURCE TARGET: copies a whole database, every table with
// every row, from a file to a server or from a server to a file (or between
// two of either). A server is written "server:" + its SqlServer value
// (host[:port]/database or a service name), reached as libpq's default role
// (PGUSER, or the user running the command). Keys and row order are kept,
// every auto-numbered counter is set past every number the source used or
// still names, the target is written in one transaction and its counts are
// compared with the source's before it is committed. A target that holds
// data is refused: a file target must not exist yet (it is written under a
// temporary name and renamed at the end), a server target must have the
// schema (examdb create --server) and no rows. Returns the exit status.
int CopyCommand(const QStringList& arguments);
