/*
 * Routes what the program asks of the person and the desktop through one installed AppServices
 * object. The free functions fetch it through instance() at each call, so a service put in by
 * install() answers from the next call on. Until then ConsoleServices answers, without waiting for
 * anybody. EndProgram goes through the service as well, while ExitProcess really ends the process.
 */
#include "AppServices.h"

#include "clsCurrentDb.h"

#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {
// A timer on Qt's event loop.
class EventLoopTimer final : public RepeatingTimer
{
public:
    EventLoopTimer(int intervalMs, std::function<void()> tick)
    {
        // The connection belongs to m_timer, so destroying this object also ends the ticks and
        // releases the callable.
        QObject::connect(&m_timer, &QTimer::timeout, std::move(tick));
        m_timer.start(intervalMs);
    }

private:
    QTimer m_timer;
};

// The stand-in for programs without windows: messages are written to
// stderr, a question is declined, an input box is cancelled.
class ConsoleServices final : public AppServices
{
public:
    int messageBox(const QString& prompt, int flags, const QString&) override
    {
        std::fprintf(stderr, "%s\n", qUtf8Printable(prompt));
        // Nobody is there to agree: a question is declined, as Escape
        // declines it on the desktop.
        switch (flags & 0x0F) {
        // The low four bits carry the buttons and the icon lies above them: YesNo + Question is
        // 36, and 36 & 0x0F is 4, which answers No.
        case MsgBox::OkCancel:
            return MsgBox::Cancel;
        case MsgBox::YesNo:
            return MsgBox::No;
        default:
            return MsgBox::Ok;
        }
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    [[noreturn]] void endProgram(int exitCode) override { ExitProcess(exitCode); }
    void beep() override {}
    bool openDocument(const QString&) override { return false; }
    bool startProgram(const QString&) override { return false; }
    QDateTime now() override { return QDateTime::currentDateTime(); }
    std::unique_ptr<RepeatingTimer> startRepeatingTimer(int intervalMs, std::function<void()> tick) override
    {
        return MakeEventLoopTimer(intervalMs, std::move(tick));
    }
    quint64 randomSeed() override { return QRandomGenerator::system()->generate64(); }
};

// Built on first use, so a service exists even for a call made before main installs one.
std::unique_ptr<AppServices>& installed()
{
    static std::unique_ptr<AppServices> service = std::make_unique<ConsoleServices>();
    return service;
}
}

std::unique_ptr<RepeatingTimer> MakeEventLoopTimer(int intervalMs, std::function<void()> tick)
{
    return std::make_unique<EventLoopTimer>(intervalMs, std::move(tick));
}

std::optional<QString> AppServices::chooseFile(bool, const QString&, const QString&, const QString&)
{
    return std::nullopt;
}

void AppServices::whileDatabaseBusy(int) noexcept
{
}

AppServices& AppServices::instance()
{
    return *installed();
}

std::unique_ptr<AppServices> AppServices::install(std::unique_ptr<AppServices> service)
{
    // After the swap the parameter holds the previous service, which passes to the caller, who may
    // install it again later.
    std::swap(installed(), service);
    return service;
}

void PlainMsgBox(const QString& prompt)
{
    AppServices::instance().messageBox(prompt, MsgBox::OkOnly, QString());
}

std::optional<QString> InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    return AppServices::instance().inputBox(prompt, title, defaultText);
}

void EndProgram(int exitCode)
{
    // A replacement service may leave here by throwing ProgramEnded; no path returns normally,
    // which the next line relies on.
    AppServices::instance().endProgram(exitCode);
    Q_UNREACHABLE();
}

void ExitProcess(int exitCode)
{
    ResetCurrentDb();
    std::fflush(nullptr);
    std::exit(exitCode);
}

void Beep()
{
    AppServices::instance().beep();
}
