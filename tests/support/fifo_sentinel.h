#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

// A FIFO under a file's name that tells whether the program waited on it or read from it, whatever the
// scheduling. Opening the name without waiting and refusing it by its kind is sound and never counts:
// only what a user would see does. With no writer, a reader's waiting open would hang for good: the
// sentinel sees a thread of the process sleeping in such an open (the kernel names where it sleeps),
// releases it with the payload and records that it had to. With a writer, the payload lies in the FIFO
// from the start, so a reader that reads takes some of it, which the sentinel counts.
class FifoSentinel
{
public:
    enum class Writer {
        None,    // nobody writes: an open that waits for a writer never returns by itself
        Waiting, // a writer holds the payload ready: any open returns at once, a read takes from it
    };

    explicit FifoSentinel(const QString &path, Writer writer = Writer::None);
    ~FifoSentinel();
    FifoSentinel(const FifoSentinel &) = delete;
    FifoSentinel &operator=(const FifoSentinel &) = delete;

    bool made() const { return m_made; }
    // Whether an open waited for a writer and the sentinel had to release it.
    bool waitedOn() const { return m_waitedOn; }
    // Whether any of the payload was read.
    bool payloadTaken() const;
    // Neither waited on nor read: what a FIFO under a file's name must be left as.
    bool untouched() const { return !waitedOn() && !payloadTaken(); }
    QString report() const;

    // Distinctive lines, enough of them to fill any line of a configuration file.
    static QByteArray payload();

private:
    void watch();
    void checkTaken() const;

    QString m_path;
    QByteArray m_name;
    bool m_made = false;
    std::atomic<bool> m_waitedOn{false};
    mutable std::atomic<bool> m_taken{false};
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock;
    // The sentinel's own end once a writer stands: it keeps the pipe and the payload's rest alive.
    int m_end = -1;
    bool m_endClosed = false;
    std::thread m_watch;
};
