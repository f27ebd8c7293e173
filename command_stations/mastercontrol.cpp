#include "command_stations/mastercontrol.h"

#include "app/config.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "kit/menus.h"
#include "stations/serial_link.h"
#include "app/services.h"
#include "app/state.h"
#include "command_stations/zentrale_common.h"
#include "platform/binding.h"
#include "platform/cp1252.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/grid.h"
#include "platform/grid_model.h"
#include "platform/serial_port.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

enum Spalte { Adresse, Fahrstufen, Protokoll, Name, Aktion, Klasse };

const QString kKeineAntwort = u"Die MasterControl antwortet nicht !        "_s;
const QString kLeseTitel = u" Lokdaten aus der MasterControl einlesen...                     "_s;

GridColumn spalte(const QString &caption, double width)
{
    return makeGridColumn({}, caption, width);
}

} // namespace

FrmMasterControl::FrmMasterControl(QWidget *parent) : QDialog(parent)
{
    // Top left, 15360 by 11100 twips, in the window colour; the window keeps its own icon.
    const MenuFrame frame = initMenuForm(*this, u"frmMasterControl"_s, u" MasterControl auslesen"_s,
                                         twipsRect(0, 0, 15360, 11100), {.hauptIcon = false});
    closeItem(barMenu(frame.menuBar, u"mnuDatei"_s, u"&Datei"_s), this);
    helpAndCloseCommands(frame.menuBar, this, u"MasterControl.htm#vonMC"_s);
    QWidget *client = frame.client;

    // Menus of their own that the bar does not show.
    m_mnuPopUpMC = windowPopupMenu(this, u"mnuPopUpMC"_s, u"PopUpMC"_s);
    QAction *popupLesen = menuItem(m_mnuPopUpMC, u"mnuPopUpMC_auslesen"_s, u"MasterControl auslesen"_s);
    m_mnuPopUpMC_uebertragen = menuItem(m_mnuPopUpMC, u"mnuPopUpMC_uebertragen"_s, u"in die Lok-Details übertragen"_s);
    m_mnuPopUpMC_uebertragen->setEnabled(false);
    m_mnuPopUpTrassenhof = windowPopupMenu(this, u"mnuPopUpTrassenhof"_s, u"PopUpTrassenhof"_s);
    QAction *popAbgleichen =
        menuItem(m_mnuPopUpTrassenhof, u"mnuPopUpTrassenhof_abgleichen"_s, u"markierte Lokomotive abgleichen"_s);
    QAction *popUeberspringen =
        menuItem(m_mnuPopUpTrassenhof, u"mnuPopUpTrassenhof_ueberspringen"_s, u"Datensatz überspringen"_s);
    QAction *popAbbrechen =
        menuItem(m_mnuPopUpTrassenhof, u"mnuPopUpTrassenhof_abbrechen"_s, u"Datenabgleich abbrechen"_s);
    connect(popAbgleichen, &QAction::triggered, this, [this] { setzeAktion(u"abgleichen"_s); });
    connect(popUeberspringen, &QAction::triggered, this, [this] { setzeAktion(u"ueberspringen"_s); });
    connect(popAbbrechen, &QAction::triggered, this, [this] { setzeAktion(u"abbrechen"_s); });

    m_btnMCAuslesen = place<QPushButton>(client, u"btnMCAuslesen"_s, 120, 120, 3015, 495);
    m_btnMCAuslesen->setText(u"MasterControl auslesen"_s);
    m_btnMCAuslesen->setToolTip(u" liest die Lokomotiv-Daten aus der MC-Datenbank "_s);
    m_btnUebertragen = place<QPushButton>(client, u"btnUebertragen"_s, 3255, 120, 3015, 495);
    m_btnUebertragen->setText(u"in die Lok-Details übertragen"_s);
    m_btnUebertragen->setToolTip(u" überträgt die Daten in die Lokomotiv-Datenbank "_s);
    m_btnUebertragen->setEnabled(false);
    connect(m_btnMCAuslesen, &QPushButton::clicked, this, [this] { btnMCAuslesen_Click(); });
    connect(popupLesen, &QAction::triggered, this, [this] { btnMCAuslesen_Click(); });
    connect(m_btnUebertragen, &QPushButton::clicked, this, [this] { btnUebertragen_Click(); });
    connect(m_mnuPopUpMC_uebertragen, &QAction::triggered, this, [this] { btnUebertragen_Click(); });

    m_grdMC = place<Grid>(client, u"grdMC"_s, 120, 735, 7335, 9600);
    // The columns fit the grid beside its vertical scroll bar: a click into "Aktion" must not scroll the
    // address out of sight.
    GridColumn aktion = spalte(u"Aktion"_s, 2600);
    aktion.valueItems = {{0, u"keine"_s}, {1, u"Lokomotive neu anlegen"_s}, {2, u"Daten abgleichen"_s}};
    aktion.translateValues = true;
    aktion.valueListStyle = GridValueListStyle::DropDownList;
    GridColumn klasse = spalte(QString(), 0);
    klasse.visible = false;
    m_xaMC = std::make_shared<GridArray>();
    m_grdMC->setArray(m_xaMC);
    m_grdMC->setColumns({spalte(u"Adresse"_s, 700), spalte(u"Fahr- stufen"_s, 700), spalte(u"Protokoll"_s, 900),
                         spalte(u"Name"_s, 1900), aktion, klasse});
    m_grdMC->setHeadLines(2);
    m_grdMC->setAllowUpdate(true);
    m_grdMC->setAllowAddNew(false);
    m_grdMC->setRecordSelectors(false);
    m_grdMC->setAlternatingRows(true);
    m_grdMC->setRowStyleCallback([](const GridRowRef &row, GridRowStyle &style) {
        switch (row.value(Klasse).toInt()) {
        case MasterControlZeile::Neu: style.background = QColor(255, 208, 208); break;
        case MasterControlZeile::AndererName: style.background = QColor(255, 255, 160); break;
        default: break;
        }
        switch (row.value(Aktion).toInt()) {
        case MasterControlZeile::NeuAnlegen:
            style.background = QColor(255, 64, 64);
            style.foreground = Qt::white;
            break;
        case MasterControlZeile::Abgleichen: style.background = QColor(255, 255, 64); break;
        default: break;
        }
    });
    connect(m_grdMC, &Grid::afterColEdit, this, [this] { m_grdMC->refreshRowStyles(); });

    m_pnlMehrfach = place<QFrame>(client, u"pnlMehrfach"_s, 7575, 120, 7575, 10215);
    m_pnlMehrfach->setAutoFillBackground(true);
    QPalette panel = m_pnlMehrfach->palette();
    panel.setColor(QPalette::Window, fensterFarbe());
    m_pnlMehrfach->setPalette(panel);
    m_btnAbgleich = place<QPushButton>(m_pnlMehrfach, u"btnAbgleich"_s, 120, 0, 3015, 495);
    m_btnAbgleich->setText(u"markierte Lokomotive abgleichen"_s);
    m_btnAbgleich->setToolTip(u" überträgt die Daten in die Lokomotiv-Datenbank "_s);
    m_btnAbgleich->setEnabled(false);
    connect(m_btnAbgleich, &QPushButton::clicked, this, [this] { setzeAktion(u"abgleichen"_s); });
    m_grdTrassenhof = place<Grid>(m_pnlMehrfach, u"grdTrassenhof"_s, 120, 615, 7335, 7800);
    m_Data = new DataBinding(this);
    m_Data->setObjectName(u"Data"_s);
    m_grdTrassenhof->setColumns({makeGridColumn(u"lfdNr"_s, u"lfd. Nr."_s, 800),
                                 makeGridColumn(u"Decoder"_s, u"Decoder"_s, 900),
                                 makeGridColumn(u"digAdr"_s, u"Adresse"_s, 900),
                                 makeGridColumn(u"Protokoll"_s, u"Protokoll"_s, 1200),
                                 makeGridColumn(u"Bezeichnung"_s, u"Bezeichnung / Name"_s, 3200)});
    m_grdTrassenhof->setBinding(m_Data);
    m_grdTrassenhof->setAllowUpdate(true);
    m_grdTrassenhof->setAllowAddNew(false);
    m_grdTrassenhof->setRecordSelectors(false);
    m_grdTrassenhof->setAlternatingRows(true);
    connect(m_grdTrassenhof, &Grid::rightButton, this,
            [this](const QPoint &globalPos) { m_mnuPopUpTrassenhof->popup(globalPos); });
    connect(m_Data, &DataBinding::reposition, this, [this] { runGuarded([this] { kandidatenBild(); }); });
    m_imgAbbildung = place<QLabel>(m_pnlMehrfach, u"imgAbbildung"_s, 120, 8535, 4500, 1500);
    m_imgAbbildung->setFrameShape(QFrame::Box);
    m_imgAbbildung->setScaledContents(true);
    m_pnlMehrfach->hide();

    runGuarded([this] { MenueRechtsbuendig(this, 2); });
}

FrmMasterControl::~FrmMasterControl() = default;

void FrmMasterControl::closeEvent(QCloseEvent *event)
{
    setzeAktion(u"abbrechen"_s);
    if (m_gate.mayClose(event))
        QDialog::closeEvent(event);
}

void FrmMasterControl::setzeAktion(const QString &aktion)
{
    m_strAktion = aktion;
    if (m_warten)
        m_warten->quit();
}

void FrmMasterControl::exklusiv(void (FrmMasterControl::*arbeit)())
{
    m_gate.run([this, arbeit] {
        m_blnAbbruch = false;
        runGuarded([this, arbeit] { (this->*arbeit)(); });
    });
}

void FrmMasterControl::btnMCAuslesen_Click()
{
    exklusiv(&FrmMasterControl::auslesen);
}

void FrmMasterControl::btnUebertragen_Click()
{
    exklusiv(&FrmMasterControl::uebertragen);
}

void FrmMasterControl::auslesen()
{
    BusyPointer busy(this);
    const Konfiguration &k = konfiguration();
    openV24({k.ComPort, k.ComSettings, k.ComHandshake});
    V24().input();
    if (!sendCommand(MasterControlAntwort::kBefehl, &m_blnAbbruch)) {
        closeV24();
        return;
    }
    const Antwort antwort = warteAufAntwort(MasterControlAntwort::kEnde, &m_blnAbbruch, 3000);
    if (antwort.ende == AntwortEnde::Abgebrochen) {
        closeV24();
        return;
    }
    if (antwort.ende == AntwortEnde::KeineAntwort) {
        unsetCursor();
        messageBox(kKeineAntwort, Mb::Exclamation, kLeseTitel);
        closeV24();
        return;
    }
    closeV24();

    const QString text = MasterControlAntwort::kuerzen(cp1252::decode(antwort.text));
    QList<MasterControlZeile> zeilen;
    // Whatever was parsed and classified stays in the list when a line or a statement fails.
    struct Anzeigen
    {
        FrmMasterControl *fenster;
        QList<MasterControlZeile> &zeilen;
        ~Anzeigen() { fenster->listeAusZeilen(zeilen); }
    } anzeigen{this, zeilen};
    MasterControlAntwort::parsen(text, zeilen, [this] {
        QCoreApplication::processEvents();
        if (m_blnAbbruch)
            throw AppError(ErrorNumber::DialogCancelled, QString());
    });
    for (MasterControlZeile &zeile : zeilen)
        klassifizieren(currentDatabase(), zeile);
    if (!zeilen.isEmpty()) {
        m_btnUebertragen->setEnabled(true);
        m_mnuPopUpMC_uebertragen->setEnabled(true);
    }
}

QList<MasterControlZeile> FrmMasterControl::zeilenAusListe() const
{
    QList<MasterControlZeile> zeilen;
    for (const QVector<QVariant> &row : std::as_const(m_xaMC->rows)) {
        MasterControlZeile zeile;
        zeile.adresse = row.value(Adresse).toString();
        zeile.fahrstufen = row.value(Fahrstufen).toString();
        zeile.protokoll = row.value(Protokoll).toString();
        zeile.name = row.value(Name).toString();
        zeile.aktion = row.value(Aktion).toInt();
        zeile.klasse = row.value(Klasse).toInt();
        zeilen.append(zeile);
    }
    return zeilen;
}

void FrmMasterControl::listeAusZeilen(const QList<MasterControlZeile> &zeilen)
{
    m_xaMC->rows.clear();
    for (const MasterControlZeile &zeile : zeilen)
        m_xaMC->rows.append({zeile.adresse, zeile.fahrstufen, zeile.protokoll, zeile.name, zeile.aktion, zeile.klasse});
    m_grdMC->rebind();
    if (!zeilen.isEmpty())
        m_grdMC->setCurrentRow(0);
}

void FrmMasterControl::uebertragen()
{
    m_grdMC->commitEdit();
    QList<MasterControlZeile> zeilen = zeilenAusListe();
    MasterControlAbgleich abgleich(
        currentDatabase(), [this](const std::shared_ptr<Recordset> &kandidaten) { return mehrfachWaehlen(kandidaten); },
        [this](int zeile) {
            m_xaMC->setValue(zeile, Aktion, int(MasterControlZeile::Keine));
            m_grdMC->rebind();
            QCoreApplication::processEvents();
        });
    const AbgleichErgebnis ergebnis = abgleich.ausfuehren(zeilen);
    if (ergebnis.abgebrochen)
        return;
    messageBox(MasterControlAbgleich::meldung(ergebnis), Mb::Information, kAbgleichTitel);
}

MehrfachWahl FrmMasterControl::mehrfachWaehlen(const std::shared_ptr<Recordset> &kandidaten)
{
    if (m_blnAbbruch)
        return {};
    m_Data->setRecordset(kandidaten);
    m_pnlMehrfach->show();
    m_strAktion.clear();
    m_btnAbgleich->setEnabled(true);
    m_grdTrassenhof->setFocus();
    QEventLoop warten;
    m_warten = &warten;
    if (m_strAktion.isEmpty())
        warten.exec();
    m_warten = nullptr;
    m_pnlMehrfach->hide();
    if (m_strAktion == u"abgleichen"_s) {
        m_btnAbgleich->setEnabled(false);
        m_grdTrassenhof->commitEdit();
        m_Data->updateRecord();
        return {MehrfachWahl::Abgleichen, kandidaten->absolutePosition()};
    }
    if (m_strAktion == u"ueberspringen"_s)
        return {MehrfachWahl::Ueberspringen, -1};
    return {};
}

void FrmMasterControl::kandidatenBild()
{
    const auto rs = m_Data->recordset();
    if (!rs || !rs->hasCurrent())
        return;
    const QString abbildung = rs->value(u"Abbildung"_s).toString();
    if (abbildung.trimmed().isEmpty())
        return;
    const auto pfad = findFileNoCase(konfiguration().PfadAbbildungen, abbildung);
    m_imgAbbildung->setPixmap(pfad ? QPixmap(*pfad) : QPixmap());
}
