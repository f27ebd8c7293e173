/*
 * Shows the table built by StatisticsTable in a Grid of 15 columns. The constructor builds the
 * form, the menus and the grid, then calls load, which fills the grid and sets up the picture
 * column. showFigures chooses which figure and share columns are visible and which dividers they
 * get. In the mode with both, it also splits the grid so the first three columns stay fixed. The
 * Extras menu picks the mode; it is reached from the menu bar or by a right click on the grid.
 */
#include "administration/statistik_window.h"

#include "administration/statistics.h"
#include "administration/statistics_pictures.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "kit/menus.h"
#include "kit/hourglass.h"
#include "app/services.h"
#include "app/state.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/grid.h"

#include <QCoreApplication>
#include <QMenuBar>

using namespace Qt::StringLiterals;

namespace {

// The figure columns of the four groupings and their share columns.
constexpr int kStueck[] = {4, 7, 10};
// Grouping g has its figure in column 4+3g and its share in column 5+3g, as in StatisticsTable.
// The fourth grouping's columns are kept apart because showFigures passes std::nullopt for them
// and leaves their divider unchanged.
constexpr int kPercent[] = {5, 8, 11};
constexpr int kStueck4 = 13;
constexpr int kPercent4 = 14;

QVector<GridColumn> statisticsColumns()
{
    QVector<GridColumn> columns;
    const auto add = [&columns](const QString &caption, double width, Qt::Alignment alignment) {
        GridColumn c = makeGridColumn({}, caption, width);
        c.alignment = alignment;
        c.resizable = true;
        columns.append(c);
    };
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    add(u"Gegenstand"_s, 2520, left);
    add(u"Stck"_s, 705, right);
    add(u"Betrag"_s, 1350, right);
    // Three section columns plus four groupings of three columns each make 15, the same as
    // StatisticsTable::kColumns.
    for (int g = 0; g < 4; ++g) {
        add(u"Details"_s, 1650, left);
        add(u"Stck"_s, 600, right);
        add(u"%"_s, 705, right);
    }
    return columns;
}

} // namespace

bool Statistik::canOpen()
{
    // The menu entry stands outside the database menu, so the window can be asked for without one.
    if (databaseIsOpen())
        return true;
    resetPointer();
    messageBox(u"Es ist keine Datenbank geöffnet; die Statistik kann nicht erstellt werden."_s,
               Mb::OkOnly | Mb::Exclamation, u" Trassenhof Statistik"_s);
    return false;
}

Statistik::Statistik(QWidget *parent) : QMainWindow(parent)
{
    initForm(*this, kStatistik, u" Trassenhof Statistik"_s, twipsRect(0, 0, 15360, 11100), {.fixedSize = true});
    buildMenus(menuBar());
    buildControls(clientArea(*this));
    load();
}

void Statistik::buildMenus(QMenuBar *bar)
{
    QMenu *datei = barMenu(bar, u"mnuDatei"_s, u"&Datei"_s);
    menuSeparator(datei);
    closeItem(datei, this);
    m_mnuExtras = barMenu(bar, u"mnuExtras"_s, u"E&xtras"_s);
    QAction *stueck = menuItem(m_mnuExtras, u"mnuExtras_Stueck"_s, u"Anzeige in &Stück"_s);
    QAction *percent = menuItem(m_mnuExtras, u"mnExtras_Prozent"_s, u"Anzeige in &Prozent"_s);
    QAction *both = menuItem(m_mnuExtras, u"mnuExtras_StPr"_s, u"Anzeige Stück und Prozent"_s);
    helpAndCloseCommands(bar, this, u"Statistik.htm"_s);
    connect(stueck, &QAction::triggered, this, guarded([this] { showFigures(ShowMode::Stueck); }));
    connect(percent, &QAction::triggered, this, guarded([this] { showFigures(ShowMode::Percent); }));
    connect(both, &QAction::triggered, this, guarded([this] { showFigures(ShowMode::PiecesAndPercent); }));
    MenueRechtsbuendig(this, 3);
}

void Statistik::buildControls(QWidget *client)
{
    m_grdStatistik = place<Grid>(client, u"grdStatistik"_s, 60, 90, 15060, 10060);
    m_grdStatistik->setColumns(statisticsColumns());
    m_grdStatistik->setColumnFooters(true);
    connect(m_grdStatistik, &Grid::rightButton, this, &Statistik::grdStatistik_MouseDown);
    // Separator rows stand out in a colour of the grid's own.
    Grid *grid = m_grdStatistik;
    // Rows with an empty column 0 are the separator rows that StatisticsTable appends after each
    // section.
    m_grdStatistik->setRowStyleCallback([grid](const GridRowRef &row, GridRowStyle &style) {
        if (row.value(0).toString().isEmpty())
            style.background = grid->palette().color(QPalette::Midlight);
    });
}

void Statistik::load()
{
    m_xaStatistik = std::make_shared<GridArray>();
    // A single empty row is bound and the column visibility set before compute runs. This way the
    // grid has a valid array while the figures are being collected.
    m_xaStatistik->rows.append(QVector<QVariant>(StatisticsTable::kColumns));
    m_grdStatistik->setArray(m_xaStatistik);
    showFigures(ShowMode::Stueck);

    // The figures: what could be computed is shown even when a statement fails (an older database).
    StatisticsTable table(currentDatabase(), [] { QCoreApplication::processEvents(); });
    // compute throws on a failing statement but keeps the rows it built before. The check below
    // replaces the placeholder row only when at least one row was built.
    runGuarded([&table] { table.compute(); });
    if (!table.table().isEmpty())
        m_xaStatistik->rows = table.table();
    m_grdStatistik->rebind();
    m_grdStatistik->setFooterText(0, u"Summe"_s);
    // The grand total goes in the footer of column 2, under the section values.
    m_grdStatistik->setFooterText(2, table.grandTotalText());

    GridColumn gegenstand = m_grdStatistik->column(0);
    gegenstand.translateValues = true;
    // Only the three inventory section names get a picture. Names such as Ersatzteile or
    // Reparaturen have no value item here.
    gegenstand.valueItems = {{u"Lokomotiven"_s, u"Lokomotiven"_s, lokomotivenBild()},
                             {u"Wagen"_s, u"Wagen"_s, wagenBild()},
                             {u"Zubehör"_s, u"Zubehör"_s, zubehoerBild()}};
    gegenstand.mergeCells = true;
    gegenstand.alignment = Qt::AlignCenter;
    m_grdStatistik->setColumn(0, gegenstand);

    resetPointer();
    QCoreApplication::processEvents();
    resetPointer();
}

void Statistik::showFigures(ShowMode mode)
{
    const auto set = [this](int column, bool visible, std::optional<GridDividerStyle> divider) {
        GridColumn c = m_grdStatistik->column(column);
        c.visible = visible;
        if (divider)
            c.divider = *divider;
        m_grdStatistik->setColumn(column, c);
    };
    using D = GridDividerStyle;
    // When leaving the mode with both while the grid is split, every column is made visible and
    // the split removed. Only then are this mode's columns set.
    if (mode != ShowMode::PiecesAndPercent && m_grdStatistik->splitCount() > 1) {
        for (int c = 0; c < StatisticsTable::kColumns; ++c)
            m_grdStatistik->setColumnVisible(c, true);
        m_grdStatistik->setSplit(0);
    }
    m_mode = mode;
    switch (mode) {
    case ShowMode::Stueck:
        // In piece mode the figure columns end each grouping with a GroupEnd divider, and the
        // share columns are hidden with a plain divider.
        for (int c : kStueck)
            set(c, true, D::GroupEnd);
        set(kStueck4, true, std::nullopt);
        for (int c : kPercent)
            set(c, false, D::Plain);
        set(kPercent4, false, D::Plain);
        break;
    case ShowMode::Percent:
        for (int c : kStueck)
            set(c, false, D::Plain);
        set(kStueck4, false, D::Plain);
        for (int c : kPercent)
            set(c, true, D::GroupEnd);
        set(kPercent4, true, std::nullopt);
        break;
    // With both shown, the share column ends each grouping, so the figure column before it gets a
    // plain divider.
    case ShowMode::PiecesAndPercent:
        for (int c : kStueck)
            set(c, true, D::Plain);
        set(kStueck4, true, D::Plain);
        for (int c : kPercent)
            set(c, true, D::GroupEnd);
        set(kPercent4, true, std::nullopt);
        // The section's name, pieces and value stay in place while the groupings scroll beside them.
        if (m_grdStatistik->splitCount() == 1)
            m_grdStatistik->setSplit(3);
        break;
    }
}

void Statistik::grdStatistik_MouseDown(const QPoint &globalPos) { m_mnuExtras->popup(globalPos); }
