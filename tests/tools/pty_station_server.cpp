// Serves a simulated command station on a pseudo-terminal for the scripts that run the real program: it
// links <link> to the terminal, writes every command it understood to <log> (one line each, the
// carriage return as "\r") and runs until it is ended or <seconds> have passed. The station is an
// IntelliBox unless "MasterControl" is given. Behaviours follow the kind:
//   delay=<ms>              every reply starts this much later (a slow station, late after an abort)
//   refuse=<command>=<text> the command is refused with this answer (the station's line end added)
//   option=<number>=<value> a special option's value (option=663=0: the reset is refused)
//   timed                   each line starts with its millisecond on the station's clock, and the reply
//                           pieces the station sent are logged too, as "< " and the bytes
// Usage: pty_station_server <link> <log> [seconds] [IntelliBox|MasterControl] [behaviour...]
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
    CommandStationModel &model = station.model();
    bool timed = false;
    for (int i = 5; i < argc; ++i) {
        const QByteArray option(argv[i]);
        const QList<QByteArray> parts = option.split('=');
        if (parts.value(0) == "delay") {
            model.switches.replyDelayMs = parts.value(1).toLongLong();
        } else if (parts.value(0) == "refuse" && parts.size() >= 3) {
            const QByteArray text = option.mid(parts.at(0).size() + parts.at(1).size() + 2);
            model.refusals.insert(QString::fromLatin1(parts.at(1)),
                                  text + (masterControl ? model.switches.lineEnd : QByteArray("\r]")));
        } else if (option == "timed") {
            timed = true;
        } else if (parts.value(0) == "option" && parts.size() == 3) {
            model.specialOptions.insert(parts.at(1).toInt(), quint8(parts.at(2).toInt()));
        } else {
            return 2;
        }
    }
    // Our own handle on the terminal keeps it alive while the program closes and reopens it; without
    // one the master side would report a hang-up over and over.
    const int keepAlive = ::open(station.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    QFile::remove(link);
    if (!QFile::link(station.slavePath(), link))
        return 1;
    qsizetype logged = 0;
    qsizetype loggedReplies = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const auto &commands = station.model().commands();
        const auto &replies = station.model().replies();
        // In the order of the station's clock; a reply piece before a command of the same millisecond.
        for (;;) {
            const bool command = logged < commands.size();
            const bool reply = timed && loggedReplies < replies.size();
            if (!command && !reply)
                break;
            const bool takeReply = reply && (!command || replies.at(loggedReplies).atMs <= commands.at(logged).atMs);
            QByteArray line = takeReply ? "< " + replies.at(loggedReplies).bytes : commands.at(logged).bytes;
            const qint64 at = takeReply ? replies.at(loggedReplies++).atMs : commands.at(logged++).atMs;
            line.replace('\r', "\\r");
            log.write((timed ? QByteArray::number(at) + ' ' : QByteArray()) + line + '\n');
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
