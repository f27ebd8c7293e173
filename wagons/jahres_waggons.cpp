/*
 * Builds the window for the two yearly wagon lists from one YearlyList description: name, caption,
 * sizes in twips and picture folder. The constructor lays out the form, menus and grid, and binds
 * the grid through a DataBinding to the table of the same name. It then loads and activates. Each
 * activation re-opens the table in the order of the Jahr index, including a WindowActivate outside
 * the application's own message boxes. Each row change looks up the picture by the first column.
 */
#include "wagons/jahres_waggons.h"

#include "app/errors.h"
#include "app/window_names.h"
#include "kit/forms.h"
#include "kit/hourglass.h"
#include "kit/menus.h"
#include "app/services.h"
#include "app/state.h"
#include "platform/current_database.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/numeric.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

using namespace Qt::StringLiterals;

const YearlyList &insiderList()
{
    // The function-local static lives until the program ends, and YearlyWagons relies on that
    // because it keeps only a reference in m_list. The Insider pictures carry no prefix.
    static const YearlyList list{kWaggonsInsider, u" Insider - Waggons"_s, 12060, 5355, 2430,
                                   QRect(150, 180, 1920, 4575), QRect(2610, 180, 9120, 4560),
                                   {u"Insider"_s, {}}};
    return list;
}

const YearlyList &magazineList()
{
    static const YearlyList list{kWaggonsMagazin, u" märklin-Magazin"_s, 11835, 5055, 2205,
                                   QRect(180, 180, 1995, 3555), QRect(2430, 180, 9120, 4515),
                                   {u"mMagazin"_s, u"mm"_s}};
    return list;
}

namespace {

// The light blue the yearly and special-edition lists were designed in.
QColor listBackground() { return colourFromNumber(0x00FF8080); }

QVector<GridColumn> yearColumns()
{
    QVector<GridColumn> columns{makeGridColumn(u"Jahr"_s, u"Jahr"_s, 700), makeGridColumn(u"Preis"_s, u"Preis "_s, 900)};
    // Column 1 is Preis; a fixed number format, aligned right.
    columns[1].numberFormat = u"Fixed"_s;
    columns[1].alignment = Qt::AlignRight | Qt::AlignVCenter;
    return columns;
}

} // namespace

YearlyWagons::YearlyWagons(const YearlyList &list, QWidget *parent) : QDialog(parent), m_list(list)
{
    // Centred across the screen; the top stays as designed.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen, the screen width is taken as the window's own width, so the left
    // edge works out to 0. Otherwise, for a screen W twips wide, the Insider list's left edge is
    // (W - 12060) / 2.
    const int screenTwips = screen ? screen->geometry().width() * kTwipsPerPixel : list.width;
    initForm(*this, list.name, list.caption,
             twipsRect((screenTwips - list.width) / 2, list.top, list.width, list.height),
             {.windowColour = false, .mainIcon = false});
    fillBackground(this, listBackground());

    const MenuFrame frame = addMenuFrame(*this);
    buildMenus(frame.menuBar);
    buildControls(frame.client);
    // load() runs before activate(): the record source is set and refreshed first, and activate()
    // then replaces the recordset with the table in Jahr order.
    load();
    // Showing the window makes it the active one.
    activate();
}

void YearlyWagons::buildControls(QWidget *client)
{
    const QRect g = m_list.grid;
    m_DBTabelle = place<Grid>(client, u"DBTabelle"_s, g.x(), g.y(), g.width(), g.height());
    m_DBTabelle->setColumns(yearColumns());
    m_DBTabelle->setAllowUpdate(true);
    m_DBTabelle->setAllowAddNew(true);
    m_DBTabelle->setRecordSelectors(false);
    m_DBTabelle->setAlternatingRows(true);
    m_DBTabelle->setRowDividerColor(colourFromNumber(0x0091ED89));
    m_DBTabelle->setMarqueeStyle(GridMarqueeStyle::HighlightRow);

    const QRect p = m_list.picture;
    m_Bild_Abbildung = place<QLabel>(client, u"Bild_Abbildung"_s, p.x(), p.y(), p.width(), p.height());
    m_Bild_Abbildung->setScaledContents(true);
    m_Bild_Abbildung->setFrameShape(QFrame::Box);

    m_Data = new DataBinding(this);
    m_Data->setObjectName(u"Data"_s);
    m_DBTabelle->setBinding(m_Data);
    m_Data->watchWindow(this);
    connect(m_DBTabelle, &Grid::rowColChange, this, [this] { DBTabelle_RowColChange(); });
}

void YearlyWagons::load()
{
    MenueRechtsbuendig(this, 2);
    m_Data->setRecordSource(m_list.name);
    m_Data->refresh();
    resetPointer();
}

void YearlyWagons::buildMenus(QMenuBar *bar)
{
    QMenu *datei = barMenu(bar, u"mnuDatei"_s, u"&Datei"_s);
    closeItem(datei, this, u"mnuDatei_beenden"_s, u"b&eenden"_s);
    closeCommand(bar, this, u"mnuBeenden"_s, u"b&eenden"_s);
}

void YearlyWagons::activate()
{
    runGuarded([this] {
        setOrder(u"Jahr"_s);
        m_DBTabelle->setFocus();
    });
}

void YearlyWagons::subSortiereNachBezeichnung()
{
    runGuarded([this] { setOrder(u"Bezeichnung"_s); });
}

void YearlyWagons::setOrder(const QString &index)
{
    // The whole table in the index order; pending edits and appended rows are written before it is read.
    m_DBTabelle->commitEdit();
    m_Data->setRecordset(openDatabase(m_Data->database()).openTable(m_list.name, index));
}

bool YearlyWagons::event(QEvent *event)
{
    // A switch back into the list re-orders it; the application's own message boxes do not count.
    if (event->type() == QEvent::WindowActivate && isVisible() && !ownBoxOpen())
        activate();
    return QDialog::event(event);
}

void YearlyWagons::DBTabelle_RowColChange()
{
    const int row = m_DBTabelle->currentRow();
    // The first grid column is Jahr, so the row's year keys the picture file. With no current row
    // (row -1), no path is passed and the picture box is cleared.
    const QVariant key = row >= 0 ? m_DBTabelle->value(row, 0) : QVariant();
    showListPicture(m_Bild_Abbildung, row >= 0 ? listPicturePath(m_list.pictures, key) : std::nullopt);
}
