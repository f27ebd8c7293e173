/*
 * A dialog for composing named trains. The combo box lists the stored trains, and choosing one
 * loads its rows into m_xaZug. The grid m_grdTab shows m_xaZug's shared table directly, so each
 * edit first changes the composition, then adds or removes the matching grid column, and only then
 * calls rebind. The append and insert popups take the current row of the locomotive or wagon
 * picker grid. m_blnGespeichert marks unsaved edits: every edit clears it, saving or loading sets
 * it, and it is checked when a new train is started, when the list gets focus and when the window
 * closes.
 */
#include "inventories/zugzusammenstellungen.h"

#include "app/config.h"
#include "app/errors.h"
#include "kit/hourglass.h"
#include "kit/forms.h"
#include "kit/menus.h"
#include "app/print_dialog.h"
#include "app/services.h"
#include "app/state.h"
#include "inventories/zug_druck.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/grid.h"
#include "platform/grid_source.h"
#include "platform/printer.h"
#include "platform/value_text.h"

#include <QCloseEvent>
#include <QCollator>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Shared by askToSave (Yes/No) and closeEvent (Yes/No/Cancel).
const QString kSaveQuestion = u"Änderungen jetzt sichern ?       "_s;
const QString kSaveTitle = u" Zugbildung bearbeiten..."_s;
// The composition grid's height in twips without heading lines; ladeBilder adds 240 twips for each
// heading line to it.
constexpr int kGridHeight = 1980;

// A read-only output field with a box frame and centred text. Without autoFillBackground the white
// Window colour of the palette would not be painted.
QLabel *outputField(QWidget *parent, const QString &name, int left, int top, int width, int height)
{
    auto *label = place<QLabel>(parent, name, left, top, width, height);
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette white = label->palette();
    white.setColor(QPalette::Window, Qt::white);
    label->setPalette(white);
    return label;
}

// Every picture box is 4500 by 1500 twips; scaledContents stretches any picture to fill it.
QLabel *pictureBox(QWidget *parent, const QString &name, int left, int top)
{
    auto *picture = place<QLabel>(parent, name, left, top, 4500, 1500);
    picture->setFrameShape(QFrame::Box);
    picture->setScaledContents(true);
    return picture;
}

} // namespace

// buildMenus must run before load: ladeZug calls setAppendCaptions, which writes to the append
// actions that buildMenus creates.
Zugzusammenstellungen::Zugzusammenstellungen(QWidget *parent) : QDialog(parent)
{
    initForm(*this, kZugzusammenstellungen, u" Zugbildungen"_s, twipsRect(0, 0, 15360, 11100),
             {.windowColour = false,
              .mainIcon = false,
              .face = FormFace::Arial,
              .fixedSize = true,
              .windowFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                             | Qt::MSWindowsFixedSizeDialogHint});
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(128, 128, 255));
    colours.setColor(QPalette::WindowText, QColor(0, 0, 192));
    setPalette(colours);
    setAutoFillBackground(true);

    const MenuFrame frame = addMenuFrame(*this);
    m_menuBar = frame.menuBar;
    buildControls(frame.client);
    buildMenus();
    load();
}

Zugzusammenstellungen::~Zugzusammenstellungen() = default;

// A blank position column, 1500 twips wide; schreibeTitel gives it its caption later.
GridColumn Zugzusammenstellungen::positionColumn() const
{
    return makeGridColumn(QString(), QString(), 1500);
}

void Zugzusammenstellungen::buildControls(QWidget *client)
{
    // The filter lets eventFilter swallow typed text and watch the focus coming into the list.
    m_lstZzSt = place<QComboBox>(client, u"lstZzSt"_s, 135, 210, 4215, 360);
    m_lstZzSt->installEventFilter(this);
    place<QLabel>(client, arrayName(u"Label"_s, 0), 4770, 240, 900, 255)->setText(u"Zuglänge"_s);
    m_lblLaenge = outputField(client, u"lblLaenge"_s, 5700, 210, 1125, 345);
    place<QLabel>(client, arrayName(u"Label"_s, 2), 7920, 240, 1000, 255)->setText(u"Fahrzeuge"_s);
    m_lblStck = outputField(client, u"lblStck"_s, 8970, 210, 720, 345);
    m_btnSpeichern = place<QPushButton>(client, u"btnSpeichern"_s, 12330, 210, 2700, 360);
    m_btnSpeichern->setText(u"auf Datenträger speichern"_s);

    m_grdTab = place<Grid>(client, u"grdTab"_s, 120, 675, 14910, kGridHeight);
    // The grid reads the composition's own table, so rebind shows each change made through
    // m_xaZug.
    m_grdTab->setArray(m_xaZug.table());
    GridColumn labels = makeGridColumn(QString(), QString(), 1200);
    GridColumn first = positionColumn();
    first.caption = u"Position 1"_s;
    m_grdTab->setColumns({labels, first});

    m_grdLoks = place<Grid>(client, u"grdLoks"_s, 120, 4770, 4500, 3825);
    m_grdLoks->setColumns({makeGridColumn(u"Bezeichnung"_s, u"Bezeichnung / Name"_s, 2300),
                           makeGridColumn(u"BestellNr"_s, u"BestellNr"_s, 1100),
                           makeGridColumn(u"LueP"_s, u"LüP"_s, 700)});
    m_grdWagen = place<Grid>(client, u"grdWagen"_s, 4950, 4770, 4500, 3825);
    m_grdWagen->setColumns({makeGridColumn(u"Unterkategorie"_s, u"Unterkategorie"_s, 2300),
                            makeGridColumn(u"BestellNr"_s, u"BestellNr"_s, 1100),
                            makeGridColumn(u"LueP"_s, u"LüP"_s, 700)});
    m_dataLoks = new DataBinding(this);
    m_dataLoks->setObjectName(u"dataLoks"_s);
    m_dataWagen = new DataBinding(this);
    m_dataWagen->setObjectName(u"dataWagen"_s);
    m_grdLoks->setBinding(m_dataLoks);
    m_grdWagen->setBinding(m_dataWagen);

    m_imgLok = pictureBox(client, u"imgLok"_s, 120, 8790);
    m_imgWagen = pictureBox(client, u"imgWagen"_s, 4950, 8790);
    m_imgZzSt = new QLabel(client);
    m_imgZzSt->setObjectName(u"imgZzSt"_s);
    m_imgZzSt->hide();

    connect(m_btnSpeichern, &QPushButton::clicked, this, [this] { runGuarded([this] { btnSpeichern_Click(); }); });
    // Choosing a name, even the one already shown, replaces the composition with the stored rows
    // of that train.
    connect(m_lstZzSt, &QComboBox::activated, this, [this] { runGuarded([this] { ladeZug(trainName()); }); });
    connect(m_grdLoks, &Grid::rightButton, this, [this](const QPoint &pos) { m_mnuLoks->popup(pos); });
    connect(m_grdWagen, &Grid::rightButton, this, [this](const QPoint &pos) { m_mnuWagen->popup(pos); });
    connect(m_grdTab, &Grid::rightButton, this, [this](const QPoint &pos) { m_mnuTab->popup(pos); });
    // A heading click selects the cell in the clicked column, on the current row or row 0 when
    // there is none. insert and mnuTab_delete read that column.
    connect(m_grdTab, &Grid::headClick, this, [this](int column) {
        const int row = std::max(0, m_grdTab->currentRow());
        if (GridView *view = m_grdTab->view())
            view->setCurrentIndex(m_grdTab->model()->index(row, column));
    });
    connect(m_grdLoks, &Grid::rowColChange, this, [this] { runGuarded([this] { showVehiclePicture(Picker::Locos); }); });
    connect(m_grdWagen, &Grid::rowColChange, this,
            [this] { runGuarded([this] { showVehiclePicture(Picker::Wagen); }); });
}

void Zugzusammenstellungen::buildMenus()
{
    // Every menu handler is wrapped by guarded before it is connected.
    const auto on = [this](QAction *action, auto handler) {
        connect(action, &QAction::triggered, this, guarded(handler));
    };
    QMenu *datei = barMenu(m_menuBar, u"mnuDatei"_s, u"&Datei"_s);
    on(menuItem(datei, u"mnuDatei_neu"_s, u"Zug neu &anlegen"_s), [this] { mnuDatei_neu_Click(); });
    on(menuItem(datei, u"mnuDatei_drucken"_s, u"Zug &drucken"_s), [this] { mnuDatei_drucken_Click(); });
    on(menuItem(datei, u"mnuDatei_Delete"_s, u"aktuellen Zug l&öschen !        "_s), [this] { mnuDatei_Delete_Click(); });
    closeItem(datei, this, u"mnuDatei_schliessen"_s);
    on(barCommand(m_menuBar, u"mnuHilfe"_s, u"&?"_s),
       [] { HilfeAnzeigen(HilfeDatei, 0, u"Zugzusammenstellungen.htm#Details"_s); });
    closeCommand(m_menuBar, this, u"mnuSchliessen"_s);

    // The three popups stay out of the menu bar.
    m_mnuLoks = windowPopupMenu(this, u"mnuLoks"_s, u"PopUpLoks"_s);
    // Kept as members because the caption switches between "bereitstellen" and "ankuppeln"
    // depending on whether the train has vehicles.
    m_mnuLoks_append = menuItem(m_mnuLoks, u"mnuLoks_append"_s, u"Lokomotive bereitstellen"_s);
    on(m_mnuLoks_append, [this] { append(Picker::Locos); });
    on(menuItem(m_mnuLoks, u"mnuLoks_insert"_s, u"Lokomotive einfügen"_s), [this] { insert(Picker::Locos); });
    m_mnuWagen = windowPopupMenu(this, u"mnuWagen"_s, u"PopUpWagen"_s);
    m_mnuWagen_append = menuItem(m_mnuWagen, u"mnuWagen_append"_s, u"Wagen bereitstellen        "_s);
    on(m_mnuWagen_append, [this] { append(Picker::Wagen); });
    on(menuItem(m_mnuWagen, u"mnuWagen_insert"_s, u"Wagen einfügen"_s), [this] { insert(Picker::Wagen); });
    m_mnuTab = windowPopupMenu(this, u"mnuTab"_s, u"PopUpTab"_s);
    on(menuItem(m_mnuTab, u"mnuTab_delete"_s, u"Fahrzeug ausreihen"_s), [this] { mnuTab_delete_Click(); });
}

void Zugzusammenstellungen::load()
{
    MenueRechtsbuendig(this, 2);
    runGuarded([this] {
        m_dataLoks->setRecordSource(u"SELECT Bezeichnung, BestellNr, DigAdr, LueP, Abbildung FROM Lokomotiven"_s);
        m_dataLoks->refresh();
    });
    runGuarded([this] {
        m_dataWagen->setRecordSource(u"SELECT Unterkategorie, BestellNr, DigAdr, LueP, Abbildung FROM Wagen"_s);
        m_dataWagen->refresh();
    });
    runGuarded([this] { fillTrainList(); });
    // With no stored trains the pickers and the save button stay disabled until mnuDatei_neu_Click
    // creates a name. ladeZug still runs with an empty name and shows one empty position.
    if (m_lstZzSt->count() == 0) {
        m_grdLoks->setEnabled(false);
        m_grdWagen->setEnabled(false);
        m_btnSpeichern->setEnabled(false);
    } else {
        m_lstZzSt->setCurrentIndex(0);
    }
    runGuarded([this] { ladeZug(trainName()); });
    // Loading is not an edit, so it starts out saved.
    m_blnGespeichert = true;
}

// ---- the train list --------------------------------------------------------------------------------------

void Zugzusammenstellungen::fillTrainList()
{
    m_lstZzSt->clear();
    // Without an open database the list stays empty.
    if (databaseIsOpen())
        m_lstZzSt->addItems(TrainStore::names(currentDatabase()));
}

void Zugzusammenstellungen::addToTrainList(const QString &name)
{
    // Puts a new name at its alphabetical place, ignoring case, after any entries that compare
    // equal. For example, with "Ae" and "Gz" in the list, "bz" goes to index 1. It is then made
    // current so that trainName returns it.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    int at = 0;
    while (at < m_lstZzSt->count() && collator.compare(m_lstZzSt->itemText(at), name) <= 0)
        ++at;
    m_lstZzSt->insertItem(at, name);
    m_lstZzSt->setCurrentIndex(at);
}

QString Zugzusammenstellungen::trainName() const
{
    // An empty text when nothing is selected; save and delete treat that as nothing to act on.
    return m_lstZzSt->currentIndex() < 0 ? QString() : m_lstZzSt->currentText();
}

bool Zugzusammenstellungen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lstZzSt) {
        // Names are only chosen, never typed.
        if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent *>(event)->text().isEmpty())
            return true;
        // Coming back from a message box or another window is no new visit to the list.
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Only a focus move within the window, such as a click or Tab, asks to save unsaved
            // edits.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !m_blnGespeichert)
                runGuarded([this] { askToSave(); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Zugzusammenstellungen::askToSave()
{
    // Answering No leaves the composition unsaved, so the question comes back the next time it is
    // checked.
    if (messageBox(kSaveQuestion, Mb::YesNo | Mb::Question, kSaveTitle) == Mb::Yes)
        btnSpeichern_Click();
}

// ---- the composition -------------------------------------------------------------------------------------

void Zugzusammenstellungen::showComposition()
{
    // Call this only after the grid's columns already match m_xaZug's positions.
    m_grdTab->rebind();
}

void Zugzusammenstellungen::ladeZug(const QString &name)
{
    // Keeps the label column and position 1, then resets column 1's picture and width.
    while (m_grdTab->columnCount() > 2)
        m_grdTab->removeColumn(m_grdTab->columnCount() - 1);
    // Position 1 shows this train's first vehicle: no pictogram or width of the train shown before.
    GridColumn first = m_grdTab->column(1);
    first.headingPicture = QImage();
    first.widthTwips = 1500;
    m_grdTab->setColumn(1, first);

    const QVector<TrainVehicle> rows =
        databaseIsOpen() ? TrainStore::load(currentDatabase(), name) : QVector<TrainVehicle>();
    m_xaZug.load(rows);
    // The composition always has at least one position, which column 1 already holds. Columns are
    // added only for positions 2 to n.
    for (int position = 2; position <= m_xaZug.positions(); ++position)
        m_grdTab->insertColumn(position, positionColumn());
    showComposition();
    // Every stored row looks for its pictogram, an empty position too; a train without rows has none.
    for (int position = 1; position <= rows.size(); ++position)
        ladeBilder(position);
    // An empty train leaves the captions unchanged here; only loescheTabelle sets them back to
    // "bereitstellen".
    if (!m_xaZug.isEmpty())
        setAppendCaptions(true);
    schreibeTitel();
    ermittleLaenge();
}

void Zugzusammenstellungen::loescheTabelle()
{
    // Removes every position column, then adds back a single column 1 to match the one empty
    // position that clear leaves.
    while (m_grdTab->columnCount() > 1)
        m_grdTab->removeColumn(m_grdTab->columnCount() - 1);
    m_grdTab->insertColumn(1, positionColumn());
    m_xaZug.clear();
    showComposition();
    schreibeTitel();
    // Length and count are blanked rather than showing 0.
    m_lblLaenge->clear();
    m_lblStck->clear();
    m_mnuLoks_append->setText(u"Lokomotive bereitstellen"_s);
    m_mnuWagen_append->setText(u"Wagen bereitstellen"_s);
}

void Zugzusammenstellungen::setAppendCaptions(bool coupled)
{
    // Only true changes the captions; false leaves them as they are.
    if (coupled) {
        m_mnuLoks_append->setText(u"Lokomotive ankuppeln"_s);
        m_mnuWagen_append->setText(u"Wagen ankuppeln"_s);
    }
}

void Zugzusammenstellungen::schreibeTitel()
{
    // Renumbers all captions, so after an insert or removal column i again reads "Position i".
    for (int column = 1; column < m_grdTab->columnCount(); ++column)
        m_grdTab->setColumnCaption(column, u"Position "_s + QString::number(column));
}

void Zugzusammenstellungen::ladeBilder(int position)
{
    // The column's width and heading picture change only when a pictogram file exists and loads.
    if (const auto file = zugPictogramFile(currentConfiguration().PfadAbbildungen, m_xaZug.at(position).orderNumber)) {
        const QImage picture(*file);
        if (!picture.isNull()) {
            m_imgZzSt->setPixmap(QPixmap::fromImage(picture));
            m_pictogramTwips = pictureTwips(picture);
            GridColumn column = m_grdTab->column(position);
            // The width is the picture's width plus 60 twips. A 100-pixel-wide picture is 1500
            // twips, so the column becomes 1560 twips wide.
            column.widthTwips = m_pictogramTwips.width() + 60;
            column.headingPicture = picture;
            m_grdTab->setColumn(position, column);
        }
    }
    // The heading lines follow the last pictogram loaded, capped at 8. A 40-pixel-high picture is
    // 600 twips: 600 / 240 + 1 gives 3 lines, and the grid grows to 1980 + 720 = 2700 twips. The
    // initial height of 375 gives 2 lines.
    const int lines = std::min(8, m_pictogramTwips.height() / 240 + 1);
    m_grdTab->resize(m_grdTab->width(), twipsToPixels(kGridHeight + 240 * lines));
    m_grdTab->setHeadLines(lines);
}

void Zugzusammenstellungen::ermittleLaenge()
{
    m_lblLaenge->setText(TrainComposition::lengthText(m_xaZug.length()));
    // The count is positions(), which includes the single empty position of an empty train.
    m_lblStck->setText(QString::number(m_xaZug.positions()));
}

std::optional<TrainVehicle> Zugzusammenstellungen::currentVehicle(Picker picker) const
{
    DataBinding *data = picker == Picker::Locos ? m_dataLoks : m_dataWagen;
    const auto rows = data->recordset();
    // No vehicle without a record set or a current row, for example when the table is empty; the
    // callers then do nothing.
    if (!rows || !rows->hasCurrent())
        return std::nullopt;
    const QString nameField = picker == Picker::Locos ? u"Bezeichnung"_s : u"Unterkategorie"_s;
    return TrainVehicle{rows->value(u"BestellNr"_s), rows->value(nameField), rows->value(u"DigAdr"_s),
                       rows->value(u"LueP"_s)};
}

void Zugzusammenstellungen::append(Picker picker)
{
    const auto vehicle = currentVehicle(picker);
    if (!vehicle)
        return;
    // A vehicle coupled to an empty train fills position 1, whose column already exists. Otherwise
    // target is the new last position and needs a new column.
    const bool filling = m_xaZug.isEmpty();
    const int target = m_xaZug.append(*vehicle);
    if (filling) {
        setAppendCaptions(true);
    } else {
        m_grdTab->insertColumn(target, positionColumn());
        schreibeTitel();
    }
    showComposition();
    ladeBilder(target);
    ermittleLaenge();
    m_blnGespeichert = false;
}

void Zugzusammenstellungen::insert(Picker picker)
{
    const int column = m_grdTab->currentColumn();
    // Column 0 is the label column and -1 means no selection; neither accepts an insert.
    if (column < 1)
        return;
    const auto vehicle = currentVehicle(picker);
    if (!vehicle || !m_xaZug.insert(column, *vehicle))
        return;
    m_grdTab->insertColumn(column, positionColumn());
    showComposition();
    schreibeTitel();
    // Moves the selection onto the vehicle just inserted, in column `column`.
    if (GridView *view = m_grdTab->view())
        view->setCurrentIndex(m_grdTab->model()->index(std::max(0, m_grdTab->currentRow()), column));
    ladeBilder(column);
    ermittleLaenge();
    m_blnGespeichert = false;
}

void Zugzusammenstellungen::mnuTab_delete_Click()
{
    const int column = m_grdTab->currentColumn();
    // remove refuses the label column and the last remaining position; the grid column goes only
    // when the composition removes that position. The refresh after it runs either way.
    if (m_xaZug.remove(column)) {
        m_grdTab->removeColumn(column);
        m_blnGespeichert = false;
    }
    showComposition();
    schreibeTitel();
    ermittleLaenge();
}

void Zugzusammenstellungen::showVehiclePicture(Picker picker)
{
    DataBinding *data = picker == Picker::Locos ? m_dataLoks : m_dataWagen;
    QLabel *box = picker == Picker::Locos ? m_imgLok : m_imgWagen;
    const auto rows = data->recordset();
    if (!rows || !rows->hasCurrent())
        return;
    // A vehicle without a picture name leaves the box showing the previous picture.
    const QString name = textOf(rows->value(u"Abbildung"_s));
    if (name.isEmpty())
        return;
    // The picture folder is searched with the lower-cased name. A missing or unreadable file
    // clears the box.
    const auto file = findFileNoCase(currentConfiguration().PfadAbbildungen, name.toLower());
    const QPixmap picture = file ? QPixmap(*file) : QPixmap();
    if (picture.isNull())
        box->clear();
    else
        box->setPixmap(picture);
}

// ---- commands --------------------------------------------------------------------------------------------

void Zugzusammenstellungen::mnuDatei_neu_Click()
{
    // Unsaved edits to the train shown are offered for saving before it is replaced.
    if (!m_blnGespeichert)
        askToSave();
    QString name;
    for (;;) {
        name = inputBox(u"Bitte geben Sie die Bezeichnung / den Namen des neuen Zuges ein"_s);
        // An empty or blank name cancels the command and leaves the current train as it was.
        if (name.trimmed().isEmpty())
            return;
        // Without an open database no duplicate check is made. A stored name shows an error and
        // asks for another name.
        if (!databaseIsOpen() || !TrainStore::exists(currentDatabase(), name))
            break;
        messageBox(u"Eine Zugzusammenstellung mit dem Namen <"_s + name + u"> gibt es schon !      "_s,
                   Mb::OkOnly | Mb::Critical, u" neue Zugzusammenstellung bilden ..."_s);
    }
    // The new train exists only in the list and the grid until it is saved, so it is marked
    // unsaved.
    loescheTabelle();
    addToTrainList(name);
    m_grdLoks->setEnabled(true);
    m_grdWagen->setEnabled(true);
    m_btnSpeichern->setEnabled(true);
    m_blnGespeichert = false;
}

void Zugzusammenstellungen::btnSpeichern_Click()
{
    const QString name = trainName();
    // A train is stored under the name it was created with; without one there is nothing to store.
    if (name.isEmpty() || !databaseIsOpen())
        return;
    // Stores the positions shown, replacing any rows already stored under this name.
    TrainStore::save(currentDatabase(), name, m_xaZug.vehicles());
    messageBox(u"Der Zug  <"_s + name + u">  wurde gespeichert !        "_s, Mb::OkOnly | Mb::Information,
               u" Zugzusammenstellung speichern..."_s);
    m_blnGespeichert = true;
}

void Zugzusammenstellungen::mnuDatei_Delete_Click()
{
    const QString name = trainName();
    if (name.isEmpty())
        return;
    if (messageBox(u"Zug  <"_s + name + u">  wirklich löschen ?      "_s, Mb::YesNo | Mb::Question,
                   u" Zugzusammenstellung löschen..."_s)
        != Mb::Yes)
        return;
    TrainStore::remove(currentDatabase(), name);
    // The deleted name leaves the list, and the grid is emptied before another train is loaded.
    fillTrainList();
    loescheTabelle();
    // The train now named in the list is shown as stored, so that no save puts the empty composition
    // over a train that was never loaded.
    if (m_lstZzSt->count() > 0) {
        m_lstZzSt->setCurrentIndex(0);
        ladeZug(trainName());
    }
    // The composition shown was just loaded or cleared, so there is nothing to save.
    m_blnGespeichert = true;
}

void Zugzusammenstellungen::mnuDatei_drucken_Click()
{
    // Cancelling the print dialog prints nothing.
    if (!printDialog(this, Orientation::Landscape))
        return;
    const BusyPointer busy(this);
    // Prints the composition as shown, including edits that have not been saved.
    printTrain(appPrinter(), trainName(), m_xaZug.vehicles(), currentConfiguration().PfadAbbildungen);
}

void Zugzusammenstellungen::closeEvent(QCloseEvent *event)
{
    if (!m_blnGespeichert) {
        const int answer = messageBox(kSaveQuestion, Mb::YesNoCancel | Mb::Question, kSaveTitle);
        // Cancel keeps the window open; No closes it and discards the edits.
        if (answer == Mb::Cancel) {
            event->ignore();
            return;
        }
        // When the guarded save does not succeed (runGuarded returns false), the window stays
        // open.
        if (answer == Mb::Yes && !runGuarded([this] { btnSpeichern_Click(); })) {
            event->ignore();
            return;
        }
    }
    QDialog::closeEvent(event);
}
