#pragma once

#include "platform/dialogs.h"

#include <QList>
#include <QQueue>

// Records every message and input box and answers them from a script; restores the real boxes when
// it goes out of scope.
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
};
