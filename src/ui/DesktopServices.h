#pragma once

#include "core/AppServices.h"

#include <QElapsedTimer>
#include <QObject>

// The services of the real desktop: Qt's message and input boxes, the
// desktop's default programs, the system clock, Qt's timers and the
// system's random source.
class DesktopServices final : public AppServices
{
public:
    DesktopServices() = default;
    ~DesktopServices() override;
    Q_DISABLE_COPY(DesktopServices)

    int messageBox(const QString& prompt, int flags, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    std::optional<QString> chooseFile(bool saving, const QString& title, const QString& filter,
                                      const QString& suggestedName) override;
    [[noreturn]] void endProgram(int exitCode) override;
    void beep() override;
    bool openDocument(const QString& path) override;
    bool startProgram(const QString& path) override;
    QDateTime now() override;
    std::unique_ptr<RepeatingTimer> startRepeatingTimer(int intervalMs, std::function<void()> tick) override;
    quint64 randomSeed() override;
    // A wait that lasts more than a moment shows the wait cursor, and the
    // windows are painted again every so often, so that a window uncovered
    // meanwhile shows again; nothing else of the program runs and input waits.
    // The cursor comes back once control is back in the event loop, which is
    // once the wait is over.
    void whileDatabaseBusy(int waitedMs) noexcept override;

private:
    void endWaitSign();

    bool m_waitSignShown = false;
    QElapsedTimer m_sincePainted;
    // The receiver of the call that ends the sign: a call still pending when
    // the services go is dropped with it.
    QObject m_waitSignContext;
};
