/*
 * Plays the program's services in tests, without showing dialogs. A test queues answers
 * beforehand; message boxes, input boxes and file choices take them in order, while prompts,
 * opened documents, started programs and beeps are recorded for checking. A question that finds
 * its queue empty fails the test through unanswered().
 */
#include "ScriptedServices.h"

#include <QTest>

ScriptedServices& ScriptedServices::installFresh()
{
    auto service = std::make_unique<ScriptedServices>();
    // Taken before the move, since AppServices owns the object afterwards. The reference is good
    // only as long as that object stays installed.
    ScriptedServices& result = *service;
    AppServices::install(std::move(service));
    return result;
}

void ScriptedServices::queueAnswer(int button)
{
    m_answers.enqueue(button);
}

void ScriptedServices::queueInput(std::optional<QString> answer)
{
    // An empty optional is a scripted answer too, and is returned without failing the test, unlike
    // an empty queue.
    m_inputs.enqueue(std::move(answer));
}

void ScriptedServices::queueFile(std::optional<QString> path)
{
    m_files.enqueue(std::move(path));
}

QStringList ScriptedServices::messages() const
{
    QStringList texts;
    for (const Prompt& prompt : m_prompts) {
        if (prompt.kind == Prompt::Message)
            texts.append(prompt.text);
    }
    return texts;
}

QString ScriptedServices::lastMessage() const
{
    const QStringList texts = messages();
    return texts.isEmpty() ? QString() : texts.last();
}

void ScriptedServices::clearPrompts()
{
    // Clears only the record; answers still queued remain.
    m_prompts.clear();
    m_inputDefaults.clear();
}

int ScriptedServices::messageBox(const QString& prompt, int flags, const QString& title)
{
    m_prompts.append({Prompt::Message, prompt, title, flags});
    // The next message box takes the answer, even a plain OK one, so answers must be queued in the
    // order of the boxes.
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    // The low four bits select the buttons; icon flags lie above them. OkCancel with Question ends
    // in the default branch and returns Cancel.
    switch (flags & 0x0F) {
    case MsgBox::OkOnly:
        return MsgBox::Ok;
    case MsgBox::YesNo:
        unanswered(prompt);
        return MsgBox::No;
    default:
        unanswered(prompt);
        return MsgBox::Cancel;
    }
}

// A question nobody scripted an answer for fails the running test, even when
// the window that asked catches every failure of its command.
void ScriptedServices::unanswered(const QString& prompt)
{
    // qFail() records the failure but doesn't leave the function, so callers still return a
    // declining answer.
    QTest::qFail(qPrintable(QStringLiteral("unanswered prompt: ") + prompt), __FILE__, __LINE__);
}

std::optional<QString> ScriptedServices::inputBox(const QString& prompt, const QString& title,
                                                  const QString& defaultText)
{
    m_prompts.append({Prompt::Input, prompt, title, 0});
    m_inputDefaults.append(defaultText);
    if (m_inputs.isEmpty()) {
        unanswered(prompt);
        return std::nullopt;
    }
    return m_inputs.dequeue();
}

std::optional<QString> ScriptedServices::chooseFile(bool, const QString& title, const QString&, const QString&)
{
    if (m_files.isEmpty()) {
        unanswered(title);
        return std::nullopt;
    }
    return m_files.dequeue();
}

void ScriptedServices::endProgram(int exitCode)
{
    m_exitCode = exitCode;
    // Throwing keeps the code after the call from running, as a real exit would.
    throw ProgramEnded{exitCode};
}

void ScriptedServices::beep()
{
    ++m_beeps;
}

bool ScriptedServices::openDocument(const QString& path)
{
    m_openedDocuments.append(path);
    return m_openResult;
}

bool ScriptedServices::startProgram(const QString& path)
{
    m_startedPrograms.append(path);
    return m_startResult;
}

QDateTime ScriptedServices::now()
{
    return m_now.isValid() ? m_now : QDateTime::currentDateTime();
}

// A scripted timer: registered with the service while it lives, ticked by hand.
struct ScriptedServices::Timer final : RepeatingTimer
{
    // Holds a reference to the service's list, so the service must outlive its timers.
    Timer(QList<Timer*>& running, std::function<void()> tick) : running(running), tick(std::move(tick))
    {
        running.append(this);
    }
    ~Timer() override { running.removeOne(this); }
    QList<Timer*>& running;
    std::function<void()> tick;
};

std::unique_ptr<RepeatingTimer> ScriptedServices::startRepeatingTimer(int intervalMs, std::function<void()> tick)
{
    if (m_eventLoopTimers)
        return MakeEventLoopTimer(intervalMs, std::move(tick));
    return std::make_unique<Timer>(m_timers, std::move(tick));
}

void ScriptedServices::tickTimers(int ticks)
{
    for (int i = 0; i < ticks; ++i) {
        // A tick may stop its own or another timer: tick only those still running.
        const QList<Timer*> running = m_timers;
        // A timer started during a tick is not in the copy and first ticks in the next round.
        for (Timer* timer : running) {
            if (m_timers.contains(timer))
                timer->tick();
        }
    }
}

quint64 ScriptedServices::randomSeed()
{
    // Successive seeds differ by one, so a run can be repeated.
    return m_seed++;
}

void ScriptedServices::whileDatabaseBusy(int waitedMs) noexcept
{
    m_databaseBusySteps.append(waitedMs);
    if (m_whileDatabaseBusy)
        m_whileDatabaseBusy(waitedMs);
}
