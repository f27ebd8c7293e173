#pragma once

#include <QFile>

#include <csignal>

// A file whose first write ends the process, as a kill or a power cut in the middle of a save does.
class KilledFile final : public QFile
{
public:
    using QFile::QFile;

protected:
    qint64 writeData(const char *, qint64) override
    {
        ::raise(SIGKILL);
        return -1;
    }
};
