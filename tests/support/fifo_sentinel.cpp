#include "support/fifo_sentinel.h"

#include <QDir>
#include <QFile>
#include <chrono>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Whether a thread of this process other than the caller sleeps in the kernel function named
// `where` (or one whose name contains it): the kernel's own word on where a thread waits.
bool aThreadSleepsIn(std::initializer_list<const char *> where)
{
    const QString self = QString::number(::gettid());
    const QStringList threads = QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &thread : threads) {
        if (thread == self)
            continue;
        QFile wchan(u"/proc/self/task/"_s + thread + u"/wchan"_s);
        if (!wchan.open(QIODevice::ReadOnly))
            continue;
        const QByteArray function = wchan.readAll();
        for (const char *name : where)
            if (function.contains(name))
                return true;
    }
    return false;
}

} // namespace

QByteArray FifoSentinel::payload()
{
    return QByteArray("FIFO-NUTZLAST\r\n").repeated(160);
}

FifoSentinel::FifoSentinel(const QString &path, Writer writer) : m_path(path), m_name(QFile::encodeName(path))
{
    m_made = ::mkfifo(m_name.constData(), 0644) == 0;
    if (!m_made)
        return;
    if (writer == Writer::Waiting) {
        // Reading and writing at once never waits, and keeps the FIFO open for writing for good.
        m_end = ::open(m_name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        const QByteArray bytes = payload();
        m_made = m_end >= 0 && ::write(m_end, bytes.constData(), bytes.size()) == bytes.size();
    }
    m_watch = std::thread([this] { watch(); });
}

FifoSentinel::~FifoSentinel()
{
    m_stop = true;
    if (m_watch.joinable())
        m_watch.join();
    if (m_end >= 0)
        ::close(m_end);
    if (m_made)
        ::unlink(m_name.constData());
}

void FifoSentinel::watch()
{
    while (!m_stop) {
        {
            const std::lock_guard lock(m_lock);
            // A reader that waits for a writer sleeps in the FIFO's open; a writer's open without waiting
            // succeeds only while a reader is in it, so this FIFO is the one waited on.
            if (m_end < 0 && !m_endClosed && aThreadSleepsIn({"wait_for_partner", "fifo_open"})) {
                const int fd = ::open(m_name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_waitedOn = true;
                    const QByteArray bytes = payload();
                    if (::write(fd, bytes.constData(), bytes.size()) < 0)
                        m_taken = true;
                    m_end = fd;
                }
            }
            checkTaken();
            // A reader that took the payload and waits for more gets the end of the file.
            if (m_end >= 0 && m_taken && aThreadSleepsIn({"pipe_read"})) {
                ::close(m_end);
                m_end = -1;
                m_endClosed = true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void FifoSentinel::checkTaken() const
{
    int left = 0;
    if (m_end >= 0 && ::ioctl(m_end, FIONREAD, &left) == 0 && left < payload().size())
        m_taken = true;
}

bool FifoSentinel::payloadTaken() const
{
    const std::lock_guard lock(m_lock);
    checkTaken();
    return m_taken;
}

QString FifoSentinel::report() const
{
    QStringList what;
    if (waitedOn())
        what << u"an open waited for a writer"_s;
    if (payloadTaken())
        what << u"its payload was read"_s;
    return m_path + u": "_s + (what.isEmpty() ? u"untouched"_s : what.join(u", "_s));
}
