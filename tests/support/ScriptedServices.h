#pragma once

#include "core/AppServices.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A replacement for the desktop services: message boxes and input boxes take
// queued answers and every prompt is recorded.
class ScriptedServices final : public AppServices
{
public:
    struct Prompt
    {
        enum Kind { Message, Input } kind;
        QString text;
        QString title;
        int flags;
    };

    // Installs a fresh instance and returns it; the instance lives until
    // the next install.
    static ScriptedServices& installFresh();

    // Answers for the next message boxes (button codes) and input boxes
    // (nullopt = cancelled). A message box without a queued answer is
    // answered OK when it offers only OK; any other unscripted prompt fails the
    // running test and is answered No or Cancel.
    void queueAnswer(int button);
    void queueInput(std::optional<QString> answer);
    // Answers for the next file dialogs (nullopt = cancelled); one without a
    // queued answer fails the running test and is cancelled.
    void queueFile(std::optional<QString> path);

    const QList<Prompt>& prompts() const { return m_prompts; }
    // The texts of all message boxes shown so far.
    QStringList messages() const;
    QString lastMessage() const;
    void clearPrompts();

    int beeps() const { return m_beeps; }
    const QStringList& openedDocuments() const { return m_openedDocuments; }
    const QStringList& startedPrograms() const { return m_startedPrograms; }
    // The end of the program is recorded and thrown as ProgramEnded: a
    // handler stops at its guard and the test reads the end here; a routine
    // the test calls itself throws it to the test.
    bool programEnded() const { return m_exitCode.has_value(); }
    int exitCode() const { return m_exitCode.value_or(-1); }

    // Whether startProgram succeeds.
    void setStartProgramResult(bool ok) { m_startResult = ok; }
    // Whether openDocument succeeds (it does unless told otherwise).
    void setOpenDocumentResult(bool ok) { m_openResult = ok; }
    void setNow(const QDateTime& now) { m_now = now; }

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

    // The timers still running, and a way to let their time pass: each
    // running timer ticks `ticks` times (no real time passes).
    int runningTimers() const { return int(m_timers.size()); }
    void tickTimers(int ticks = 1);
    // Timers started from now on tick on Qt's event loop in real time, as
    // the desktop's timers do (tickTimers no longer reaches them).
    void useEventLoopTimers() { m_eventLoopTimers = true; }
    // The seed the next randomSeed() returns (then seed + 1, seed + 2, ...).
    void setRandomSeed(quint64 seed) { m_seed = seed; }

    // Every step of the connection's waits for another copy's lock, as how
    // long its wait had lasted then (the first step of a wait: 0).
    void whileDatabaseBusy(int waitedMs) noexcept override;
    const QList<int>& databaseBusySteps() const { return m_databaseBusySteps; }
    // Runs at every step of such a wait (a test lets the other copy go from
    // there); what runs there must not use this program's connection.
    void setWhileDatabaseBusy(std::function<void(int waitedMs)> step) { m_whileDatabaseBusy = std::move(step); }

    // Default texts the input boxes were shown with, in order.
    const QStringList& inputDefaults() const { return m_inputDefaults; }

private:
    static void unanswered(const QString& prompt);

    QList<Prompt> m_prompts;
    QQueue<int> m_answers;
    QQueue<std::optional<QString>> m_inputs;
    QQueue<std::optional<QString>> m_files;
    QStringList m_inputDefaults;
    QStringList m_openedDocuments;
    QStringList m_startedPrograms;
    int m_beeps = 0;
    std::optional<int> m_exitCode;
    bool m_startResult = false;
    bool m_openResult = true;
    QDateTime m_now;
    struct Timer;
    QList<Timer*> m_timers;
    bool m_eventLoopTimers = false;
    quint64 m_seed = 20261222;
    QList<int> m_databaseBusySteps;
    std::function<void(int)> m_whileDatabaseBusy;
};
