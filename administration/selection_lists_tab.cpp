/*
 * Builds the tab page with twelve grids, each bound to its table through its own `DataBinding`,
 * laid out in a grid of places together with a help text and two empty frames. The constructor
 * only builds the controls; `load` binds the lists to the open database. Focusing a grid stores
 * its number in `m_intAktTabelle`. `mark` uses that number to write `DelMark` on the current row,
 * and the row style callback then draws that row in the marked colours. The event filter on every
 * grid's viewport opens the `Datei` menu when the mouse is dragged with the right button held.
 */
#include "administration/selection_lists_tab.h"

#include "administration/column_layout.h"
#include "administration/selection_lists.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/grid.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

using namespace Qt::StringLiterals;
using selection_lists::kLists;
using selection_lists::kStatusList;

namespace {

// Fifteen places in three rows of five: the twelve lists, the help text and two empty frames.
QRect slot(int index)
{
    // Place 7, for example, is column 2 and row 1: left 120 + 2 × 2970 = 6060, top 120 + 3180 =
    // 3300. Each place is 2850 by 3060, which leaves a gap of 120 to the next one.
    const int column = index % 5;
    const int row = index / 5;
    return {120 + column * 2970, 120 + row * 3180, 2850, 3060};
}

QVector<GridColumn> listColumns(int index)
{
    // Indexed by list number; entry 0 of `kLists` is never asked for here, because the lists run
    // from 1.
    const auto &list = kLists[size_t(index)];
    GridColumn name = makeGridColumn(u"Name"_s, list.caption, 2400);
    name.dataWidth = list.length;
    // Every list except the status list has only the name column.
    if (index != kStatusList)
        return {name};
    // The status list gets a one-character colour column in front. The name column is narrowed to
    // 2100, so that 300 + 2100 matches the 2400 of the other lists.
    GridColumn colour = makeGridColumn(u"Farbe"_s, u"F"_s, 300);
    colour.dataWidth = 1;
    name.widthTwips = 2100;
    name.defaultValue = u" "_s;
    return {colour, name};
}

} // namespace

SelectionListsTab::SelectionListsTab(QWidget *page, QMenu *popup) : QObject(page), m_popup(popup)
{
    // List i takes place i − 1, so the twelve lists fill places 0 to 11.
    for (int i = 1; i <= 12; ++i) {
        const QRect r = slot(i - 1);
        Grid *grid = place<Grid>(page, arrayName(u"grdTabellen"_s, i), r.x(), r.y(), r.width(), r.height());
        auto *binding = new DataBinding(this);
        binding->setObjectName(arrayName(u"dataTabellen"_s, i));
        grid->setColumns(listColumns(i));
        grid->setBinding(binding);
        grid->setAllowUpdate(true);
        grid->setAllowAddNew(true);
        grid->setMarqueeStyle(GridMarqueeStyle::DottedRowBorder);
        // A row counts as marked when its `DelMark` is non-null and non-zero; the -1 that `mark`
        // writes meets this.
        grid->setRowStyleCallback([](const GridRowRef &row, GridRowStyle &style) {
            const QVariant mark = row.value(u"DelMark"_s);
            if (!mark.isNull() && mark.toInt() != 0) {
                style.foreground = kMarkedFore;
                style.background = kMarkedBack;
            }
        });
        if (i == kStatusList) {
            // Only column 0, the colour, is filtered; keys in the name column pass through as
            // typed.
            grid->setKeyFilter([](int, int column, const QString &typed) {
                return column == 0 ? selection_lists::statusColourKey(typed) : typed;
            });
        }
        // The list that has the focus shows the highlighted marquee. Its number is kept after the
        // focus leaves, so the menu commands act on the list last used.
        connect(grid, &Grid::gotFocus, this, [this, grid, i] {
            grid->setMarqueeStyle(GridMarqueeStyle::HighlightRowRaiseCell);
            m_intAktTabelle = i;
        });
        connect(grid, &Grid::lostFocus, grid, [grid] { grid->setMarqueeStyle(GridMarqueeStyle::DottedRowBorder); });
        // The filter sits on the viewport because mouse moves over the rows arrive there, not at
        // the grid.
        grid->view()->viewport()->installEventFilter(this);
        m_grdTabellen[size_t(i)] = grid;
        m_dataTabellen[size_t(i)] = binding;
    }

    // Place 12, the first of the third row, holds the help text.
    const QRect help = slot(12);
    m_lblDropDown = place<QLabel>(page, u"lblDropDown"_s, help.x(), help.y(), help.width(), help.height());
    m_lblDropDown->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblDropDown->setText(QStringList{
        u"Um weitere Eintragungen in eine"_s,
        u"der Listen vorzunehmen,"_s,
        u"- scrollen Sie ans Ende der Liste und"_s,
        u" - tragen Sie den gewünschten Text"_s,
        u"   in die leere Zeile ein."_s,
        u"Das Programm hängt autom. eine"_s,
        u"neue Leerzeile an."_s,
        QString(),
        u"Alphabetische Reihenfolge ist nicht"_s,
        u"erforderlich, die Auswahl-Listen in"_s,
        u"Lok -> Details und Wagen -> Details"_s,
        u"werden vom Programm sortiert."_s,
    }.join(u'\n'));

    // Places 13 and 14 hold the empty frames, numbered 1 and 2 in their names.
    for (int n = 13; n <= 14; ++n) {
        const QRect r = slot(n);
        auto *frame = place<QGroupBox>(page, arrayName(u"fraFrei"_s, n - 12), r.x(), r.y(), r.width(), r.height());
        auto *text = place<QLabel>(frame, QString(), 60, 240, r.width() - 120, r.height() - 300);
        text->setText(u"for future used "_s);
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        QFont font(u"Arial"_s, 24);
        font.setBold(true);
        text->setFont(font);
        QPalette grey = text->palette();
        grey.setColor(QPalette::WindowText, QColor(0xE0, 0xE0, 0xE0));
        text->setPalette(grey);
    }
}

void SelectionListsTab::load()
{
    for (int i = 1; i <= 12; ++i) {
        // Each list is loaded in its own guarded call, so one unreadable table leaves only that
        // list empty.
        runIgnoringErrors("a list whose table cannot be read stays empty", [&] {
            m_dataTabellen[size_t(i)]->setRecordSource(kLists[size_t(i)].table);
            m_dataTabellen[size_t(i)]->refresh();
        });
    }
}

void SelectionListsTab::mark(bool marked)
{
    // No list has had the focus yet, so there is no row to mark.
    if (m_intAktTabelle < 1)
        return;
    Grid *grid = m_grdTabellen[size_t(m_intAktTabelle)];
    // An edit still open in the row is committed before the mark is written into the recordset.
    grid->commitEdit();
    const int row = grid->currentRow();
    auto recordset = m_dataTabellen[size_t(m_intAktTabelle)]->recordset();
    // The empty last row lies at or beyond `rowCount`, so there, or without a recordset, nothing
    // is written.
    if (recordset && row >= 0 && row < grid->rowCount()) {
        const int field = recordset->fieldIndex(u"DelMark"_s);
        // A marked row gets -1 and an unmarked one 0. A table without `DelMark` is left unchanged.
        if (field >= 0)
            recordset->setValueAt(row, field, marked ? -1 : 0);
    }
    // The styles are redrawn even when nothing was written.
    grid->refreshRowStyles();
}

void SelectionListsTab::focusFirst()
{
    m_grdTabellen[1]->setFocus();
}

bool SelectionListsTab::eventFilter(QObject *watched, QEvent *event)
{
    // Moving the mouse with the right button held over a list pops up the menu "Datei".
    if (event->type() == QEvent::MouseMove && m_popup && !m_popup->isVisible()) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->buttons() & Qt::RightButton) {
            // The menu opens at the pointer's screen position. The move is consumed, and the
            // `isVisible` check keeps further moves from opening it again while it is up.
            m_popup->popup(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
