#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A second program instance on a database folder: the database_peer helper (tests/tools) in a process of
// its own, which reports each point it reaches with a line and waits for a line where its usage says so.
class PeerProcess final
{
public:
    explicit PeerProcess(const QStringList &arguments);
    ~PeerProcess();
    PeerProcess(const PeerProcess &) = delete;
    PeerProcess &operator=(const PeerProcess &) = delete;
    // The line the peer printed next ("stopped", "done", "error <number> <text>", ...); empty when none
    // came within 10 seconds.
    QString nextLine();
    // Sends the peer the line it waits for and returns the line it printed next.
    QString goOn();
    // Ends the peer's input and returns the line it printed next.
    QString endInput();

private:
    QProcess m_process;
};
