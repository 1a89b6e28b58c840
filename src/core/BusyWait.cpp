#include "BusyWait.h"

#include "AppServices.h"

#include <QRandomGenerator>
#include <QSqlDriver>
#include <QVariant>

#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace {

// The steps of one wait, in microseconds, chosen at random between the two
// bounds so that the waiting copies do not try in step.
struct Steps
{
    int shortest;
    int longest;
    int average() const { return (shortest + longest) / 2; }
};

// A copy that holds the write lock and waits only for the last readers to
// let go before it writes its transaction out: it tries again at once, since
// every other copy waits for it.
constexpr Steps FinishingWrite{50, 150};
// A copy waiting for its turn to start.
constexpr Steps WaitingToStart{500, 1500};

// When the present wait began: one connection waits at a time on a thread,
// and a wait's first step is attempt 0.
thread_local std::chrono::steady_clock::time_point waitStarted;

extern "C" int waitBriefly(void* context, int attempts)
{
    auto* connection = static_cast<sqlite3*>(context);
    const Steps steps = sqlite3_txn_state(connection, nullptr) == SQLITE_TXN_WRITE ? FinishingWrite : WaitingToStart;
    if (qint64(attempts) * steps.average() >= qint64(BusyTimeoutMs) * 1000)
        return 0;
    const auto now = std::chrono::steady_clock::now();
    if (attempts == 0)
        waitStarted = now;
    // The windows stay painted while the connection waits.
    AppServices::instance().whileDatabaseBusy(
        int(std::chrono::duration_cast<std::chrono::milliseconds>(now - waitStarted).count()));
    std::this_thread::sleep_for(
        std::chrono::microseconds(QRandomGenerator::global()->bounded(steps.shortest, steps.longest + 1)));
    return 1;
}

}

void InstallBusyWait(QSqlDatabase database)
{
    const QVariant handle = database.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    auto* connection = *static_cast<sqlite3* const*>(handle.data());
    if (connection)
        sqlite3_busy_handler(connection, &waitBriefly, connection);
}
