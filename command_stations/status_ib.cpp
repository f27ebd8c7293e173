#include "command_stations/status_ib.h"

#include "app/config.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "kit/menus.h"
#include "stations/station_line.h"
#include "kit/hourglass.h"
#include "app/services.h"
#include "stations/station_commands.h"
#include "command_stations/ib_status.h"
#include "command_stations/zentrale_common.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/numeric.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

StatusIB::StatusIB(QWidget *parent) : QDialog(parent)
{
    // Top left, 9360 by 5700 twips, in the configured window colour.
    const MenuFrame frame =
        initMenuForm(*this, kStatusIB, u" IB-Status abfragen"_s, twipsRect(0, 0, 9360, 5700));
    buildMenus(frame.menuBar);
    buildControls(frame.client);
    load();
}

void StatusIB::buildMenus(QMenuBar *bar)
{
    closeItem(barMenu(bar, u"mnuDatei"_s, u"&Datei"_s), this, u"mnuDatei_Schliessen"_s);
    // The window has no help topic: "&?" does nothing.
    helpCommand(bar);
    closeCommand(bar, this);
}

void StatusIB::buildControls(QWidget *client)
{
    m_pnlIB = place<QFrame>(client, u"pnlIB"_s, 0, 0, 9240, 5070);
    m_imgIB = place<QLabel>(m_pnlIB, u"imgIB"_s, 120, 120, 1335, 1335);
    m_imgIB->setPixmap(stationPicture(2, m_imgIB->size()));
    m_imgIB->hide();
    m_btnStart = place<QPushButton>(m_pnlIB, u"btnStart"_s, 120, 120, 1335, 1335);
    m_btnStart->setToolTip(u" Status-Abfrage starten "_s);
    auto *caption = placeLabel(m_pnlIB, u"lblIntelliBox"_s, u"IntelliBox"_s, 1575, 570, 2400, 375, LabelWeight::Bold);
    QFont large = caption->font();
    large.setPointSize(12);
    caption->setFont(large);
    m_btnReset = place<QPushButton>(m_pnlIB, u"btnReset"_s, 6480, 120, 2640, 375);
    m_btnReset->setText(u"Reset / Kaltstart"_s);
    for (int i = 0; i < 2; ++i) {
        auto *power = place<QPushButton>(m_pnlIB, arrayName(u"btnPower"_s, i), 6480 + i * 1365, 600, 1275, 375);
        power->setText(i == 0 ? u"Power on"_s : u"Power off"_s);
        connect(power, &QPushButton::clicked, this, [this, i] { stationCommand([this, i] { btnPower_Click(i); }); });
        m_btnPower.append(power);
    }
    m_grdIB = place<Grid>(m_pnlIB, u"grdIB"_s, 120, 1575, 9000, 3375);
    m_grdIB->setColumns({makeGridColumn({}, u"Beschreibung"_s, 2600), makeGridColumn({}, QString(), 6000)});
    connect(m_btnStart, &QPushButton::clicked, this, [this] { btnStart_Click(); });
    // A second query cannot wait for its turn inside the line's waits; power and reset can (they owe
    // no reply) and stay enabled.
    m_gate.holdWhileBusy(m_btnStart);
    connect(m_btnReset, &QPushButton::clicked, this, [this] { stationCommand([this] { btnReset_Click(); }); });
}

void StatusIB::load()
{
    MenueRechtsbuendig(this, 2);
    m_xaStatus = std::make_shared<GridArray>();
    m_xaStatus->resize(IbStatus::kRows, 2);
    m_grdIB->setArray(m_xaStatus);
    m_btnStart->setIcon(m_imgIB->pixmap());
    m_btnStart->setIconSize(m_btnStart->size() - QSize(10, 10));
    openConfiguredV24(*this);
}

StatusIB::~StatusIB() = default;

void StatusIB::closeEvent(QCloseEvent *event)
{
    if (stationWindowCloses(event, m_gate, *this))
        QDialog::closeEvent(event);
}

void StatusIB::btnStart_Click()
{
    m_gate.run([this] {
        const BusyPointer busy(this);
        stationCommand([this] {
            const IbStatus::Result result = IbStatus::queryStatus(
                [this](int row, const QString &value) {
                    m_xaStatus->setValue(row - 1, 0, IbStatus::beschreibung(row));
                    m_xaStatus->setValue(row - 1, 1, value);
                    m_grdIB->rebind();
                },
                m_abort);
            if (result == IbStatus::Result::NoReply)
                messageBox(kIntelliBoxSilent, Mb::Exclamation, kCentralErrorCaption);
        });
    });
}

// Clicked during a query, the byte goes out between the query's commands; after a query the station
// left unanswered, once its reply has been waited out; clicked meanwhile, behind the earlier clicks. The
// window closed while the byte waits for its turn still sends it, as a close sends what was clicked
// before it; the port is closed after it.
void StatusIB::btnPower_Click(int index)
{
    // Not sent only when the port was closed under its turn: nobody is left to tell.
    static_cast<void>(
        StationLine().write(QByteArray(1, index == 0 ? StationCommand::kPowerOn : StationCommand::kPowerOff)));
}

void StatusIB::btnReset_Click()
{
    // A cold start ends a query: what it would still read comes from a station that starts anew.
    if (m_gate.running())
        m_abort = true;
    static_cast<void>(StationLine().write(StationCommand::kReset));
}
