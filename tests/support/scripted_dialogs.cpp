/*
 * Swaps in message and input box handlers that record each request and answer from their queues,
 * falling back to Ok or an empty string. The handlers found at construction are put back on
 * destruction.
 */
#include "scripted_dialogs.h"

#include "app/errors.h"
#include "platform/error.h"

ScriptedDialogs::ScriptedDialogs() : m_previousMessages(messageBoxHandler()), m_previousInputs(inputBoxHandler())
{
    setMessageBoxHandler([this](const MessageBoxRequest &request) {
        m_messages.append(request);
        return m_messageAnswers.isEmpty() ? Mb::Ok : m_messageAnswers.dequeue();
    });
    setInputBoxHandler([this](const InputBoxRequest &request) {
        m_inputs.append(request);
        return m_inputAnswers.isEmpty() ? QString() : m_inputAnswers.dequeue();
    });
    // The central handler is installed only when no sink exists yet, so a test's own sink keeps
    // precedence; the optional releases it with this object.
    if (!errorSinkInstalled())
        m_centralSink.emplace([](const AppError &error) { zentraleFehlerbehandlung(error); });
}

ScriptedDialogs::~ScriptedDialogs()
{
    setMessageBoxHandler(m_previousMessages);
    setInputBoxHandler(m_previousInputs);
}
