#pragma once

#include <QSqlDatabase>

// How long a statement waits for a lock that another copy of the program holds.
constexpr int BusyTimeoutMs = 10000;

// Makes the connection wait for another copy's lock in short steps, for at
// most BusyTimeoutMs, before it fails with SQLite's busy error. The engine's
// own waiting sleeps ever longer, up to 100 ms a step, so that with many
// copies waiting the lock often lies free while all of them sleep, and a
// copy about to write its transaction out sleeps while the others wait for it.
// At every step the installed services are told how long the wait has lasted
// (AppServices::whileDatabaseBusy), so that the windows stay painted.
void InstallBusyWait(QSqlDatabase database);
