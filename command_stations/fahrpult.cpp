#include "command_stations/fahrpult.h"

#include "kit/forms.h"
#include "app/main_window.h"
#include "app/pictures.h"
#include "stations/serial_link.h"
#include "stations/station_commands.h"
#include "command_stations/zentrale_common.h"
#include "platform/dialogs.h"
#include "platform/numeric.h"
#include "platform/serial_port.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <array>

using namespace Qt::StringLiterals;

FahrstufenFarben fahrstufenFarben(int fahrstufe)
{
    if (fahrstufe >= 11)
        return {Qt::white, Qt::red};
    if (fahrstufe >= 7)
        return {Qt::black, Qt::yellow};
    return {Qt::black, Qt::green};
}

Fahrpult::Fahrpult(Variante variante, QWidget *parent) : QFrame(parent), m_variante(variante)
{
    setObjectName(u"pnlFahrpult"_s);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    auto *caption = place<QLabel>(this, u"lblFahrpult"_s, 120, 90, 2400, 285);
    caption->setText(u"Fahrpult"_s);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);

    auto *adresseCaption = place<QLabel>(this, u"lblAdresse"_s, 120, 570, 900, 255);
    adresseCaption->setText(u"Adresse"_s);
    m_txtAdresse = place<QLineEdit>(this, u"txtAdresse"_s, 1080, 540, 735, 315);
    m_txtAdresse->setText(u"1"_s);
    m_txtAdresse->setMaxLength(3);
    m_txtAdresse->setAlignment(Qt::AlignCenter);
    m_txtAdresse->setToolTip(u" dig. Adresse der Lokomotive "_s);

    m_txtFahrstufe = place<QLineEdit>(this, u"txtFahrstufe"_s, 120, 1080, 735, 315);
    m_txtFahrstufe->setText(u"0"_s);
    m_txtFahrstufe->setMaxLength(3);
    m_txtFahrstufe->setAlignment(Qt::AlignCenter);
    m_txtFahrstufe->setToolTip(u" anfahren mit dieser Fahrstufe "_s);
    ZiffernFilter::installOn(m_txtFahrstufe);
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
    m_sldFahrstufen->setValue(15);

    auto *fahrstufeCaption = place<QLabel>(this, u"lblFahrstufeCaption"_s, 1080, 1620, 1200, 255);
    fahrstufeCaption->setText(u"Fahrstufe"_s);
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

    const int functions = m_variante == Variante::IntelliBox ? 8 : 4;
    m_chkFunctions.append(nullptr);
    for (int i = 1; i <= functions; ++i) {
        auto *box = place<QCheckBox>(this, arrayName(u"chkFunctions"_s, i), 3000, 540 + (i - 1) * 390, 855, 285);
        box->setText(u"F"_s + QString::number(i));
        if (m_variante == Variante::IntelliBox) {
            box->setToolTip(u" Funktion "_s + QString::number(i) + u' ');
            connect(box, &QCheckBox::toggled, this, [this] { zentralenBefehl([this] { chkFunctions_Click(); }); });
        }
        m_chkFunctions.append(box);
    }
    if (m_variante == Variante::IntelliBox) {
        static const std::array<QString, 2> tips{u" abs. Fahrtrichtung rückwärts "_s,
                                                 u" abs. Fahrtrichtung vorwärts "_s};
        for (int i = 0; i < 2; ++i) {
            auto *button = place<QPushButton>(this, arrayName(u"btnFahrtrichtung"_s, i), 1080 + i * 900, 4260, 795,
                                              375);
            button->setToolTip(tips[size_t(i)]);
            connect(button, &QPushButton::clicked, this,
                    [this, i] { zentralenBefehl([this, i] { btnFahrtrichtung_Click(i); }); });
            m_btnFahrtrichtung.append(button);
        }
    }

    connect(m_sldFahrstufen, &QSlider::valueChanged, this, [this] { zentralenBefehl([this] { sldFahrstufen_Change(); }); });
    connect(m_btnAnfahren, &QPushButton::clicked, this, [this] { zentralenBefehl([this] { btnAnfahren_Click(); }); });
    connect(m_btnStop, &QPushButton::clicked, this, [this] { zentralenBefehl([this] { btnStop_Click(); }); });
    connect(m_btnFahrtrichtungswechsel, &QPushButton::clicked, this,
            [this] { zentralenBefehl([this] { btnFahrtrichtungswechsel_Click(); }); });
    connect(m_chkFunktion, &QCheckBox::toggled, this, [this] { zentralenBefehl([this] { chkFunktion_Click(); }); });
}

void Fahrpult::vorbereiten()
{
    m_intSliderMax = 15;
    if (m_variante != Variante::IntelliBox)
        return;
    const MainWindow *main = MainWindow::instance();
    const QSize size = m_btnFahrtrichtung.at(0)->size() - QSize(8, 8);
    m_btnFahrtrichtung.at(0)->setIcon(main ? main->backwardPicture() : directionArrow(false, size));
    m_btnFahrtrichtung.at(1)->setIcon(main ? main->forwardPicture() : directionArrow(true, size));
    for (QPushButton *button : std::as_const(m_btnFahrtrichtung))
        button->setIconSize(size);
}

void Fahrpult::sendeFahrbefehl(int fahrbyte)
{
    // The address byte holds 0..255: a larger address would drive another locomotive.
    pruefeAdresse(m_txtAdresse->text());
    subSendeFahrbefehl(QString::number(fahrbyte), m_txtAdresse->text());
}

void Fahrpult::zeigeFahrstufe()
{
    m_lblFahrstufe->setText(QString::number(m_intFahrstufe));
    const FahrstufenFarben farben = fahrstufenFarben(m_intFahrstufe);
    setLabelColours(m_lblFahrstufe, farben.text, farben.hintergrund);
}

void Fahrpult::sldFahrstufen_Change()
{
    m_intFahrstufe = m_intSliderMax - m_sldFahrstufen->value();
    zeigeFahrstufe();
    sendeFahrbefehl(m_intFunktion + m_intFahrstufe);
}

void Fahrpult::btnAnfahren_Click()
{
    const double stufe = leadingWholeNumber(m_txtFahrstufe->text());
    if (stufe > 14) {
        messageBox(u"Der eingegebene Wert liegt über der max. möglichen Fahrstufe !     "_s, Mb::Critical,
                   u" Lokomotive anfahren ..."_s);
        m_txtFahrstufe->setFocus();
        m_txtFahrstufe->setSelection(0, 3);
        return;
    }
    // Checked before the slider moves, so a refused address sends nothing at all.
    pruefeAdresse(m_txtAdresse->text());
    m_sldFahrstufen->setValue(m_intSliderMax - int(stufe));
    m_intFahrstufe = m_intSliderMax - m_sldFahrstufen->value();
    sendeFahrbefehl(m_intFunktion + m_intFahrstufe);
}

void Fahrpult::btnStop_Click()
{
    pruefeAdresse(m_txtAdresse->text());
    m_sldFahrstufen->setValue(m_intSliderMax);
    m_intFahrstufe = 0;
    zeigeFahrstufe();
    sendeFahrbefehl(m_intFunktion);
}

void Fahrpult::btnFahrtrichtungswechsel_Click()
{
    pruefeAdresse(m_txtAdresse->text());
    m_sldFahrstufen->setValue(m_intSliderMax);
    m_intFahrstufe = 0;
    zeigeFahrstufe();
    sendeFahrbefehl(m_intFunktion + Zentralenbefehl::kUmschaltbefehl);
}

void Fahrpult::chkFunktion_Click()
{
    m_intFunktion = m_chkFunktion->isChecked() ? Zentralenbefehl::kFunktionsbit : 0;
    sendeFahrbefehl(m_intFahrstufe + m_intFunktion);
}

void Fahrpult::btnFahrtrichtung_Click(int index)
{
    V24().output(Zentralenbefehl::absoluteRichtung(pruefeAdressText(m_txtAdresse->text()), index == 1));
    // The command stops the locomotive and switches its functions off: the panel shows that state without
    // sending it once more through the slider's and the boxes' own handlers.
    {
        const QSignalBlocker still(m_sldFahrstufen);
        m_sldFahrstufen->setValue(m_intSliderMax);
    }
    m_intFahrstufe = 0;
    zeigeFahrstufe();
    for (QCheckBox *box : std::as_const(m_chkFunctions)) {
        if (!box)
            continue;
        const QSignalBlocker still(box);
        box->setChecked(false);
    }
}

void Fahrpult::chkFunctions_Click()
{
    std::array<bool, 8> an{};
    for (int i = 1; i <= 8; ++i)
        an[size_t(i - 1)] = m_chkFunctions.at(i)->isChecked();
    V24().output(Zentralenbefehl::funktionen(pruefeAdressText(m_txtAdresse->text()), an));
}
