/*
 * Serves a command-station model on the master side of a pseudo-terminal: model replies are
 * written to the master, and bytes read from it go to the model. If opening, granting or unlocking
 * fails, the slave path stays empty, so ok() is false and nothing is wired.
 */
#include "support/pty_station.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

PtyStation::PtyStation(CommandStationModel::Type type) : m_model(type)
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        return;
    m_slavePath = QString::fromLocal8Bit(ptsname(m_master));
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_model.setReplySink([this](const QByteArray &piece) {
        (void)::write(m_master, piece.constData(), size_t(piece.size()));
    });
    m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
        char buffer[256];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0)
            m_model.receive(QByteArray(buffer, qsizetype(n)));
    });
}

PtyStation::~PtyStation()
{
    // The notifier stops watching and the model's reply timers are cancelled before the descriptor
    // they use is closed.
    m_notifier.reset();
    m_model.cancelPendingReplies();
    if (m_master >= 0)
        ::close(m_master);
}
