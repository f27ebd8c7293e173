#pragma once

#include <QFrame>
#include <QList>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class StationLine;
class TransferGate;

// pnlFahrpult: the small throttle of both programming windows. It drives one locomotive by two-byte
// drive commands (speed steps 0 to 14, stop, direction change, the function bit); the IntelliBox
// window adds the absolute direction and the functions F1 to F8 as IntelliBox text commands, the
// Motorola window shows F1 to F4 without any action.
//
// A command that comes while the station still owes a reply waits for its turn as a transfer of the
// window (its gate and abort flag): the window's other transfers do not start meanwhile, a close waits
// for it, and the panel shows what went out. A command that is not sent leaves the panel as it was.
class DrivingPanel final : public QFrame
{
    Q_OBJECT
public:
    enum class Variant { IntelliBox, Motorola };

    DrivingPanel(Variant variant, TransferGate &gate, bool &abortFlag, QWidget *parent);

    // Prepares the panel as the window loads (intSliderMax = 15).
    void prepare();
    int speedStep() const { return m_intFahrstufe; }
    QLineEdit *address() const { return m_txtAdresse; }

private:
    void sldFahrstufen_Change();
    void btnAnfahren_Click();
    void btnStop_Click();
    void btnFahrtrichtungswechsel_Click();
    void chkFunktion_Click();
    void btnFahrtrichtung_Click(int index);
    void chkFunctions_Click(int index);
    // Runs a handler; see the class comment.
    void runCommand(const std::function<void()> &command);
    StationLine line() const;
    void showSpeedStep();
    // The slider, the label and intFahrstufe at a speed step, without sending it.
    void showSpeedStep(int speedStep);
    // False when the command was not sent.
    bool sendDriveCommand(int driveByte);

    Variant m_variant;
    TransferGate &m_gate;
    bool &m_abort;
    bool m_commandRunning = false;
    int m_intSliderMax = 15;
    int m_intFahrstufe = 0;
    int m_intFunktion = 0;

    QLineEdit *m_txtAdresse = nullptr;
    QLineEdit *m_txtFahrstufe = nullptr;
    QPushButton *m_btnAnfahren = nullptr;
    QSlider *m_sldFahrstufen = nullptr;
    QLabel *m_lblFahrstufe = nullptr;
    QPushButton *m_btnFahrtrichtungswechsel = nullptr;
    QPushButton *m_btnStop = nullptr;
    QCheckBox *m_chkFunktion = nullptr;
    QList<QPushButton *> m_btnFahrtrichtung; // index 0 backwards, 1 forwards
    QList<QCheckBox *> m_chkFunctions;       // index 0 unused
};

// The colours of the speed label for a step: green, yellow from 7, red with white text from 11.
struct SpeedStepColours
{
    QColor text;
    QColor background;
};
SpeedStepColours speedStepColours(int speedStep);
