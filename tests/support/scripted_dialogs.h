#pragma once

#include "platform/dialogs.h"
#include "platform/error_sink.h"

#include <QList>
#include <QQueue>
#include <optional>

// Records every message and input box and answers them from a script; puts back the boxes that were
// there before when it goes out of scope. Where no error sink is installed yet, errors reported through
// the sink show as the central error message meanwhile, as in the application.
class ScriptedDialogs final
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    // Answers given in order; when the script runs out, message boxes answer Ok and input boxes "".
    void answerMessages(QList<int> answers) { m_messageAnswers.clear(); for (int a : answers) m_messageAnswers.enqueue(a); }
    void answerInputs(QStringList answers) { m_inputAnswers.clear(); for (const QString &a : answers) m_inputAnswers.enqueue(a); }

    const QList<MessageBoxRequest> &messages() const { return m_messages; }
    const QList<InputBoxRequest> &inputs() const { return m_inputs; }
    void clear() { m_messages.clear(); m_inputs.clear(); }

private:
    QQueue<int> m_messageAnswers;
    QQueue<QString> m_inputAnswers;
    QList<MessageBoxRequest> m_messages;
    QList<InputBoxRequest> m_inputs;
    MessageBoxHandler m_previousMessages;
    InputBoxHandler m_previousInputs;
    std::optional<ErrorSinkScope> m_centralSink;
};
