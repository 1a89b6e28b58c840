#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

// A running repeating timer; it stops when destroyed.
class RepeatingTimer
{
public:
    virtual ~RepeatingTimer() = default;
};

// Everything a window needs from the person and the desktop: message boxes,
// the input box, the end of the program, the beep, opening a document,
// starting a program, the clock, timers and chance. Windows reach these only
// through the functions below, so that tests can install a scripted
// replacement that answers and records. Until the program installs the
// desktop services, a console service stands in (for the command-line tools):
// messages go to stderr and questions are declined.
class AppServices
{
public:
    virtual ~AppServices() = default;

    // Shows a modal message box; flags are the classic button and icon codes
    // (0 OK, 1 OK/Cancel, 4 Yes/No, 5 Retry/Cancel, +32 question icon, +64
    // information icon).
    // An empty title means the platform's default title. Returns the code of
    // the button pressed: 1 OK, 2 Cancel, 4 Retry, 6 Yes, 7 No.
    virtual int messageBox(const QString& prompt, int flags, const QString& title) = 0;

    // Shows a modal input box; nullopt when it was cancelled.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText) = 0;

    // Asks for a file to read (saving false) or to write (saving true),
    // offering the files filter names ("表格 (*.csv *.xlsx)") and, when
    // saving, suggestedName; nullopt when cancelled. Without windows there is
    // nobody to ask: by default it is cancelled.
    virtual std::optional<QString> chooseFile(bool saving, const QString& title, const QString& filter,
                                              const QString& suggestedName);

    // Ends the program at once. Never returns.
    [[noreturn]] virtual void endProgram(int exitCode) = 0;

    virtual void beep() = 0;

    // Opens a document with the desktop's default program; false when that failed.
    virtual bool openDocument(const QString& path) = 0;

    // Starts a program in a normal window; false when it could not be started.
    virtual bool startProgram(const QString& path) = 0;

    // The current date and time.
    virtual QDateTime now() = 0;

    // Calls tick every intervalMs milliseconds on the user-interface thread
    // until the returned timer is destroyed.
    virtual std::unique_ptr<RepeatingTimer> startRepeatingTimer(int intervalMs, std::function<void()> tick) = 0;

    // A seed for a random generator: a different one on every call.
    virtual quint64 randomSeed() = 0;

    // Called at every step of the database connection's wait for a lock that
    // another copy of the program holds (core/BusyWait.h), with how long this
    // wait has lasted so far. The engine forbids using the connection until
    // the wait is over, so nothing that may run a statement may run from
    // here: no input, no timer ticks, no deferred or queued calls; painting
    // only. Must not throw: it is called from inside the engine. Without
    // windows there is nothing to keep painted: by default it does nothing.
    virtual void whileDatabaseBusy(int waitedMs) noexcept;

    // The installed service (the desktop one unless a test installed another).
    static AppServices& instance();
    // Replaces the installed service; the previous one is returned.
    static std::unique_ptr<AppServices> install(std::unique_ptr<AppServices> service);
};

// How a replacement service (the tests' scripted one) ends the program: its
// endProgram throws this instead of ending the process. Every handler runs
// under the failure guard (ui/Guard.h), which stops it at the handler's
// connection, so that it never crosses Qt's event loop; the service records
// the end. Deliberately not a std::exception: nothing takes it for a failure.
struct ProgramEnded
{
    int exitCode;
};

// Message box button and icon flags, and the answers.
namespace MsgBox {
constexpr int OkOnly = 0;
constexpr int OkCancel = 1;
constexpr int YesNo = 4;
constexpr int RetryCancel = 5;
constexpr int Question = 32;
constexpr int Information = 64;
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Retry = 4;
constexpr int Yes = 6;
constexpr int No = 7;
}

// A plain message box: OK only, no icon, the platform's default title.
void PlainMsgBox(const QString& prompt);
std::optional<QString> InputBox(const QString& prompt, const QString& title, const QString& defaultText);
[[noreturn]] void EndProgram(int exitCode = 0);
// The real end of the process, for the services' endProgram: the database
// connection is closed first, because Qt SQL's register of connections is
// gone by the time the process's static objects are destroyed.
[[noreturn]] void ExitProcess(int exitCode);
void Beep();

// A timer on Qt's event loop: what the real services return from startRepeatingTimer.
std::unique_ptr<RepeatingTimer> MakeEventLoopTimer(int intervalMs, std::function<void()> tick);
