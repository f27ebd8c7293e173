/*
 * Builds the window that writes one register of an fx or mfx decoder: three station buttons with
 * their labels, the decoder type options, the register list, a value box with its write button, a
 * status line, a log grid and the driving panel. Choosing a station stores its short name and help
 * topic and enables the options and the list; the chosen type refills the list, and the selected
 * row sets the register number. "schreiben" dispatches on the station name to programRegister
 * through the transfer gate, which runs MotorolaProgramming and appends a log row through its
 * callback.
 */
#include "command_stations/zentrale_mm.h"

#include "app/config.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "kit/menus.h"
#include "stations/station_line.h"
#include "app/services.h"
#include "app/state.h"
#include "stations/station_commands.h"
#include "command_stations/fahrpult.h"
#include "stations/motorola_programmierung.h"
#include "command_stations/zentrale_common.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/numeric.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Indexed by station button 0..2; the chosen entry becomes m_strZentrale, which btnSchreiben_Click
// compares against, so these texts must match the ones tested there.
const std::array<QString, 3> kShortNames{u"6021"_s, u"MC"_s, u"IB"_s};
// Same index as kShortNames; replaces the general topic set in load once a station is chosen.
const std::array<QString, 3> kTopics{u"MMProg_6021.htm"_s, u"MMProg_MC.htm"_s, u"MMProg_IB.htm"_s};
// A Motorola register holds 0..63.
constexpr int kMaxValue = 63;

// A click on a station's label presses the button above it.
class LabelClick final : public QObject
{
public:
    // The button is not owned; buildControls parents the filter to the label, so it lives as long
    // as the label.
    LabelClick(QToolButton *button, QObject *parent) : QObject(parent), m_button(button) {}

protected:
    // Only a left-button release presses the button; returning true keeps the label from handling
    // that release itself, and every other event goes on to the default filter.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_button->click();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QToolButton *m_button;
};

} // namespace

// load needs the controls made by buildControls (the panel, the station buttons, the type
// options), so the order of these three calls matters.
ZentraleMM::ZentraleMM(QWidget *parent) : QDialog(parent)
{
    // Top left, 15360 by 11100 twips; the window keeps its designed colours.
    const MenuFrame frame = initMenuForm(*this, kZentraleMM, u" fx- und mfx-Decoder programmieren"_s,
                                         twipsRect(0, 0, 15360, 11100), {.windowColour = false});
    buildMenus(frame.menuBar);
    buildControls(frame.client);
    load();
}

void ZentraleMM::buildMenus(QMenuBar *bar)
{
    closeItem(barMenu(bar, u"mnuDatei"_s, u"Datei"_s), this, u"mnuDatei_Schliessen"_s);
    // The topic follows the chosen station.
    connect(helpCommand(bar), &QAction::triggered, this,
            [this] { stationCommand([this] { HilfeAnzeigen(HilfeDatei, 0, m_strHilfeThema); }); });
    closeCommand(bar, this);
}

void ZentraleMM::buildControls(QWidget *client)
{
    static const std::array<QString, 3> tips{u" Märklin ControlUnit 6021 "_s, u" Tams MasterControl "_s,
                                             u" Uhlenbrock IntelliBox "_s};
    // Exclusive, so only one station stays checked; each button's id equals its index.
    auto *units = new QButtonGroup(this);
    units->setExclusive(true);
    for (int i = 0; i < 3; ++i) {
        // A hidden image label under the button at the same place and size; each station steps
        // 1920 twips to the right, so station 2 starts at 240 + 2 * 1920 = 4080.
        auto *image = place<QLabel>(client, arrayName(u"imgUnit"_s, i), 240 + i * 1920, 240, 1815, 1215);
        image->setPixmap(stationPicture(i, image->size()));
        image->hide();
        auto *unit = place<QToolButton>(client, arrayName(u"btnUnit"_s, i), 240 + i * 1920, 240, 1815, 1215);
        unit->setCheckable(true);
        unit->setAutoRaise(true);
        unit->setToolTip(tips[size_t(i)]);
        units->addButton(unit, i);
        connect(unit, &QToolButton::clicked, this, [this, i] { stationCommand([this, i] { btnUnit_Click(i); }); });
        m_btnUnit.append(unit);
        auto *label = place<QLabel>(client, arrayName(u"lblUnit"_s, i), 240 + i * 1920, 1500, 1815, 285);
        label->setText(kShortNames[size_t(i)]);
        label->setAlignment(Qt::AlignCenter);
        // The label's filter makes a click on the name run btnUnit_Click just as a click on the
        // picture does.
        label->installEventFilter(new LabelClick(unit, label));
        m_lblUnit.append(label);
    }
    for (int i = 0; i < 2; ++i) {
        auto *option = place<QRadioButton>(client, arrayName(u"optTyp"_s, i), 240, 2040 + i * 360, 1815, 285);
        option->setText(i == 0 ? u"fx-Decoder"_s : u"mfx-Decoder"_s);
        // Stays disabled until btnUnit_Click enables both options.
        option->setEnabled(false);
        // toggled fires for the option turned off and for the one turned on; only the one turned
        // on calls optTyp_Click, so the list is filled once per change.
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                stationCommand([this, i] { optTyp_Click(i); });
        });
        m_optTyp.append(option);
    }
    placeLabel(client, u"lblRegister"_s, u"Register"_s, 2160, 2040, 1500, 255);
    m_lstRegister = place<QListWidget>(client, u"lstRegister"_s, 2160, 2310, 3735, 1020);
    // Disabled until a station is chosen.
    m_lstRegister->setEnabled(false);
    // Also fires from setCurrentRow in btnUnit_Click and optTyp_Click and from clear(), so the
    // register number follows without a click.
    connect(m_lstRegister, &QListWidget::currentRowChanged, this,
            [this] { stationCommand([this] { lstRegister_Click(); }); });
    placeLabel(client, u"lblWert"_s, u"Wert"_s, 240, 3480, 900, 255);
    m_txtWert = place<QLineEdit>(client, u"txtWert"_s, 240, 3750, 735, 315);
    m_txtWert->setText(u"1"_s);
    // Two digits through the digit filter give at most 99; programRegister refuses anything above
    // 63.
    m_txtWert->setMaxLength(2);
    m_txtWert->setAlignment(Qt::AlignCenter);
    m_txtWert->setToolTip(u" neuer Registerinhalt "_s);
    DigitFilter::installOn(m_txtWert);
    m_btnSchreiben = place<QPushButton>(client, u"btnSchreiben"_s, 1080, 3735, 1215, 345);
    m_btnSchreiben->setText(u"schreiben"_s);
    m_btnSchreiben->setToolTip(u" schreibt den Wert in das Register "_s);
    m_btnSchreiben->setEnabled(false);
    // Once typed into, "schreiben" becomes the default button, so Enter writes.
    connect(m_txtWert, &QLineEdit::textEdited, this, [this] { m_btnSchreiben->setDefault(true); });
    connect(m_btnSchreiben, &QPushButton::clicked, this, [this] { btnSchreiben_Click(); });
    // The sequence needs the line to itself for half a minute; the panel holds itself.
    m_gate.holdWhileBusy(m_btnSchreiben);
    m_lblStatus = place<QLabel>(client, u"lblStatus"_s, 240, 4320, 5655, 345);
    m_lblStatus->setFrameShape(QFrame::Box);
    placeLabel(client, u"lblProtokoll"_s, u"Protokoll"_s, 240, 4800, 2000, 285, LabelWeight::Bold);
    m_grdKP = place<Grid>(client, u"grdKP"_s, 240, 5100, 5655, 5100);
    // Shared with the grid: programRegister appends rows to this array and then rebinds the grid.
    m_xaProtokoll = std::make_shared<GridArray>();
    m_grdKP->setArray(m_xaProtokoll);
    m_grdKP->setColumns({makeGridColumn({}, u"Act"_s, 600), makeGridColumn({}, u"CV"_s, 900),
                         makeGridColumn({}, u"Wert"_s, 900)});

    // The panel shares this window's gate and abort flag, so a write and a drive command never
    // overlap.
    m_pnlFahrpult = new DrivingPanel(DrivingPanel::Variant::Motorola, m_gate, m_blnAbbruch, client);
    m_pnlFahrpult->setGeometry(twipRect(10455, 120, 4680, 10080));
}

void ZentraleMM::load()
{
    MenueRechtsbuendig(this, 2);
    m_pnlFahrpult->prepare();
    // With no station, btnSchreiben_Click matches nothing and optTyp_Click selects no row.
    m_strZentrale.clear();
    // Icons are 12 pixels smaller than their button each way, leaving a frame for the raised look.
    for (int i = 0; i < 3; ++i)
        m_btnUnit.at(i)->setIcon(stationPicture(i, m_btnUnit.at(i)->size() - QSize(12, 12)));
    for (QToolButton *unit : std::as_const(m_btnUnit))
        unit->setIconSize(unit->size() - QSize(12, 12));
    // Checking mfx emits toggled, so optTyp_Click(1) fills the four mfx registers now; no row is
    // selected yet because m_strZentrale is still empty.
    m_optTyp.at(1)->setChecked(true);
    m_strHilfeThema = u"MMProg.htm"_s;
    // The controls stay enabled; a missing port shows again at the first command.
    openConfiguredV24(*this);
}

ZentraleMM::~ZentraleMM() = default;

void ZentraleMM::closeEvent(QCloseEvent *event)
{
    // The base handler runs only when stationWindowCloses returns true.
    if (stationWindowCloses(event, m_gate, *this))
        QDialog::closeEvent(event);
}

void ZentraleMM::btnUnit_Click(int index)
{
    // Every label is reset to black, not bold and without background before the chosen one is
    // marked.
    for (QLabel *label : std::as_const(m_lblUnit)) {
        label->setAutoFillBackground(false);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        QFont font = label->font();
        font.setBold(false);
        label->setFont(font);
    }
    QLabel *chosen = m_lblUnit.at(index);
    QFont font = chosen->font();
    // Bold follows the button's checked state.
    font.setBold(m_btnUnit.at(index)->isChecked());
    chosen->setFont(font);
    setLabelColours(chosen, Qt::white, QColor(0, 0, 128));
    m_strZentrale = kShortNames[size_t(index)];
    m_strHilfeThema = kTopics[size_t(index)];
    // Enabled through the gate, which also holds this button while a write runs.
    m_gate.setEnabled(m_btnSchreiben, true);
    for (QRadioButton *option : std::as_const(m_optTyp))
        option->setEnabled(true);
    m_lstRegister->setEnabled(true);
    // Picks the first register; when the row changes, lstRegister_Click sets m_intRegister to 1.
    m_lstRegister->setCurrentRow(0);
}

void ZentraleMM::optTyp_Click(int index)
{
    m_lstRegister->clear();
    if (index == 0) {
        m_strDecoderTyp = u"fx"_s;
        // 780 twips fit the three fx rows; the mfx list below gets 1020 for four.
        m_lstRegister->resize(m_lstRegister->width(), twipsToPixels(780));
        m_lstRegister->addItems({u"1    digitale Adresse"_s, u"3    Anfahr- und Bremsverzögerung"_s,
                                 u"5    Höchstgeschwindigkeit"_s});
    } else {
        m_strDecoderTyp = u"mfx"_s;
        m_lstRegister->resize(m_lstRegister->width(), twipsToPixels(1020));
        m_lstRegister->addItems({u"1    digitale Adresse"_s, u"3    Anfahrverzögerung"_s, u"4    Bremsverzögerung"_s,
                                 u"5    Höchstgeschwindigkeit"_s});
    }
    if (!m_strZentrale.isEmpty())
        m_lstRegister->setCurrentRow(0);
}

void ZentraleMM::lstRegister_Click()
{
    const QListWidgetItem *item = m_lstRegister->currentItem();
    // The register is the row's first character: "3    Anfahrverzögerung" gives 3, so every number
    // in the list is one digit. After clear() the current item is null and the old number stays.
    if (item)
        m_intRegister = item->text().left(1).toInt();
}

void ZentraleMM::btnSchreiben_Click()
{
    // An empty station name matches none of the three, so nothing happens.
    if (m_strZentrale == u"6021"_s)
        m_gate.run([this] { programRegister(false); });
    else if (m_strZentrale == u"IB"_s)
        m_gate.run([this] { programRegister(true); });
    else if (m_strZentrale == u"MC"_s)
        messageBox(u"diese Funktion wird von der MasterControl z.Zt. noch nicht unterstützt !       "_s, Mb::Critical,
                   u" Register programmieren..."_s);
}

void ZentraleMM::programRegister(bool intelliBox)
{
    // "schreiben" and the driving panel are held off by the gate meanwhile: a drive byte between the
    // two halves of a split command would become its address.
    // The sequence runs for half a minute, its waits for the station's answers up to ten seconds each.
    const BusyPointer busy(this);
    // The busy pointer lasts until this function returns, the whole sequence included.
    stationCommand([this, intelliBox] {
        const QString text = m_txtWert->text();
        // A value over kMaxValue, such as 64, stops here before anything is sent.
        const int v = checkValueText(text, kMaxValue);
        if (v > kMaxValue) {
            messageBox(u"Werte > 63 sind nicht zulässig !        "_s, Mb::Critical, u" Register schreiben..."_s);
            return;
        }
        // Register and value are captured by value, so the log row shows what this run used even
        // if the list changes meanwhile.
        const int r = m_intRegister;
        const auto result = MotorolaProgramming::run(
            intelliBox ? MotorolaProgramming::Station::IntelliBox
                       : MotorolaProgramming::Station::ControlUnit6021,
            r, v,
            {[this](const QString &status) { m_lblStatus->setText(status); },
             [this, r, v] {
                 // The next row index is the current row count, so each entry lands below the
                 // last: "S", the register, the value.
                 const int row = int(m_xaProtokoll->rows.size());
                 m_xaProtokoll->setValue(row, 0, u"S"_s);
                 m_xaProtokoll->setValue(row, 1, QString::number(r));
                 m_xaProtokoll->setValue(row, 2, QString::number(v));
                 m_grdKP->rebind();
             }},
            m_blnAbbruch);
        // No CTS and no reply each end with a message and leave the panel's address as it was.
        if (result == MotorolaProgramming::Result::NoCts) {
            messageBox(u"Die IntelliBox meldet sich nach dem Kaltstart nicht zurück (kein CTS). "
                       u"Die Programmierung wurde abgebrochen."_s,
                       Mb::Critical, u" Register schreiben..."_s);
            return;
        }
        if (result == MotorolaProgramming::Result::NoReply) {
            messageBox(kIntelliBoxSilent, Mb::Exclamation, kCentralErrorCaption);
            return;
        }
        // Register 1 is the digital address: writing 24 to it puts "24" into the driving panel's
        // address box.
        if (result == MotorolaProgramming::Result::Finished && r == 1)
            m_pnlFahrpult->address()->setText(QString::number(v));
    });
}
