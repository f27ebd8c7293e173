#pragma once

#include "support/simulated_station.h"

#include <QString>

#include <memory>

class QSocketNotifier;

// A station model answering on the master side of a pseudo-terminal: the application opens the slave
// through the real serial backend (a "COMn" link in its program folder). Real time applies, and the
// terminal has neither RTS nor CTS.
class PtyStation final
{
public:
    explicit PtyStation(CommandStationModel::Type type);
    ~PtyStation();
    PtyStation(const PtyStation &) = delete;
    PtyStation &operator=(const PtyStation &) = delete;

    bool ok() const { return !m_slavePath.isEmpty(); }
    QString slavePath() const { return m_slavePath; }
    int master() const { return m_master; }
    CommandStationModel &model() { return m_model; }

private:
    int m_master = -1;
    QString m_slavePath;
    CommandStationModel m_model;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
