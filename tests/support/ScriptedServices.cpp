#include "ScriptedServices.h"

#include <QTest>
#include <stdexcept>

ScriptedServices& ScriptedServices::installFresh()
{
    auto service = std::make_unique<ScriptedServices>();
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
    m_inputs.enqueue(std::move(answer));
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
    m_prompts.clear();
    m_inputDefaults.clear();
}

int ScriptedServices::messageBox(const QString& prompt, int flags, const QString& title)
{
    m_prompts.append({Prompt::Message, prompt, title, flags});
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    const int buttons = flags & 0x0F;
    if (buttons == MsgBox::OkOnly)
        return MsgBox::Ok;
    // A question nobody scripted an answer for is a fault of the test.
    throw std::logic_error(("unanswered question: " + prompt).toStdString());
}

std::optional<QString> ScriptedServices::inputBox(const QString& prompt, const QString& title,
                                                  const QString& defaultText)
{
    m_prompts.append({Prompt::Input, prompt, title, 0});
    m_inputDefaults.append(defaultText);
    if (m_inputs.isEmpty())
        throw std::logic_error(("unanswered input box: " + prompt).toStdString());
    return m_inputs.dequeue();
}

void ScriptedServices::endProgram(int exitCode)
{
    m_ended = true;
    throw ProgramEnded{exitCode};
}

void ScriptedServices::beep()
{
    ++m_beeps;
}

bool ScriptedServices::openDocument(const QString& path)
{
    m_openedDocuments.append(path);
    return true;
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
