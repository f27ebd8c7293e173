#pragma once

#include "platform/shared_port.h"
#include "stations/station_types.h"
#include "platform/virtual_clock.h"
#include "support/simulated_station.h"

#include <algorithm>

// A simulated station installed as V24 on virtual time, for the length of one test.
struct StationFixture
{
    explicit StationFixture(CommandStationModel::Type type = CommandStationModel::Type::IntelliBox)
        : station(type)
    {
        setAppClock(&clock);
        // A test that waits for a reply that never comes fails at once and says what went out last.
        clock.setStallReport([this] {
            QByteArray last;
            const auto &sent = station.writes();
            for (qsizetype i = std::max<qsizetype>(0, sent.size() - 3); i < sent.size(); ++i)
                last += sent.at(i).bytes.toPercentEncoding(" ,") + ' ';
            return QStringLiteral("The station got %1 writes, the last: %2; nothing it answered ended the wait.")
                .arg(sent.size())
                .arg(QString::fromLatin1(last));
        });
    }
    ~StationFixture()
    {
        station.model().cancelPendingReplies();
        setAppClock(nullptr);
    }
    StationFixture(const StationFixture &) = delete;
    StationFixture &operator=(const StationFixture &) = delete;

    // The bytes of every write since the last call, each as one piece.
    QList<QByteArray> takeWrites()
    {
        QList<QByteArray> bytes;
        for (qsizetype i = m_seen; i < station.writes().size(); ++i)
            bytes.append(station.writes().at(i).bytes);
        m_seen = station.writes().size();
        return bytes;
    }

    VirtualClock clock;
    SimulatedStation station;
    V24Installation installation{station};

private:
    qsizetype m_seen = 0;
};
