/*
 * Builds list windows over a grid, a DataBinding and a ListCommands object, and wires the grid's
 * and menus' events to the commands. The calls must come in order: placeGrid creates the grid and
 * the binding, createList hands both to a new ListCommands, and only then may the handlers reach
 * that object through m_list. Each handler runs under runGuarded or guarded. OverviewWindow lays
 * out the overview's grid, picture, status panel and remarks in its constructor. load then applies
 * the column layout, shows the opening rows and puts off reading the filter menus until the grid
 * is first painted or the menu opens.
 */
#include "kit/list_window.h"

#include "kit/filter_menus.h"
#include "kit/forms.h"
#include "kit/hourglass.h"
#include "kit/list_commands.h"
#include "kit/menu_bar.h"
#include "kit/menus.h"
#include "platform/current_database.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/error_guard.h"
#include "platform/grid.h"
#include "platform/sql_text.h"
#include "platform/value_text.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>

using namespace Qt::StringLiterals;

ListWindow::ListWindow(QWidget *parent, const QString &name, const QString &caption, const QRect &twips,
                       FormOptions options, bool listFace)
    : QDialog(parent)
{
    // The Arial face replaces whatever face the options carried, before the form is built.
    if (listFace)
        options.face = FormFace::Arial;
    const MenuFrame frame = initMenuForm(*this, name, caption, twips, options);
    m_menuBar = frame.menuBar;
    m_client = frame.client;
}

ListWindow::~ListWindow()
{
    // The grid outlives this class while the widget is taken down: the list's sources go and the focus
    // moves, and the grid reports the moves. Those reports must reach neither this class nor the window
    // built on it, whose parts are already gone.
    if (m_DBTabelle)
        disconnect(m_DBTabelle, nullptr, this, nullptr);
}

void ListWindow::placeGrid(int left, int top, int width, int height, const QVector<GridColumn> &columns)
{
    // The grid is created here, and the binding below it, so createList must follow this call.
    m_DBTabelle = place<Grid>(m_client, u"DBTabelle"_s, left, top, width, height);
    m_DBTabelle->setColumns(columns);
    m_DBTabelle->setCaption(QString());
    // Rows are read from the grid's own rows, so drawing never moves the binding's current record.
    m_DBTabelle->setRowStyleCallback([](const GridRowRef &row, GridRowStyle &style) {
        // A row whose DelMark field is non-zero is drawn white on red, which makes marked rows
        // stand out.
        if (row.value(u"DelMark"_s).toInt() != 0) {
            style.foreground = Qt::white;
            style.background = QColor(255, 0, 0);
        }
    });

    // The binding is a child of the window, so the window's destruction takes it down.
    m_Data = new DataBinding(this);
    m_Data->setObjectName(u"Data"_s);
    m_DBTabelle->setBinding(m_Data);

    // A click on a heading sorts by that column under the current filter; a failure is handled by
    // runGuarded instead of escaping the slot.
    connect(m_DBTabelle, &Grid::headClick, this,
            [this](int column) { runGuarded([this, column] { m_list->sortByColumn(column); }); });
    connect(m_DBTabelle, &Grid::filterChange, this,
            [this](int column, const QString &text) { runGuarded([&] { m_list->filterByPrefix(column, text); }); });
}

void ListWindow::createList(ListConfig config, QLabel *records, QLabel *amount, bool restyleOnNewSource)
{
    // Uses m_DBTabelle and m_Data, so placeGrid must already have run.
    m_list = new ListCommands(std::move(config), m_DBTabelle, m_Data, records, amount, this);
    // When asked, the row colours are redrawn after every new record source, so the red delete
    // marks follow the new rows.
    if (restyleOnNewSource)
        connect(m_list, &ListCommands::sourceChanged, this, [this] { m_DBTabelle->refreshRowStyles(); });
}

void ListWindow::addFilterMenus(QMenu *menu, const QVector<FilterMenuDefinition> &definitions)
{
    m_filterMenus = new FilterMenus(menu, definitions);
    connect(m_filterMenus, &FilterMenus::chosen, this, [this](const FilterMenuDefinition &definition, const QString &value) {
        runGuarded([&] { m_list->filterByValue(definition, value); });
    });
}

void ListWindow::fillFilterMenus()
{
    QStringList fields;
    // The fields are collected in menu order; distinctValues reads each one once, even when two
    // menus share a field.
    for (int i = 0; i < m_filterMenus->count(); ++i)
        fields << m_filterMenus->definition(i).field;
    // Read on the first request, after fill() has disabled every submenu, so a failing read leaves them
    // all disabled.
    std::optional<QHash<QString, QStringList>> values;
    m_filterMenus->fill([&](const QString &field) -> std::optional<QStringList> {
        // A single read serves every submenu; later calls reuse the same hash.
        if (!values)
            values = m_list->queries().distinctValues(openDatabase(m_Data->database()), fields);
        const auto found = values->constFind(field);
        // A field the table lacks has no entry and yields nothing for its submenu.
        if (found == values->constEnd())
            return std::nullopt;
        return *found;
    });
}

void ListWindow::fillValueList(int column, const QString &selectionTable)
{
    QVector<GridValueItem> items;
    // The items come from the Name column of the selection table in ascending order, each with its
    // value and that value's text.
    const auto rs = openDatabase(m_Data->database()).openRecordset(u"SELECT Name FROM "_s + sqlName(selectionTable) + u" ORDER BY Name"_s);
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        items.append({rs->value(0), textOf(rs->value(0))});
    // The column's settings are copied, given the new items and set back whole.
    GridColumn settings = m_DBTabelle->column(column);
    settings.valueItems = items;
    m_DBTabelle->setColumn(column, settings);
}

void ListWindow::onTriggered(QAction *action, std::function<void()> handler)
{
    connect(action, &QAction::triggered, this, guarded(std::move(handler)));
}

void ListWindow::toggleFilterBar(QAction *item)
{
    item->setCheckable(true);
    onTriggered(item, [this, item] {
        // The filter texts are cleared on both showing and hiding, so a hidden bar leaves no
        // prefix behind. The menu check mark then follows the bar's new state.
        m_DBTabelle->clearFilterTexts();
        const bool shown = !m_DBTabelle->filterBar();
        m_DBTabelle->setFilterBar(shown);
        item->setChecked(shown);
    });
}

void ListWindow::showPicture(QLabel *box, const std::optional<QString> &path)
{
    // No path, or a file that does not load as a picture, clears the box.
    const QPixmap picture = path ? QPixmap(*path) : QPixmap();
    if (picture.isNull())
        box->clear();
    else
        box->setPixmap(picture);
}

// --- Overviews

namespace {

const QColor kLabelColour(0, 0, 192); // &H00C00000&

QLabel *caption(QWidget *parent, int index, const QString &text, QPoint at)
{
    // The label starts 1200 by 240 twips and is then fitted to its text.
    QLabel *label = placeLabel(parent, arrayName(u"Label"_s, index), text, at.x(), at.y(), 1200, 240);
    label->adjustSize();
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kLabelColour);
    label->setPalette(palette);
    return label;
}

QLabel *valueBox(QWidget *parent, const QString &name, int left, int top)
{
    auto *label = place<QLabel>(parent, name, left, top, 1125, 315);
    // Shows "0" until the status panel is first filled.
    label->setText(u"0"_s);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Box);
    fillBackground(label, Qt::white);
    return label;
}

template <typename T>
T *placeAt(QWidget *parent, const QString &name, const QRect &twips)
{
    return place<T>(parent, name, twips.x(), twips.y(), twips.width(), twips.height());
}

} // namespace

// Lays out the overview's grid, progress bar, picture, status panel and remarks, and connects the
// grid's events to the row handler, the details form and the popup menu.
OverviewWindow::OverviewWindow(QWidget *parent, const QString &name, const QString &caption_, const QRect &twips,
                               const QVector<GridColumn> &columns, const OverviewPlaces &places)
    : ListWindow(parent, name, caption_, twips)
{
    placeGrid(150, 180, 14985, 8115, columns);
    // The grid is read-only: rows can be neither edited nor added in it.
    m_DBTabelle->setAllowUpdate(false);
    m_DBTabelle->setAllowAddNew(false);

    m_pgbStatus = placeAt<QProgressBar>(m_client, u"pgbStatus"_s, places.progress);
    m_pgbStatus->hide();

    caption(m_client, 2, u"Abbildung"_s, places.pictureCaption);
    m_imgAbbildung = placeAt<QLabel>(m_client, u"imgAbbildung"_s, places.picture);
    m_imgAbbildung->setScaledContents(true);
    m_imgAbbildung->setFrameShape(QFrame::Box);
    // The filter turns a double click on the picture into the picture editor.
    m_imgAbbildung->installEventFilter(this);

    auto *pnlStatus = placeAt<QFrame>(m_client, u"pnlStatus"_s, places.panel);
    pnlStatus->setFrameShape(QFrame::Panel);
    pnlStatus->setFrameShadow(QFrame::Raised);
    caption(pnlStatus, 0, u"Datensätze"_s, {150, 210});
    m_lblRecords = valueBox(pnlStatus, u"lblRecords"_s, 2460, 150);
    caption(pnlStatus, 1, u"Betrag"_s, {150, 600});
    m_lblBetrag = valueBox(pnlStatus, u"lblBetrag"_s, 2460, 540);

    caption(m_client, places.remarksCaptionIndex, u"Anmerkungen"_s, places.remarksCaption);
    m_txtAnmerkung = placeAt<QPlainTextEdit>(m_client, u"txtAnmerkung"_s, places.remarks);
    m_txtAnmerkung->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtAnmerkung->setToolTip(u" Bemerkungen "_s);
    // The remarks box follows the binding's current record through the configured field.
    m_Data->bind(m_txtAnmerkung, places.remarksField);
    m_Data->watchWindow(this);

    // The grid's popup is a menu of the window that never shows in its bar.
    m_mnuPopUp = windowPopupMenu(this, u"mnuPopUp"_s, u"mnuPopUp"_s);

    connect(m_DBTabelle, &Grid::rowColChange, this, [this] { runGuarded([this] { DBTabelle_RowColChange(); }); });
    connect(m_DBTabelle, &Grid::doubleClicked, this, [this] { runGuarded([this] { openDetails(); }); });
    // A right-click opens the popup menu at the grid's reported position, without an error guard.
    connect(m_DBTabelle, &Grid::rightButton, this, [this](const QPoint &pos) { m_mnuPopUp->popup(pos); });
}

OverviewWindow::~OverviewWindow() = default;

// Loads the overview's contents once the window is built: column layout, sort mark, opening rows
// and the current row's picture.
void OverviewWindow::load(bool sortMark)
{
    // Every step of the opening is best effort: what fails is left undone, silently.
    MenueRechtsbuendig(this, 4);
    runIgnoringErrors("a layout that cannot be applied leaves the columns as designed",
                      [this] { m_list->buildLayout(); });
    // The sort mark comes after the layout, because it goes into the first column the layout
    // shows.
    if (sortMark)
        runIgnoringErrors("the sort mark is a picture only", [this] { m_list->placeSortMark(); });
    runIgnoringErrors("rows that cannot be read leave the list empty", [this] { m_list->showOpening(); });
    // The filter submenus took about a seventh of the opening, and nobody sees them before the menu opens:
    // they are read right after the rows are first painted, or when the menu opens before that.
    m_filterMenus->fillOnDemand([this] {
        runIgnoringErrors("filter menus that cannot be read stay empty", [this] { fillFilterMenus(); });
    });
    // The first paint of the grid's viewport triggers the filter-menu read in eventFilter.
    m_DBTabelle->view()->viewport()->installEventFilter(this);
    // Shows the opening's current row, since no row change has been reported yet.
    DBTabelle_RowColChange();
    resetPointer();
}

void OverviewWindow::closeEvent(QCloseEvent *event)
{
    // The widths are stored before the window closes, while the grid still holds them.
    runIgnoringErrors("the widths are a convenience; the window closes all the same",
                      [this] { m_list->storeWidths(); });
    event->accept();
}

bool OverviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_imgAbbildung && event->type() == QEvent::MouseButtonDblClick) {
        runGuarded([this] { m_list->editPicture(); });
        return true;
    }
    if (watched == m_DBTabelle->view()->viewport() && event->type() == QEvent::Paint) {
        // The filter is removed on the first paint, so the menus are read only once.
        watched->removeEventFilter(this);
        // A zero-delay timer runs the read after this paint has finished, not during it.
        QTimer::singleShot(0, this, [this] { m_filterMenus->fillPending(); });
    }
    return ListWindow::eventFilter(watched, event);
}

void OverviewWindow::DBTabelle_RowColChange()
{
    // Without a current row the picture is left as it is.
    if (!m_list->hasCurrent())
        return;
    showPicture(m_imgAbbildung, m_list->picturePath());
    currentRowChanged();
}
