#pragma once

#include "kit/hourglass.h"
#include "stations/station_commands.h"

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <functional>

class QWidget;

// Lets a text box take only the digits and Backspace; keys that type nothing (Enter, Tab, arrows)
// keep their work, so Enter still presses the default button.
class DigitFilter final : public QObject
{
public:
    using QObject::QObject;
    // Installs a filter owned by the box.
    static void installOn(QWidget *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Colours a label's text and background.
void setLabelColours(QWidget *label, const QColor &text, const QColor &background);

// Our own drawings of the command stations, for the station buttons: 0 ControlUnit 6021,
// 1 MasterControl, 2 IntelliBox.
QPixmap stationPicture(int station, const QSize &size);

class QCloseEvent;
class TransferGate;

// The configured port opened as V24 when a station window opens, for as long as the window is open; the
// window opens in any case, and a port that cannot be opened goes to the central error message.
void openConfiguredV24(QWidget &window);
// Whether a station window closes now (its abort flag is set either way). While a transfer runs, the
// gate refuses the close and the window goes once the transfer has returned. Otherwise what the station
// still sends is read and dropped and the port closed, errors reported; a window closed while another
// window's transfer runs or the line waits (its own command's turn included) leaves the port to that
// transfer or wait, and it is closed once the line is no longer in use and no station window is open.
bool stationWindowCloses(QCloseEvent *event, TransferGate &gate, QWidget &window);

