/*
 * Builds one layout tab's grid, field list, buttons and help label on a page from a
 * LayoutTabDesign, and ties them to a ColumnLayout that holds the rows. The grid shows the
 * layout's array directly. Each action commits the grid's pending edit first, then changes the
 * layout, then calls showRows, which rebinds the grid, recolours its rows and restores the current
 * row. The button, list and grid-edit handlers run their work inside runGuarded. save writes
 * nothing while the layout does not report itself loaded, so load has to come before it.
 */
#include "administration/layout_tab.h"

#include "app/errors.h"
#include "kit/forms.h"
#include "platform/database.h"
#include "platform/grid.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

// Builds the help lines with the tab's own words put in; the empty entries turn into blank lines
// when the constructor joins the list with newlines.
QStringList helpText(const QString &overview, const QString &list, const QString &example)
{
    return {
        u"Um Ihre persönliche "_s + overview + u" zusammenzustellen:"_s,
        QString(),
        u"- klicken Sie in der Liste '"_s + list + u"' auf die gewünschte"_s,
        u"   Spalte"_s,
        u"- klicken Sie auf 'hinzufügen'"_s,
        QString(),
        u"- markieren Sie in der oberen Tabelle in der Spalte 'Datenfeld'"_s,
        u"   den gewünschten Eintrag, z.B. "_s + example + u" usw."_s,
        QString(),
        u"- geben Sie in der Spalte 'Spaltentitel' die Überschrift ein, "_s,
        u"   welche über dieser Spalte stehen soll."_s,
        QString(),
        u"- die Breite müssen Sie nicht eingeben, sie ist später in "_s,
        u"   der Original-Tabelle leichter einzustellen."_s,
        u"   Nur wenn mehrere Spalten die exakt gleiche Breite"_s,
        u"   haben sollen, sollten Sie hier Änderungen vornehmen."_s,
        QString(),
        u" - in der Spalte 'X' können Sie angeben, an welcher Position"_s,
        u"   eine Spalte erscheinen soll (1 = ganz links)."_s,
        u"   - Sie können Zahlen auslassen (z. B. 1, 3, 5, 10),"_s,
        u"   - wenn Sie Zahlen mehrfach vergeben, wird immer das "_s,
        u"     unterste, gleichwertige Datenfeld angezeigt."_s,
        u"   - die Anzahl der Spalten ist beliebig, das Pogramm blendet"_s,
        u"     bei Bedarf eine horizontale Scoll-Leiste ein."_s,
        u"   - zusätzl. oder Leerspalten sind nicht möglich."_s,
    };
}

// The length goes into dataWidth: 0 for Datenfeld, 25 for Spaltentitel, 5 for Breite and 2 for X.
GridColumn column(const QString &field, const QString &caption, double width, int length)
{
    GridColumn c = makeGridColumn(field, caption, width);
    c.dataWidth = length;
    return c;
}

} // namespace

// A function-local static is built once, on the first call, and lives until the program ends; this
// matters because LayoutTab keeps only a reference to its design.
const LayoutTabDesign &lokLayoutDesign()
{
    static const LayoutTabDesign design{
        u"Lok"_s, u"Feldnamen"_s, u"Lokomotiven"_s, u" in der Lokomotiven-Übersicht anzuzeigende Spalten"_s,
        u"Lokomotiventabelle (Spalten)"_s, u"lblLokTabelle"_s,
        helpText(u"Lokomotiven-Übersicht"_s, u"Lokomotiventabelle (Spalten)"_s, u"'Baureihe', 'Spurweite'"_s),
        false};
    return design;
}

const LayoutTabDesign &wagenLayoutDesign()
{
    static const LayoutTabDesign design{
        u"Wagen"_s, u"Feldnamen_Wagen"_s, u"Wagen"_s, u" in der Wagen-Übersicht anzuzeigende Spalten"_s,
        u"Wagentabelle (Spalten)"_s, u"lblWagenTabelle"_s,
        helpText(u"Wagen-Übersicht"_s, u"Wagentabelle (Spalten)"_s, u"'Aufbau', 'Bahnverwaltung'"_s), true};
    return design;
}

LayoutTab::LayoutTab(QWidget *page, const LayoutTabDesign &design, QMenu *popup)
    : QObject(page), m_design(design)
{
    // With the prefix "Lok" the base is "Loktabelle", which gives control names such as
    // grdLoktabelle, lstLoktabelle, btnLoktabelleAdd and btnLoktabelle_Up.
    const QString base = design.prefix + u"tabelle"_s;
    m_grid = place<Grid>(page, u"grd"_s + base, 120, 120, 8400, 4560);
    m_grid->setCaption(design.gridCaption);
    m_grid->setColumns({column(u"Name"_s, u"Datenfeld"_s, 2700, 0), column(u"Titel"_s, u"Spaltentitel"_s, 2700, 25),
                        column(u"Breite"_s, u"Breite "_s, 1000, 5), column(u"X"_s, u"X"_s, 600, 2)});
    // The grid works on the layout's own array, and setAllowUpdate lets edits made in the grid be
    // written into it.
    m_grid->setArray(m_layout.array());
    m_grid->setAllowUpdate(true);
    // The row's colours follow the layout's look: Shown sets only the background, Marked sets both
    // background and text colour, and Normal leaves the grid's defaults.
    m_grid->setRowStyleCallback([this](const GridRowRef &row, GridRowStyle &style) {
        switch (m_layout.look(row.row())) {
        case ColumnLayout::Look::Shown:
            style.background = kLayoutShownBack;
            break;
        case ColumnLayout::Look::Marked:
            style.background = kMarkedBack;
            style.foreground = kMarkedFore;
            break;
        case ColumnLayout::Look::Normal:
            break;
        }
    });

    auto *heading = place<QLabel>(page, QString(), 8760, 120, 3240, 255);
    heading->setText(design.listHeading);
    m_list = place<QListWidget>(page, u"lst"_s + base, 8760, 375, 3240, 3780);
    m_btnAdd = place<QPushButton>(page, u"btn"_s + base + u"Add"_s, 8760, 4260, 1500, 375);
    m_btnAdd->setText(u"hinzufügen"_s);
    m_btnAdd->setToolTip(u" fügt die markierte Spalte der obigen Tabelle an "_s);
    m_btnUp = place<QPushButton>(page, u"btn"_s + base + u"_Up"_s, 12240, 375, 480, 480);
    m_btnUp->setIcon(page->style()->standardIcon(QStyle::SP_ArrowUp));
    m_btnUp->setToolTip(u" bewegt den aktuellen Datensatz nach oben "_s);
    m_btnDn = place<QPushButton>(page, u"btn"_s + base + u"_Dn"_s, 12240, 960, 480, 480);
    m_btnDn->setIcon(page->style()->standardIcon(QStyle::SP_ArrowDown));
    m_btnDn->setToolTip(u" bewegt den aktuellen Datensatz nach unten "_s);

    m_help = place<QLabel>(page, design.helpLabel, 120, 4800, 12600, 4920);
    m_help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_help->setText(design.help.join(u'\n'));

    connect(m_btnAdd, &QPushButton::clicked, this, [this] { runGuarded([this] { add(); }); });
    // A double click on a list entry adds that field, exactly as the button does.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { runGuarded([this] { add(); }); });
    connect(m_btnUp, &QPushButton::clicked, this, [this] { runGuarded([this] { moveUp(); }); });
    connect(m_btnDn, &QPushButton::clicked, this, [this] { runGuarded([this] { moveDown(); }); });
    connect(m_grid, &Grid::afterColEdit, this, [this](int row, int column) {
        runGuarded([this, row, column] { afterColEdit(row, column); });
    });
    // The popup pointer is captured by value; a null menu makes the right button do nothing.
    connect(m_grid, &Grid::rightButton, this, [popup](const QPoint &at) {
        if (popup)
            popup->popup(at);
    });
}

QStringList LayoutTab::load(Database &db)
{
    QStringList names;
    try {
        auto table = db.openRecordset(m_design.layoutTable);
        // names stays empty when reading fails, so the caller gets an empty print-field list.
        names = m_layout.load(*table, m_design.emptyNameAsText);
    } catch (const std::exception &) {
        // A layout table that cannot be read gives an empty layout; the window opens all the same.
        m_layout.clear();
    }
    // With no rows, -1 leaves the grid's current row unset.
    showRows(m_layout.rowCount() > 0 ? 0 : -1);
    return names;
}

void LayoutTab::fillFieldList(Database &db)
{
    QStringList names;
    for (const FieldDef &field : db.tableDef(m_design.catalogueTable).fields)
        names << field.name;
    m_list->clear();
    m_list->addItems(sortedFieldNames(names));
    // On an empty field list this selects nothing, and add then returns at once because there is
    // no current item.
    m_list->setCurrentRow(0);
}

void LayoutTab::mark(bool marked)
{
    // The pending edit is committed first so that typed text is in the layout before the row's
    // look changes; a current row of -1 or one past the rows does nothing.
    m_grid->commitEdit();
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_layout.rowCount())
        return;
    m_layout.mark(row, marked);
    showRows(row);
}

void LayoutTab::save(Database &db)
{
    if (!m_layout.loaded())
        return;
    // The edit is committed so that a value still being typed in the grid is part of what gets
    // saved.
    m_grid->commitEdit();
    m_layout.save(db, m_design.layoutTable);
}

void LayoutTab::add()
{
    const QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return; // an empty field list: nothing to add
    m_grid->commitEdit();
    // The current row is read before the add so that the same row stays current after the grid is
    // rebound.
    const int current = m_grid->currentRow();
    m_layout.add(item->text());
    showRows(current);
}

void LayoutTab::moveUp()
{
    m_grid->commitEdit();
    // moveUp returns the row that then becomes current, so the moved row stays selected.
    showRows(m_layout.moveUp(m_grid->currentRow()));
}

void LayoutTab::moveDown()
{
    m_grid->commitEdit();
    showRows(m_layout.moveDown(m_grid->currentRow()));
}

void LayoutTab::afterColEdit(int row, int column)
{
    // The grid is still finishing the edit: the new width reaches it as a change of that row.
    if (m_layout.afterEdit(row, column))
        m_grid->source()->setValue(row, ColumnLayout::Breite, m_layout.value(row, ColumnLayout::Breite));
}

void LayoutTab::showRows(int current)
{
    // Rebinding comes first so that the row styles and the current row refer to the rows as they
    // are now.
    m_grid->rebind();
    m_grid->refreshRowStyles();
    if (current >= 0 && current < m_layout.rowCount())
        m_grid->setCurrentRow(current);
}
