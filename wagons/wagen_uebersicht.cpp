#include "wagons/wagen_uebersicht.h"

#include "app/config.h"
#include "app/errors.h"
#include "app/filter_menus.h"
#include "app/forms.h"
#include "app/hourglass.h"
#include "app/list_commands.h"
#include "app/list_print.h"
#include "app/menus.h"
#include "app/openers.h"
#include "app/services.h"
#include "app/state.h"
#include "platform/binding.h"
#include "platform/grid.h"
#include "wagons/overview_config.h"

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

const QColor kLabelColour(0, 0, 192); // &H00C00000&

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

} // namespace

WagenUebersicht::WagenUebersicht(QWidget *parent) : QDialog(parent)
{
    initForm(*this, kWagenUebersicht, u" Wagen Übersicht"_s, twipsRect(0, 0, 15360, 11100));
    QFont face(u"Arial"_s);
    face.setPointSizeF(9.75);
    setFont(face);

    const MenuFrame frame = addMenuFrame(*this);
    m_menuBar = frame.menuBar;
    QWidget *client = frame.client;

    buildControls(client);
    m_list = new ListCommands(wagonListConfig(), m_DBTabelle, m_Data, m_lblRecords, m_lblBetrag, this);
    buildMenus();
    load();
}

WagenUebersicht::~WagenUebersicht() = default;

void WagenUebersicht::buildControls(QWidget *client)
{
    m_DBTabelle = place<Grid>(client, u"DBTabelle"_s, 150, 180, 14985, 8115);
    m_DBTabelle->setColumns(wagonOverviewColumns());
    m_DBTabelle->setAllowUpdate(false);
    m_DBTabelle->setAllowAddNew(false);
    m_DBTabelle->setCaption(QString());
    // Rows are read from the grid's own rows, so drawing never moves the binding's current record.
    m_DBTabelle->setRowStyleCallback([](const GridRowRef &row, GridRowStyle &style) {
        if (row.value(u"DelMark"_s).toInt() != 0) {
            style.foreground = Qt::white;
            style.background = QColor(255, 0, 0);
        }
    });

    m_Data = new DataBinding(this);
    m_Data->setObjectName(u"Data"_s);
    m_Data->setErrorHandler([](const AppError &error) { zentraleFehlerbehandlung(error); });
    m_DBTabelle->setBinding(m_Data);

    m_pgbStatus = place<QProgressBar>(client, u"pgbStatus"_s, 180, 7950, 14955, 345);
    m_pgbStatus->hide();

    caption(client, 2, u"Abbildung"_s, 210, 8340);
    m_imgAbbildung = place<QLabel>(client, u"imgAbbildung"_s, 150, 8610, 4905, 1635);
    m_imgAbbildung->setScaledContents(true);
    m_imgAbbildung->setFrameShape(QFrame::Box);
    m_imgAbbildung->installEventFilter(this);

    auto *pnlStatus = place<QFrame>(client, u"pnlStatus"_s, 5190, 8610, 3915, 1635);
    pnlStatus->setFrameShape(QFrame::Panel);
    pnlStatus->setFrameShadow(QFrame::Raised);
    caption(pnlStatus, 0, u"Datensätze"_s, 150, 210);
    m_lblRecords = valueBox(pnlStatus, u"lblRecords"_s, 2460, 150);
    caption(pnlStatus, 1, u"Betrag"_s, 150, 600);
    m_lblBetrag = valueBox(pnlStatus, u"lblBetrag"_s, 2460, 540);

    caption(client, 13, u"Anmerkungen"_s, 9270, 8340);
    m_txtAnmerkung = place<QPlainTextEdit>(client, u"txtAnmerkung"_s, 9210, 8610, 5925, 1635);
    m_txtAnmerkung->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtAnmerkung->setToolTip(u" Bemerkungen "_s);
    m_Data->bind(m_txtAnmerkung, u"Anmerkungen"_s);
    m_Data->watchWindow(this);

    connect(m_DBTabelle, &Grid::rowColChange, this, [this] { runGuarded([this] { DBTabelle_RowColChange(); }); });
    connect(m_DBTabelle, &Grid::headClick, this,
            [this](int column) { runGuarded([this, column] { m_list->sortByColumn(column); }); });
    connect(m_DBTabelle, &Grid::doubleClicked, this, [this] { runGuarded([this] { mnuExtras_Details_Click(); }); });
    connect(m_DBTabelle, &Grid::rightButton, this, [this](const QPoint &pos) { m_mnuPopUp->popup(pos); });
}

void WagenUebersicht::buildMenus()
{
    // Every command runs guarded: whatever fails is shown centrally and the window stays usable.
    const auto on = [this](QAction *action, std::function<void()> handler) {
        connect(action, &QAction::triggered, this, [handler] { runGuarded(handler); });
    };
    const auto details = [this] { mnuExtras_Details_Click(); };
    const auto large = [this] { m_list->showLargePicture(this); };
    const auto markCurrent = [this] { m_list->markCurrent(true); };

    QMenu *datei = barMenu(m_menuBar, u"mnuDatei"_s, u"&Datei"_s);
    QAction *drucken = menuItem(datei, u"mnuDatei_drucken"_s, u"Tabelle &drucken"_s);
    drucken->setShortcut(QKeySequence(u"Ctrl+D"_s));
    on(drucken, [this] {
        const Konfiguration &k = konfiguration();
        druckeListe(this, *m_DBTabelle, {k.DruckWagenUeTitel, isJa(k.DruckWagenUeGitternetz)});
    });
    on(menuItem(datei, u"mnuDatei_Excel"_s, u"Tabelle nach E&xcel exportieren"_s), [this] { m_list->exportList(); });
    on(menuItem(datei, u"mnuDatei_suchen"_s, u"in Anmerkungen s&uchen"_s), [this] { m_list->searchRemarks(); });
    menuSeparator(datei);
    on(menuItem(datei, arrayName(u"mnuDatei_EinzelnLoeschen"_s, 0), u"Wagen zum Löschen markieren"_s), markCurrent);
    on(menuItem(datei, arrayName(u"mnuDatei_EinzelnLoeschen"_s, 1), u"Löschmarkierung entfernen"_s),
       [this] { m_list->markCurrent(false); });
    menuSeparator(datei);
    on(menuItem(datei, arrayName(u"mnuDatei_SelektierteLoeschen"_s, 0), u"ausgewählte Wagen zum Löschen markieren"_s),
       [this] { m_list->markSelected(true); });
    on(menuItem(datei, arrayName(u"mnuDatei_SelektierteLoeschen"_s, 1), u"ausgewählte Löschmarkierungen entfernen"_s),
       [this] { m_list->markSelected(false); });
    menuSeparator(datei);
    connect(menuItem(datei, u"mnuDatei_schliessen"_s, u"s&chließen"_s), &QAction::triggered, this, &QWidget::close);

    QMenu *extras = barMenu(m_menuBar, u"mnuExtras"_s, u"E&xtras"_s);
    on(menuItem(extras, u"mnuExtras_Details"_s, u"Details"_s), details);
    on(menuItem(extras, u"mnuExtras_XL"_s, u"XL-Ansicht"_s), large);

    QMenu *filter = barMenu(m_menuBar, u"mnuFilter"_s, u"&Filter"_s);
    m_filterMenus = new FilterMenus(filter, wagonFilterMenus());
    connect(m_filterMenus, &FilterMenus::chosen, this, [this](const FilterMenuDefinition &definition, const QString &value) {
        runGuarded([&] { m_list->filterByValue(definition, value); });
    });
    menuSeparator(filter);
    on(menuItem(filter, u"mnuFilter_Loeschen"_s, u"zum Löschen vorgesehen"_s),
       [this] { m_list->showMarked(u"Filter: zum Löschen vorgesehen"_s); });
    menuSeparator(filter);
    on(menuItem(filter, u"mnuExtras_Filter"_s, u"Filter aufheben"_s), [this] { m_list->showAll(); });

    QAction *hilfe = m_menuBar->addAction(u"&?"_s);
    hilfe->setObjectName(u"mnuHilfe"_s);
    on(hilfe, [] { HilfeAnzeigen(HilfeDatei, 0, u"Lokomotiven.htm#Uebersicht"_s); });
    QAction *schliessen = m_menuBar->addAction(u"s&chließen"_s);
    schliessen->setObjectName(u"mnuSchliessen"_s);
    connect(schliessen, &QAction::triggered, this, &QWidget::close);

    // The grid's popup is a menu of the window that never shows in its bar.
    m_mnuPopUp = new QMenu(u"mnuPopUp"_s, this);
    m_mnuPopUp->setObjectName(u"mnuPopUp"_s);
    on(menuItem(m_mnuPopUp, u"mnuPopUp_Details"_s, u"Details"_s), details);
    on(menuItem(m_mnuPopUp, u"mnuPopUp_XL"_s, u"XL-Ansicht"_s), large);
    menuSeparator(m_mnuPopUp);
    on(menuItem(m_mnuPopUp, u"mnuPopUp_Delete"_s, u"Wagen zum Löschen markieren"_s), markCurrent);
}

void WagenUebersicht::load()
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
    step([this] { m_list->showOpening(); });
    step([this] {
        m_filterMenus->fill([this](const QString &field) {
            return m_list->queries().distinctValues(*m_Data->database(), field);
        });
    });
    DBTabelle_RowColChange();
    resetPointer();
}

void WagenUebersicht::closeEvent(QCloseEvent *event)
{
    try {
        m_list->storeWidths();
    } catch (const std::exception &) {
        // The widths are a convenience; the window closes all the same.
    }
    event->accept();
}

bool WagenUebersicht::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_imgAbbildung && event->type() == QEvent::MouseButtonDblClick) {
        runGuarded([this] { m_list->editPicture(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void WagenUebersicht::DBTabelle_RowColChange()
{
    if (!m_list->hasCurrent())
        return;
    const std::optional<QString> picture = m_list->picturePath();
    const QPixmap pixmap = picture ? QPixmap(*picture) : QPixmap();
    if (pixmap.isNull())
        m_imgAbbildung->clear();
    else
        m_imgAbbildung->setPixmap(pixmap);
}

void WagenUebersicht::mnuExtras_Details_Click()
{
    if (const std::optional<qint32> id = m_list->currentKey())
        openWagenDetails(*id, this);
}
