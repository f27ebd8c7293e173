#pragma once

#include "platform/common_dialog.h"

#include <QList>
#include <QQueue>

// Records every request to the shared file and colour dialog and answers from a script; restores the
// real dialogs when it goes out of scope. The shared dialog's properties are reset on construction so
// that tests do not see what an earlier test left there.
class ScriptedCommonDialog final
{
public:
    ScriptedCommonDialog();
    ~ScriptedCommonDialog();
    ScriptedCommonDialog(const ScriptedCommonDialog &) = delete;
    ScriptedCommonDialog &operator=(const ScriptedCommonDialog &) = delete;

    // The next file dialog is confirmed with `fileName` (and filter pair `filterIndex` when not 0).
    void acceptFile(const QString &fileName, int filterIndex = 0)
    {
        CommonDialogAnswer answer;
        answer.accepted = true;
        answer.fileName = fileName;
        answer.filterIndex = filterIndex;
        m_answers.enqueue(answer);
    }
    // The next colour dialog is confirmed with the colour number `colour`.
    void acceptColor(qint64 colour)
    {
        CommonDialogAnswer answer;
        answer.accepted = true;
        answer.color = colour;
        m_answers.enqueue(answer);
    }
    // The next printer dialog is confirmed with the printer `name` and `copies` (0 keeps the copies).
    void acceptPrinter(const QString &name, int copies = 0)
    {
        CommonDialogAnswer answer;
        answer.accepted = true;
        answer.printerName = name;
        answer.copies = copies;
        m_answers.enqueue(answer);
    }
    // The next dialog is cancelled. When the script runs out every dialog is cancelled.
    void cancel() { m_answers.enqueue({}); }

    const QList<CommonDialogRequest> &requests() const { return m_requests; }
    void clear() { m_requests.clear(); }

private:
    QQueue<CommonDialogAnswer> m_answers;
    QList<CommonDialogRequest> m_requests;
};
