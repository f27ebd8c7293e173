#include "support/fifo_sentinel.h"

#include <QFile>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FifoSentinel::FifoSentinel(const QString &path) : m_path(path)
{
    const QByteArray name = QFile::encodeName(path);
    m_made = ::mkfifo(name.constData(), 0644) == 0;
    if (!m_made)
        return;
    m_watch = std::thread([this, name] {
        while (!m_stop) {
            // A writer's open without waiting succeeds only while a reader has the FIFO open (or waits in
            // its open); closing it again hands that reader an end of file.
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_opened = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
}

FifoSentinel::~FifoSentinel()
{
    m_stop = true;
    if (m_watch.joinable())
        m_watch.join();
    if (m_made)
        ::unlink(QFile::encodeName(m_path).constData());
}
