#pragma once

#include "platform/help.h"

#include <QList>

// Records every help call in place of the viewer; restores the viewer when it goes out of scope.
class HelpRecorder final
{
public:
    HelpRecorder() { help::setHandler([this](const help::Request &r) { m_requests.append(r); }); }
    ~HelpRecorder() { help::setHandler({}); }
    HelpRecorder(const HelpRecorder &) = delete;
    HelpRecorder &operator=(const HelpRecorder &) = delete;

    const QList<help::Request> &requests() const { return m_requests; }
    void clear() { m_requests.clear(); }

private:
    QList<help::Request> m_requests;
};
