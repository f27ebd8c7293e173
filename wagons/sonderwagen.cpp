/*
 * Builds the special-edition wagon window straight on the form. A grid is bound through a
 * DataBinding to all rows of the Sonderwagen table. Below it, a picture box is filled from the
 * Sonderwagen picture folder using the first column of the current row. Rows the grid reports as
 * chosen are deleted through deleteChosenRows.
 */
#include "wagons/sonderwagen.h"

#include "app/errors.h"
#include "kit/forms.h"
#include "kit/hourglass.h"
#include "kit/row_deletion.h"
#include "platform/binding.h"
#include "platform/grid.h"
#include "platform/numeric.h"
#include "wagons/list_picture.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

QVector<GridColumn> specialColumns()
{
    QVector<GridColumn> columns{makeGridColumn(u"Bezeichnung"_s, u" Bezeichnung"_s, 3600),
                                makeGridColumn(u"Preis"_s, u"DM "_s, 1000), makeGridColumn(u"Jahr"_s, u"Jahr"_s, 700),
                                makeGridColumn(u"Bemerkung"_s, u" Bemerkung"_s, 3200)};
    // Column 1 is Preis, under the heading "DM "; a fixed number format, aligned right.
    columns[1].numberFormat = u"Fixed"_s;
    columns[1].alignment = Qt::AlignRight | Qt::AlignVCenter;
    return columns;
}

} // namespace

Sonderwagen::Sonderwagen(QWidget *parent) : QDialog(parent)
{
    initForm(*this, kSonderwagen, u" Sonderwagen"_s, twipsRect(2460, 1425, 9360, 7380),
             {.windowColour = false, .mainIcon = false});
    fillBackground(this, colourFromNumber(0x00FF8080));
    buildControls();
    load();
}

void Sonderwagen::buildControls()
{
    m_DBTabelle = place<Grid>(this, u"DBTabelle"_s, 150, 120, 9015, 2265);
    m_DBTabelle->setColumns(specialColumns());
    m_DBTabelle->setAllowUpdate(true);
    m_DBTabelle->setAllowAddNew(true);
    m_DBTabelle->setAllowDelete(true);
    // Unlike the yearly lists, this grid shows record selectors and allows deletion.
    m_DBTabelle->setRecordSelectors(true);
    m_DBTabelle->setAlternatingRows(true);
    m_DBTabelle->setRowDividerColor(colourFromNumber(0x00808080));
    m_DBTabelle->setMarqueeStyle(GridMarqueeStyle::HighlightRow);

    m_Bild_Abbildung = place<QLabel>(this, u"Bild_Abbildung"_s, 120, 2580, 9060, 4560);
    m_Bild_Abbildung->setScaledContents(true);
    m_Bild_Abbildung->setFrameShape(QFrame::Box);

    m_Data = new DataBinding(this);
    m_Data->setObjectName(u"Data"_s);
    m_DBTabelle->setBinding(m_Data);
    m_Data->watchWindow(this);
    connect(m_DBTabelle, &Grid::rowColChange, this, [this] { DBTabelle_RowColChange(); });
    // The chosen rows come from the grid's signal and go, together with the grid and the binding,
    // to deleteChosenRows inside runGuarded.
    connect(m_DBTabelle, &Grid::deleteRowsRequested, this,
            [this](const QList<int> &rows) { runGuarded([&] { deleteChosenRows(*m_DBTabelle, *m_Data, rows); }); });
}

void Sonderwagen::load()
{
    // The rows come in the table's own order.
    m_Data->setRecordSource(u"SELECT * FROM Sonderwagen"_s);
    m_Data->refresh();
    resetPointer();
}

void Sonderwagen::DBTabelle_RowColChange()
{
    const int row = m_DBTabelle->currentRow();
    // The first column is Bezeichnung, so the file looked for is "Sonderwagen/<Bezeichnung>.bmp".
    // A designation holding a slash, a backslash or ".." shows no picture.
    const QVariant key = row >= 0 ? m_DBTabelle->value(row, 0) : QVariant();
    showListPicture(m_Bild_Abbildung, row >= 0 ? listPicturePath({u"Sonderwagen"_s, {}}, key) : std::nullopt);
}
