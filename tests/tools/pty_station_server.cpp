// Serves a simulated command station on a pseudo-terminal for the scripts that run the real program: it
// links <link> to the terminal, writes every command it understood to <log> (one line each, the
// carriage return as "\r") and runs until it is ended or <seconds> have passed. The station is an
// IntelliBox unless "MasterControl" is given. Behaviours after the kind: "delay=<ms>" (the first piece of
// each reply that much later), "pieces=<n>" and "interval=<ms>" (each reply in n pieces that far apart),
// "silent" (nothing is answered), "silent-if=<file>" (nothing is answered while the file exists),
// "loco=<line>" (one more entry of the MasterControl's list).
// Usage: pty_station_server <link> <log> [seconds] [IntelliBox|MasterControl] [behaviour ...]
#include "support/pty_station.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc < 3)
        return 2;
    const QString link = QString::fromLocal8Bit(argv[1]);
    QFile log(QString::fromLocal8Bit(argv[2]));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    const bool masterControl = argc > 4 && QByteArray(argv[4]) == "MasterControl";
    PtyStation station(masterControl ? CommandStationModel::Type::MasterControl : CommandStationModel::Type::IntelliBox);
    if (!station.ok())
        return 1;
    CommandStationModel::Switches &switches = station.model().switches;
    QString silentIf;
    for (int i = 5; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        const QByteArray value = arg.mid(arg.indexOf('=') + 1);
        if (arg.startsWith("delay="))
            switches.replyDelayMs = value.toLongLong();
        else if (arg.startsWith("pieces="))
            switches.pieces = value.toInt();
        else if (arg.startsWith("interval="))
            switches.pieceIntervalMs = value.toLongLong();
        else if (arg == "silent")
            switches.silent = true;
        else if (arg.startsWith("silent-if="))
            silentIf = QString::fromLocal8Bit(value);
        else if (arg.startsWith("loco="))
            station.model().locomotiveList.append(value);
        else
            return 2;
    }
    // Our own handle on the terminal keeps it alive while the program closes and reopens it; without
    // one the master side would report a hang-up over and over.
    const int keepAlive = ::open(station.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    QFile::remove(link);
    if (!QFile::link(station.slavePath(), link))
        return 1;
    qsizetype logged = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!silentIf.isEmpty())
            switches.silent = QFile::exists(silentIf);
        const auto &commands = station.model().commands();
        for (; logged < commands.size(); ++logged) {
            QByteArray line = commands.at(logged).bytes;
            line.replace('\r', "\\r");
            log.write(line + '\n');
        }
        log.flush();
    });
    poll.start(20);
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    QTimer::singleShot((argc > 3 ? atoi(argv[3]) : 120) * 1000, &application, &QCoreApplication::quit);
    const int code = application.exec();
    if (keepAlive >= 0)
        ::close(keepAlive);
    return code;
}
