// The locomotive detail window on a copy of the reference database: its form, the load in both modes,
// the display of a record, what is written back and when, the pictograms and the palette, the status
// colour, the last-viewed list, new records and the search panel.

#include "app/config.h"
#include "kit/hourglass.h"
#include "app/main_window.h"
#include "kit/panel.h"
#include "app/registry.h"
#include "app/state.h"
#include "app/window_names.h"
#include "locomotives/head_light_palette.h"
#include "locomotives/lokomotiven_details.h"
#include "locomotives/lokomotiven_uebersicht.h"
#include "locomotives/register.h"
#include "platform/database.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "support/bound_fields.h"
#include "support/main_window_on_fixture.h"
#include "support/menu_actions.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/stand_in_windows.h"
#include "support/window_fixture.h"
#include "support/window_under_test.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Clears the box by selecting all and sending one Backspace, then sends the text as single key
// events, so input filters and text-changed handlers run as they would for a user typing; a plain
// setText would skip them.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Looks up the action by its object name and triggers it at once, running the command
// synchronously, as a menu pick or shortcut would.
void trigger(QWidget *window, const QString &action) { control<QAction>(window, action)->trigger(); }

// Each bound control of the window with the field its design gives it: a value of its own in the record,
// what the user types or picks (an entry of a list is picked, other text typed), and what the field then
// holds. The record's decoder 7 and decoder 8 both run "DCC 28".
QList<BoundControl> locomotiveControls()
{
    // Worked example of one row: txtPreis stores 1234.5, shows "1.234,50", the user types "98,76"
    // and the field then holds 98.76. A seventh entry names the scroll bar that changes a hidden
    // code label; an eighth gives the steps to run in place of typing, for controls the user
    // cannot type into.
    QList<BoundControl> controls{
        {u"txtLfdNr"_s, u"lfdNr"_s, 41, u"41"_s, u"58"_s, 58},
        {u"txtBaureihe"_s, u"Baureihe"_s, u"BR 03"_s, u"BR 03"_s, u"BR 03.10"_s, u"BR 03.10"_s},
        {u"cmbAntrieb"_s, u"Antrieb"_s, u"Dampf"_s, u"Dampf"_s, u"Elektro"_s, u"Elektro"_s},
        {u"txtBezeichnung"_s, u"Bezeichnung"_s, u"Schnellzuglok"_s, u"Schnellzuglok"_s, u"Güterzuglok"_s,
         u"Güterzuglok"_s},
        {u"txtLoknummer"_s, u"Loknummer"_s, u"03 1010"_s, u"03 1010"_s, u"03 1011"_s, u"03 1011"_s},
        {u"txtEpoche"_s, u"Epoche"_s, u"II"_s, u"II"_s, u"IIIb"_s, u"IIIb"_s},
        {u"cmbHersteller_Lok"_s, u"Hersteller_Lok"_s, u"Märklin"_s, u"Märklin"_s, u"Kleinserie Nord"_s,
         u"Kleinserie Nord"_s},
        {u"txtBestellNr"_s, u"BestellNr"_s, u"37918"_s, u"37918"_s, u"39010"_s, u"39010"_s},
        {u"txtBauzeit"_s, u"Bauzeit"_s, u"1930-1938"_s, u"1930-1938"_s, u"1939-1941"_s, u"1939-1941"_s},
        {u"txtFertigungsNr"_s, u"FertigungsNr"_s, u"F-1234"_s, u"F-1234"_s, u"F-5678"_s, u"F-5678"_s},
        {u"txtKaufdatum"_s, u"Kaufdatum"_s, u"12.05.1998"_s, u"12.05.1998"_s, u"03.10.2001"_s, u"03.10.2001"_s},
        {u"txtPreis"_s, u"Preis"_s, 1234.5, u"1.234,50"_s, u"98,76"_s, 98.76},
        {u"txtAbbildung"_s, u"Abbildung"_s, u"br03.jpg"_s, u"br03.jpg"_s, u"br03_neu.jpg"_s, u"br03_neu.jpg"_s},
        {u"txtExplosionszeichnung"_s, u"Explosionszeichnung"_s, u"br03.pdf"_s, u"br03.pdf"_s, u"br03_ex.pdf"_s,
         u"br03_ex.pdf"_s},
        {u"cmbSpurweiten"_s, u"Spurweite"_s, u"H0"_s, u"H0"_s, u"TT"_s, u"TT"_s},
        {u"txtAchsfolge"_s, u"Achsfolge"_s, u"2'C1'"_s, u"2'C1'"_s, u"1'D1'"_s, u"1'D1'"_s},
        {u"txtLueP"_s, u"LueP"_s, u"24,2"_s, u"24,2"_s, u"27,5"_s, u"27,5"_s},
        {u"lblAufbau"_s, u"Aufbau"_s, 3, u"3"_s, u"1"_s, 1, u"scrAufbau"_s},
        // The head-light code comes from the palette, opened with its scroll bar (double-click mode).
        {u"lblLIcht"_s, u"Licht"_s, 12, u"12"_s, {}, 7, {},
         [](QWidget *window) {
             // Stepping the Licht bar from 0 to 1 opens the palette, and a double-click on image 7
             // assigns code 7. This only works in double-click mode, which
             // boundControlsKeepTheirFields sets before opening the window.
             control<QScrollBar>(window, u"scrLicht"_s)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
             QTest::mouseDClick(control<PaletteImage>(window, u"imlLicht_7"_s), Qt::LeftButton);
         }},
        {u"lblKupplung"_s, u"Kupplung"_s, 2, u"2"_s, u"0"_s, 0, u"scrKupplung"_s},
        {u"txtSchleifer"_s, u"Schleifer"_s, u"S-7182"_s, u"S-7182"_s, u"S-7200"_s, u"S-7200"_s},
        {u"txtHaftreifen"_s, u"Haftreifen"_s, u"H-7152"_s, u"H-7152"_s, u"H-7153"_s, u"H-7153"_s},
        {u"txtKohlebuersten"_s, u"Kohlebuersten"_s, u"K-601000"_s, u"K-601000"_s, u"K-601001"_s, u"K-601001"_s},
        {u"txtPantograph"_s, u"Pantograph"_s, u"P-7184"_s, u"P-7184"_s, u"P-7185"_s, u"P-7185"_s},
        {u"txtAnmerkung"_s, u"Anmerkung"_s, u"Zweite Serie"_s, u"Zweite Serie"_s, u"Umgebaut 1958"_s,
         u"Umgebaut 1958"_s},
        {u"cmbTyp_Motor"_s, u"Typ_Motor"_s, u"Glockenanker"_s, u"Glockenanker"_s, u"Hochleistungsmotor"_s,
         u"Hochleistungsmotor"_s},
        {u"cmbSteuerung"_s, u"Steuerung"_s, u"Delta"_s, u"Delta"_s, u"digital"_s, u"digital"_s},
        // Locked: only the decoder commands change it, here unlinking and picking decoder 8.
        {u"txtDecoder"_s, u"Decoder"_s, u"7"_s, u"7"_s, {}, u"8"_s, {},
         [](QWidget *window) {
             // Stands in for the decoder overview: instead of showing a window, it puts "8" into
             // Uebergabe[1], where the details window reads the chosen decoder.
             StandInWindows picker;
             picker.add(kDecoderUebersicht, [](QWidget *) { Uebergabe[1] = u"8"_s; });
             // The link is removed first because the free-decoder command is disabled while a
             // decoder is linked, as display() checks for decoder 7.
             trigger(window, u"mnuDecoder_Del"_s);
             trigger(window, u"mnuDecoder_Frei"_s);
             // Exactly one visit shows that the free-decoder command opened the picker once and
             // took its answer.
             QCOMPARE(picker.visits(kDecoderUebersicht).size(), 1);
         }},
        {u"txtDigAdr"_s, u"digAdr"_s, u"31"_s, u"31"_s, u"64"_s, u"64"_s},
        // Locked: it takes the protocol the decoder's CV table gave decoder 7 when the window returns.
        {u"txtProtokoll"_s, u"Protokoll"_s, u"DCC 28"_s, u"DCC 28"_s, {}, u"MM2 14"_s, {},
         [](QWidget *window) {
             // Stands in for the CV table. It renames protocol row 7 while the table is "open", so
             // the protocol box can only show "MM2 14" if the window reads the protocol again
             // after the table returns.
             StandInWindows cvTable;
             cvTable.add(kLokomotivenDecoder, [](QWidget *) {
                 currentDatabase().execute(u"UPDATE Protokolle SET Name = 'MM2 14' WHERE ID = 7"_s);
             });
             // The CV-table button is enabled only while a real decoder is linked; decoder 7 is
             // linked in this record.
             control<QToolButton>(window, u"btnShowDecoder"_s)->click();
             QCOMPARE(cvTable.visits(kLokomotivenDecoder).size(), 1);
         }},
        {u"cmbHersteller_Decoder"_s, u"Hersteller_Decoder"_s, u"Decoderbau Nord"_s, u"Decoderbau Nord"_s,
         u"Decoderbau Süd"_s, u"Decoderbau Süd"_s},
        {u"cmbTyp_Decoder"_s, u"Typ_Decoder"_s, u"LD-1"_s, u"LD-1"_s, u"LD-2"_s, u"LD-2"_s},
        {u"cmbStatus"_s, u"Status"_s, u"vorhanden"_s, u"vorhanden"_s, u"verliehen"_s, u"verliehen"_s},
    };
    // Extends the list with rows for the function-text boxes; form() shows that boxes such as
    // txtF_0, txtF_9 and txtF_16 exist.
    appendFunctionTexts(controls, 16);
    return controls;
}

} // namespace

// QtTest case for the locomotive details window. Each private slot is one test. init and cleanup
// run around every test, so each test starts on a fresh database copy with no windows open.
class TestLokomotivenDetails : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function: builds a new fixture, then replaces the locomotive and
    // protocol rows with the three records the tests walk through.
    void init();
    // Runs after each test function, so no window or database state carries over into the next
    // test.
    void cleanup();
    void form();
    void popupMenu();
    void loadModes();
    void lists();
    void bannerFont();
    void display();
    void protocolAndPrice();
    void viewingWritesNothing();
    void editsAreStoredOnLeavingAndClosing();
    void boundControlsKeepTheirFields_data();
    void boundControlsKeepTheirFields();
    void refusedPriceKeepsWindowAndEdit();
    void digitsOnly();
    void statusBox();
    void codes();
    void headLightAssignment_data();
    void headLightAssignment();
    void lastViewed();
    void lastViewedItems();
    void newRecord();
    void newNumberFollowsAnUnsavedNumberEdit();
    void search();
    void searchReturn();
    void searchByKeys();
    void userRoad();

private:
    // Owns the database copy, the scripted dialogs and the error log. It is rebuilt in init and
    // destroyed in cleanup only after the windows are gone.
    std::unique_ptr<WindowFixture> m_fixture;
    // Opens a details window on the given record ID, or on all records when the ID is 0.
    LokomotivenDetails *open(qint32 lokId = 0);
    // SQLite's total_changes() counts the rows inserted, updated or deleted on this connection
    // since it was opened. If the count is the same before and after an action, nothing was
    // written through this connection.
    qint64 totalChanges() { return m_fixture->db().scalar(u"SELECT total_changes()"_s).toLongLong(); }
    // Returns the first column of the first row of the query, or an invalid or null value when
    // there is none; tests use it to read the database after the window has written.
    QVariant value(const QString &sql) { return m_fixture->db().scalar(sql); }
    // Creates a folder in the program folder and fills it with small pictures carrying the given
    // file names.
    QString folder(const QString &name, const QStringList &files = {});

    // Keeps every window a test opens alive until cleanup, so pointers returned by open stay valid
    // even after the window is closed.
    std::vector<std::unique_ptr<LokomotivenDetails>> m_windows;
};

void TestLokomotivenDetails::init()
{
    m_fixture = std::make_unique<WindowFixture>(WindowFixture::Options{.scriptedDialogs = true, .screenFont = true});

    // The records are numbered so that lfdNr order (ID 2, then ID 1, then ID 3) differs from ID
    // order. ID 2 has a class of only blanks and mostly NULL fields. ID 3 has an apostrophe in its
    // name, decoder '0' and no price. All three share Epoche 'III'.
    m_fixture->db().execute(u"DELETE FROM Lokomotiven"_s);
    m_fixture->db().execute(
        u"INSERT INTO Lokomotiven (ID, lfdNr, Baureihe, Bezeichnung, Loknummer, Preis, Abbildung, Explosionszeichnung, "
        "Decoder, Protokoll, Status, Aufbau, Licht, Kupplung, Epoche) VALUES "
        "(1, 2, 'BR 01', 'Schnellzuglok', '01 118', 1234.5, 'Foo.JPG', 'ex.pdf', '7', 'DCC 28', 'vorhanden', 3, 12, 1, 'III'), "
        "(2, 1, '   ', 'V 200', NULL, 12.345, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'III'), "
        "(3, 3, 'E 18', 'O''Neil', 'V 200', NULL, 'bar.png', NULL, '0', NULL, 'defekt', 2, 0, 0, 'III')"_s);
    // Only protocol row 7 exists, matching decoder '7' of ID 1; decoder '0' of ID 3 finds no
    // protocol row.
    m_fixture->db().execute(u"DELETE FROM Protokolle; INSERT INTO Protokolle (ID, Name) VALUES (7, 'DCC 28')"_s);
}

void TestLokomotivenDetails::cleanup()
{
    // The windows are destroyed before the fixture, so no window outlives the database it is bound
    // to.
    m_windows.clear();
    m_fixture.reset();
}

LokomotivenDetails *TestLokomotivenDetails::open(qint32 lokId)
{
    // LokID is set before the window is built because the window reads it when it loads: 0 loads
    // all records, another value loads that record alone (see loadModes).
    LokID = lokId;
    m_windows.push_back(std::make_unique<LokomotivenDetails>());
    LokomotivenDetails *w = m_windows.back().get();
    // The window is shown so that isVisible checks on its child controls can be true; in Qt a
    // child reports invisible while its window is hidden.
    w->show();
    return w;
}

QString TestLokomotivenDetails::folder(const QString &name, const QStringList &files)
{
    // The folder is created inside the fixture's program folder, so it disappears with the
    // fixture.
    const QString path = joinPath(m_fixture->programFolder(), name);
    QDir().mkpath(path);
    for (const QString &file : files) {
        // Each file is a 30 by 20 red picture saved as PNG whatever its extension says, since the
        // format is given explicitly; the case of each name is kept as given, which lets display()
        // test lookups that ignore case.
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(path + u'/' + file, "PNG");
    }
    return path;
}

// ---- form ------------------------------------------------------------------------------------------

void TestLokomotivenDetails::form()
{
    // Colours are given as configuration strings. The expectations below show the byte order:
    // "&H00C0E0FF&" becomes the panel colour red FF, green E0, blue C0, and "&H00FFC0C0&" becomes
    // window colour red C0, green C0, blue FF.
    currentConfiguration().FarbeArbeitsflaeche = u"&H00C0E0FF&"_s;
    currentConfiguration().ArbeitsflaecheRandTyp = u"1"_s;
    currentConfiguration().ArbeitsflaecheRandBreite = u"3"_s;
    currentConfiguration().FarbeFenster = u"&H00FFC0C0&"_s;
    LokomotivenDetails *w = open();
    QCOMPARE(w->objectName(), u"frmLokomotiven_Details"_s);
    QCOMPARE(w->windowTitle(), u" Lokomotiven Details"_s);
    QCOMPARE(w->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xFF));
    // Both the input panel and the selection panel take the work-area colour and the border type
    // and width from the configuration.
    for (const char *name : {"pnlEingabe", "pnlAuswahl"}) {
        auto *panel = control<Panel>(w, QString::fromLatin1(name));
        QCOMPARE(panel->background(), QColor(0xFF, 0xE0, 0xC0));
        QCOMPARE(panel->bevelType(), 1);
        QCOMPARE(panel->bevelWidth(), 3);
    }
    // The function panel keeps bevel type 0 whatever the configuration says.
    QCOMPARE(control<Panel>(w, u"pnlFunktionen"_s)->bevelType(), 0);

    // Text boxes: bound field, maximum length, read-only, alignment, tool tip. Each text field of the
    // record holds its own name, so the box shows the field it is bound to.
    m_fixture->db().execute(u"UPDATE Lokomotiven SET Bezeichnung = 'Bezeichnung', Loknummer = 'Loknummer', BestellNr = 'BestellNr', "
                  "Bauzeit = 'Bauzeit', FertigungsNr = 'FertigungsNr', Kaufdatum = 'Kaufdatum', Abbildung = 'Abbildung', "
                  "Explosionszeichnung = 'Explosionszeichnung', Achsfolge = 'Achsfolge', LueP = 'LueP', Schleifer = 'Schleifer', "
                  "Haftreifen = 'Haftreifen', Kohlebuersten = 'Kohlebuersten', Pantograph = 'Pantograph', "
                  "Anmerkung = 'Anmerkung', Decoder = 'Decoder', digAdr = 'digAdr', Baureihe = 'Baureihe', Epoche = 'Ep', "
                  "Antrieb = 'Antrieb', Hersteller_Lok = 'Hersteller_Lok', Spurweite = 'Spurweite', Typ_Motor = 'Typ_Motor', "
                  "Steuerung = 'Steuerung', Hersteller_Decoder = 'Hersteller_Decoder', Typ_Decoder = 'Typ_Decoder', "
                  "F0 = 'F0', F9 = 'F9', F16 = 'F16' WHERE ID = 2"_s);
    // The window is closed and reopened so the updated record is loaded fresh; the last-viewed
    // list is emptied in between.
    w->close();
    currentConfiguration().LastLokIDs = {};
    w = open();
    // Expected state of one text box: object name, shown text, maximum length, read-only flag,
    // horizontal alignment and tool tip.
    struct Box
    {
        const char *name;
        const char *shows;
        int maxLength;
        bool readOnly;
        Qt::Alignment alignment;
        const char *tip;
    };
    const Qt::Alignment left = Qt::AlignLeft, centre = Qt::AlignHCenter, right = Qt::AlignRight;
    // txtLfdNr shows 1 and txtPreis shows 12.345 as "12,35", with two decimals and a comma.
    // txtProtokoll shows nothing because ID 2 has a NULL protocol and its decoder text matches no
    // protocol row.
    const Box boxes[] = {
        {"txtLfdNr", "1", 5, false, centre, " lfd. Nummer "},
        {"txtBaureihe", "Baureihe", 25, false, left, ""},
        {"txtBezeichnung", "Bezeichnung", 25, false, left, ""},
        {"txtLoknummer", "Loknummer", 25, false, left, ""},
        {"txtEpoche", "Ep", 4, false, centre, ""},
        {"txtBestellNr", "BestellNr", 25, false, left, ""},
        {"txtBauzeit", "Bauzeit", 25, false, left, ""},
        {"txtFertigungsNr", "FertigungsNr", 25, false, left, ""},
        {"txtKaufdatum", "Kaufdatum", 25, false, left, ""},
        {"txtPreis", "12,35", 25, false, right, ""},
        {"txtAbbildung", "Abbildung", 25, false, left, ""},
        {"txtExplosionszeichnung", "Explosionszeichnung", 25, false, left, ""},
        {"txtAchsfolge", "Achsfolge", 25, false, left, ""},
        {"txtLueP", "LueP", 25, false, right, ""},
        {"txtSchleifer", "Schleifer", 10, false, left, ""},
        {"txtHaftreifen", "Haftreifen", 10, false, left, ""},
        {"txtKohlebuersten", "Kohlebuersten", 15, false, left, ""},
        {"txtPantograph", "Pantograph", 15, false, left, ""},
        {"txtDecoder", "Decoder", 25, true, centre, ""},
        {"txtDigAdr", "digAdr", 25, false, centre, ""},
        {"txtProtokoll", "", 25, true, left, ""},
        {"txtF_0", "F0", 35, false, left, ""},
        {"txtF_9", "F9", 35, false, left, ""},
        {"txtF_16", "F16", 35, false, left, ""},
    };
    for (const Box &b : boxes) {
        auto *e = control<QLineEdit>(w, QString::fromLatin1(b.name));
        QCOMPARE(e->text(), QString::fromUtf8(b.shows));
        QCOMPARE(e->maxLength(), b.maxLength);
        QCOMPARE(e->isReadOnly(), b.readOnly);
        // Only the horizontal alignment bits are compared, so any vertical flag in the box's
        // alignment does not matter.
        QCOMPARE(e->alignment() & Qt::AlignHorizontal_Mask, b.alignment);
        QCOMPARE(e->toolTip(), QString::fromLatin1(b.tip));
    }
    QCOMPARE(control<QPlainTextEdit>(w, u"txtAnmerkung"_s)->toPlainText(), u"Anmerkung"_s);
    QCOMPARE(control<QPlainTextEdit>(w, u"txtAnmerkung"_s)->toolTip(), u" Bemerkungen "_s);
    // The epoch box uses its own 12-point bold font, unlike the other boxes.
    QCOMPARE(control<QLineEdit>(w, u"txtEpoche"_s)->font().pointSize(), 12);
    // The protocol box is coloured like the active window border, the same system colour everywhere.
    QCOMPARE(control<QLineEdit>(w, u"txtProtokoll"_s)->palette().color(QPalette::Base), colourFromNumber(0x8000000A));
    QVERIFY(control<QLineEdit>(w, u"txtEpoche"_s)->font().bold());
    for (const char *name : {"cmbAntrieb", "cmbHersteller_Lok", "cmbSpurweiten", "cmbTyp_Motor", "cmbSteuerung",
                             "cmbHersteller_Decoder", "cmbTyp_Decoder"}) {
        // Turns the combo name into the field name: "cmbTyp_Motor" loses "cmb" and becomes
        // "Typ_Motor", and "cmbSpurweiten" becomes "Spurweite". Because the record holds each
        // field's own name, every box should show exactly that.
        const QString field = QString::fromLatin1(name).mid(3).replace(u"Spurweiten"_s, u"Spurweite"_s);
        QCOMPARE(control<QComboBox>(w, QString::fromLatin1(name))->currentText(), field);
    }
    // Images, scroll bars, hidden code labels, banner, pictures.
    for (const char *name : {"imgAufbau", "imgLicht", "imgKupplung"})
        QCOMPARE(control<QLabel>(w, QString::fromLatin1(name))->size(), QSize(44, 33));
    // The Aufbau and Kupplung bars run from 0 to 3. The Licht bar only runs from 0 to 1, because
    // it opens and closes the palette rather than holding a code.
    QCOMPARE(control<QScrollBar>(w, u"scrAufbau"_s)->maximum(), 3);
    QCOMPARE(control<QScrollBar>(w, u"scrKupplung"_s)->maximum(), 3);
    QCOMPARE(control<QScrollBar>(w, u"scrLicht"_s)->maximum(), 1);
    for (const char *name : {"lblAufbau", "lblLIcht", "lblKupplung"})
        QVERIFY(control<QLabel>(w, QString::fromLatin1(name))->isHidden());
    QCOMPARE(control<QLabel>(w, u"imgAbbildung"_s)->size(), QSize(300, 100));
    QCOMPARE(control<QLabel>(w, u"imgAbbildung_F"_s)->size(), QSize(100, 100));
    QCOMPARE(control<QLabel>(w, u"lblLoknummer"_s)->toolTip(), u" Loknummer "_s);
    QCOMPARE(control<QLabel>(w, u"imgData"_s)->toolTip(), u" zeigt das Positionierwerkzeug an "_s);
    // The image that brings all records back sits one pixel below the navigator, in the place the
    // navigator takes while it is shown.
    QCOMPARE(control<QLabel>(w, u"imgData"_s)->y(), control<QWidget>(w, u"Data"_s)->y() + 1);
    QCOMPARE(control<QLabel>(w, u"lblGefunden"_s)->text(), u"0"_s);
    QCOMPARE(control<QComboBox>(w, u"cmbSuchenNach"_s)->currentText(), u"lfdNr"_s);
    QVERIFY(control<Panel>(w, u"pnlLicht"_s)->isHidden());
    // The palette has 20 images, imlLicht_0 to imlLicht_19, all the same size as the three code
    // pictures.
    for (int i = 0; i < 20; ++i)
        QCOMPARE(control<PaletteImage>(w, u"imlLicht_"_s + QString::number(i))->size(), QSize(44, 33));
    // Each entry holds "button|tip". section splits at the first bar, which works because none of
    // the tip texts contains a bar.
    const QStringList tips = {u"btnXL| großes Bild (XL) anzeigen "_s, u"btnExplosionszeichnung| Explosionszeichnung anzeigen "_s,
                              u"btnVorbild| Vorbild anzeigen "_s, u"btnWartung| Wartungszeichnung anzeigen "_s,
                              u"btnReparatur| Reparatur ansehen / eintragen "_s,
                              u"btnBeschreibung| Beschreibung ansehen / eintragen "_s,
                              u"btnHistory| Historie ansehen / eintragen "_s, u"btnShowDecoder| CV-Tabelle anzeigen "_s,
                              u"btnDigAdr| freie digitale Adressen ermitteln "_s,
                              u"btnDecoder| Decoder-Hersteller und -Typen anzeigen "_s,
                              u"btnShowErsatzteil_1| Ersatzteil anzeigen "_s, u"btnShowErsatzteil_4| Ersatzteil anzeigen "_s};
    for (const QString &t : tips)
        QCOMPARE(control<QToolButton>(w, t.section(u'|', 0, 0))->toolTip(), t.section(u'|', 1));
    // Every row caption of the input panel shows its whole text in the window's font.
    QCOMPARE(cutCaptions(control<QWidget>(w, u"pnlEingabe"_s)), QStringList{});

    // Menus: captions and shortcuts, "&?" and "s&chließen" at the right end, the popup menu hidden.
    QMenuBar *bar = w->menuBar();
    // Captions are compared with their ampersands, so the keyboard mnemonics are tested as well as
    // the text.
    QCOMPARE(texts(bar, true), (QStringList{u"&Datei"_s, u"De&coder"_s, u"-"_s, u"&?"_s, u"s&chließen"_s}));
    // The eight last-viewed slots carry placeholder captions until the list fills them; trailing
    // spaces and the lower-case "Lastlok 5" to "8" are part of the expected text.
    QCOMPARE(texts(control<QMenu>(w, u"mnuDatei"_s)),
             (QStringList{u"&neue Lokomotive eintragen        "_s, u"-"_s, u"Lok-Details &drucken"_s, u"-"_s,
                          u"LastLok 1"_s, u"LastLok 2"_s, u"LastLok 3"_s, u"LastLok 4"_s, u"Lastlok 5"_s,
                          u"Lastlok 6"_s, u"Lastlok 7"_s, u"Lastlok 8"_s, u"-"_s, u"s&chließen"_s}));
    QCOMPARE(control<QAction>(w, u"mnuDatei_neu"_s)->shortcut(), QKeySequence(u"Ctrl+N"_s));
    QCOMPARE(control<QAction>(w, u"mnuDatei_drucken"_s)->shortcut(), QKeySequence(u"Ctrl+D"_s));
    QCOMPARE(texts(control<QMenu>(w, u"mnuDecoder"_s)),
             (QStringList{u"Decoder &manuell einrichten"_s, u"Decoder mit &Stammdaten einrichten"_s,
                          u"&freien Decoder wählen"_s, u"-"_s, u"Verbindung zum Decoder &löschen"_s}));
    // The popup menu's own entry stays hidden in the menu bar; it opens only by a right-click on
    // the input panel (see popupMenu).
    auto *popup = control<QMenu>(w, u"mnuPopUp"_s);
    QVERIFY(!popup->menuAction()->isVisible());
    QCOMPARE(texts(popup, true),
             (QStringList{u"XL-Abbildung"_s, u"E&xplosionszeichnung"_s, u"Vorbild"_s, u"&Wartungszeichnung"_s, u"-"_s,
                          u"&Reparaturen"_s, u"&Beschreibung"_s, u"&History"_s, u"-"_s,
                          u"Abbildung (seitl.) bearbeiten"_s, u"Abbildung (Front) bearbeiten          "_s, u"-"_s,
                          u"Parameter zur MC übertragen"_s, u"-"_s, u"Datensatz duplizieren"_s}));
    // These two actions exist and carry text but stay hidden in this form.
    QVERIFY(!control<QAction>(w, u"mnuPopUp_CVTabelle"_s)->isVisible());
    QVERIFY(!control<QAction>(w, u"mnuPopUp_L2"_s)->isVisible());
    QCOMPARE(control<QAction>(w, u"mnuPopUp_CVTabelle"_s)->text(), u"CV - Tabelle anlegen"_s);
}

void TestLokomotivenDetails::popupMenu()
{
    LokomotivenDetails *w = open();
    auto *panel = control<QWidget>(w, u"pnlEingabe"_s);
    auto *popup = control<QMenu>(w, u"mnuPopUp"_s);
    // A left click on the panel must not open the menu.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!popup->isVisible());
    // A right mouse press is enough to open the menu; no release is sent.
    QTest::mousePress(panel, Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(popup->isVisible());
    // Hides the menu again before the next step, so an open popup does not keep the window's
    // input.
    popup->hide();
    // "Datensatz duplizieren" changes nothing.
    const qint64 before = totalChanges();
    trigger(w, u"mnuPopUp_Duplizieren"_s);
    QCOMPARE(totalChanges(), before);
}

// ---- load ------------------------------------------------------------------------------------------

void TestLokomotivenDetails::loadModes()
{
    // The hourglass is set before opening, so the check below shows that the load itself resets
    // it.
    setHourglass();
    LokomotivenDetails *all = open(0);
    QVERIFY(!hourglassShown());
    // With LokID 0 the records come in lfdNr order, so ID 2 (lfdNr 1, "V 200") is shown first.
    QCOMPARE(control<QLineEdit>(all, u"txtBezeichnung"_s)->text(), u"V 200"_s); // lfdNr 1 first
    QVERIFY(control<QWidget>(all, u"pnlAuswahl"_s)->isVisible());
    // Shape1 is shown only when the window holds a single record, in place of the selection panel.
    QVERIFY(!control<QWidget>(all, u"Shape1"_s)->isVisible());
    all->close();

    LokomotivenDetails *one = open(3);
    QCOMPARE(control<QLineEdit>(one, u"txtBezeichnung"_s)->text(), u"O'Neil"_s);
    QVERIFY(!control<QWidget>(one, u"pnlAuswahl"_s)->isVisible());
    QVERIFY(control<QWidget>(one, u"Shape1"_s)->isVisible());
    one->close();

    // A record that is gone meanwhile: the window opens on all records and adds none.
    LokomotivenDetails *gone = open(99);
    QCOMPARE(control<QLineEdit>(gone, u"txtBezeichnung"_s)->text(), u"V 200"_s);
    QVERIFY(control<QWidget>(gone, u"pnlAuswahl"_s)->isVisible());
    QCOMPARE(value(u"SELECT COUNT(*) FROM Lokomotiven"_s).toInt(), 3);
    gone->close();

    // An empty table gets its first record, numbered 1.
    m_fixture->db().execute(u"DELETE FROM Lokomotiven"_s);
    LokomotivenDetails *empty = open(0);
    QCOMPARE(value(u"SELECT COUNT(*) FROM Lokomotiven"_s).toInt(), 1);
    QCOMPARE(value(u"SELECT lfdNr FROM Lokomotiven"_s).toInt(), 1);
    QCOMPARE(control<QLineEdit>(empty, u"txtLfdNr"_s)->text(), u"1"_s);
    QVERIFY(m_fixture->dialogs().messages().isEmpty());
}

void TestLokomotivenDetails::lists()
{
    // The NULL name becomes the empty first entry, and 'H0' is listed even though its DelMark is
    // set; the list is sorted by name.
    m_fixture->db().execute(u"DELETE FROM Spurweiten; INSERT INTO Spurweiten (Name, DelMark) VALUES ('N', 0), ('H0', -1), (NULL, 0), ('Z', 0)"_s);
    m_fixture->db().execute(u"DELETE FROM Typ_Motor; INSERT INTO Typ_Motor (Name) VALUES ('Zweiter'), ('Erster')"_s);
    m_fixture->db().execute(u"DELETE FROM Lokstatus; INSERT INTO Lokstatus (Name, Farbe) VALUES ('zuletzt', 'W'), ('bestellt', 'B')"_s);
    LokomotivenDetails *w = open();
    auto items = [&](const QString &name) {
        QStringList list;
        auto *box = control<QComboBox>(w, name);
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
        return list;
    };
    QCOMPARE(items(u"cmbSpurweiten"_s), (QStringList{QString(), u"H0"_s, u"N"_s, u"Z"_s}));
    QCOMPARE(items(u"cmbTyp_Motor"_s), (QStringList{u"Erster"_s, u"Zweiter"_s})); // as queried: ORDER BY Name
    // Status names keep the order of the table rows, not alphabetical order.
    QCOMPARE(items(u"cmbStatus"_s), (QStringList{u"zuletzt"_s, u"bestellt"_s}));   // table order
    QCOMPARE(items(u"cmbAntrieb"_s), (QStringList{u"Akku"_s, u"Dampf"_s, u"Diesel"_s, u"Elektro"_s, u"Triebzug"_s}));
    QCOMPARE(items(u"cmbSteuerung"_s),
             (QStringList{u"mechanisch (FRU)"_s, u"Umschaltelektronik"_s, u"Delta"_s, u"digital"_s}));
    // The search field list holds the table's field names, from lfdNr to History, without ID and
    // DelMark.
    const QStringList fields = items(u"cmbSuchenNach"_s);
    QCOMPARE(fields.first(), u"lfdNr"_s);
    QVERIFY(!fields.contains(u"ID"_s) && !fields.contains(u"DelMark"_s));
    QCOMPARE(fields.last(), u"History"_s);
    const QStringList makers = items(u"cmbHersteller_Lok"_s);
    // The makers come from the reference database's list, with Arnold first.
    QVERIFY(makers.indexOf(u"Gützold"_s) < makers.indexOf(u"Hag"_s));
    QVERIFY(makers.indexOf(u"Arnold"_s) == 0);
    // Filling the lists changes nothing the record shows.
    QCOMPARE(control<QComboBox>(w, u"cmbSpurweiten"_s)->currentText(), QString());
}

void TestLokomotivenDetails::bannerFont()
{
    LokomotivenDetails *arial = open();
    // Without the DIN font installed, the banner uses Arial at 24 points.
    QCOMPARE(control<QLabel>(arial, u"lblLoknummer"_s)->font().pointSize(), 24);
    QCOMPARE(control<QLabel>(arial, u"lblLoknummer"_s)->font().family(), u"Arial"_s);
    // The first window is closed before the font list changes, so the second window chooses its
    // font at load with the new list.
    arial->close();
    // The hook reports which fonts are installed. When it lists the DIN font, the banner switches
    // to that font at 36 points, bold.
    setScreenFontList([] { return QStringList{u"Arial"_s, u"DIN 1451 Mittelschrift DB"_s}; });
    LokomotivenDetails *din = open();
    const QFont f = control<QLabel>(din, u"lblLoknummer"_s)->font();
    QCOMPARE(f.family(), u"DIN 1451 Mittelschrift DB"_s);
    QCOMPARE(f.pointSize(), 36);
    QVERIFY(f.bold());
}

// ---- display ---------------------------------------------------------------------------------------

void TestLokomotivenDetails::display()
{
    Configuration &k = currentConfiguration();
    // The names vary in case on purpose. Record ID 1's 'Foo.JPG' finds foo.jpg, FOO.jpg and
    // foo.JPG, and its 'ex.pdf' finds EX.pdf. Record ID 3's 'bar.png' finds BAR.PNG and the
    // maintenance drawing bar.png, but no XL or front picture.
    k.PfadAbbildungen = folder(u"Abbildungen"_s, {u"foo.jpg"_s, u"BAR.PNG"_s});
    k.PfadAbbildungenFront = folder(u"Front"_s, {u"FOO.jpg"_s});
    k.PfadAbbildungenXL = folder(u"XL"_s, {u"foo.JPG"_s});
    k.PfadExplosionszeichnungen = folder(u"Explosion"_s, {u"EX.pdf"_s});
    k.PfadWartungszeichnungen = folder(u"Wartung"_s, {u"bar.png"_s});
    LokomotivenDetails *w = open();
    auto *next = control<QToolButton>(w, u"btnNaechster"_s);
    auto on = [&](const char *name) { return control<QWidget>(w, QString::fromLatin1(name))->isEnabled(); };
    auto actionOn = [&](const char *name) { return control<QAction>(w, QString::fromLatin1(name))->isEnabled(); };
    auto *banner = control<QLabel>(w, u"lblLoknummer"_s);
    auto *bannerPanel = control<Panel>(w, u"pnlLoknummer"_s);

    // lfdNr 1: no number, no picture, blanks for a class, no decoder, 12.345 as money.
    QCOMPARE(control<QLineEdit>(w, u"txtPreis"_s)->text(), u"12,35"_s);
    // ID 2 has no locomotive number, so the banner label is hidden and the panel shows its caption
    // instead.
    QVERIFY(banner->isHidden());
    QCOMPARE(bannerPanel->width(), 4890 / 15);
    QCOMPARE(bannerPanel->caption(), u"Loknummer"_s);
    QCOMPARE(bannerPanel->bevelType(), 1);
    QVERIFY(control<QLabel>(w, u"imgAbbildung"_s)->pixmap().isNull());
    QVERIFY(!on("btnXL") && !on("btnWartung") && !on("btnExplosionszeichnung") && !on("btnVorbild"));
    QVERIFY(!actionOn("mnuPopUp_XL") && !actionOn("mnuPopUp_Wartung"));
    // Without a decoder the CV-table button and the unlink command are off, and the three ways to
    // set up a decoder are on.
    QVERIFY(!on("btnShowDecoder") && !actionOn("mnuDecoder_Del"));
    QVERIFY(actionOn("mnuDecoder_manuell") && actionOn("mnuDecoder_Stammdaten") && actionOn("mnuDecoder_Frei"));
    QCOMPARE(control<QLineEdit>(w, u"txtProtokoll"_s)->text(), QString());

    // lfdNr 2: banner, pictures found whatever the case of their names, drawings, decoder 7.
    next->click();
    QCOMPARE(control<QLineEdit>(w, u"txtPreis"_s)->text(), u"1.234,50"_s);
    QVERIFY(banner->isVisible());
    // The banner shows the locomotive number with one space on each side.
    QCOMPARE(banner->text(), u" 01 118 "_s);
    // While the banner is shown, the panel takes the label's width and turns black with a white
    // caption-free face.
    QCOMPARE(bannerPanel->width(), banner->width());
    QCOMPARE(bannerPanel->background(), QColor(Qt::black));
    QCOMPARE(bannerPanel->bevelType(), 2);
    QCOMPARE(bannerPanel->caption(), QString());
    QCOMPARE(banner->palette().color(QPalette::WindowText), QColor(Qt::white));
    QVERIFY(!control<QLabel>(w, u"imgAbbildung"_s)->pixmap().isNull());
    QVERIFY(!control<QLabel>(w, u"imgAbbildung_F"_s)->pixmap().isNull());
    QVERIFY(on("btnXL") && actionOn("mnuPopUp_XL"));
    QVERIFY(on("btnExplosionszeichnung") && actionOn("mnuPopUp_Explosionszeichnung"));
    // No maintenance drawing named 'Foo.JPG' exists, so maintenance stays off for this record.
    QVERIFY(!on("btnWartung") && !actionOn("mnuPopUp_Wartung"));
    QVERIFY(on("btnVorbild"));
    // With decoder 7 linked, showing the CV table and unlinking are on, and picking a free decoder
    // is off.
    QVERIFY(on("btnShowDecoder") && actionOn("mnuDecoder_Del") && !actionOn("mnuDecoder_Frei"));
    // The protocol comes from protocol row 7, found through the record's decoder number.
    QCOMPARE(control<QLineEdit>(w, u"txtProtokoll"_s)->text(), u"DCC 28"_s);

    // lfdNr 3: the other banner text, a side picture without front picture, decoder "0".
    next->click();
    QCOMPARE(banner->text(), u" V 200 "_s);
    QVERIFY(!control<QLabel>(w, u"imgAbbildung"_s)->pixmap().isNull());
    QVERIFY(control<QLabel>(w, u"imgAbbildung_F"_s)->pixmap().isNull());
    QVERIFY(!on("btnXL") && on("btnWartung") && actionOn("mnuPopUp_Wartung"));
    QVERIFY(!on("btnShowDecoder") && actionOn("mnuDecoder_manuell"));
    QCOMPARE(control<QLineEdit>(w, u"txtPreis"_s)->text(), QString());

    // The prototype button follows the class while it is typed.
    typeInto(control<QLineEdit>(w, u"txtBaureihe"_s), u"  "_s);
    QVERIFY(!on("btnVorbild"));
    // One real character added to the blanks turns the button back on without leaving the box.
    QTest::keyClicks(control<QLineEdit>(w, u"txtBaureihe"_s), u"x"_s);
    QVERIFY(on("btnVorbild"));
}

void TestLokomotivenDetails::protocolAndPrice()
{
    // The stored protocol is 'alt', but decoder '0' has no protocol row, so the display empties
    // the box.
    m_fixture->db().execute(u"UPDATE Lokomotiven SET Protokoll = 'alt' WHERE ID = 3"_s);
    LokomotivenDetails *w = open(3);
    auto *protocol = control<QLineEdit>(w, u"txtProtokoll"_s);
    QCOMPARE(protocol->text(), QString()); // no protocol row for decoder 0: emptied on display
    // Activation keeps the protocol when the decoder has no row and re-formats a typed price.
    protocol->setText(u"kept"_s);
    typeInto(control<QLineEdit>(w, u"txtPreis"_s), u"1234,5"_s);
    // While the decoder has no protocol row, activation leaves the protocol as it is, but the
    // typed price is redrawn: "1234,5" becomes "1.234,50".
    w->activate();
    QCOMPARE(protocol->text(), u"kept"_s);
    QCOMPARE(control<QLineEdit>(w, u"txtPreis"_s)->text(), u"1.234,50"_s);
    // Once a row 0 exists, the next activation replaces the protocol with that row's name.
    m_fixture->db().execute(u"INSERT INTO Protokolle (ID, Name) VALUES (0, 'MM 14')"_s);
    w->activate();
    QCOMPARE(protocol->text(), u"MM 14"_s);
    QVERIFY(w->close());
    // Closing stores both the protocol taken from row 0 and the price, read back as 1234.5.
    QCOMPARE(value(u"SELECT Protokoll FROM Lokomotiven WHERE ID = 3"_s).toString(), u"MM 14"_s);
    QCOMPARE(value(u"SELECT Preis FROM Lokomotiven WHERE ID = 3"_s).toDouble(), 1234.5);
}

// ---- write-back ------------------------------------------------------------------------------------

void TestLokomotivenDetails::viewingWritesNothing()
{
    LokomotivenDetails *w = open();
    // Baseline taken after the load, so only writes caused by browsing would be counted.
    const qint64 before = totalChanges();
    auto *next = control<QToolButton>(w, u"btnNaechster"_s);
    next->click();
    next->click();
    control<QToolButton>(w, u"btnErster"_s)->click();
    // Activation re-reads the protocol and price as well; since nothing was edited, it must write
    // nothing either.
    w->activate();
    QVERIFY(w->close());
    QCOMPARE(totalChanges(), before);
    // The stored price keeps all its decimals rather than the rounded 12,35 shown, and the NULL
    // codes stay NULL rather than becoming the scroll bars' 0.
    QCOMPARE(value(u"SELECT Preis FROM Lokomotiven WHERE ID = 2"_s).toDouble(), 12.345);
    QVERIFY(value(u"SELECT Aufbau FROM Lokomotiven WHERE ID = 2"_s).isNull());
    QVERIFY(value(u"SELECT Licht FROM Lokomotiven WHERE ID = 2"_s).isNull());
}

void TestLokomotivenDetails::editsAreStoredOnLeavingAndClosing()
{
    LokomotivenDetails *w = open();
    // The edit is stored when the user moves to another record, before the window closes.
    typeInto(control<QLineEdit>(w, u"txtBezeichnung"_s), u"Navigation"_s);
    control<QToolButton>(w, u"btnNaechster"_s)->click();
    QCOMPARE(value(u"SELECT Bezeichnung FROM Lokomotiven WHERE ID = 2"_s).toString(), u"Navigation"_s);

    // The three ways to close: the file menu's command, the menu bar's close entry, and
    // QWidget::close as the window's close box would call it.
    const QStringList ways = {u"mnuDatei_schliessen"_s, u"mnuSchliessen"_s, u"box"_s};
    for (const QString &way : ways) {
        LokomotivenDetails *v = open(1);
        // Each round types the name of its own way, so the stored value shows which close stored
        // it.
        typeInto(control<QLineEdit>(v, u"txtBezeichnung"_s), way);
        if (way == u"box"_s)
            QVERIFY(v->close());
        else
            trigger(v, way);
        // The window must be gone after every way, and the stored text must match that round's
        // way.
        QVERIFY(!v->isVisible());
        QCOMPARE(value(u"SELECT Bezeichnung FROM Lokomotiven WHERE ID = 1"_s).toString(), way);
    }

    // Before a search and before a last-viewed item replace the record source.
    LokomotivenDetails *s = open();
    typeInto(control<QLineEdit>(s, u"txtBezeichnung"_s), u"vor der Suche"_s);
    auto *field = control<QComboBox>(s, u"cmbSuchenNach"_s);
    field->setCurrentText(u"Baureihe"_s);
    // The index is set in code, which does not emit activated, so the signal is emitted here as a
    // user pick would; the same holds for itemClicked below.
    emit field->activated(field->currentIndex());
    auto *list = control<QListWidget>(s, u"lstSuchenNach"_s);
    emit list->itemClicked(list->item(0));
    QCOMPARE(value(u"SELECT Bezeichnung FROM Lokomotiven WHERE ID = 2"_s).toString(), u"vor der Suche"_s);
    // Slot 1 of the last-viewed list is pointed at ID 3 so the file menu's first item has a record
    // to switch to.
    currentConfiguration().LastLokIDs[1] = u"3"_s;
    typeInto(control<QLineEdit>(s, u"txtLoknummer"_s), u"vor dem Wechsel"_s);
    // The running number on screen is read after the search, since the search may have changed the
    // record; the check below then finds that record by its number.
    const QString shownBefore = control<QLineEdit>(s, u"txtLfdNr"_s)->text();
    trigger(s, u"mnuDatei_LastLok_1"_s);
    QCOMPARE(value(u"SELECT Loknummer FROM Lokomotiven WHERE lfdNr = "_s + shownBefore).toString(), u"vor dem Wechsel"_s);
}

// Each bound control shows its own field of the locomotive and stores what its user enters there, and
// nowhere else in the record, once the window closes.
void TestLokomotivenDetails::boundControlsKeepTheirFields_data() { addBoundControlRows(locomotiveControls()); }

void TestLokomotivenDetails::boundControlsKeepTheirFields()
{
    QFETCH(BoundControl, bound);
    Database &db = m_fixture->db();
    // Both decoders get a protocol row named 'DCC 28', so switching from decoder 7 to 8 leaves the
    // protocol text unchanged.
    db.execute(u"DELETE FROM Lokomotiven; DELETE FROM Protokolle;"
               "INSERT INTO Protokolle (ID, Name, DelMark) VALUES (7, 'DCC 28', 0), (8, 'DCC 28', 0)"_s);
    // Builds the record from each control's own stored value, plus the non-control fields the
    // table needs.
    const QVariantMap record = boundRecord(locomotiveControls(), {{u"ID"_s, 77},
                                                                  {u"Beschreibung"_s, u"<p>Pacific</p>"_s},
                                                                  {u"History"_s, u"<p>1998 gekauft</p>"_s},
                                                                  {u"DelMark"_s, 0}});
    // boundRecord reports its problems as test failures, so the test stops here rather than
    // inserting a broken row.
    if (QTest::currentTestFailed())
        return;
    // The record's rowid tells the check below which row to read back.
    const qint64 rowid = insertRow(db, u"Lokomotiven"_s, record);
    // The head-light row assigns its code by double-click, which only works in this mode.
    currentConfiguration().SpitzenlichtZuweisung = u"Doppelklick"_s;
    // The window is opened on all records, which here is only the inserted one, and the check
    // leaves it by closing.
    checkBoundControl(open(), bound, {db.path(), u"Lokomotiven"_s, rowid}, leaveByClosing);
}

void TestLokomotivenDetails::refusedPriceKeepsWindowAndEdit()
{
    LokomotivenDetails *w = open();
    auto *price = control<QLineEdit>(w, u"txtPreis"_s);
    // "abc" cannot be converted to a price.
    typeInto(price, u"abc"_s);
    // Moving to another record is refused: the running number stays 1.
    control<QToolButton>(w, u"btnNaechster"_s)->click();
    QCOMPARE(control<QLineEdit>(w, u"txtLfdNr"_s)->text(), u"1"_s);
    // Closing is refused too, and the window and the typed text stay.
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QCOMPARE(price->text(), u"abc"_s);
    // One error for the refused move and one for the refused close, each shown in the central
    // error message box.
    QCOMPARE(m_fixture->errors(), QStringList(2, u"13: Datentypen unverträglich"_s));
    QCOMPARE(m_fixture->dialogs().messages().size(), 2);
    QCOMPARE(m_fixture->dialogs().messages().first().title, u" zentrale Fehlerbehandlung..."_s);
    // Neither refused action stored anything; the old price is still in place.
    QCOMPARE(value(u"SELECT Preis FROM Lokomotiven WHERE ID = 2"_s).toDouble(), 12.345);
    // A valid price lets the window close, so cleanup does not meet a window that refuses.
    typeInto(price, u"5"_s);
    QVERIFY(w->close());
}

void TestLokomotivenDetails::digitsOnly()
{
    LokomotivenDetails *w = open();
    for (const char *name : {"txtDigAdr", "txtLfdNr"}) {
        auto *box = control<QLineEdit>(w, QString::fromLatin1(name));
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        // The keys are sent one at a time; the letter is dropped and the digits kept, giving
        // "124".
        for (const char *key : {"1", "2", "a", "4"})
            QTest::keyClicks(box, QString::fromLatin1(key));
        QCOMPARE(box->text(), u"124"_s);
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), u"12"_s);
        // Pasted text is filtered as well: the digits of "9x8" are kept and the letter dropped, so
        // "12" becomes "1298".
        QApplication::clipboard()->setText(u"9x8"_s);
        box->paste();
        QCOMPARE(box->text(), u"1298"_s);
    }
}

// ---- status, codes, palette --------------------------------------------------------------------------

void TestLokomotivenDetails::statusBox()
{
    LokomotivenDetails *w = open(1);
    auto *status = control<QComboBox>(w, u"cmbStatus"_s);
    // Returns the box's background and text colours, which change with the status.
    auto colours = [&] { return std::pair(status->palette().color(QPalette::Base), status->palette().color(QPalette::Text)); };
    QCOMPARE(status->currentText(), u"vorhanden"_s);
    QCOMPARE(colours(), std::pair(QColor(255, 255, 255), QColor(0, 0, 0)));
    // The box is editable, yet neither keys sent to the box nor keys sent to its line edit change
    // the chosen status.
    status->setFocus();
    QTest::keyClicks(status, u"xy"_s);
    QTest::keyClick(status, Qt::Key_Backspace);
    QTest::keyClicks(status->lineEdit(), u"z"_s);
    QTest::keyClick(status->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(status->currentText(), u"vorhanden"_s);
    // "in Reparatur" comes from the reference database's status list, not from the rows set up in
    // init.
    const int repair = status->findText(u"in Reparatur"_s);
    status->setCurrentIndex(repair);
    // setCurrentIndex does not emit activated, so the signal is emitted as a user pick would emit
    // it. The box then turns red with white text.
    emit status->activated(repair);
    QCOMPARE(colours(), std::pair(QColor(255, 0, 0), QColor(255, 255, 255)));
    QVERIFY(w->close());
    // The picked status is written when the window closes.
    QCOMPARE(value(u"SELECT Status FROM Lokomotiven WHERE ID = 1"_s).toString(), u"in Reparatur"_s);
}

void TestLokomotivenDetails::codes()
{
    LokomotivenDetails *w = open(1);
    auto *aufbau = control<QLabel>(w, u"imgAufbau"_s);
    auto *licht = control<QLabel>(w, u"imgLicht"_s);
    auto *scrAufbau = control<QScrollBar>(w, u"scrAufbau"_s);
    QCOMPARE(aufbau->toolTip(), u" Kennzeichen 3 "_s);
    // The Aufbau bar holds the code itself. The Licht bar stays at 0 although Licht is 12, because
    // it only opens the palette.
    QCOMPARE(scrAufbau->value(), 3);
    QCOMPARE(licht->toolTip(), u" Kennzeichen 12 "_s);
    QCOMPARE(control<QLabel>(w, u"imgKupplung"_s)->toolTip(), u" Kennzeichen 1 "_s);
    QCOMPARE(control<QScrollBar>(w, u"scrLicht"_s)->value(), 0);
    // The picture is cell 3 of the Aufbau strip, scaled to the label's contents size.
    QVERIFY(aufbau->pixmap().toImage() == lokAufbauStrip().cell(3, aufbau->contentsRect().size()).toImage());

    scrAufbau->setValue(2);
    // After a change through the bar, the tool tip has a colon, unlike the one set at load.
    QCOMPARE(aufbau->toolTip(), u" Kennzeichen: 2 "_s);
    // The new code is held in the window and only written at closing.
    QCOMPARE(value(u"SELECT Aufbau FROM Lokomotiven WHERE ID = 1"_s).toInt(), 3);
    QVERIFY(w->close());
    QCOMPARE(value(u"SELECT Aufbau FROM Lokomotiven WHERE ID = 1"_s).toInt(), 2);

    // The palette opens over the spare-part heading and shows the text of the image under the pointer.
    LokomotivenDetails *v = open(1);
    auto *scrLicht = control<QScrollBar>(v, u"scrLicht"_s);
    QLabel *heading = nullptr;
    // The heading is found by its text, since only its generated name prefix is known.
    for (QLabel *label : v->findChildren<QLabel *>())
        if (label->text() == u"Ersatzteile"_s)
            heading = label;
    QVERIFY(heading && heading->objectName().startsWith(u"Label_"_s));
    QVERIFY(heading->isVisible());
    // Opening the palette hides the spare-part heading it covers.
    scrLicht->setValue(1);
    QVERIFY(control<QWidget>(v, u"pnlLicht"_s)->isVisible());
    QVERIFY(!heading->isVisible());
    const QList<std::pair<int, QString>> hover = {{0, u" nicht bekannt"_s},
                                                  {12, u" Zweilicht-Spitzensignal und zwei rote Schlusslichter, mit der Fahrtrichtung wechselnd "_s},
                                                  {17, u" frei"_s},
                                                  {19, u" kein Licht"_s}};
    for (const auto &[code, text] : hover) {
        auto *image = control<PaletteImage>(v, u"imlLicht_"_s + QString::number(code));
        // A synthetic enter event stands in for the pointer moving onto the image; the help label
        // then shows that code's text.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(image, &enter);
        QCOMPARE(control<QLabel>(v, u"lblLicht_Hilfe"_s)->text(), text);
        QVERIFY(!image->pixmap().isNull());
    }
    // Closing the palette brings the heading back.
    scrLicht->setValue(0);
    QVERIFY(!control<QWidget>(v, u"pnlLicht"_s)->isVisible());
    QVERIFY(heading->isVisible());
}

void TestLokomotivenDetails::headLightAssignment_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("draggable");
    QTest::addColumn<int>("afterDoubleClick");
    QTest::addColumn<int>("afterDrop");
    // "ziehen": the images can be dragged and a drop assigns 5, while a double-click changes
    // nothing.
    QTest::newRow("ziehen") << u"ziehen"_s << true << 12 << 5;
    // "Doppelklick": the images cannot be dragged, a double-click assigns 7, and the drop is
    // ignored.
    QTest::newRow("Doppelklick") << u"Doppelklick"_s << false << 7 << 7;
    // Any other mode: the images are draggable, yet neither a double-click nor a drop changes code
    // 12.
    QTest::newRow("other") << u"irgendwie"_s << true << 12 << 12;
}

void TestLokomotivenDetails::headLightAssignment()
{
    QFETCH(QString, mode);
    QFETCH(bool, draggable);
    QFETCH(int, afterDoubleClick);
    QFETCH(int, afterDrop);
    currentConfiguration().SpitzenlichtZuweisung = mode;
    LokomotivenDetails *w = open(1);
    // Setting the bar to 1 opens the palette, so its images exist and can be double-clicked.
    control<QScrollBar>(w, u"scrLicht"_s)->setValue(1);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(control<PaletteImage>(w, u"imlLicht_"_s + QString::number(i))->draggable(), draggable);
    QTest::mouseDClick(control<PaletteImage>(w, u"imlLicht_7"_s), Qt::LeftButton);
    QCOMPARE(control<QLabel>(w, u"lblLIcht"_s)->text(), QString::number(afterDoubleClick));
    auto *target = control<QLabel>(w, u"imgLicht"_s);
    // Builds the drag payload that carries head-light code 5.
    std::unique_ptr<QMimeData> data(lichtMimeData(5));
    // The enter event comes before the drop, as in a real drag, so a target that accepts in its
    // enter handler also gets the drop.
    QDragEnterEvent enter(QPoint(3, 3), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(3, 3), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QCOMPARE(control<QLabel>(w, u"lblLIcht"_s)->text(), QString::number(afterDrop));
    // The tool tip is only checked when the code changed, because code 12 keeps the tool tip set
    // at load.
    if (afterDrop != 12)
        QCOMPARE(target->toolTip(), u" Kennzeichen "_s + QString::number(afterDrop) + u' ');
    QVERIFY(w->close());
    // Whatever code the window ends with is written when it closes.
    QCOMPARE(value(u"SELECT Licht FROM Lokomotiven WHERE ID = 1"_s).toInt(), afterDrop);
}

// ---- last viewed -------------------------------------------------------------------------------------

void TestLokomotivenDetails::lastViewed()
{
    // Entries are read from index 1 on; LastLokIDs is used from slot 1 to slot 8, so slot 0 is
    // skipped.
    auto entries = [] {
        const auto &e = currentConfiguration().LastLokIDs;
        return QStringList(e.begin() + 1, e.end());
    };
    // Nine locomotives shown one after the other: newest first, the first dropped. The load takes in
    // none of the records it shows.
    for (int id = 10; id <= 16; ++id)
        m_fixture->db().execute(u"INSERT INTO Lokomotiven (ID, lfdNr, Baureihe) VALUES (?, ?, 'BR 50')"_s, {id, id});
    LokomotivenDetails *w = open();
    // Opening on all records fills no slot, so all eight entries are empty and the slot items and
    // their separator are hidden.
    QCOMPARE(entries(), QStringList(8));
    QVERIFY(!control<QAction>(w, u"mnuDatei_L3"_s)->isVisible());
    for (int i = 1; i <= 8; ++i)
        QVERIFY(!control<QAction>(w, u"mnuDatei_LastLok_"_s + QString::number(i))->isVisible());
    auto *next = control<QToolButton>(w, u"btnNaechster"_s);
    // Nine clicks show ID 1, ID 3 and then IDs 10 to 16. Eight slots take the newest first, so 16
    // down to 10, then 3, and ID 1 falls out.
    for (int i = 0; i < 9; ++i)
        next->click();
    QCOMPARE(entries(), (QStringList{u"16"_s, u"15"_s, u"14"_s, u"13"_s, u"12"_s, u"11"_s, u"10"_s, u"3"_s}));
    QVERIFY(control<QAction>(w, u"mnuDatei_L3"_s)->isVisible());
    // Each item shows the class and the name separated by a tab; slot 8 holds ID 3.
    QCOMPARE(control<QAction>(w, u"mnuDatei_LastLok_8"_s)->text(), u"E 18\tO'Neil"_s);
    // A listed one keeps its place.
    control<QToolButton>(w, u"btnVoriger"_s)->click();
    QCOMPARE(entries().first(), u"16"_s);
    w->close();
    QCOMPARE(entries().first(), u"16"_s);

    // Opened on one record and closed at once: it is taken in at closing.
    currentConfiguration().LastLokIDs = {};
    // A window opened on a single record does not take it in at load; it is taken in when the
    // window closes.
    LokomotivenDetails *one = open(2);
    QCOMPARE(entries().first(), QString());
    one->close();
    QCOMPARE(entries().first(), u"2"_s);

    // The configuration file written at shut-down holds the eight lines.
    subKonfigurationSchreiben(ConfigurationPlacement{});
    QFile file(joinPath(programFolder(), u"Trassenhof.cfg"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.at(28).trimmed(), QByteArray("2"));
    for (int i = 29; i < 36; ++i)
        QCOMPARE(lines.at(i).trimmed(), QByteArray());
}

void TestLokomotivenDetails::lastViewedItems()
{
    // ID 40000 is far above the fixture IDs; its lfdNr 9 is the highest, so it is the last record
    // by lfdNr.
    m_fixture->db().execute(u"INSERT INTO Lokomotiven (ID, lfdNr, Baureihe, Bezeichnung) VALUES (40000, 9, 'Ae 8/14', 'Landilok')"_s);
    auto &e = currentConfiguration().LastLokIDs;
    e = {};
    e[1] = u"40000"_s;
    // ID 77 does not exist, so its item is hidden but the entry is kept in the list.
    e[2] = u"77"_s; // deleted meanwhile
    e[3] = u"3"_s;
    LokomotivenDetails *w = open();
    auto *item1 = control<QAction>(w, u"mnuDatei_LastLok_1"_s);
    QVERIFY(item1->isVisible());
    QCOMPARE(item1->text(), u"Ae 8/14\tLandilok"_s);
    QVERIFY(!control<QAction>(w, u"mnuDatei_LastLok_2"_s)->isVisible());
    QVERIFY(control<QAction>(w, u"mnuDatei_LastLok_3"_s)->isVisible());
    QCOMPARE(e[2], u"77"_s);

    // An item shows its record alone; the navigator gives way to the image that brings all back.
    control<QToolButton>(w, u"btnNaechster"_s)->click(); // lfdNr 2, ID 1
    QCOMPARE(e[1], u"1"_s); // the record shown is taken in at the top
    // Slot 2 now opens Landilok.
    trigger(w, u"mnuDatei_LastLok_2"_s);
    QCOMPARE(control<QLineEdit>(w, u"txtBezeichnung"_s)->text(), u"Landilok"_s);
    QVERIFY(!control<QWidget>(w, u"Data"_s)->isVisible());
    QVERIFY(control<QWidget>(w, u"imgData"_s)->isVisible());
    QCOMPARE(e[2], u"40000"_s); // listed already: the list keeps its order
    // The image brings back all records and the navigator, on the record that was current before
    // the item was picked.
    QTest::mouseClick(control<QWidget>(w, u"imgData"_s), Qt::LeftButton);
    QVERIFY(control<QWidget>(w, u"Data"_s)->isVisible());
    QCOMPARE(control<QLineEdit>(w, u"txtBezeichnung"_s)->text(), u"Schnellzuglok"_s);
    // The last record by lfdNr is ID 40000, so all records are loaded again.
    control<QToolButton>(w, u"btnLetzter"_s)->click();
    QCOMPARE(control<QLineEdit>(w, u"txtBezeichnung"_s)->text(), u"Landilok"_s);
}

// ---- new record ------------------------------------------------------------------------------------

void TestLokomotivenDetails::newRecord()
{
    // A deleted-marked row with lfdNr 9999 still counts toward the next number, so the new record
    // gets 10000.
    m_fixture->db().execute(u"INSERT INTO Lokomotiven (lfdNr, DelMark) VALUES (9999, -1)"_s);
    Configuration &k = currentConfiguration();
    k.VorgabeSpurweite = u"Spur 7"_s;
    k.VorgabeHersteller = u"Märklin"_s;
    k.VorgabeEpoche = u"IV"_s;
    LokomotivenDetails *w = open(1);
    // The new record is inserted right away: 3 fixture rows, the 9999 row and the new one make 5.
    trigger(w, u"mnuDatei_neu"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM Lokomotiven"_s).toInt(), 5); // stored at once
    const QVariant id = value(u"SELECT ID FROM Lokomotiven WHERE lfdNr = 10000"_s);
    QVERIFY(id.isValid() && !id.isNull());
    QCOMPARE(control<QLineEdit>(w, u"txtLfdNr"_s)->text(), u"10000"_s);
    // The new record goes to the top of the last-viewed list and is filled with the configured
    // gauge; the cursor lands in the class box.
    QCOMPARE(k.LastLokIDs[1], id.toString());
    QCOMPARE(control<QComboBox>(w, u"cmbSpurweiten"_s)->currentText(), u"Spur 7"_s);
    QCOMPARE(w->focusWidget(), control<QWidget>(w, u"txtBaureihe"_s));
    // The window opened for one record now holds two.
    auto *first = control<QToolButton>(w, u"btnErster"_s);
    first->click();
    QCOMPARE(control<QLineEdit>(w, u"txtBezeichnung"_s)->text(), u"Schnellzuglok"_s);
    auto rs = m_fixture->db().openRecordset(u"SELECT Spurweite, Hersteller_Lok, Epoche FROM Lokomotiven WHERE lfdNr = 10000"_s);
    QCOMPARE(rs->value(0).toString(), u"Spur 7"_s);
    QCOMPARE(rs->value(1).toString(), u"Märklin"_s);
    QCOMPARE(rs->value(2).toString(), u"IV"_s);
    control<QToolButton>(w, u"btnLetzter"_s)->click();
    QCOMPARE(control<QLineEdit>(w, u"txtLfdNr"_s)->text(), u"10000"_s);
    w->close();

    // Empty defaults leave the boxes empty and store nothing.
    k.VorgabeSpurweite.clear();
    k.VorgabeHersteller.clear();
    k.VorgabeEpoche.clear();
    LokomotivenDetails *v = open();
    trigger(v, u"mnuDatei_neu"_s);
    QCOMPARE(control<QComboBox>(v, u"cmbSpurweiten"_s)->currentText(), QString());
    QCOMPARE(control<QLineEdit>(v, u"txtEpoche"_s)->text(), QString());
    v->close();
    // The second new record takes the next number, 10001.
    auto fresh = m_fixture->db().openRecordset(u"SELECT Spurweite, Hersteller_Lok, Epoche FROM Lokomotiven WHERE lfdNr = 10001"_s);
    QVERIFY(!fresh->eof());
    for (int i = 0; i < 3; ++i)
        QVERIFY(fresh->value(i).isNull());
}

// A running number typed into the record being left counts: it is stored first, and the new record
// takes the number after it.
void TestLokomotivenDetails::newNumberFollowsAnUnsavedNumberEdit()
{
    LokomotivenDetails *w = open(2);
    // The typed number is not stored yet. The new-record command stores it first, then gives the
    // new record 20001.
    typeInto(control<QLineEdit>(w, u"txtLfdNr"_s), u"20000"_s);
    trigger(w, u"mnuDatei_neu"_s);
    QCOMPARE(value(u"SELECT lfdNr FROM Lokomotiven WHERE ID = 2"_s).toInt(), 20000);
    QCOMPARE(control<QLineEdit>(w, u"txtLfdNr"_s)->text(), u"20001"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM Lokomotiven WHERE lfdNr = 20001"_s).toInt(), 1);
    w->close();
}

// ---- search ------------------------------------------------------------------------------------------

void TestLokomotivenDetails::search()
{
    // ID 3 gets a price below one, which the list shows as ",99", without a leading zero.
    m_fixture->db().execute(u"UPDATE Lokomotiven SET Preis = 0.99 WHERE ID = 3"_s);
    LokomotivenDetails *w = open();
    auto *field = control<QComboBox>(w, u"cmbSuchenNach"_s);
    auto *list = control<QListWidget>(w, u"lstSuchenNach"_s);
    auto choose = [&](const QString &name) {
        field->setCurrentIndex(field->findText(name));
        emit field->activated(field->currentIndex());
    };
    auto entries = [&] {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    };
    auto pick = [&](const QString &text) { emit list->itemClicked(list->findItems(text, Qt::MatchExactly).value(0)); };

    // Beschreibung is a memo field. Picking it shows a message and fills no list.
    choose(u"Beschreibung"_s);
    QCOMPARE(m_fixture->dialogs().messages().size(), 1);
    QCOMPARE(m_fixture->dialogs().messages().first().text, u"sorry, aber nach Memofeldern kann nicht gesucht werden !         "_s);
    QCOMPARE(m_fixture->dialogs().messages().first().title, u" aufgerufene Funktion nicht ausführbar..."_s);
    QCOMPARE(m_fixture->dialogs().messages().first().flags & 0x70, 16);
    QCOMPARE(list->count(), 0);

    choose(u"Preis"_s);
    // The prices are sorted by value, not by text: 0.99, 12.345 and 1234.5, each shown as money.
    QCOMPARE(entries(), (QStringList{u",99"_s, u"12,35"_s, u"1.234,50"_s}));
    // A value with one hit shows that record alone: the navigator gives way to the return image,
    // and the banner panel stays shown.
    pick(u"12,35"_s);
    QCOMPARE(control<QLineEdit>(w, u"txtBezeichnung"_s)->text(), u"V 200"_s);
    QCOMPARE(control<QLabel>(w, u"lblGefunden"_s)->text(), u"1"_s);
    QVERIFY(!control<QWidget>(w, u"Data"_s)->isVisible());
    QVERIFY(control<QWidget>(w, u"imgData"_s)->isVisible());
    QVERIFY(control<QWidget>(w, u"pnlLoknummer"_s)->isVisible());
    pick(u",99"_s);
    QCOMPARE(control<QLineEdit>(w, u"txtBezeichnung"_s)->text(), u"O'Neil"_s);

    // Text values are listed sorted, with the apostrophe name first.
    choose(u"Bezeichnung"_s);
    QCOMPARE(entries(), (QStringList{u"O'Neil"_s, u"Schnellzuglok"_s, u"V 200"_s}));
    pick(u"O'Neil"_s);
    QCOMPARE(control<QLineEdit>(w, u"txtLfdNr"_s)->text(), u"3"_s);

    choose(u"lfdNr"_s);
    pick(u"2"_s);
    QCOMPARE(control<QLineEdit>(w, u"txtBezeichnung"_s)->text(), u"Schnellzuglok"_s);

    // Three hits: the navigator walks through those three.
    choose(u"Epoche"_s);
    QCOMPARE(entries(), QStringList{u"III"_s});
    pick(u"III"_s);
    QCOMPARE(control<QLabel>(w, u"lblGefunden"_s)->text(), u"3"_s);
    QVERIFY(control<QWidget>(w, u"Data"_s)->isVisible());
    control<QToolButton>(w, u"btnLetzter"_s)->click();
    QCOMPARE(control<QLineEdit>(w, u"txtLfdNr"_s)->text(), u"3"_s);

    // A value whose records are gone: the banner is hidden, the count stays.
    choose(u"Bezeichnung"_s);
    // The value is changed in the database after the list was filled, so the picked value now
    // matches no record.
    m_fixture->db().execute(u"UPDATE Lokomotiven SET Bezeichnung = 'anders' WHERE ID = 1"_s);
    pick(u"Schnellzuglok"_s);
    QVERIFY(!control<QWidget>(w, u"pnlLoknummer"_s)->isVisible());
    QCOMPARE(control<QLabel>(w, u"lblGefunden"_s)->text(), u"3"_s);
}

void TestLokomotivenDetails::searchReturn()
{
    LokomotivenDetails *w = open();
    auto *field = control<QComboBox>(w, u"cmbSuchenNach"_s);
    auto *list = control<QListWidget>(w, u"lstSuchenNach"_s);
    auto search = [&](const QString &name, const QString &text) {
        field->setCurrentIndex(field->findText(name));
        emit field->activated(field->currentIndex());
        emit list->itemClicked(list->findItems(text, Qt::MatchExactly).value(0));
    };
    // The record current before any search is lfdNr 2.
    control<QToolButton>(w, u"btnNaechster"_s)->click(); // lfdNr 2
    search(u"Bezeichnung"_s, u"O'Neil"_s);
    QCOMPARE(control<QLineEdit>(w, u"txtLfdNr"_s)->text(), u"3"_s);
    // A second search starts from the hit: the return goes to the record current then.
    search(u"Bezeichnung"_s, u"V 200"_s);
    QCOMPARE(control<QLineEdit>(w, u"txtLfdNr"_s)->text(), u"1"_s);
    QTest::mouseClick(control<QWidget>(w, u"imgData"_s), Qt::LeftButton);
    QVERIFY(control<QWidget>(w, u"Data"_s)->isVisible());
    QCOMPARE(control<QLineEdit>(w, u"txtLfdNr"_s)->text(), u"3"_s);
    // After the return, all records are loaded again, so the first is lfdNr 1.
    control<QToolButton>(w, u"btnErster"_s)->click();
    QCOMPARE(control<QLineEdit>(w, u"txtLfdNr"_s)->text(), u"1"_s); // all records again
}

// The value list answers the keys as it answers the mouse: each value the user moves to is searched, once;
// the first key down reaches the first value.
void TestLokomotivenDetails::searchByKeys()
{
    LokomotivenDetails *w = open();
    // The window must be active for the list to receive the key events below.
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto *field = control<QComboBox>(w, u"cmbSuchenNach"_s);
    auto *list = control<QListWidget>(w, u"lstSuchenNach"_s);
    auto *lfdNr = control<QLineEdit>(w, u"txtLfdNr"_s);
    field->setCurrentIndex(field->findText(u"Bezeichnung"_s));
    emit field->activated(field->currentIndex());
    QCOMPARE(lfdNr->text(), u"1"_s); // listing the values searches nothing

    // Activating a field moves the focus to the value list.
    QVERIFY(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Down); // from no value to the first, "O'Neil"
    QCOMPARE(lfdNr->text(), u"3"_s);
    QCOMPARE(control<QLabel>(w, u"lblGefunden"_s)->text(), u"1"_s);
    QTest::keyClick(list, Qt::Key_Down); // "Schnellzuglok"
    QCOMPARE(lfdNr->text(), u"2"_s);

    // A click searches once: the return goes to the record current before it, not to its hit.
    QListWidgetItem *v200 = list->findItems(u"V 200"_s, Qt::MatchExactly).value(0);
    // Clicking "V 200" shows lfdNr 1. If the click searched twice, the return would lead to lfdNr
    // 1 itself; searching once, it leads to lfdNr 2.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(v200).center());
    QCOMPARE(lfdNr->text(), u"1"_s);
    QTest::mouseClick(control<QWidget>(w, u"imgData"_s), Qt::LeftButton);
    QCOMPARE(lfdNr->text(), u"2"_s);

    // Listing another field's values leaves the record where it is.
    field->setCurrentIndex(field->findText(u"Epoche"_s));
    emit field->activated(field->currentIndex());
    QCOMPARE(lfdNr->text(), u"2"_s);
    // No error was logged through any of the key and mouse steps.
    QVERIFY(m_fixture->errors().isEmpty());
}

// ---- opening ---------------------------------------------------------------------------------------

// The user's road: the real registration; the main window's "&Details" and its second pictogram open
// the window modally on all records, and its load has reset the hourglass; the overview's details
// command opens it on the overview's current record.
void TestLokomotivenDetails::userRoad()
{
    // The real window registration is used, so the menu and pictogram open the window the way the
    // program does.
    registerLocomotiveWindows(WindowRegistry::instance());
    MainWindowOnFixture main(*m_fixture);
    // LokID is set to 3, yet the checks below expect all records at lfdNr 1; both entry points
    // open the window on all records whatever LokID held before.
    LokID = 3;
    for (const bool pictogram : {false, true}) {
        bool seen = false;
        // The window is modal, so the checks and the close run inside this callback once the
        // window shows; the command returns only after the close.
        const WhenShown<> poll(u"frmLokomotiven_Details"_s, [&](QWidget *w) {
            seen = w->isModal() && !hourglassShown() && control<QWidget>(w, u"pnlAuswahl"_s)->isVisible()
                   && control<QLineEdit>(w, u"txtLfdNr"_s)->text() == u"1"_s;
            w->close();
        }, 10);
        if (pictogram)
            QTest::mouseDClick(main->pictogram(1), Qt::LeftButton);
        else
            main->runMenuCommand(u"mnuDatenbank_Lokomotiven_Details"_s);
        QVERIFY(seen);
        // After closing, the registry no longer lists the window as open.
        QVERIFY(!WindowRegistry::instance().openWindow(u"frmLokomotiven_Details"_s));
    }
    QCOMPARE(control<QAction>(main.get(), u"mnuDatenbank_Lokomotiven_Details"_s)->shortcut(), QKeySequence(u"Ctrl+L"_s));

    // From the overview: its current row's record alone.
    QString shown;
    bool panelHidden = false;
    bool triggered = false;
    // Polls until the overview shows, triggers its details command once, reads the details window,
    // then closes both.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        // Once the details window is visible, its record and its panel state are read and it is
        // closed.
        if (QWidget *details = WindowRegistry::instance().openWindow(u"frmLokomotiven_Details"_s)) {
            if (!details->isVisible())
                return;
            shown = control<QLineEdit>(details, u"txtBezeichnung"_s)->text();
            panelHidden = !control<QWidget>(details, u"pnlAuswahl"_s)->isVisible();
            details->close();
            return;
        }
        QWidget *overview = WindowRegistry::instance().openWindow(kLokomotivenUebersicht);
        if (!overview || !overview->isVisible())
            return;
        // The details window has been read and closed, so the poll stops and closes the overview,
        // which lets the menu command return.
        if (!shown.isEmpty()) {
            poll.stop();
            overview->close();
            return;
        }
        // Triggered from the event loop, so this poll goes on while the details window is open.
        if (!triggered)
            QTimer::singleShot(0, control<QAction>(overview, u"mnuExtras_Details"_s), &QAction::trigger);
        triggered = true;
    });
    // The poll starts before the command, since the command only returns once the overview is
    // closed, and the poll is what closes it.
    poll.start(10);
    main->runMenuCommand(u"mnuDatenbank_Lokomotiven_Uebersicht"_s);
    // The overview's first row is lfdNr 1, the record named "V 200".
    QCOMPARE(shown, u"V 200"_s); // the overview's first row, lfdNr 1
    QVERIFY(panelHidden);
}

// Creates the application and runs every private slot in order, with init and cleanup around each.
QTEST_MAIN(TestLokomotivenDetails)
#include "tst_lokomotiven_details.moc"
