#include "BusyWait.h"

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

extern "C" int waitBriefly(void* context, int attempts)
{
    auto* connection = static_cast<sqlite3*>(context);
    const Steps steps = sqlite3_txn_state(connection, nullptr) == SQLITE_TXN_WRITE ? FinishingWrite : WaitingToStart;
    if (qint64(attempts) * steps.average() >= qint64(BusyTimeoutMs) * 1000)
        return 0;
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
