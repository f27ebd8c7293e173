#pragma once

#include <QString>
#include <atomic>
#include <thread>

// A FIFO under a file's name that tells whether anything opened it for reading. Such an open would wait
// for a writer for good; the sentinel plays that writer at once (the reader then meets an empty file),
// so the test carries on and fails on what the sentinel saw instead of hanging.
class FifoSentinel
{
public:
    explicit FifoSentinel(const QString &path);
    ~FifoSentinel();
    FifoSentinel(const FifoSentinel &) = delete;
    FifoSentinel &operator=(const FifoSentinel &) = delete;

    bool made() const { return m_made; }
    // Whether a reader opened the FIFO since the sentinel was made.
    bool opened() const { return m_opened; }

private:
    QString m_path;
    bool m_made = false;
    std::atomic<bool> m_opened{false};
    std::atomic<bool> m_stop{false};
    std::thread m_watch;
};
