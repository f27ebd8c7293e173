#include "scripted_dialogs.h"

ScriptedDialogs::ScriptedDialogs()
{
    setMessageBoxHandler([this](const MessageBoxRequest &request) {
        m_messages.append(request);
        return m_messageAnswers.isEmpty() ? Mb::Ok : m_messageAnswers.dequeue();
    });
    setInputBoxHandler([this](const InputBoxRequest &request) {
        m_inputs.append(request);
        return m_inputAnswers.isEmpty() ? QString() : m_inputAnswers.dequeue();
    });
}

ScriptedDialogs::~ScriptedDialogs()
{
    setMessageBoxHandler({});
    setInputBoxHandler({});
}
