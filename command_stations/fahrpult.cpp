/*
 * Drives one locomotive through the command station. The panel has an address box, a vertical
 * speed slider, a start step with its button, stop and direction-change buttons, and a function
 * box; the IntelliBox variant adds eight function boxes and two absolute-direction buttons. Every
 * handler goes through runCommand, which sends at once when the line owes no reply and otherwise
 * waits on the shared TransferGate. The speed step (0..14) and the function part (0 or
 * kFunctionBit) are summed into each drive byte, and a handler restores the shown state when a
 * send fails. prepare sets m_intSliderMax, which every conversion between step and slider position
 * uses.
 */
#include "command_stations/fahrpult.h"

#include "kit/forms.h"
#include "kit/hourglass.h"
#include "kit/transfer_gate.h"
#include "app/main_window.h"
#include "app/pictures.h"
#include "stations/station_line.h"
#include "stations/station_commands.h"
#include "command_stations/zentrale_common.h"
#include "platform/dialogs.h"
#include "platform/numeric.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <array>

using namespace Qt::StringLiterals;

// Steps 11 and above show white on red, 7 to 10 black on yellow, and lower steps black on green;
// step 8, for example, is yellow.
SpeedStepColours speedStepColours(int speedStep)
{
    if (speedStep >= 11)
        return {Qt::white, Qt::red};
    if (speedStep >= 7)
        return {Qt::black, Qt::yellow};
    return {Qt::black, Qt::green};
}

// The abort flag is held by reference and shared with the window's other transfers; line() builds
// each StationLine on it.
DrivingPanel::DrivingPanel(Variant variant, TransferGate &gate, bool &abortFlag, QWidget *parent)
    : QFrame(parent), m_variant(variant), m_gate(gate), m_abort(abortFlag)
{
    setObjectName(u"pnlFahrpult"_s);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    auto *caption = place<QLabel>(this, u"lblFahrpult"_s, 120, 90, 2400, 285);
    caption->setText(u"Fahrpult"_s);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);

    auto *addressCaption = place<QLabel>(this, u"lblAdresse"_s, 120, 570, 900, 255);
    addressCaption->setText(u"Adresse"_s);
    m_txtAdresse = place<QLineEdit>(this, u"txtAdresse"_s, 1080, 540, 735, 315);
    m_txtAdresse->setText(u"1"_s);
    // No digit filter here: checkAddress validates the text before anything is sent.
    m_txtAdresse->setMaxLength(3);
    m_txtAdresse->setAlignment(Qt::AlignCenter);
    m_txtAdresse->setToolTip(u" dig. Adresse der Lokomotive "_s);

    m_txtFahrstufe = place<QLineEdit>(this, u"txtFahrstufe"_s, 120, 1080, 735, 315);
    m_txtFahrstufe->setText(u"0"_s);
    m_txtFahrstufe->setMaxLength(3);
    m_txtFahrstufe->setAlignment(Qt::AlignCenter);
    m_txtFahrstufe->setToolTip(u" anfahren mit dieser Fahrstufe "_s);
    DigitFilter::installOn(m_txtFahrstufe);
    m_btnAnfahren = place<QPushButton>(this, u"btnAnfahren"_s, 960, 1065, 1215, 345);
    m_btnAnfahren->setText(u"anfahren"_s);
    m_btnAnfahren->setToolTip(u" Lokomotive anfahren "_s);

    m_sldFahrstufen = place<QSlider>(this, u"sldFahrstufen"_s, 240, 1620, 600, 4680);
    m_sldFahrstufen->setOrientation(Qt::Vertical);
    // Top is 1 and bottom 15, as the speed step is 15 minus the position.
    m_sldFahrstufen->setInvertedAppearance(true);
    m_sldFahrstufen->setInvertedControls(true);
    m_sldFahrstufen->setRange(1, 15);
    m_sldFahrstufen->setPageStep(1);
    m_sldFahrstufen->setTickPosition(QSlider::TicksRight);
    // Value 15 with m_intSliderMax 15 is speed step 0.
    m_sldFahrstufen->setValue(15);

    auto *speedStepCaption = place<QLabel>(this, u"lblFahrstufeCaption"_s, 1080, 1620, 1200, 255);
    speedStepCaption->setText(u"Fahrstufe"_s);
    m_lblFahrstufe = place<QLabel>(this, u"lblFahrstufe"_s, 1080, 1920, 735, 375);
    m_lblFahrstufe->setAlignment(Qt::AlignCenter);
    m_lblFahrstufe->setToolTip(u" aktuelle Fahrtstufe "_s);
    m_lblFahrstufe->setText(u"0"_s);
    setLabelColours(m_lblFahrstufe, Qt::black, Qt::green);

    m_btnFahrtrichtungswechsel = place<QPushButton>(this, u"btnFahrtrichtungswechsel"_s, 1080, 2520, 1695, 375);
    m_btnFahrtrichtungswechsel->setText(u"<<<   >>>"_s);
    m_btnFahrtrichtungswechsel->setToolTip(u" Fahrtrichtungswechsel "_s);
    m_btnStop = place<QPushButton>(this, u"btnStop"_s, 1080, 3000, 1695, 615);
    m_btnStop->setText(u"S T O P "_s);
    m_btnStop->setToolTip(u" Lok anhalten "_s);
    m_chkFunktion = place<QCheckBox>(this, u"chkFunktion"_s, 1080, 3780, 1455, 285);
    m_chkFunktion->setText(u"Funktion"_s);

    // Only the IntelliBox variant gets F5 to F8, and only its boxes send when toggled.
    const int functions = m_variant == Variant::IntelliBox ? 8 : 4;
    // The null entry at index 0 puts box Fi at index i.
    m_chkFunctions.append(nullptr);
    for (int i = 1; i <= functions; ++i) {
        auto *box = place<QCheckBox>(this, arrayName(u"chkFunctions"_s, i), 3000, 540 + (i - 1) * 390, 855, 285);
        box->setText(u"F"_s + QString::number(i));
        if (m_variant == Variant::IntelliBox) {
            box->setToolTip(u" Funktion "_s + QString::number(i) + u' ');
            connect(box, &QCheckBox::toggled, this, [this, i] { runCommand([this, i] { chkFunctions_Click(i); }); });
        }
        m_chkFunctions.append(box);
    }
    if (m_variant == Variant::IntelliBox) {
        // Index 0 is backward and index 1 forward; btnFahrtrichtung_Click reads index == 1 as
        // forward.
        static const std::array<QString, 2> tips{u" abs. Fahrtrichtung rückwärts "_s,
                                                 u" abs. Fahrtrichtung vorwärts "_s};
        for (int i = 0; i < 2; ++i) {
            auto *button = place<QPushButton>(this, arrayName(u"btnFahrtrichtung"_s, i), 1080 + i * 900, 4260, 795,
                                              375);
            button->setToolTip(tips[size_t(i)]);
            connect(button, &QPushButton::clicked, this,
                    [this, i] { runCommand([this, i] { btnFahrtrichtung_Click(i); }); });
            m_btnFahrtrichtung.append(button);
        }
    }

    // valueChanged also fires when a handler moves the slider by setValue, but only if the value
    // really changes.
    connect(m_sldFahrstufen, &QSlider::valueChanged, this, [this] { runCommand([this] { sldFahrstufen_Change(); }); });
    connect(m_btnAnfahren, &QPushButton::clicked, this, [this] { runCommand([this] { btnAnfahren_Click(); }); });
    connect(m_btnStop, &QPushButton::clicked, this, [this] { runCommand([this] { btnStop_Click(); }); });
    connect(m_btnFahrtrichtungswechsel, &QPushButton::clicked, this,
            [this] { runCommand([this] { btnFahrtrichtungswechsel_Click(); }); });
    connect(m_chkFunktion, &QCheckBox::toggled, this, [this] { runCommand([this] { chkFunktion_Click(); }); });
    // Its commands wait for their turn as the window's transfers: the panel is off while one runs and
    // while the line waits, so none of its commands comes inside another's wait.
    m_gate.holdWhileBusy(this);
}

void DrivingPanel::prepare()
{
    // The non-IntelliBox variant needs nothing beyond the slider maximum.
    m_intSliderMax = 15;
    if (m_variant != Variant::IntelliBox)
        return;
    const Hauptmenu *main = Hauptmenu::instance();
    // Icons are 8 pixels smaller than the button each way. Drawn arrows are used when no main
    // window instance exists.
    const QSize size = m_btnFahrtrichtung.at(0)->size() - QSize(8, 8);
    m_btnFahrtrichtung.at(0)->setIcon(main ? main->backwardPicture() : directionArrow(false, size));
    m_btnFahrtrichtung.at(1)->setIcon(main ? main->forwardPicture() : directionArrow(true, size));
    for (QPushButton *button : std::as_const(m_btnFahrtrichtung))
        button->setIconSize(size);
}

void DrivingPanel::runCommand(const std::function<void()> &command)
{
    // Most commands find the line free and go at once; a handler that another one's signal runs
    // (the slider moved by "anfahren") belongs to that command.
    if (m_commandRunning) {
        stationCommand(command);
        return;
    }
    if (!StationLine::replyOwed()) {
        // A set flag gives no command a turn on the line: an abort given to an earlier transfer of the
        // window ("abbrechen" after a read) is no abort of this click. One given to a transfer still
        // running stays.
        if (!m_gate.running())
            m_abort = false;
        stationCommand(command);
        return;
    }
    // m_commandRunning makes slider handlers fired inside this command run inline instead of
    // waiting on the gate again. The busy pointer covers the whole window while the command runs.
    m_gate.run([this, &command] {
        m_commandRunning = true;
        {
            const BusyPointer busy(window());
            stationCommand(command);
        }
        m_commandRunning = false;
    });
}

StationLine DrivingPanel::line() const
{
    // Each call builds a new StationLine on the shared abort flag.
    return StationLine(&m_abort);
}

bool DrivingPanel::sendDriveCommand(int driveByte)
{
    // The address byte holds 0..255: a larger address would drive another locomotive.
    checkAddress(m_txtAdresse->text());
    // For example, the function bit plus step 5 is sent as the decimal text of that sum.
    return line().drive(QString::number(driveByte), m_txtAdresse->text());
}

void DrivingPanel::showSpeedStep()
{
    m_lblFahrstufe->setText(QString::number(m_intFahrstufe));
    const SpeedStepColours colours = speedStepColours(m_intFahrstufe);
    setLabelColours(m_lblFahrstufe, colours.text, colours.background);
}

// The blocker keeps the slider move from re-entering sldFahrstufen_Change and sending again. Step
// 3, for example, puts the slider at 12.
void DrivingPanel::showSpeedStep(int speedStep)
{
    {
        const QSignalBlocker still(m_sldFahrstufen);
        m_sldFahrstufen->setValue(m_intSliderMax - speedStep);
    }
    m_intFahrstufe = speedStep;
    showSpeedStep();
}

void DrivingPanel::sldFahrstufen_Change()
{
    // Kept so a failed send puts the label and the slider back to the previous step.
    const int before = m_intFahrstufe;
    m_intFahrstufe = m_intSliderMax - m_sldFahrstufen->value();
    showSpeedStep();
    if (!sendDriveCommand(m_intFunktion + m_intFahrstufe))
        showSpeedStep(before);
}

void DrivingPanel::btnAnfahren_Click()
{
    const double step = leadingWholeNumber(m_txtFahrstufe->text());
    // Steps above 14 are refused with the text selected for retyping; "20", for example, sends
    // nothing.
    if (step > 14) {
        messageBox(u"Der eingegebene Wert liegt über der max. möglichen Fahrstufe !     "_s, Mb::Critical,
                   u" Lokomotive anfahren ..."_s);
        m_txtFahrstufe->setFocus();
        m_txtFahrstufe->setSelection(0, 3);
        return;
    }
    // Checked before the slider moves, so a refused address sends nothing at all.
    checkAddress(m_txtAdresse->text());
    m_sldFahrstufen->setValue(m_intSliderMax - int(step));
    // The step is read back from the slider, so a value clamped to the 1..15 range gives the step
    // actually shown. Step 5, for example, is position 10.
    m_intFahrstufe = m_intSliderMax - m_sldFahrstufen->value();
    sendDriveCommand(m_intFunktion + m_intFahrstufe);
}

void DrivingPanel::btnStop_Click()
{
    checkAddress(m_txtAdresse->text());
    m_sldFahrstufen->setValue(m_intSliderMax);
    const int shown = m_intSliderMax - m_sldFahrstufen->value();
    m_intFahrstufe = 0;
    showSpeedStep();
    // Stop sends only the function part, which is speed step 0.
    if (!sendDriveCommand(m_intFunktion))
        showSpeedStep(shown);
}

void DrivingPanel::btnFahrtrichtungswechsel_Click()
{
    checkAddress(m_txtAdresse->text());
    m_sldFahrstufen->setValue(m_intSliderMax);
    const int shown = m_intSliderMax - m_sldFahrstufen->value();
    m_intFahrstufe = 0;
    showSpeedStep();
    // The direction change is added to the function part at step 0.
    if (!sendDriveCommand(m_intFunktion + StationCommand::kDirectionChange))
        showSpeedStep(shown);
}

void DrivingPanel::chkFunktion_Click()
{
    const int before = m_intFunktion;
    // On failure both the flag and the box go back, with toggled blocked so nothing is sent again.
    m_intFunktion = m_chkFunktion->isChecked() ? StationCommand::kFunctionBit : 0;
    if (sendDriveCommand(m_intFahrstufe + m_intFunktion))
        return;
    m_intFunktion = before;
    const QSignalBlocker still(m_chkFunktion);
    m_chkFunktion->setChecked(before != 0);
}

void DrivingPanel::btnFahrtrichtung_Click(int index)
{
    // A refused or failed send returns here and leaves every control as it was.
    if (!line().tell(StationCommand::absoluteDirection(checkAddressText(m_txtAdresse->text()), index == 1),
                     QByteArray(1, kTextPrompt)))
        return;
    // The command stops the locomotive, switches its light on and F1 to F4 off; F5 to F8 are no part of
    // it. The panel shows that state without sending it once more through its controls' own handlers.
    showSpeedStep(0);
    {
        const QSignalBlocker still(m_chkFunktion);
        m_chkFunktion->setChecked(true);
    }
    m_intFunktion = StationCommand::kFunctionBit;
    for (int i = 1; i <= 4; ++i) {
        const QSignalBlocker still(m_chkFunctions.at(i));
        m_chkFunctions.at(i)->setChecked(false);
    }
}

void DrivingPanel::chkFunctions_Click(int index)
{
    // All eight boxes are sent together in one command, with box i in an[i - 1]. If the send
    // fails, the clicked box flips back with its signal blocked, so no second command goes out.
    std::array<bool, 8> an{};
    for (int i = 1; i <= 8; ++i)
        an[size_t(i - 1)] = m_chkFunctions.at(i)->isChecked();
    if (line().tell(StationCommand::funktionen(checkAddressText(m_txtAdresse->text()), an),
                    QByteArray(1, kTextPrompt)))
        return;
    QCheckBox *box = m_chkFunctions.at(index);
    const QSignalBlocker still(box);
    box->setChecked(!box->isChecked());
}
