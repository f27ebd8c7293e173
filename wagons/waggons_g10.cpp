/*
 * Builds the modal wagon purchase log: a grid bound to the Waggons_G10 table through a data
 * binding, a picture and remarks that follow the grid's current row, a panel whose totals come
 * from a second database connection, and menus for printing and switching the view. The
 * constructor builds menus and controls before it sets the record source, so the binding exists
 * before anything loads. Every change of record source goes through subTabelleLaden, which both
 * the menu views and the column-head sort use. A click on the picture toggles between a small
 * layout and a large one that hides the rest.
 */
#include "wagons/waggons_g10.h"

#include "app/errors.h"
#include "kit/forms.h"
#include "kit/hourglass.h"
#include "app/main_window.h"
#include "kit/menus.h"
#include "kit/outer_geometry.h"
#include "kit/panel.h"
#include "kit/row_deletion.h"
#include "app/services.h"
#include "platform/binding.h"
#include "platform/common_dialog.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/numeric.h"
#include "platform/printer.h"
#include "wagons/auction_list.h"
#include "wagons/list_picture.h"
#include "wagons/list_totals.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QShowEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The two record sources the file menu switches between; the second keeps only rows whose Bild
// field is false.
const QString kAll = u"SELECT * FROM Waggons_G10"_s;
const QString kWithoutPicture = u"SELECT * FROM Waggons_G10 WHERE Bild = false"_s;
// Picture rectangles in twips: the small one sits beside the remarks below the grid, the large one
// starts near the top, so the click handler can tell them apart by their top edge.
const QRect kSmallPicture(150, 8040, 4530, 2280);
const QRect kLargePicture(150, 600, 9120, 4560);

// Pairs of field name and caption; the widths in twips are matched by index, so both lists must
// keep the same length and order (seven each).
QVector<GridColumn> auctionColumns()
{
    const QList<std::pair<QString, QString>> columns{
        {u"Bezeichnung"_s, u"Bezeichnung"_s}, {u"Preis"_s, u"€"_s},           {u"Verkäufer"_s, u"Verkäufer"_s},
        {u"Emailadresse"_s, u"Email-Adresse"_s}, {u"ueberwiesen"_s, u"überwiesen"_s}, {u"erhalten"_s, u"erhalten"_s},
        {u"Ebayname"_s, u" Ebay-Name"_s}};
    const QList<double> widths{3300, 1000, 1900, 3000, 1200, 1200, 1900};
    QVector<GridColumn> result;
    for (qsizetype c = 0; c < columns.size(); ++c)
        result.append(makeGridColumn(columns[c].first, columns[c].second, widths[c]));
    // Index 1 is the Preis field and index 4 the ueberwiesen field; reordering the pairs moves
    // these formats onto other columns.
    result[1].numberFormat = u"Fixed"_s;
    result[1].alignment = Qt::AlignRight | Qt::AlignVCenter;
    result[4].numberFormat = u"Short Date"_s;
    return result;
}

// An invalid colour leaves that part of the palette untouched; the background only paints with
// autoFillBackground on, which is set only when a background is given.
void setColours(QWidget *widget, const QColor &background, const QColor &text)
{
    QPalette palette = widget->palette();
    if (background.isValid()) {
        widget->setAutoFillBackground(true);
        palette.setColor(QPalette::Window, background);
    }
    if (text.isValid()) {
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Text, text);
    }
    widget->setPalette(palette);
}

// Converts a rectangle kept in twips into the pixel rectangle setGeometry needs.
QRect pixels(const QRect &twips) { return twipRect(twips.x(), twips.y(), twips.width(), twips.height()); }

} // namespace

WaggonsG10::WaggonsG10(QWidget *parent) : QDialog(parent)
{
    initForm(*this, kWaggonsG10, u" G10 - Waggons"_s, twipsRect(0, 0, 12000, 8550), {.windowColour = false});
    const MenuFrame frame = addMenuFrame(*this);
    buildMenus(frame.menuBar);
    buildControls(frame.client);

    // Must follow buildControls, which creates m_Data and binds the grid and remarks to it;
    // refresh then loads the whole table.
    m_Data->setRecordSource(u"Waggons_G10"_s);
    m_Data->refresh();
    resetPointer();
}

void WaggonsG10::showEvent(QShowEvent *event)
{
    // Only a show the program itself triggers calls activate; spontaneous show events from the
    // window system, such as restoring a minimized window, leave the geometry alone.
    QDialog::showEvent(event);
    // Showing the window makes it the active one.
    if (!event->spontaneous())
        activate();
}

void WaggonsG10::buildControls(QWidget *client)
{
    // The binding comes first: the grid, the remarks and the connections below all refer to it.
    m_Data = new DataBinding(this);
    m_Data->setObjectName(u"Data"_s);

    m_DBTabelle = place<Grid>(client, u"DBTabelle"_s, 150, 150, 14955, 7695);
    m_DBTabelle->setColumns(auctionColumns());
    m_DBTabelle->setHeadLines(2);
    m_DBTabelle->setColumnFooters(true);
    m_DBTabelle->setRecordSelectors(true);
    m_DBTabelle->setAlternatingRows(true);
    m_DBTabelle->setRowDividerColor(colourFromNumber(0x00A4F29F));
    m_DBTabelle->setMarqueeStyle(GridMarqueeStyle::HighlightRow);
    m_DBTabelle->setAllowUpdate(true);
    m_DBTabelle->setAllowAddNew(true);
    m_DBTabelle->setAllowDelete(true);

    m_Bild_Abbildung = place<QLabel>(client, u"Bild_Abbildung"_s, kSmallPicture.x(), kSmallPicture.y(),
                                     kSmallPicture.width(), kSmallPicture.height());
    m_Bild_Abbildung->setScaledContents(true);
    m_Bild_Abbildung->setFrameShape(QFrame::Box);
    // The filter routes mouse presses on the picture to Bild_Abbildung_Click, since a QLabel has
    // no click signal.
    m_Bild_Abbildung->installEventFilter(this);

    m_txtBemerkungen = place<QPlainTextEdit>(client, u"txtBemerkungen"_s, 4920, 8040, 4845, 2280);
    setColours(m_txtBemerkungen, {}, colourFromNumber(0x00FF0000));

    m_Panel = place<Panel>(client, u"Panel"_s, 10050, 8040, 5055, 2295);
    const QColor blue = colourFromNumber(0x00FF0000);
    // Creates the fixed captions Label(0) to Label(6) in 9 point Arial; only the text colour is
    // set, so their background stays the panel's.
    const auto caption = [&](int index, const QString &text, int left, int top, int width) {
        QLabel *label = placeLabel(m_Panel, arrayName(u"Label"_s, index), text, left, top, width, 255);
        label->setFont(QFont(u"Arial"_s, 9));
        setColours(label, {}, blue);
    };
    caption(0, u"Gesamtbetrag"_s, 150, 255, 1400);
    caption(1, u"Anzahl"_s, 150, 675, 1400);
    caption(2, u"Stck"_s, 2400, 675, 600);
    caption(3, u"noch nichts überwiesen"_s, 150, 1365, 3200);
    caption(4, u"Stck"_s, 4230, 1365, 600);
    caption(5, u"überwiesen, aber noch nicht erhalten"_s, 150, 1665, 3200);
    caption(6, u"Stck"_s, 4230, 1665, 600);
    // Creates a boxed, centred value field; an invalid text colour keeps the palette's default
    // text colour.
    const auto value = [&](const QString &name, int left, int top, int width, const QColor &background,
                           const QColor &text) {
        auto *label = place<QLabel>(m_Panel, name, left, top, width, 285);
        label->setFrameShape(QFrame::Box);
        label->setAlignment(Qt::AlignCenter);
        setColours(label, background, text);
        return label;
    };
    m_Anzeige_Gesamtbetrag = value(u"Anzeige_Gesamtbetrag"_s, 1590, 195, 1515, Qt::white, {});
    // Placeholder until the Status button computes the real sum.
    m_Anzeige_Gesamtbetrag->setText(u"0,00 DM"_s);
    m_Anzeige_Anzahl = value(u"Anzeige_Anzahl"_s, 1590, 645, 675, Qt::white, {});
    m_Anzeige_ersteigert = value(u"Anzeige_ersteigert"_s, 3420, 1305, 675, colourFromNumber(0x0080FF80), {});
    m_Anzeige_ausstehend = value(u"Anzeige_ausstehend"_s, 3420, 1635, 675, colourFromNumber(0x000080FF), Qt::white);
    m_Taste_berechnen = place<QPushButton>(m_Panel, u"Taste_berechnen"_s, 3360, 180, 1200, 345);
    m_Taste_berechnen->setText(u"Status"_s);

    m_DBTabelle->setBinding(m_Data);
    m_Data->bind(m_txtBemerkungen, u"Bemerkungen"_s);
    m_Data->watchWindow(this);

    connect(m_DBTabelle, &Grid::rowColChange, this, [this] { DBTabelle_RowColChange(); });
    connect(m_DBTabelle, &Grid::headClick, this, [this](int column) { runGuarded([&] { DBTabelle_HeadClick(column); }); });
    connect(m_DBTabelle, &Grid::deleteRowsRequested, this,
            [this](const QList<int> &rows) { runGuarded([&] { deleteChosenRows(*m_DBTabelle, *m_Data, rows); }); });
    connect(m_Taste_berechnen, &QPushButton::clicked, this, [this] { runGuarded([this] { Taste_berechnen_Click(); }); });
}

void WaggonsG10::buildMenus(QMenuBar *bar)
{
    // Connects an action's triggered signal to its handler wrapped by guarded().
    const auto on = [this](QAction *action, std::function<void()> handler) {
        connect(action, &QAction::triggered, this, guarded(std::move(handler)));
    };
    QMenu *datei = barMenu(bar, u"mnuDatei"_s, u"&Datei"_s);
    on(menuItem(datei, u"mnuDatei_drucken"_s, u"&drucken"_s), [this] { mnuDatei_drucken_Click(); });
    // Both views go through showView, so the row count in the first footer matches the query just
    // loaded.
    on(menuItem(datei, u"mnuDatei_ohneBild"_s, u"Waggons ohne Bild "_s), [this] { showView(kWithoutPicture); });
    on(menuItem(datei, u"mnuDatei_alle"_s, u"alle Waggons "_s), [this] { showView(kAll); });
    menuSeparator(datei, u"mnuDatei_L1"_s);
    closeItem(datei, this, u"mnuDatei_beenden"_s, u"b&eenden"_s);
    closeCommand(bar, this, u"mnuBeenden"_s, u"b&eenden"_s);
}

void WaggonsG10::activate()
{
    // Runs on every activation, so a size or position the user set is undone each time.
    setOuterGeometry(this, twipRect(0, 0, 15360, 11080));
    if (const Hauptmenu *main = Hauptmenu::instance())
        setWindowIcon(main->windowIcon());
    MenueRechtsbuendig(this, 2);
    // column() returns a copy, so each column is read, changed and written back for the change to
    // take effect.
    for (int c = 0; c < m_DBTabelle->columnCount(); ++c) {
        GridColumn column = m_DBTabelle->column(c);
        column.divider = GridDividerStyle::None;
        m_DBTabelle->setColumn(c, column);
    }
}

// Only replaces the record source and requeries; the footers keep whatever text they had.
void WaggonsG10::subTabelleLaden(const QString &sql)
{
    m_Data->setRecordSource(sql);
    m_Data->refresh();
}

void WaggonsG10::showView(const QString &sql)
{
    subTabelleLaden(sql);
    m_DBTabelle->setFooterText(0, auctionViewFooter(m_Data->recordset()->recordCount()));
}

void WaggonsG10::DBTabelle_HeadClick(int column)
{
    // The field comes from the grid's own column, never from the data.
    const QString field = m_DBTabelle->column(column).field;
    // A column without a field name does nothing, and the current query stays.
    if (field.isEmpty())
        return;
    // The new query reads the whole table, so the view limited to rows without picture is replaced
    // by all rows.
    subTabelleLaden(u"SELECT * FROM Waggons_G10 ORDER BY "_s + field);
}

void WaggonsG10::DBTabelle_RowColChange()
{
    // With no current row (row below zero) showListPicture receives nullopt; otherwise the picture
    // is looked up by the value in column 0 of the current row.
    const int row = m_DBTabelle->currentRow();
    const QVariant key = row >= 0 ? m_DBTabelle->value(row, 0) : QVariant();
    showListPicture(m_Bild_Abbildung, row >= 0 ? listPicturePath({u"G10"_s, {}}, key) : std::nullopt);
}

bool WaggonsG10::eventFilter(QObject *watched, QEvent *event)
{
    // The press on the picture is consumed; every other event and widget goes to the base class
    // unchanged.
    if (watched == m_Bild_Abbildung && event->type() == QEvent::MouseButtonPress) {
        Bild_Abbildung_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void WaggonsG10::Bild_Abbildung_Click()
{
    // The picture's top in twips tells the layouts apart: 8040 for the small one, 600 for the
    // large one, on either side of 5070. Example: at 8040, small is true, the picture takes the
    // large rectangle and the grid, remarks and panel hide; the next click finds 600, restores the
    // small rectangle and shows them again.
    const bool small = m_Bild_Abbildung->y() * kTwipsPerPixel >= 5070;
    m_Bild_Abbildung->setGeometry(pixels(small ? kLargePicture : kSmallPicture));
    m_DBTabelle->setVisible(!small);
    m_txtBemerkungen->setVisible(!small);
    m_Panel->setVisible(!small);
}

void WaggonsG10::Taste_berechnen_Click()
{
    // A connection of its own: the totals cover the whole table, whatever the grid shows.
    const std::shared_ptr<Database> second = openSecondConnection();
    // The second connection is closed as soon as the totals are read, before any label is written.
    const AuctionTotals totals = auctionTotals(*second);
    second->close();
    // Labels: sum, count, not yet paid, paid but not received; footer 0 then shows the table's
    // total count in place of the view's row count.
    m_Anzeige_Gesamtbetrag->setText(auctionSumText(totals.sum));
    m_Anzeige_Anzahl->setText(QString::number(totals.count));
    m_Anzeige_ersteigert->setText(QString::number(totals.notPaid));
    m_Anzeige_ausstehend->setText(QString::number(totals.paidNotReceived));
    m_DBTabelle->setFooterText(0, auctionTotalsFooter(totals.count));
}

void WaggonsG10::mnuDatei_drucken_Click()
{
    try {
        CommonDialog &dialog = CommonDialog::shared();
        dialog.setFlags(CommonDialog::PrintNoSelection | CommonDialog::PrintUseDevModeCopies
                        | CommonDialog::PrintDisablePrintToFile);
        // With cancelError on, Cancel raises an error that the catch below recognizes as
        // DialogCancelled and ends quietly, before anything is printed.
        dialog.setCancelError(true);
        dialog.showPrinter();
        // The names are read through a copy of the rows, so the list and its remarks keep their row.
        QStringList names;
        // Without a recordset the name list stays empty and is still passed to printAuctionNames.
        if (const auto rows = m_Data->recordset()) {
            const auto walker = rows->clone();
            for (walker->moveFirst(); !walker->eof(); walker->moveNext())
                names.append(walker->value(u"Bezeichnung"_s).toString());
        }
        Printer &printer = appPrinter();
        printer.setDocumentName(kWaggonsG10);
        printAuctionNames(printer, names);
    } catch (const std::exception &failure) {
        // Any other error number is shown in a message box, and nothing more is printed.
        const AppError error = asAppError(failure);
        if (error.number() == ErrorNumber::DialogCancelled)
            return;
        messageBox(u"Fehler "_s + signedNumberText(error.number()) + u" aufgetreten !§"_s, Mb::OkOnly);
    }
}
