#include "locomotives/lokomotiven_uebersicht.h"

#include "app/config.h"
#include "app/errors.h"
#include "app/filter_menus.h"
#include "app/forms.h"
#include "app/hourglass.h"
#include "app/list_commands.h"
#include "app/list_print.h"
#include "app/openers.h"
#include "app/services.h"
#include "app/state.h"
#include "locomotives/hdc_names.h"
#include "locomotives/overview_config.h"
#include "platform/binding.h"
#include "platform/grid.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor kLabelColour(0, 0, 192);   // &H00C00000&
const QColor kDeadArea(128, 128, 255);  // &H00FF8080&

QLabel *caption(QWidget *parent, int index, const QString &text, int left, int top)
{
    auto *label = place<QLabel>(parent, arrayName(u"Label"_s, index), left, top, 1200, 240);
    label->setText(text);
    label->adjustSize();
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kLabelColour);
    label->setPalette(palette);
    return label;
}

QLabel *valueBox(QWidget *parent, const QString &name, int left, int top)
{
    auto *label = place<QLabel>(parent, name, left, top, 1125, 315);
    label->setText(u"0"_s);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Box);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    label->setPalette(palette);
    return label;
}

QAction *item(QMenu *menu, const QString &name, const QString &text)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}

QAction *separator(QMenu *menu, const QString &name)
{
    QAction *action = menu->addSeparator();
    action->setObjectName(name);
    return action;
}

QMenu *topMenu(QMenuBar *bar, const QString &name, const QString &text)
{
    QMenu *menu = bar->addMenu(text);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return menu;
}

} // namespace

LokomotivenUebersicht::LokomotivenUebersicht(QWidget *parent) : QDialog(parent)
{
    initForm(*this, kLokomotivenUebersicht, u" Lokomotiven Übersicht"_s, twipsRect(0, 0, 15360, 11080));
    QFont face(u"Arial"_s);
    face.setPointSizeF(9.75);
    setFont(face);

    const MenuFrame frame = addMenuFrame(*this);
    m_menuBar = frame.menuBar;
    QWidget *client = frame.client;

    buildControls(client);
    m_list = new ListCommands(locomotiveListConfig(), m_DBTabelle, m_Data, m_lblRecords, m_lblBetrag, this);
    buildMenus();
    load();
}

LokomotivenUebersicht::~LokomotivenUebersicht() = default;

void LokomotivenUebersicht::buildControls(QWidget *client)
{
    m_DBTabelle = place<Grid>(client, u"DBTabelle"_s, 150, 180, 14985, 8115);
    m_DBTabelle->setColumns(locomotiveOverviewColumns());
    m_DBTabelle->setAllowUpdate(false);
    m_DBTabelle->setAllowAddNew(false);
    m_DBTabelle->setRecordSelectors(false);
    m_DBTabelle->setHeadLines(2);
    m_DBTabelle->setAlternatingRows(true);
    m_DBTabelle->setDeadAreaColor(kDeadArea);
    m_DBTabelle->setCaption(QString());
    // Rows are read from the grid's rows, so drawing never moves the binding's current record.
    m_DBTabelle->setRowStyleCallback([](const GridRowRef &row, GridRowStyle &style) {
        if (row.value(u"DelMark"_s).toInt() != 0) {
            style.foreground = Qt::white;
            style.background = QColor(255, 0, 0);
        }
    });

    m_Data = new DataBinding(this);
    m_Data->setObjectName(u"Data"_s);
    m_Data->setErrorHandler([](const AppError &error) { zentraleFehlerbehandlung(error); });
    // The data control lies within the grid's area, covered by it.
    QWidget *navigator = m_Data->createNavigator(client, u"Data"_s);
    navigator->setObjectName(u"Data"_s);
    navigator->setGeometry(twipRect(330, 1170, 1245, 345));
    navigator->hide();
    m_DBTabelle->setBinding(m_Data);

    m_pgbStatus = place<QProgressBar>(client, u"pgbStatus"_s, 150, 7980, 14955, 315);
    m_pgbStatus->hide();

    caption(client, 2, u"Abbildung"_s, 150, 8400);
    m_imgAbbildung = place<QLabel>(client, u"imgAbbildung"_s, 150, 8640, 4500, 1530);
    m_imgAbbildung->setScaledContents(true);
    m_imgAbbildung->setFrameShape(QFrame::Box);
    m_imgAbbildung->installEventFilter(this);

    auto *pnlStatus = place<QFrame>(client, u"pnlStatus"_s, 4950, 8640, 3915, 1530);
    pnlStatus->setFrameShape(QFrame::Panel);
    pnlStatus->setFrameShadow(QFrame::Raised);
    caption(pnlStatus, 0, u"Datensätze"_s, 150, 210);
    m_lblRecords = valueBox(pnlStatus, u"lblRecords"_s, 2460, 150);
    caption(pnlStatus, 1, u"Betrag"_s, 150, 600);
    m_lblBetrag = valueBox(pnlStatus, u"lblBetrag"_s, 2460, 540);

    caption(client, 39, u"Anmerkungen"_s, 9180, 8400);
    m_txtAnmerkung = place<QPlainTextEdit>(client, u"txtAnmerkung"_s, 9180, 8640, 5925, 1530);
    m_txtAnmerkung->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtAnmerkung->setToolTip(u" Bemerkungen "_s);
    m_Data->bind(m_txtAnmerkung, u"Anmerkung"_s);
    m_Data->watchWindow(this);

    connect(m_DBTabelle, &Grid::rowColChange, this, [this] { runGuarded([this] { DBTabelle_RowColChange(); }); });
    connect(m_DBTabelle, &Grid::headClick, this,
            [this](int column) { runGuarded([this, column] { DBTabelle_HeadClick(column); }); });
    connect(m_DBTabelle, &Grid::doubleClicked, this, [this] { runGuarded([this] { mnuExtras_Details_Click(); }); });
    connect(m_DBTabelle, &Grid::rightButton, this,
            [this](const QPoint &pos) { runGuarded([this, pos] { DBTabelle_MouseDown(pos); }); });
}

void LokomotivenUebersicht::buildMenus()
{
    // Every command runs guarded: whatever fails is shown centrally and the window stays usable.
    const auto on = [this](QAction *action, auto handler) {
        connect(action, &QAction::triggered, this, [this, handler] { runGuarded([this, handler] { (this->*handler)(); }); });
    };

    QMenu *datei = topMenu(m_menuBar, u"mnuDatei"_s, u"Datei"_s);
    QAction *drucken = item(datei, u"mnuDatei_drucken"_s, u"Tabelle &drucken"_s);
    drucken->setShortcut(QKeySequence(u"Ctrl+D"_s));
    on(drucken, &LokomotivenUebersicht::mnuDatei_drucken_Click);
    on(item(datei, u"mnuDatei_Excel"_s, u"Tabelle nach Excel e&xportieren"_s), &LokomotivenUebersicht::mnuDatei_Excel_Click);
    on(item(datei, u"mnuDatei_suchen"_s, u"in Anmerkungen s&uchen"_s), &LokomotivenUebersicht::mnuDatei_suchen_Click);
    separator(datei, u"mnuDatei_L1"_s);
    on(item(datei, u"mnuDatei_EinzelnLoeschen"_s, u"aktuelle Lokomotive zum Löschen markieren"_s),
       &LokomotivenUebersicht::mnuDatei_EinzelnLoeschen_Click);
    on(item(datei, u"mnuDatei_loeschenZurueck"_s, u"aktuelle Löschmarkierung entfernen"_s),
       &LokomotivenUebersicht::mnuDatei_loeschenZurueck_Click);
    separator(datei, u"mnuDatei_L2"_s);
    const QStringList selected{u"ausgewählte Lokomotiven zum Löschen markieren"_s, u"ausgewählte Löschmarkierungen entfernen"_s};
    for (int index = 0; index < selected.size(); ++index) {
        QAction *action = item(datei, arrayName(u"mnuDatei_SelektierteLöschen"_s, index), selected[index]);
        connect(action, &QAction::triggered, this,
                [this, index] { runGuarded([this, index] { mnuDatei_SelektierteLoeschen_Click(index); }); });
    }
    separator(datei, u"mnuDatei_L3"_s);
    connect(item(datei, u"mnuDatei_beenden"_s, u"s&chließen"_s), &QAction::triggered, this, &QWidget::close);

    QMenu *extras = topMenu(m_menuBar, u"mnuExtras"_s, u"E&xtras"_s);
    on(item(extras, u"mnuExtras_Reparaturen"_s, u"&Reparaturen"_s), &LokomotivenUebersicht::mnuExtras_Reparaturen_Click);
    on(item(extras, u"mnuExtras_Details"_s, u"&Details"_s), &LokomotivenUebersicht::mnuExtras_Details_Click);
    m_mnuExtras_XL = item(extras, u"mnuExtras_XL"_s, u"&XL-Ansicht"_s);
    on(m_mnuExtras_XL, &LokomotivenUebersicht::mnuExtras_XL_Click);
    separator(extras, u"mnuExtras_L2"_s);
    on(item(extras, u"mnuExtras_TrHoSbS"_s, u"ASM-Datei für die TrHoSbS erzeugen"_s),
       &LokomotivenUebersicht::mnuExtras_TrHoSbS_Click);

    m_mnuFilter = topMenu(m_menuBar, u"mnuFilter"_s, u"&Filter"_s);
    m_filterMenus = new FilterMenus(m_mnuFilter, locomotiveFilterMenus());
    connect(m_filterMenus, &FilterMenus::chosen, this, [this](const FilterMenuDefinition &definition, const QString &value) {
        runGuarded([&] { m_list->filterByValue(definition, value); });
    });
    m_mnuFilter->addSeparator();
    on(item(m_mnuFilter, u"mnuExtras_Loeschen"_s, u"zum& Löschen vorgesehen"_s), &LokomotivenUebersicht::mnuExtras_Loeschen_Click);
    m_mnuFilter->addSeparator();
    on(item(m_mnuFilter, u"mnuExtras_alle"_s, u"Filter aufheben"_s), &LokomotivenUebersicht::mnuExtras_alle_Click);

    QAction *hilfe = m_menuBar->addAction(u"&?"_s);
    hilfe->setObjectName(u"mnuHilfe"_s);
    on(hilfe, &LokomotivenUebersicht::mnuHilfe_Click);
    QAction *beenden = m_menuBar->addAction(u"s&chließen"_s);
    beenden->setObjectName(u"mnuBeenden"_s);
    connect(beenden, &QAction::triggered, this, &QWidget::close);

    // The popup of the grid is a menu of the window that never shows in its bar.
    m_mnuPopUp = new QMenu(u"mnuPopUp"_s, this);
    m_mnuPopUp->setObjectName(u"mnuPopUp"_s);
    on(item(m_mnuPopUp, u"mnuPopUp_Reparaturen"_s, u"Reparaturen"_s), &LokomotivenUebersicht::mnuExtras_Reparaturen_Click);
    on(item(m_mnuPopUp, u"mnuPopUp_Details"_s, u"Details"_s), &LokomotivenUebersicht::mnuExtras_Details_Click);
    on(item(m_mnuPopUp, u"mnuPopUp_XL"_s, u"XL-Ansicht"_s), &LokomotivenUebersicht::mnuExtras_XL_Click);
    separator(m_mnuPopUp, u"mnuPopUp_L1"_s);
    on(item(m_mnuPopUp, u"mnuPopUp_Delete"_s, u"aktuelle Lokomotive zum Löschen markieren"_s),
       &LokomotivenUebersicht::mnuDatei_EinzelnLoeschen_Click);
}

void LokomotivenUebersicht::load()
{
    // Every step of the opening is best effort: what fails is left undone, silently.
    const auto step = [](auto &&work) {
        try {
            work();
        } catch (const std::exception &) {
        }
    };
    MenueRechtsbuendig(this, 4);
    step([this] { m_list->buildLayout(); });
    step([this] { m_list->placeSortMark(); });
    step([this] { m_list->showOpening(); });
    step([this] {
        m_filterMenus->fill([this](const QString &field) {
            return m_list->queries().distinctValues(*m_Data->database(), field);
        });
    });
    DBTabelle_RowColChange();
    resetPointer();
}

void LokomotivenUebersicht::closeEvent(QCloseEvent *event)
{
    try {
        m_list->storeWidths();
    } catch (const std::exception &) {
        // The widths are a convenience; the window closes all the same.
    }
    event->accept();
}

bool LokomotivenUebersicht::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_imgAbbildung && event->type() == QEvent::MouseButtonDblClick) {
        runGuarded([this] { imgAbbildung_DblClick(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// --- Grid events

void LokomotivenUebersicht::DBTabelle_RowColChange()
{
    if (!m_list->hasCurrent())
        return;
    const std::optional<QString> picture = m_list->picturePath();
    const QPixmap pixmap = picture ? QPixmap(*picture) : QPixmap();
    if (pixmap.isNull())
        m_imgAbbildung->clear();
    else
        m_imgAbbildung->setPixmap(pixmap);
    m_mnuExtras_XL->setEnabled(m_list->largePicturePath().has_value());
}

void LokomotivenUebersicht::DBTabelle_HeadClick(int column) { m_list->sortByColumn(column); }

void LokomotivenUebersicht::DBTabelle_MouseDown(const QPoint &globalPos) { m_mnuPopUp->popup(globalPos); }

void LokomotivenUebersicht::imgAbbildung_DblClick() { m_list->editPicture(); }

// --- Commands

void LokomotivenUebersicht::mnuExtras_Details_Click()
{
    if (const std::optional<qint32> id = m_list->currentKey())
        openLokomotivenDetails(*id, this);
}

void LokomotivenUebersicht::mnuExtras_Reparaturen_Click()
{
    if (const std::optional<qint32> id = m_list->currentKey())
        openReparaturen(*id, this);
}

void LokomotivenUebersicht::mnuExtras_XL_Click() { m_list->showLargePicture(this); }

void LokomotivenUebersicht::mnuExtras_TrHoSbS_Click() { writeHdcNamesFile(); }

void LokomotivenUebersicht::mnuDatei_drucken_Click()
{
    druckeListe(this, *m_DBTabelle, {konfiguration().DruckLokUeTitel, isJa(konfiguration().DruckLokUeGitternetz)});
}

void LokomotivenUebersicht::mnuDatei_Excel_Click() { m_list->exportList(); }

void LokomotivenUebersicht::mnuDatei_suchen_Click() { m_list->searchRemarks(); }

void LokomotivenUebersicht::mnuDatei_EinzelnLoeschen_Click() { m_list->markCurrent(true); }

void LokomotivenUebersicht::mnuDatei_loeschenZurueck_Click() { m_list->markCurrent(false); }

void LokomotivenUebersicht::mnuDatei_SelektierteLoeschen_Click(int index) { m_list->markSelected(index == 0); }

void LokomotivenUebersicht::mnuExtras_Loeschen_Click() { m_list->showMarked(u"Filter: zum Löschen vorgesehen"_s); }

void LokomotivenUebersicht::mnuExtras_alle_Click() { m_list->showAll(); }

void LokomotivenUebersicht::mnuHilfe_Click() { HilfeAnzeigen(HilfeDatei, 0, u"Lokomotiven.htm#Uebersicht"_s); }
