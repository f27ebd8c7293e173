/*
 * Shows the wished-for wagons in a window that does not block: a grid bound to Waggons_Wünsche
 * with rows coloured by price class, a legend of the same classes, the picture of the current row,
 * and count and total in the footers. The constructor builds, loads and activates; later
 * activations come from event(), which skips those caused by returning from the application's own
 * message boxes and runs activate queued. A double-click deletes the clicked row by its key after
 * a question, then reloads.
 */
#include "wagons/waggons_wuensche.h"

#include "app/errors.h"
#include "kit/forms.h"
#include "kit/hourglass.h"
#include "kit/panel.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/numeric.h"
#include "platform/value_text.h"
#include "wagons/list_picture.h"
#include "wagons/list_totals.h"
#include "wagons/wish_classes.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QString kTable = u"Waggons_Wünsche"_s;

QVector<GridColumn> wishColumns()
{
    QVector<GridColumn> columns{makeGridColumn(u"Bezeichnung"_s, u"Bezeichnung"_s, 3600),
                                makeGridColumn(u"Preis"_s, u"ca. DM"_s, 1200)};
    columns[1].numberFormat = u"Fixed"_s;
    columns[1].alignment = Qt::AlignRight | Qt::AlignVCenter;
    return columns;
}

// Legend labels default to left 5820, width 1650 and height 300 twips, named Label(index); only
// the heading passes its own size and position.
QLabel *legendLabel(QWidget *parent, int index, const QString &caption, int top, int width = 1650, int height = 300,
                    int left = 5820)
{
    QLabel *label = placeLabel(parent, arrayName(u"Label"_s, index), caption, left, top, width, height);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Unlike setColours in the G10 window, the text colour is always set, and autofill is switched off
// when no background is given.
void colour(QWidget *widget, const QColor &background, const QColor &text)
{
    widget->setAutoFillBackground(background.isValid());
    QPalette palette = widget->palette();
    if (background.isValid())
        palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
}

} // namespace

WaggonsWuensche::WaggonsWuensche(QWidget *parent) : QDialog(parent)
{
    initForm(*this, kWaggonsWuensche, u" Waggons (Wünsche)"_s, twipsRect(480, 1050, 13620, 9225),
             {.windowColour = false, .mainIcon = false});
    // Gives the window its background while keeping its current text colour.
    colour(this, colourFromNumber(0x00C0C0C0), palette().color(QPalette::WindowText));
    buildControls();
    load();
    resetPointer();
    // Showing the window makes it the active one.
    activate();
}

void WaggonsWuensche::buildControls()
{
    m_SSPanel1 = place<Panel>(this, u"SSPanel1"_s, 0, 0, 13620, 435);
    m_Data = new DataBinding(this);
    m_Data->setObjectName(u"Data"_s);
    // The navigator takes the binding's object name "Data" as well.
    QWidget *navigator = m_Data->createNavigator(m_SSPanel1, u"Bestellungen"_s);
    navigator->setObjectName(u"Data"_s);
    navigator->setGeometry(twipRect(60, 45, 1245, 345));
    m_Taste_sortieren = place<QPushButton>(m_SSPanel1, u"Taste_sortieren"_s, 1620, 45, 1200, 345);
    m_Taste_sortieren->setText(u"sortieren"_s);

    auto *rahmen = place<QFrame>(this, u"Rahmen"_s, 180, 570, 13305, 8295);
    rahmen->setFrameShape(QFrame::Panel);
    rahmen->setFrameShadow(QFrame::Sunken);

    m_DBTabelle = place<Grid>(rahmen, u"DBTabelle"_s, 180, 300, 5445, 7830);
    m_DBTabelle->setColumns(wishColumns());
    m_DBTabelle->setHeadLines(2);
    m_DBTabelle->setColumnFooters(true);
    m_DBTabelle->setRecordSelectors(true);
    m_DBTabelle->setRowDividerColor(colourFromNumber(0x00808080));
    m_DBTabelle->setMarqueeStyle(GridMarqueeStyle::HighlightCell);
    m_DBTabelle->setAllowUpdate(true);
    m_DBTabelle->setAllowAddNew(true);
    // Rows are read from the grid's rows, so drawing never moves the binding's current record; a price
    // that cannot be read keeps the grid's style.
    m_DBTabelle->setRowStyleCallback([](const GridRowRef &row, GridRowStyle &style) {
        // Example: a price of 300 gives class 2, whose look has a background and black text; class
        // 0 has an invalid background and changes nothing.
        const WishClassLook look = wishClassLook(wishPriceClass(row.value(u"Preis"_s)));
        if (look.background.isValid())
            style.background = look.background;
        if (look.blackText)
            style.foreground = Qt::black;
    });

    QLabel *heading = legendLabel(rahmen, 7, u"Preiskategorie"_s, 450, 1500, 240, 5730);
    heading->setFont(QFont(u"Arial"_s, 9));
    colour(heading, {}, colourFromNumber(0x00FF0000));
    // Each class supplies its own label index, caption and top, so this order only fixes creation
    // order; class 0, with no background, gets a white label.
    for (int priceClass : {0, 4, 3, 2, 1}) {
        const WishClassLook look = wishClassLook(priceClass);
        QLabel *label = legendLabel(rahmen, look.label, look.caption, look.top);
        label->setFrameShape(QFrame::Box);
        label->setFont(formFont(FormFace::Arial));
        colour(label, look.background.isValid() ? look.background : QColor(Qt::white),
               look.blackText ? QColor(Qt::black) : colourFromNumber(0x00FF0000));
    }

    m_Bild_Abbildung = place<QLabel>(rahmen, u"Bild_Abbildung"_s, 5850, 3450, 4425, 1875);

    m_DBTabelle->setBinding(m_Data);
    m_Data->watchWindow(this);
    connect(m_DBTabelle, &Grid::rowColChange, this, [this] { DBTabelle_RowColChange(); });
    connect(m_DBTabelle, &Grid::doubleClicked, this, [this](int row) { runGuarded([&] { DBTabelle_DblClick(row); }); });
    connect(m_Taste_sortieren, &QPushButton::clicked, this, [this] { runGuarded([this] { Taste_sortieren_Click(); }); });
    // Only set here; load() performs the first refresh.
    m_Data->setRecordSource(kTable);
}

void WaggonsWuensche::load()
{
    m_Data->refresh();
}

void WaggonsWuensche::activate()
{
    // Resets only the position; the size stays as the user left it.
    move(twipRect(480, 1050, 0, 0).topLeft());
    runGuarded([this] { subSummeBerechnen(); });
}

void WaggonsWuensche::subSummeBerechnen()
{
    const std::shared_ptr<Database> second = openSecondConnection();
    // The sum yields to the event loop row by row: the window may be closed and gone meanwhile.
    const QPointer<WaggonsWuensche> alive(this);
    const TableTotals totals = sumPrices(*second, kTable);
    second->close();
    // If the window was destroyed during the sum, no member may be touched.
    if (!alive)
        return;
    // Footer 0 gets the count with " Stck", footer 1 the sum with thousands grouping and two
    // decimals.
    m_DBTabelle->setFooterText(0, QString::number(totals.count) + u" Stck"_s);
    m_DBTabelle->setFooterText(1, valueText(totals.sum, u"###,##0.00 "_s));
    m_Data->moveFirst();
}

bool WaggonsWuensche::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate) {
        // Notes whether the window lost focus while one of its own boxes was open. Example: the
        // delete question opens a box, the flag becomes true, and the activation when the box
        // closes is skipped and clears the flag, so the footers are not recomputed.
        m_lostToBox = ownBoxOpen();
    } else if (event->type() == QEvent::WindowActivate) {
        const bool own = m_lostToBox || ownBoxOpen();
        m_lostToBox = false;
        // The sums yield to the event loop row by row: they run once the activation is delivered, so that
        // what happens meanwhile (the window closed, another one activated) does not reach into it.
        if (!own && isVisible())
            QMetaObject::invokeMethod(
                this, [this] { if (isVisible()) activate(); }, Qt::QueuedConnection);
    }
    return QDialog::event(event);
}

void WaggonsWuensche::DBTabelle_RowColChange()
{
    const int row = m_DBTabelle->currentRow();
    const QVariant key = row >= 0 ? m_DBTabelle->value(row, 0) : QVariant();
    showListPicture(m_Bild_Abbildung, row >= 0 ? listPicturePath({u"G10"_s, {}}, key) : std::nullopt);
}

void WaggonsWuensche::DBTabelle_DblClick(int row)
{
    GridRowSource *source = m_DBTabelle->source();
    const std::shared_ptr<Recordset> rows = m_Data->recordset();
    // Without a source or recordset, or for a row outside the source, nothing is asked.
    if (!source || !rows || row < 0 || row >= source->rowCount())
        return;
    // The row is held by its key: whatever moves the binding while the question is open, the row
    // deleted is the one double-clicked.
    const qint64 key = source->rowKey(row);
    systemBeep();
    const int answer = messageBox(u"Datensatz wirklich löschen ?"_s, Mb::YesNo | Mb::Question, u" Datensatz löschen"_s);
    try {
        if (answer == Mb::Yes) {
            // A pending grid edit is committed and the binding's record saved before the delete.
            m_DBTabelle->commitEdit();
            m_Data->updateRecord();
            // Deletes through a clone positioned by bookmark, leaving the binding's own position
            // alone.
            const std::shared_ptr<Recordset> walker = rows->clone();
            walker->setBookmark(key);
            walker->deleteCurrent();
        }
    } catch (...) {
        // On failure the grid is reloaded before the error goes on; an answer of No also reloads.
        load();
        throw;
    }
    load();
}

void WaggonsWuensche::Taste_sortieren_Click()
{
    // Only requeries; rows come in whatever order the record source returns.
    load();
}
