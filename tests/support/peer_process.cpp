/*
 * Runs the database_peer helper found next to the test binary and exchanges lines with it over
 * standard input and output.
 */
#include "support/peer_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

using namespace Qt::StringLiterals;

PeerProcess::PeerProcess(const QStringList &arguments)
{
    m_process.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(u"database_peer"_s));
    m_process.setArguments(arguments);
    // The helper's error output goes to the test's own, so only its standard output is read as
    // lines.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
}

PeerProcess::~PeerProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString PeerProcess::nextLine()
{
    QElapsedTimer timer;
    timer.start();
    // Waits until a whole line has arrived or 10 seconds have passed, passing the time left to
    // each waitForReadyRead call.
    while (!m_process.canReadLine() && timer.elapsed() < 10000)
        m_process.waitForReadyRead(int(10000 - timer.elapsed()));
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

QString PeerProcess::goOn()
{
    m_process.write("\n");
    m_process.waitForBytesWritten(5000);
    return nextLine();
}

QString PeerProcess::endInput()
{
    // Closing the write channel gives the peer end of input.
    m_process.closeWriteChannel();
    return nextLine();
}
