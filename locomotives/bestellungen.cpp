/*
 * Builds the order list window: a panel holding a navigator bound to table Bestellungen, and an
 * editable grid whose columns come from orderColumns. The constructor sets up the form, then
 * builds the controls, then loads. load runs last, after the grid and the navigator are bound to
 * the binding it fills. A row is drawn on the delivered colour when its Liefertermin holds a date.
 */
#include "locomotives/bestellungen.h"

#include "app/errors.h"
#include "kit/forms.h"
#include "kit/hourglass.h"
#include "kit/panel.h"
#include "platform/binding.h"
#include "platform/grid.h"
#include "platform/numeric.h"


using namespace Qt::StringLiterals;

namespace {

QVector<GridColumn> orderColumns()
{
    const QStringList fields{u"Bezeichnung"_s, u"Bestellnummer"_s, u"Preis"_s,
                             u"Bestelldatum"_s, u"Lieferabsicht"_s, u"Liefertermin"_s};
    const QStringList captions{u"Bezeichnung"_s, u"Bestellnummer"_s, u"Preis"_s,
                               u"Bestelldatum"_s, u"Lieferung    soll"_s, u"Lieferung    ist"_s};
    // Widths are in twips, one per field in the same order; for example, the first column,
    // Bezeichnung, is 4500 twips wide.
    const QList<double> widths{4500, 2000, 1500, 1800, 2000, 1800};
    QVector<GridColumn> columns(fields.size());
    for (qsizetype c = 0; c < fields.size(); ++c) {
        columns[c].field = fields[c];
        columns[c].caption = captions[c];
        columns[c].widthTwips = widths[c];
    }
    // Only the third column, Preis, gets a number format.
    columns[2].numberFormat = u"Fixed"_s;
    return columns;
}

} // namespace

Bestellungen::Bestellungen(QWidget *parent) : QDialog(parent)
{
    // The list keeps its own icon and the system's colours: the configured window colour is not its.
    initForm(*this, kBestellungen, u" Lokomotiven (bestellt)"_s, twipsRect(75, 300, 15255, 10725),
             {.windowColour = false, .mainIcon = false});
    buildControls();
    load();
}

void Bestellungen::buildControls()
{
    m_SSPanel1 = place<Panel>(this, u"SSPanel1"_s, 15, 30, 15210, 435);
    m_Data = new DataBinding(this);
    m_Data->setObjectName(u"Data"_s);
    QWidget *navigator = m_Data->createNavigator(m_SSPanel1, u"Bestellungen"_s);
    navigator->setObjectName(u"Data"_s);
    navigator->setGeometry(twipRect(60, 45, 1245, 345));

    m_DBTabelle = place<Grid>(this, u"DBTabelle"_s, 30, 690, 15045, 6930);
    m_DBTabelle->setColumns(orderColumns());
    m_DBTabelle->setAllowUpdate(true);
    m_DBTabelle->setAllowAddNew(true);
    // Rows are read from the grid's rows, so drawing never moves the binding's current record.
    m_DBTabelle->setRowStyleCallback([](const GridRowRef &row, GridRowStyle &style) {
        // A value that holdsDate accepts marks the order as delivered; any other row keeps the
        // grid's default background.
        if (holdsDate(row.value(u"Liefertermin"_s)))
            style.background = deliveredColour();
    });
    m_DBTabelle->setBinding(m_Data);
    m_Data->watchWindow(this);
}

void Bestellungen::load()
{
    resetPointer();
    // The source is set and the rows read inside runGuarded, after resetPointer.
    runGuarded([this] {
        m_Data->setRecordSource(u"Bestellungen"_s);
        m_Data->refresh();
    });
}
