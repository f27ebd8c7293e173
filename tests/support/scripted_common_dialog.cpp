/*
 * Records each shared-dialog request and answers from the queue, or with a default, cancelling
 * answer once it is empty.
 */
#include "scripted_common_dialog.h"

ScriptedCommonDialog::ScriptedCommonDialog()
{
    CommonDialog::shared() = CommonDialog();
    setCommonDialogHandler([this](const CommonDialogRequest &request) {
        m_requests.append(request);
        return m_answers.isEmpty() ? CommonDialogAnswer{} : m_answers.dequeue();
    });
}

ScriptedCommonDialog::~ScriptedCommonDialog() { setCommonDialogHandler({}); }
