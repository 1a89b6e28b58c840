#pragma once

#include "core/AppServices.h"

// The services of the real desktop: Qt's message and input boxes, the
// desktop's default programs, the system clock, Qt's timers and the
// system's random source.
class DesktopServices final : public AppServices
{
public:
    int messageBox(const QString& prompt, int flags, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    [[noreturn]] void endProgram(int exitCode) override;
    void beep() override;
    bool openDocument(const QString& path) override;
    bool startProgram(const QString& path) override;
    QDateTime now() override;
    std::unique_ptr<RepeatingTimer> startRepeatingTimer(int intervalMs, std::function<void()> tick) override;
    quint64 randomSeed() override;
};
