// The wagon detail window: its menus, both modes, the record-change steps (pictograms, link state,
// large picture), status colours, search, new wagon, duplicate, description and prototype card, and
// the roads from the main window and the overview.

#include "app/config.h"
#include "kit/hourglass.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "app/state.h"
#include "app/window_names.h"
#include "kit/status_colour.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "wagons/register.h"
#include "wagons/wagen_details.h"
#include "wagons/wagen_uebersicht.h"

#include "support/bound_fields.h"
#include "support/help_recorder.h"
#include "support/main_window_on_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/shell_recorder.h"
#include "support/stand_in_windows.h"
#include "support/window_fixture.h"
#include "support/window_under_test.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Each bound control of the wagon window with the field its design gives it: a value of its own in the
// record, what the user types or picks (an entry of a list is picked, other text typed), and what the
// field then holds. The lettering and load boxes are named by their captions.
QList<BoundControl> wagonControls()
{
    // Each entry: control name, field, stored value, the text shown for it, what the user enters,
    // and what the field then holds. Price 45.9 shows as "45,90", and "52,30" is stored as 52.3; a
    // CRLF remark shows with LF only.
    QList<BoundControl> controls{
        {u"txtLfdNr"_s, u"lfdNr"_s, 41, u"41"_s, u"58"_s, 58},
        {u"txtStueck"_s, u"Stueck"_s, 3, u"3"_s, u"5"_s, 5},
        {u"cmbGattungen"_s, u"Gattung"_s, u"Eaos"_s, u"Eaos"_s, u"Fals"_s, u"Fals"_s},
        {u"txtWagenNr"_s, u"WagenNr"_s, u"31 80 5379 001"_s, u"31 80 5379 001"_s, u"31 80 5379 002"_s, u"31 80 5379 002"_s},
        {u"cmbKategorien"_s, u"Kategorie"_s, u"Güterwagen"_s, u"Güterwagen"_s, u"Bauzugwagen"_s, u"Bauzugwagen"_s},
        {u"cmbUnterkategorien"_s, u"Unterkategorie"_s, u"Offener Güterwagen"_s, u"Offener Güterwagen"_s, u"Rungenwagen"_s,
         u"Rungenwagen"_s},
        {u"pnlEingabe|Beschriftung"_s, u"Beschriftung"_s, u"DB Cargo"_s, u"DB Cargo"_s, u"Railion"_s, u"Railion"_s},
        {u"pnlEingabe|Beladung"_s, u"Beladung"_s, u"Kohle"_s, u"Kohle"_s, u"Schrott"_s, u"Schrott"_s},
        {u"txtLueP"_s, u"LueP"_s, u"16,5"_s, u"16,5"_s, u"17,2"_s, u"17,2"_s},
        {u"cmbSpurweiten"_s, u"Spurweite"_s, u"H0"_s, u"H0"_s, u"N"_s, u"N"_s},
        {u"cmbHersteller"_s, u"Hersteller"_s, u"Märklin"_s, u"Märklin"_s, u"Kleinserie Süd"_s, u"Kleinserie Süd"_s},
        {u"txtBestellNr"_s, u"BestellNr"_s, u"46057"_s, u"46057"_s, u"46058"_s, u"46058"_s},
        {u"txtEpoche"_s, u"Epoche"_s, u"IV"_s, u"IV"_s, u"VI"_s, u"VI"_s},
        {u"cmbBahnverwaltungen"_s, u"Bahnverwaltung"_s, u"DB"_s, u"DB"_s, u"SBB"_s, u"SBB"_s},
        {u"txtKaufdatum"_s, u"Kaufdatum"_s, u"24.12.2003"_s, u"24.12.2003"_s, u"01.04.2010"_s, u"01.04.2010"_s},
        {u"txtPreis"_s, u"Preis"_s, 45.9, u"45,90"_s, u"52,30"_s, 52.3},
        {u"txtAbbildung"_s, u"Abbildung"_s, u"eaos.jpg"_s, u"eaos.jpg"_s, u"eaos_2.jpg"_s, u"eaos_2.jpg"_s},
        {u"lblAufbau"_s, u"Aufbau"_s, 4, u"4"_s, u"6"_s, 6, u"scrAufbau"_s},
        {u"lblKupplung"_s, u"Kupplung"_s, 2, u"2"_s, u"1"_s, 1, u"scrKupplung"_s},
        {u"txtAnmerkung"_s, u"Anmerkungen"_s, u"mit Ladegut\r\nzweite Zeile"_s, u"mit Ladegut\nzweite Zeile"_s,
         u"ohne Ladegut"_s, u"ohne Ladegut"_s},
        // Locked: only the decoder commands change it, here unlinking and picking decoder 18.
        {u"txtDecoder"_s, u"Decoder"_s, u"17"_s, u"17"_s, {}, u"18"_s, {},
         [](QWidget *window) {
             // Stands in for the decoder overview and hands back decoder 18 through Uebergabe slot
             // 1, the way a pick would.
             StandInWindows picker;
             picker.add(kDecoderUebersicht, [](QWidget *) { Uebergabe[1] = u"18"_s; });
             // Unlinking must come first: the free-decoder command is only offered for an unlinked
             // wagon, as recordChange shows.
             control<QAction>(window, u"mnuDecoder_Del"_s)->trigger();
             control<QAction>(window, u"mnuDecoder_frei"_s)->trigger();
             QCOMPARE(picker.visits(kDecoderUebersicht).size(), 1);
         }},
        {u"txtDigAdr"_s, u"DigAdr"_s, u"80"_s, u"80"_s, u"81"_s, u"81"_s},
        {u"cmbHersteller_Decoder"_s, u"Hersteller_Decoder"_s, u"Decoderbau Nord"_s, u"Decoderbau Nord"_s,
         u"Decoderbau Süd"_s, u"Decoderbau Süd"_s},
        {u"cmbTyp_Decoder"_s, u"Typ_Decoder"_s, u"FD-1"_s, u"FD-1"_s, u"FD-2"_s, u"FD-2"_s},
        {u"cmbStatus"_s, u"Status"_s, u"vorhanden"_s, u"vorhanden"_s, u"verliehen"_s, u"verliehen"_s},
    };
    // Adds the function text controls, passing 8 as the count.
    appendFunctionTexts(controls, 8);
    return controls;
}

} // namespace

class TestWagenDetails final : public QObject, private WindowUnderTest<WagenDetails>
{
    Q_OBJECT

private:
    template <typename T>
    T *ctl(const QString &name) { return control<T>(m_window.get(), name); }
    QAction *action(const QString &name) { return m_window->findChild<QAction *>(name); }
    // Reads the ID of the recordset's current row, which tells which wagon the window is on.
    QVariant currentId() { return m_window->data()->recordset()->value(u"ID"_s); }

    // WagenID is the global the window reads on load: 0 browses all wagons and another ID opens
    // only that wagon.
    void open(qint32 id)
    {
        WagenID = id;
        showWindow();
    }

    void fillWagons()
    {
        // Three wagons, ordered by lfdNr as 52 (7), 53 (9), 51 (41). Decoder '17' is linked, while
        // '0' and '' are not. Price 12.345 tests rounding, and Null pictogram codes test the zero
        // default.
        db().execute(u"DELETE FROM Wagen"_s);
        db().execute(u"INSERT INTO Wagen (ID, lfdNr, Gattung, Kategorie, Preis, Decoder, Aufbau, Kupplung, Status) "
                     "VALUES (51, 41, 'Eaos', 'Güterwagen', 1234.5, '17', NULL, NULL, NULL), "
                     "(52, 7, 'Eaos', 'Güterwagen', -12, '0', 3, 4, NULL), "
                     "(53, 9, 'Rmms', NULL, 12.345, '', 2, 1, NULL)"_s);
    }

private slots:
    void init()
    {
        // A fresh fixture per test, so database changes never leak between tests.
        m_fixture = std::make_unique<WindowFixture>();
        fillWagons();
    }

    void cleanup() { closeAll(); }

    void form()
    {
        open(0);
        QCOMPARE(m_window->objectName(), u"frmWagen_Details"_s);
        QCOMPARE(m_window->windowTitle(), u" Wagen Details"_s);
        // Menu rows read objectName|caption|shortcut, and separators show as "-".
        QCOMPARE(menuRows(m_window->findChild<QMenu *>(u"mnuDatei"_s)),
                 (QStringList{u"mnuDatei_neu|&neuen Wagen eintragen             |Ctrl+N"_s, u"mnuDatei_L1|-"_s,
                              u"mnuDatei_drucken|Wagen-Details &drucken|Ctrl+D"_s, u"mnuDatei_L2|-"_s,
                              u"mnuDatei_schliessen|s&chließen"_s}));
        QCOMPARE(menuRows(m_window->findChild<QMenu *>(u"mnuDecoder"_s)),
                 (QStringList{u"mnuDecoder_manuell|Decoder &manuell einrichten"_s,
                              u"mnuDecoder_Stammdaten|Decoder mit &Stammdaten einrichten"_s,
                              u"mnuDecoder_frei|&freien Decoder wählen"_s, u"mnuDecoder_L1|-"_s,
                              u"mnuDecoder_Del|Verbindung zum Decoder &löschen"_s}));
        QCOMPARE(menuRows(m_window->popupMenu()),
                 (QStringList{u"mnuPopUp_XL|XL-Ansicht"_s, u"mnuPopUp_Vorbild|Vorbild"_s, u"mnuPopUp_L1|-"_s,
                              u"mnuPopUp_duplizieren|Datensatz duplizieren"_s}));
        // The popup menu exists only as a context menu and must not be on the menu bar.
        QVERIFY(!m_window->menuBar()->actions().contains(m_window->popupMenu()->menuAction()));
        // Every row caption of the input panel shows its whole text in the window's font.
        QCOMPARE(cutCaptions(ctl<QWidget>(u"pnlEingabe"_s)), QStringList{});
        for (const auto &[name, tip] : QList<QPair<QString, QString>>{
                 {u"btnXL"_s, u" großes Bild (XL) anzeigen "_s}, {u"btnVorbild"_s, u" Vorbild anzeigen "_s},
                 {u"btnBeschreibung"_s, u" Beschreibung ansehen / eintragen "_s},
                 {u"btnShowDecoder"_s, u" CV-Tabelle anzeigen "_s},
                 {u"btnDecoder"_s, u" Decoder-Hersteller und -Typen anzeigen "_s},
                 {u"btnDigAdr"_s, u" freie digitale Adressen ermitteln "_s}})
            QCOMPARE(ctl<QToolButton>(name)->toolTip(), tip);
        QVERIFY(ctl<QLineEdit>(u"txtDecoder"_s)->isReadOnly());
        QCOMPARE(ctl<QLineEdit>(u"txtEpoche"_s)->maxLength(), 4);
        QCOMPARE(ctl<QComboBox>(u"cmbSuchenNach"_s)->currentText(), u"lfdNr"_s);
        // The search field list leaves out ID and DelMark.
        QVERIFY(ctl<QComboBox>(u"cmbSuchenNach"_s)->findText(u"ID"_s) < 0);
        QVERIFY(ctl<QComboBox>(u"cmbSuchenNach"_s)->findText(u"DelMark"_s) < 0);

        QCOMPARE(m_window->frameGeometry().topLeft(), QPoint(0, 0));
        QCOMPARE(m_window->frameGeometry().size(), QSize(1024, 740));
        QCOMPARE(ctl<QLabel>(u"imgAbbildung"_s)->size(), QSize(300, 100));
        for (const QString &name : {u"imgAufbau"_s, u"imgKupplung"_s})
            QCOMPARE(ctl<QLabel>(name)->size(), QSize(44, 33));
        QStringList captions;
        for (QLabel *label : m_window->findChildren<QLabel *>())
            if (label->objectName().startsWith(u"Label"_s))
                captions << label->text();
        for (const QString &text :
             {u"suchen"_s, u"gefunden"_s, u"Status"_s, u"Waggon"_s, u"lfd. Nr. | Stück"_s, u"Gattung | Wagen Nr."_s,
              u"Kategorie"_s, u"Unterkategorie"_s, u"Beschriftung"_s, u"Beladung"_s, u"LüP | Spurweite"_s,
              u"Hersteller | Bestell Nr."_s, u"Epoche"_s, u"Bahnverwaltung"_s, u"Datum | Preis"_s,
              u"Aufbau | Kupplung"_s, u"cm"_s, u"€"_s, u"Funktionsdecoder"_s, u"dig. Adr."_s, u"Hersteller"_s,
              u"Typ"_s, u"Anmerkungen"_s})
            QVERIFY2(captions.contains(text), qPrintable(text));
        // One "Abbildung" before the file name, one over the picture.
        QCOMPARE(captions.count(u"Abbildung"_s), 2);
        QStringList top;
        for (QAction *a : m_window->menuBar()->actions())
            if (!a->isSeparator())
                top << a->objectName() + u'|' + a->text();
        QCOMPARE(top, (QStringList{u"mnuDatei|&Datei"_s, u"mnuDecoder|Decoder"_s, u"mnuHilfe|&?"_s,
                                   u"mnuSchliessen|s&chließen"_s}));
    }

    // Browsing shows every wagon with the panel; one wagon hides it; a gone ID opens all wagons; an
    // empty table gets wagon 1.
    void modes()
    {
        open(0);
        QCOMPARE(m_window->data()->recordset()->recordCount(), 3);
        QVERIFY(ctl<QWidget>(u"pnlAuswahl"_s)->isVisible());
        open(53);
        QCOMPARE(m_window->data()->recordset()->recordCount(), 1);
        QVERIFY(!ctl<QWidget>(u"pnlAuswahl"_s)->isVisible());
        open(999);
        QCOMPARE(m_window->data()->recordset()->recordCount(), 3);
        QVERIFY(ctl<QWidget>(u"pnlAuswahl"_s)->isVisible());
        // Drops the window so its recordset is closed before the table is emptied.
        m_window.reset();
        db().execute(u"DELETE FROM Wagen"_s);
        open(0);
        // On an empty table the window inserts one wagon with lfdNr 1 and shows it.
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Wagen WHERE lfdNr = 1"_s).toInt(), 1);
        QCOMPARE(ctl<QLineEdit>(u"txtLfdNr"_s)->text(), u"1"_s);
    }

    // Pictogram codes, tooltips, the link state and price formatting per record; a scroll move stored
    // on leaving the record; viewing stores nothing.
    void recordChange()
    {
        open(0); // order: 52 (7), 53 (9), 51 (41)
        auto *scr = ctl<QScrollBar>(u"scrAufbau"_s);
        auto *img = ctl<QLabel>(u"imgAufbau"_s);
        QCOMPARE(currentId().toInt(), 52);
        // Wagon 52 has codes 3 and 4, so the scroll bars start there.
        QCOMPARE(scr->value(), 3);
        QCOMPARE(ctl<QScrollBar>(u"scrKupplung"_s)->value(), 4);
        // On a record change the tooltip reads " Kennzeichen n ". A scroll move, checked below,
        // writes " Kennzeichen: n " instead.
        QCOMPARE(img->toolTip(), u" Kennzeichen 3 "_s);
        QVERIFY(action(u"mnuDecoder_manuell"_s)->isEnabled()); // "0": not linked
        QVERIFY(!ctl<QToolButton>(u"btnShowDecoder"_s)->isEnabled());
        QCOMPARE(ctl<QLineEdit>(u"txtPreis"_s)->text(), u"-12,00"_s);
        m_window->data()->recordset()->moveNext(); // 53: "" not linked, price 12.345
        QVERIFY(action(u"mnuDecoder_frei"_s)->isEnabled());
        // The displayed price rounds 12.345 to two places. The stored value stays 12.345, as the
        // last check shows.
        QCOMPARE(ctl<QLineEdit>(u"txtPreis"_s)->text(), u"12,35"_s);
        m_window->data()->recordset()->moveNext(); // 51: Null codes, linked to 17
        // Null codes show as 0 and still display a pictogram.
        QCOMPARE(scr->value(), 0);
        QCOMPARE(img->toolTip(), u" Kennzeichen 0 "_s);
        QVERIFY(!img->pixmap().isNull());
        QVERIFY(action(u"mnuDecoder_Del"_s)->isEnabled());
        QVERIFY(!action(u"mnuDecoder_Stammdaten"_s)->isEnabled());
        QVERIFY(ctl<QToolButton>(u"btnShowDecoder"_s)->isEnabled());
        // Wagon 51 has no picture file, so the XL button and its popup entry are disabled.
        QVERIFY(!ctl<QToolButton>(u"btnXL"_s)->isEnabled());
        QVERIFY(!action(u"mnuPopUp_XL"_s)->isEnabled());
        scr->setValue(5);
        QCOMPARE(img->toolTip(), u" Kennzeichen: 5 "_s);
        // Leaving wagon 51 writes the scroll move. Only Aufbau changes, and Kupplung stays Null
        // because it was not touched.
        m_window->data()->recordset()->moveFirst();
        QCOMPARE(db().scalar(u"SELECT Aufbau FROM Wagen WHERE ID = 51"_s).toInt(), 5);
        QVERIFY(db().scalar(u"SELECT Kupplung FROM Wagen WHERE ID = 51"_s).isNull());
        QCOMPARE(db().scalar(u"SELECT Preis FROM Wagen WHERE ID = 53"_s).toDouble(), 12.345);
    }

    // "abc" as the price is refused with the numbered message; nothing is stored.
    void priceRefused()
    {
        open(52);
        // Catches any message box the refusal would show, so the test does not block.
        ScriptedDialogs boxes;
        auto *price = ctl<QLineEdit>(u"txtPreis"_s);
        price->selectAll();
        price->setFocus();
        typeText(price, u"abc"_s);
        QString refused;
        // updateRecord is called directly to receive the refusal as an AppError. The message is
        // its number, ": " and its text.
        try {
            m_window->data()->updateRecord();
        } catch (const AppError &error) {
            refused = QString::number(error.number()) + u": "_s + QString::fromUtf8(error.what());
        }
        QVERIFY2(refused.contains(u"Datentypen unverträglich"_s), qPrintable(refused));
        // The refused price leaves the row unchanged at -12, and the field keeps the typed text.
        QCOMPARE(db().scalar(u"SELECT Preis FROM Wagen WHERE ID = 52"_s).toDouble(), -12.0);
        QCOMPARE(price->text(), u"abc"_s);
    }

    void statusColours()
    {
        db().execute(u"DELETE FROM Lokstatus"_s);
        // Status colour codes: 'M', lower case 'r', and Null.
        db().execute(u"INSERT INTO Lokstatus (Name, Farbe) VALUES ('gut', 'M'), ('klein', 'r'), ('leer', NULL)"_s);
        open(52);
        auto *box = ctl<QComboBox>(u"cmbStatus"_s);
        struct Case
        {
            QString status;
            StatusColours colours;
        };
        // Cases run in this order. The "klein" row therefore expects the colours left by "gut",
        // and an empty or unknown status falls back to white and black.
        const QList<Case> cases{
            {u"gut"_s, {Qt::magenta, Qt::white}},
            {u"klein"_s, {Qt::magenta, Qt::white}}, // lower case letter keeps the colours
            {QString(), {Qt::white, Qt::black}},
            {u"unbekannt"_s, {Qt::white, Qt::black}},
        };
        for (const Case &c : cases) {
            box->setEditText(c.status);
            QCOMPARE(shownStatusColours(box), c.colours);
        }
    }

    // The memo message; a price and a class found; one hit hides the navigator, several show it.
    void search()
    {
        open(0);
        auto *field = ctl<QComboBox>(u"cmbSuchenNach"_s);
        auto *list = ctl<QListWidget>(u"lstSuchenNach"_s);
        auto *navigator = m_window->findChild<QWidget *>(u"Data"_s);
        ScriptedDialogs boxes;
        // Setting the index alone does not emit activated, so the signal is emitted by hand as a
        // user pick would.
        const auto choose = [&](const QString &name) {
            field->setCurrentIndex(field->findText(name));
            emit field->activated(field->currentIndex());
        };
        const auto pick = [&](const QString &text) {
            // Requires exactly one list entry with the text, so a duplicated value fails the test
            // instead of picking at random.
            const auto items = list->findItems(text, Qt::MatchExactly);
            QCOMPARE(items.size(), 1);
            emit list->itemClicked(items.first());
        };
        choose(u"Beschreibung"_s);
        // Searching a memo field only shows the message and fills no list.
        QCOMPARE(boxes.messages().size(), 1);
        QCOMPARE(boxes.messages()[0].text, u"sorry, aber nach Memofeldern kann nicht gesucht werden !         "_s);
        QCOMPARE(boxes.messages()[0].title, u" aufgerufene Funktion nicht ausführbar..."_s);
        QCOMPARE(list->count(), 0);

        choose(u"Preis"_s);
        // The price list shows formatted values, so 1234.5 is picked as "1.234,50".
        pick(u"1.234,50"_s);
        QCOMPARE(currentId().toInt(), 51);
        QCOMPARE(ctl<QLabel>(u"lblGefunden"_s)->text(), u"1"_s);
        QVERIFY(!navigator->isVisible());
        pick(u"-12,00"_s);
        QCOMPARE(currentId().toInt(), 52);

        choose(u"Gattung"_s);
        pick(u"Eaos"_s);
        // Two wagons share Gattung Eaos, so the filtered recordset holds two rows and the
        // navigator shows.
        QCOMPARE(m_window->data()->recordset()->recordCount(), 2);
        QCOMPARE(ctl<QLabel>(u"lblGefunden"_s)->text(), u"2"_s);
        QVERIFY(navigator->isVisible());
    }

    // New wagon after 41, duplicate without the decoder, prototype card slots, help.
    // Back from a window it opened, the detail window shows a typed price in its format again; text that
    // is no number stays as typed.
    void priceFormattedOnActivation()
    {
        open(52);
        StandInWindows standIns;
        standIns.add(u"frmStandIn"_s);
        auto *price = ctl<QLineEdit>(u"txtPreis"_s);
        // "1234,5" comes back as "1.234,50" after the opened window returns. "abc" is not a number
        // and stays as typed.
        for (const auto &[typed, shown] : QList<QPair<QString, QString>>{{u"1234,5"_s, u"1.234,50"_s}, {u"abc"_s, u"abc"_s}}) {
            price->setText(typed);
            QVERIFY(WindowRegistry::instance().open(u"frmStandIn"_s, true, m_window.get()));
            QCOMPARE(price->text(), shown);
        }
        QCOMPARE(standIns.visits().size(), 2);
    }

    // A double-click on the picture starts the picture editor with the picture's path as one argument;
    // a wagon without a picture starts nothing.
    void pictureEditorOnDoubleClick()
    {
        currentConfiguration().PfadBildbearbeitung = u"/programme/bild"_s;
        currentConfiguration().Bildbearbeitungsprogramm = u"malen"_s;
        currentConfiguration().PfadAbbildungen = u"/bilder mit blank"_s;
        // The picture name contains a blank, and so does the picture folder.
        db().execute(u"UPDATE Wagen SET Abbildung = 'wagen 52.jpg' WHERE ID = 52"_s);
        open(0); // 52, then 53 without a picture
        ShellRecorder shell;
        const auto doubleClick = [this] {
            QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(ctl<QLabel>(u"imgAbbildung"_s), &click);
        };
        doubleClick();
        QCOMPARE(shell.requests().size(), 1);
        QCOMPARE(shell.requests()[0].kind, shell::Request::Kind::StartProgram);
        QCOMPARE(shell.requests()[0].program, u"/programme/bild/malen"_s);
        // Program path and picture path are each joined with '/'. The picture path is passed as a
        // single argument even with blanks in it.
        QCOMPARE(shell.requests()[0].arguments, QStringList{u"/bilder mit blank/wagen 52.jpg"_s});
        m_window->data()->recordset()->moveNext();
        QCOMPARE(currentId().toInt(), 53);
        doubleClick();
        // Wagon 53 has no picture, so the request count stays at one.
        QCOMPARE(shell.requests().size(), 1);
    }

    void commands()
    {
        currentConfiguration().VorgabeSpurweite = u"H0"_s;
        currentConfiguration().VorgabeHersteller = u"Roco"_s;
        currentConfiguration().PfadVorbildzeichnung = u"/vorbilder"_s;
        HilfeDatei = u"/programm/Trassenhof.chm"_s;
        open(0);
        action(u"mnuDatei_neu"_s)->trigger();
        // The new wagon gets the highest lfdNr plus one: 41 + 1 = 42.
        QCOMPARE(ctl<QLineEdit>(u"txtLfdNr"_s)->text(), u"42"_s);
        QCOMPARE(QApplication::focusWidget(), ctl<QLineEdit>(u"txtStueck"_s));
        const QVariant newId = currentId();
        // Moving off the new row stores it, so its defaults can be read from the table.
        m_window->data()->recordset()->moveFirst();
        const auto row = db().openRecordset(u"SELECT Spurweite, Hersteller, Epoche FROM Wagen WHERE ID = ?"_s, {newId});
        QCOMPARE(row->value(0).toString(), u"H0"_s);
        QCOMPARE(row->value(1).toString(), u"Roco"_s);
        // The defaults fill track gauge and maker only; Epoche stays Null.
        QVERIFY(row->value(2).isNull());

        m_window->data()->recordset()->moveLast(); // 51 sorted last? the new row stands at the end
        // Walks back from the last row until wagon 51 is current, whatever place the new wagon
        // took.
        while (currentId().toInt() != 51)
            m_window->data()->recordset()->movePrevious();
        action(u"mnuPopUp_duplizieren"_s)->trigger();
        // The copy is found by lfdNr 9999. It keeps Gattung and price, while its decoder link is
        // Null.
        const auto copy = db().openRecordset(u"SELECT ID, Gattung, Decoder, Preis FROM Wagen WHERE lfdNr = 9999"_s);
        QVERIFY(!copy->eof());
        QVERIFY(copy->value(0).toInt() != 51);
        QCOMPARE(copy->value(1).toString(), u"Eaos"_s);
        QVERIFY(copy->value(2).isNull());
        QCOMPARE(copy->value(3).toDouble(), 1234.5);

        QList<QVariantList> seen;
        // Records each opened window's name with Uebergabe slots 1 to 4 as they are when it opens.
        // Returning true lets the open count as done.
        WindowRegistry::instance().setObserver([&](const QString &name, bool) {
            seen.append({name, Uebergabe[1], Uebergabe[2], Uebergabe[3], Uebergabe[4]});
            return true;
        });
        ctl<QToolButton>(u"btnVorbild"_s)->click();
        QCOMPARE(seen.size(), 1);
        // The prototype window receives the Gattung value, the drawing folder with a trailing
        // backslash, the field name Gattung and the Kategorie.
        QCOMPARE(seen[0], (QVariantList{u"frmVorbild_Details"_s, u"Eaos"_s, u"/vorbilder\\"_s, u"Gattung"_s,
                                        u"Güterwagen"_s}));
        // The slots are empty again once the command returns.
        for (int slot = 1; slot <= 4; ++slot)
            QCOMPARE(Uebergabe[slot].toString(), QString());
        // The popup's "Vorbild" runs the button's command; the address button opens the free-address tool.
        action(u"mnuPopUp_Vorbild"_s)->trigger();
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[1], seen[0]);
        ctl<QToolButton>(u"btnDigAdr"_s)->click();
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen[2][0].toString(), u"frmAdressen"_s);

        HelpRecorder help;
        action(u"mnuHilfe"_s)->trigger();
        QCOMPARE(help.requests().size(), 1);
        QCOMPARE(help.requests()[0].topic, u"Wagen.htm#Details"_s);
    }

    // From the main window's menu item and pictogram (all wagons), and from the overview's double-click
    // on the wagon of that row.
    void userRoad()
    {
        registerWagonWindows(WindowRegistry::instance());
        MainWindowOnFixture main(*m_fixture);
        for (const bool pictogram : {false, true}) {
            int count = -1;
            // The window's load lets events run, so the check waits until the registry shows it open.
            const WhenShown<WagenDetails> poll(kWagenDetails, [&](WagenDetails *window) {
                // Stores -2 when the window is not modal, so the count of 3 is only met by a modal
                // window browsing all wagons.
                count = window->isModal() ? window->data()->recordset()->recordCount() : -2;
                window->close();
            });
            if (pictogram)
                QTest::mouseDClick(main->pictogram(5), Qt::LeftButton);
            else
                main->runMenuCommand(u"mnuDatenbank_Wagen_Details"_s);
            QCOMPARE(count, 3);
        }

        WagenUebersicht overview;
        overview.show();
        Grid *grid = control<Grid>(&overview, u"DBTabelle"_s);
        // Uses row 1 and reads its ID from column 0, so the expected wagon follows the grid's own
        // sort order.
        grid->setCurrentRow(1);
        const int expected = grid->value(1, 0).toInt();
        int shown = 0;
        const WhenShown<WagenDetails> poll(kWagenDetails, [&](WagenDetails *window) {
            shown = window->data()->recordset()->value(u"ID"_s).toInt();
            window->close();
        });
        emit grid->doubleClicked(1);
        QCOMPARE(shown, expected);
    }

    // Each bound control shows its own field of the wagon and stores what its user enters there, and
    // nowhere else in the record, once the window closes.
    void boundControlsKeepTheirFields_data() { addBoundControlRows(wagonControls()); }

    void boundControlsKeepTheirFields()
    {
        QFETCH(BoundControl, bound);
        db().execute(u"DELETE FROM Wagen"_s);
        // One record holds every control's own value plus an ID, a description and DelMark 0. A
        // conflict reported by boundRecord fails the test, which then stops here.
        const QVariantMap record = boundRecord(
            wagonControls(), {{u"ID"_s, 77}, {u"Beschreibung"_s, u"<p>Kesselwagen</p>"_s}, {u"DelMark"_s, 0}});
        if (QTest::currentTestFailed())
            return;
        // insertRow returns the rowid that checkBoundControl uses to read the row back once the
        // window is closed.
        const qint64 rowid = insertRow(db(), u"Wagen"_s, record);
        open(0);
        checkBoundControl(m_window.get(), bound, {db().path(), u"Wagen"_s, rowid}, leaveByClosing);
    }
};

QTEST_MAIN(TestWagenDetails)
#include "tst_wagen_details.moc"
