#pragma once

#include "platform/shell.h"

#include <QList>

// Records what would reach the desktop (documents, folders, addresses, started programs) and answers
// `succeed` in its place; nothing is opened or started. Restores the desktop when it goes out of scope.
class ShellRecorder final
{
public:
    explicit ShellRecorder(bool succeed = true) : m_succeed(succeed)
    {
        shell::setHandler([this](const shell::Request &r) {
            m_requests.append(r);
            return m_succeed;
        });
    }
    ~ShellRecorder() { shell::setHandler({}); }
    ShellRecorder(const ShellRecorder &) = delete;
    ShellRecorder &operator=(const ShellRecorder &) = delete;

    void setSucceed(bool succeed) { m_succeed = succeed; }
    const QList<shell::Request> &requests() const { return m_requests; }
    // The local files and folders handed to the desktop, in order.
    QStringList openedFiles() const
    {
        QStringList files;
        for (const shell::Request &r : m_requests)
            if (r.kind == shell::Request::Kind::OpenUrl && r.url.isLocalFile())
                files.append(r.url.toLocalFile());
        return files;
    }
    void clear() { m_requests.clear(); }

private:
    bool m_succeed;
    QList<shell::Request> m_requests;
};
