// The decoder link of both detail windows, run for the wagon and the locomotive alike: what the picker,
// the CV table and the master data window are handed and give back, what is in the database right after
// each command, the link state of the five controls, the maker's type list and the manual set-up with
// its checks before anything is written.

#include "app/decoder_link.h"
#include "app/main_window.h"
#include "app/openers.h"
#include "app/registry.h"
#include "app/state.h"
#include "locomotives/lokomotiven_details.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "wagons/register.h"
#include "wagons/wagen_details.h"

#include "support/main_window_on_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/stand_in_windows.h"
#include "support/window_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/stand_in_windows.h"
#include "support/window_fixture.h"
#include "support/window_under_test.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kSeed = uR"(
DELETE FROM Hersteller_Decoder; DELETE FROM Typ_Decoder; DELETE FROM Decoder; DELETE FROM Protokolle;
DELETE FROM Funktionen; DELETE FROM Lokomotiven; DELETE FROM Wagen;
INSERT INTO Hersteller_Decoder (ID, Name) VALUES (1, 'ESU'), (2, 'O''Neil'), (3, 'Leer');
INSERT INTO Typ_Decoder (ID, DecID, Name) VALUES (1, 10, 'LokSound'), (1, 11, 'LokPilot'), (1, 12, 'Alpha'),
    (2, 20, 'Lok''n''Roll');
INSERT INTO Decoder (ID, CV) VALUES (41, 1), (41, 2), (41, 3);
INSERT INTO Protokolle (ID, Name, DelMark) VALUES (41, 'DCC 28', 0), (17, 'MM2 14', 0);
INSERT INTO Funktionen (DecID, Nr, Beschreibung) VALUES (7, 'F0', 'Licht'), (7, 'F1', 'Sound'), (7, 'F2', 'Pfiff'),
    (17, 'F0', 'Licht');
INSERT INTO Lokomotiven (ID, lfdNr, Hersteller_Decoder, Typ_Decoder) VALUES (5, 1, 'ESU', 'LokPilot');
INSERT INTO Wagen (ID, lfdNr, Hersteller_Decoder, Typ_Decoder) VALUES (51, 1, 'ESU', 'LokPilot');
)"_s;

// The two windows that link a decoder, as the tests see them.
struct Vehicle
{
    QString table;
    qint32 id = 0;
    QString freeItem;
};

const Vehicle kWagen{u"Wagen"_s, 51, u"mnuDecoder_frei"_s};
const Vehicle kLok{u"Lokomotiven"_s, 5, u"mnuDecoder_Frei"_s};

Vehicle vehicle(const QString &table) { return table == kWagen.table ? kWagen : kLok; }

// A data row named after the vehicle's table, so that the wagon's and the locomotive's cases stand apart.
QTestData &rowFor(const Vehicle &v, const char *name)
{
    return QTest::newRow(qPrintable(v.table + u": "_s + QLatin1String(name)));
}

QStringList slots1to2() { return {Uebergabe[1].toString(), Uebergabe[2].toString()}; }

} // namespace

class TestDecoderLink final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pick_data();
    void pick();
    void setUpByHand_data();
    void setUpByHand();
    void setUpByHandStandsOrFallsWithTheRecord();
    void setUpByHandWhenTheCvTableDoesNotOpen();
    void setUpByHandWhoseRecordWriteFails_data();
    void setUpByHandWhoseRecordWriteFails();
    void clearLink_data();
    void clearLink();
    void protocolFollowsTheLink_data();
    void protocolFollowsTheLink();
    void cvTable_data();
    void cvTable();
    void makerChoice_data();
    void makerChoice();
    void masterData_data();
    void masterData();
    void wagonUserRoad();

private:
    std::unique_ptr<WindowFixture> m_fixture;
    QWidget *open(const Vehicle &v, const QString &decoder);
    void trigger(const QString &item);
    // "CV+ del+ man- stamm- frei-": the five controls of the link state.
    QString state() const;
    static QString stateFor(bool linked);
    QString storedDecoder(const Vehicle &v) const;
    QComboBox *box(const QString &name) { return control<QComboBox>(m_window.get(), name); }

    std::unique_ptr<QWidget> m_window;
    Vehicle m_vehicle;
};

void TestDecoderLink::init()
{
    m_fixture = std::make_unique<WindowFixture>(WindowFixture::Options{.scriptedDialogs = true, .standIns = true, .screenFont = true});
    m_fixture->db().execute(kSeed);
}

void TestDecoderLink::cleanup()
{
    m_window.reset();
    m_fixture.reset();
}

QWidget *TestDecoderLink::open(const Vehicle &v, const QString &decoder)
{
    m_vehicle = v;
    m_fixture->db().execute(u"UPDATE "_s + v.table + u" SET Decoder = ?"_s, {decoder.isNull() ? QVariant() : QVariant(decoder)});
    LokID = 0;
    WagenID = 0;
    if (v.table == kWagen.table)
        m_window = std::make_unique<WagenDetails>();
    else
        m_window = std::make_unique<LokomotivenDetails>();
    m_window->show();
    return m_window.get();
}

void TestDecoderLink::trigger(const QString &item)
{
    if (auto *button = m_window->findChild<QToolButton *>(item)) {
        QVERIFY2(button->isEnabled(), qPrintable(item));
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    QAction *action = control<QAction>(m_window.get(), item);
    QVERIFY2(action->isEnabled(), qPrintable(item));
    action->trigger();
}

QString TestDecoderLink::state() const
{
    auto on = [this](const QString &name, bool enabled) { return name + (enabled ? u"+"_s : u"-"_s); };
    QWidget *w = m_window.get();
    return QStringList{on(u"CV"_s, w->findChild<QToolButton *>(u"btnShowDecoder"_s)->isEnabled()),
                       on(u"del"_s, w->findChild<QAction *>(u"mnuDecoder_Del"_s)->isEnabled()),
                       on(u"man"_s, w->findChild<QAction *>(u"mnuDecoder_manuell"_s)->isEnabled()),
                       on(u"stamm"_s, w->findChild<QAction *>(u"mnuDecoder_Stammdaten"_s)->isEnabled()),
                       on(u"frei"_s, w->findChild<QAction *>(m_vehicle.freeItem)->isEnabled())}
        .join(u' ');
}

QString TestDecoderLink::stateFor(bool linked)
{
    return linked ? u"CV+ del+ man- stamm- frei-"_s : u"CV- del- man+ stamm+ frei+"_s;
}

QString TestDecoderLink::storedDecoder(const Vehicle &v) const
{
    return m_fixture->db().scalar(u"SELECT Decoder FROM "_s + v.table + u" WHERE ID = ?"_s, {v.id}).toString();
}

// ---- picker: free decoder and creation from a type -------------------------------------------------------

void TestDecoderLink::pick_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("mode");      // "frei" or "neu"
    QTest::addColumn<bool>("registered");
    QTest::addColumn<QVariant>("answer");   // what the picker leaves in slot 1; invalid: nothing
    QTest::addColumn<QString>("stored");    // Decoder in the database right after the command
    QTest::addColumn<bool>("linked");

    for (const Vehicle &v : {kWagen, kLok}) {
        rowFor(v, "free decoder 7 chosen") << v.table << u"frei"_s << true << QVariant(u"7"_s) << u"7"_s << true;
        rowFor(v, "closed without a choice") << v.table << u"frei"_s << true << QVariant() << u"0"_s << false;
        rowFor(v, "created decoder 42") << v.table << u"neu"_s << true << QVariant(42) << u"42"_s << true;
        rowFor(v, "creation refused") << v.table << u"neu"_s << true << QVariant(u""_s) << QString() << false;
        rowFor(v, "picker not there") << v.table << u"frei"_s << false << QVariant(u"7"_s) << u"0"_s << false;
    }
}

void TestDecoderLink::pick()
{
    QFETCH(QString, table);
    QFETCH(QString, mode);
    QFETCH(bool, registered);
    QFETCH(QVariant, answer);
    QFETCH(QString, stored);
    QFETCH(bool, linked);

    QString seenInDatabase = u"<not opened>"_s;
    const Vehicle v = vehicle(table);
    if (registered)
        m_fixture->standIns().add(kDecoderUebersicht, [&, v](QWidget *) {
            // The record is not written before the picker opens.
            seenInDatabase = storedDecoder(v);
            if (answer.isValid())
                Uebergabe[1] = answer;
        });
    open(v, u"0"_s);
    QCOMPARE(state(), stateFor(false));
    trigger(mode == u"frei"_s ? v.freeItem : u"mnuDecoder_Stammdaten"_s);

    QCOMPARE(storedDecoder(v), stored);
    QCOMPARE(control<QLineEdit>(m_window.get(), u"txtDecoder"_s)->text(), stored);
    QCOMPARE(state(), stateFor(linked));
    if (!registered) {
        QCOMPARE(slots1to2(), (QStringList{QString(), QString()}));
        return;
    }
    const auto visits = m_fixture->standIns().visits(kDecoderUebersicht);
    QCOMPARE(visits.size(), 1);
    QCOMPARE(visits[0].handOver.mid(0, 2), (QStringList{u"0"_s, mode}));
    QCOMPARE(seenInDatabase, u"0"_s);
    // Slot 1 is emptied, slot 2 keeps the mode word.
    QCOMPARE(slots1to2(), (QStringList{QString(), mode}));

    if (table == kLok.table) {
        // A decoder linked here brings its function list along.
        const bool functions = stored == u"7"_s;
        QCOMPARE(control<QWidget>(m_window.get(), u"grdFunktionen"_s)->isVisible(), functions);
        QCOMPARE(control<QWidget>(m_window.get(), u"pnlFunktionen"_s)->isVisible(), !functions);
    }
}

// ---- manual set-up -------------------------------------------------------------------------------------

void TestDecoderLink::setUpByHand_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("maker");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("emptyTables");
    QTest::addColumn<bool>("registered");
    QTest::addColumn<QString>("number"); // the new decoder; empty: refused
    QTest::addColumn<QString>("typeKey");

    for (const Vehicle &v : {kWagen, kLok}) {
        rowFor(v, "above every number in use") << v.table << u"ESU"_s << u"LokPilot"_s << false << true << u"42"_s << u"11"_s;
        rowFor(v, "empty tables") << v.table << u"ESU"_s << u"Alpha"_s << true << true << u"1"_s << u"12"_s;
        rowFor(v, "apostrophes") << v.table << u"O'Neil"_s << u"Lok'n'Roll"_s << false << true << u"42"_s << u"20"_s;
        rowFor(v, "unknown maker") << v.table << u"Zimo"_s << u"LokPilot"_s << false << true << QString() << QString();
        rowFor(v, "type of another maker") << v.table << u"ESU"_s << u"Lok'n'Roll"_s << false << true << QString() << QString();
        rowFor(v, "maker without types") << v.table << u"Leer"_s << u""_s << false << true << QString() << QString();
        rowFor(v, "CV table not there") << v.table << u"ESU"_s << u"LokPilot"_s << false << false << QString() << QString();
    }
}

void TestDecoderLink::setUpByHand()
{
    QFETCH(QString, table);
    QFETCH(QString, maker);
    QFETCH(QString, type);
    QFETCH(bool, emptyTables);
    QFETCH(bool, registered);
    QFETCH(QString, number);
    QFETCH(QString, typeKey);

    const Vehicle v = vehicle(table);
    if (emptyTables)
        m_fixture->db().execute(u"DELETE FROM Decoder; DELETE FROM Protokolle; DELETE FROM Funktionen"_s);
    m_fixture->db().execute(u"UPDATE "_s + v.table + u" SET Hersteller_Decoder = ?, Typ_Decoder = ?"_s, {maker, type});
    QString protocolWhileOpen;
    if (registered)
        m_fixture->standIns().add(kLokomotivenDecoder, [&](QWidget *) {
            protocolWhileOpen = m_fixture->db().scalar(u"SELECT Name FROM Protokolle WHERE ID = ?"_s, {Uebergabe[1]}).toString();
        });
    open(v, QString());
    const qint64 protocolRows = m_fixture->db().scalar(u"SELECT COUNT(*) FROM Protokolle"_s).toLongLong();
    trigger(u"mnuDecoder_manuell"_s);

    const auto visits = m_fixture->standIns().visits(kLokomotivenDecoder);
    if (number.isEmpty()) {
        // Nothing written, nothing opened.
        QCOMPARE(m_fixture->db().scalar(u"SELECT COUNT(*) FROM Protokolle"_s).toLongLong(), protocolRows);
        QCOMPARE(storedDecoder(v), QString());
        QCOMPARE(state(), stateFor(false));
        QVERIFY(visits.isEmpty());
        if (registered) {
            QCOMPARE(m_fixture->dialogs().messages().size(), 1);
            QCOMPARE(m_fixture->dialogs().messages()[0].text, u"Der Decoder kann nicht identifiziert werden !             \r\r"
                                                    "Bitte geben Sie Hersteller und Typ ein."_s);
            QCOMPARE(m_fixture->dialogs().messages()[0].flags, Mb::Critical);
            QCOMPARE(m_fixture->dialogs().messages()[0].title, u" Decoder manuell einrichten..."_s);
        } else {
            QVERIFY(m_fixture->dialogs().messages().isEmpty());
        }
        return;
    }
    QVERIFY(m_fixture->dialogs().messages().isEmpty());
    QCOMPARE(visits.size(), 1);
    QCOMPARE(visits[0].handOver.mid(0, 2), (QStringList{number, typeKey}));
    QCOMPARE(protocolWhileOpen, u"unbekannt"_s);
    QCOMPARE(storedDecoder(v), number);
    QCOMPARE(state(), stateFor(true));
    QCOMPARE(slots1to2(), (QStringList{QString(), typeKey}));
    auto protocol = m_fixture->db().openRecordset(u"SELECT Name, DelMark FROM Protokolle WHERE ID = ?"_s, {number.toInt()});
    QCOMPARE(protocol->recordCount(), 1);
    QCOMPARE(protocol->value(0).toString(), u"unbekannt"_s);
    QCOMPARE(protocol->value(1).toInt(), 0);
    if (table == kLok.table)
        QVERIFY(control<QWidget>(m_window.get(), u"pnlFunktionen"_s)->isVisible()); // no function rows of its own
}

// A record that cannot be written (a typed price that is no number) is reported before the CV table
// opens over it, and the set-up leaves no protocol row and no decoder rows behind.
void TestDecoderLink::setUpByHandStandsOrFallsWithTheRecord()
{
    m_fixture->standIns().add(kLokomotivenDecoder, [this](QWidget *) {
        m_fixture->db().execute(u"INSERT INTO Decoder (ID, CV, DecID) VALUES (42, 1, 11), (42, 2, 11), (42, 3, 11)"_s);
    });
    open(kWagen, QString());
    auto *price = control<QLineEdit>(m_window.get(), u"txtPreis"_s);
    price->setFocus();
    price->selectAll();
    QTest::keyClicks(price, u"abc"_s);
    trigger(u"mnuDecoder_manuell"_s);

    QCOMPARE(m_fixture->standIns().visits(kLokomotivenDecoder).size(), 0);
    QCOMPARE(m_fixture->errors().size(), 1);
    QVERIFY(m_fixture->errors()[0].startsWith(u"13:"_s));
    QCOMPARE(m_fixture->db().scalar(u"SELECT COUNT(*) FROM Protokolle WHERE ID = 42"_s).toInt(), 0);
    QCOMPARE(m_fixture->db().scalar(u"SELECT COUNT(*) FROM Decoder WHERE ID = 42"_s).toInt(), 0);
    QCOMPARE(control<QLineEdit>(m_window.get(), u"txtDecoder"_s)->text(), QString());
    QCOMPARE(state(), stateFor(false));
}

// The protocol row is written before the CV table opens; a table that fails while it loads takes it
// back, and the record keeps no number.
void TestDecoderLink::setUpByHandWhenTheCvTableDoesNotOpen()
{
    m_fixture->standIns().wrap(kLokomotivenDecoder, [](QWidget *) -> QWidget * {
        throw AppError(DbErrorNumber::NoCurrentRecord, u"Kein aktueller Datensatz."_s);
    });
    open(kLok, QString());
    const qint64 protocolRows = m_fixture->db().scalar(u"SELECT COUNT(*) FROM Protokolle"_s).toLongLong();
    trigger(u"mnuDecoder_manuell"_s);

    QCOMPARE(m_fixture->errors(), QStringList{u"3021: Kein aktueller Datensatz."_s});
    QCOMPARE(m_fixture->db().scalar(u"SELECT COUNT(*) FROM Protokolle"_s).toLongLong(), protocolRows);
    QCOMPARE(m_fixture->db().scalar(u"SELECT COUNT(*) FROM Protokolle WHERE ID = 42"_s).toInt(), 0);
    QCOMPARE(storedDecoder(kLok), QString());
    QCOMPARE(control<QLineEdit>(m_window.get(), u"txtDecoder"_s)->text(), QString());
    QCOMPARE(state(), stateFor(false));
}

// The record write after the CV table fails (a price typed meanwhile that is no number): the decoder's rows go
// with the rollback, so neither box may keep the new number or its protocol for a later save.
void TestDecoderLink::setUpByHandWhoseRecordWriteFails_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("Wagen") << kWagen.table;
    QTest::newRow("Lokomotiven") << kLok.table;
}

void TestDecoderLink::setUpByHandWhoseRecordWriteFails()
{
    QFETCH(QString, table);
    const Vehicle v = vehicle(table);
    m_fixture->standIns().add(kLokomotivenDecoder, [this](QWidget *) {
        auto *price = control<QLineEdit>(m_window.get(), u"txtPreis"_s);
        price->setFocus();
        price->selectAll();
        QTest::keyClicks(price, u"abc"_s);
    });
    open(v, QString());
    auto *protocolBox = m_window->findChild<QLineEdit *>(u"txtProtokoll"_s);
    const QString protocolBefore = protocolBox ? protocolBox->text() : QString();
    trigger(u"mnuDecoder_manuell"_s);

    QCOMPARE(m_fixture->standIns().visits(kLokomotivenDecoder).size(), 1);
    QCOMPARE(m_fixture->errors().size(), 1);
    QVERIFY(m_fixture->errors()[0].startsWith(u"13:"_s));
    QCOMPARE(m_fixture->db().scalar(u"SELECT COUNT(*) FROM Protokolle WHERE ID = 42"_s).toInt(), 0);
    QCOMPARE(control<QLineEdit>(m_window.get(), u"txtDecoder"_s)->text(), QString());
    if (protocolBox)
        QCOMPARE(protocolBox->text(), protocolBefore);

    // Once the price is mended, the record is written as the user sees it: no decoder, no protocol of one.
    auto *price = control<QLineEdit>(m_window.get(), u"txtPreis"_s);
    price->setFocus();
    price->selectAll();
    QTest::keyClicks(price, u"12,50"_s);
    m_window->close();
    m_window.reset();
    QCOMPARE(storedDecoder(v), QString());
    if (protocolBox)
        QCOMPARE(m_fixture->db().scalar(u"SELECT Protokoll FROM Lokomotiven WHERE ID = ?"_s, {v.id}).toString(),
                 protocolBefore);
}

// ---- clearing the link and the CV table --------------------------------------------------------------------

void TestDecoderLink::clearLink_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("Wagen") << kWagen.table;
    QTest::newRow("Lokomotiven") << kLok.table;
}

void TestDecoderLink::clearLink()
{
    QFETCH(QString, table);
    const Vehicle v = vehicle(table);
    open(v, u"17"_s);
    QCOMPARE(state(), stateFor(true));
    const auto rowsBefore = m_fixture->db().scalar(u"SELECT COUNT(*) FROM Funktionen WHERE DecID = 17"_s);
    trigger(u"mnuDecoder_Del"_s);

    QCOMPARE(storedDecoder(v), QString());
    QCOMPARE(state(), stateFor(false));
    // The decoder keeps its rows: it is free again.
    QCOMPARE(m_fixture->db().scalar(u"SELECT COUNT(*) FROM Funktionen WHERE DecID = 17"_s), rowsBefore);
    QCOMPARE(m_fixture->db().scalar(u"SELECT Name FROM Protokolle WHERE ID = 17"_s).toString(), u"MM2 14"_s);
    if (table == kLok.table) {
        // The protocol goes with the link; the function list stays until another record is shown.
        QCOMPARE(control<QLineEdit>(m_window.get(), u"txtProtokoll"_s)->text(), QString());
        QVERIFY(control<QWidget>(m_window.get(), u"grdFunktionen"_s)->isVisible());
    }
}

void TestDecoderLink::protocolFollowsTheLink_data()
{
    QTest::addColumn<QString>("decoder");     // the locomotive's link when the window opens
    QTest::addColumn<QStringList>("commands"); // run in turn
    QTest::addColumn<QString>("stored");      // Decoder right after the last command
    QTest::addColumn<QString>("protocol");    // Protokoll then, and the box

    // Linked to 41 ("DCC 28"), the link cleared and free decoder 17 ("MM2 14") picked.
    QTest::newRow("free decoder after clearing") << u"41"_s << QStringList{u"mnuDecoder_Del"_s, u"mnuDecoder_Frei"_s}
                                                 << u"17"_s << u"MM2 14"_s;
    // The picker creates decoder 42 from a type whose protocol is "DCC".
    QTest::newRow("created from a type") << QString() << QStringList{u"mnuDecoder_Stammdaten"_s} << u"42"_s << u"DCC"_s;
    // The CV table of the new decoder 42 stores the protocol chosen there when it closes.
    QTest::newRow("set up by hand") << QString() << QStringList{u"mnuDecoder_manuell"_s} << u"42"_s << u"DCC 128"_s;
    QTest::newRow("link cleared") << u"17"_s << QStringList{u"mnuDecoder_Del"_s} << QString() << QString();
}

// A link command stores the decoder and its protocol in the locomotive's record at once and shows the
// protocol; closing the window changes neither.
void TestDecoderLink::protocolFollowsTheLink()
{
    QFETCH(QString, decoder);
    QFETCH(QStringList, commands);
    QFETCH(QString, stored);
    QFETCH(QString, protocol);

    m_fixture->standIns().add(kDecoderUebersicht, [this](QWidget *) {
        if (Uebergabe[2].toString() == kDecoderModeFree) {
            Uebergabe[1] = u"17"_s;
            return;
        }
        m_fixture->db().execute(u"INSERT INTO Decoder (ID, CV, DecID) VALUES (42, 1, 11)"_s);
        m_fixture->db().execute(u"INSERT INTO Protokolle (ID, Name, DelMark) VALUES (42, 'DCC', 0)"_s);
        Uebergabe[1] = u"42"_s;
    });
    m_fixture->standIns().add(kLokomotivenDecoder, [this](QWidget *) {
        m_fixture->db().execute(u"UPDATE Protokolle SET Name = 'DCC 128' WHERE ID = ?"_s, {Uebergabe[1]});
    });
    m_fixture->db().execute(u"UPDATE Lokomotiven SET Protokoll = (SELECT Name FROM Protokolle WHERE ID = ?)"_s,
                            {decoder.toInt()});
    open(kLok, decoder);
    for (const QString &command : commands)
        trigger(command);

    const auto record = [this] {
        auto rs = m_fixture->db().openRecordset(u"SELECT Decoder, Protokoll FROM Lokomotiven WHERE ID = ?"_s, {kLok.id});
        return QStringList{rs->value(0).toString(), rs->value(1).toString()};
    };
    QCOMPARE(record(), (QStringList{stored, protocol}));
    QCOMPARE(control<QLineEdit>(m_window.get(), u"txtProtokoll"_s)->text(), protocol);
    m_window->close();
    QCOMPARE(record(), (QStringList{stored, protocol}));
    QVERIFY(m_fixture->errors().isEmpty());
}

void TestDecoderLink::cvTable_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("decoder");
    QTest::addColumn<QString>("handed");
    QTest::newRow("Wagen 17") << kWagen.table << u"17"_s << u"17"_s;
    QTest::newRow("Lokomotiven 17") << kLok.table << u"17"_s << u"17"_s;
    QTest::newRow("Wagen 05") << kWagen.table << u"05"_s << u"5"_s;
}

void TestDecoderLink::cvTable()
{
    QFETCH(QString, table);
    QFETCH(QString, decoder);
    QFETCH(QString, handed);
    m_fixture->standIns().add(kLokomotivenDecoder);
    open(vehicle(table), decoder);
    Uebergabe[2] = u"frei"_s;
    trigger(u"btnShowDecoder"_s);
    const auto visits = m_fixture->standIns().visits(kLokomotivenDecoder);
    QCOMPARE(visits.size(), 1);
    // The number's value; slot 2 is left as it was.
    QCOMPARE(visits[0].handOver.mid(0, 2), (QStringList{handed, u"frei"_s}));
    QCOMPARE(slots1to2(), (QStringList{handed, u"frei"_s}));
    QCOMPARE(storedDecoder(vehicle(table)), decoder);
}

// ---- makers and types -----------------------------------------------------------------------------------

void TestDecoderLink::makerChoice_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("maker");
    QTest::addColumn<QStringList>("types");
    for (const Vehicle &v : {kWagen, kLok}) {
        rowFor(v, "sorted, first shown") << v.table << u"ESU"_s << QStringList{u"Alpha"_s, u"LokPilot"_s, u"LokSound"_s};
        rowFor(v, "apostrophe") << v.table << u"O'Neil"_s << QStringList{u"Lok'n'Roll"_s};
        rowFor(v, "maker without types") << v.table << u"Leer"_s << QStringList{};
        rowFor(v, "unknown maker") << v.table << u"Zimo"_s << QStringList{};
    }
}

void TestDecoderLink::makerChoice()
{
    QFETCH(QString, table);
    QFETCH(QString, maker);
    QFETCH(QStringList, types);
    const Vehicle v = vehicle(table);
    m_fixture->db().execute(u"UPDATE "_s + v.table + u" SET Hersteller_Decoder = ?"_s, {maker});
    open(v, QString());
    QComboBox *makers = box(u"cmbHersteller_Decoder"_s);
    QComboBox *typeBox = box(u"cmbTyp_Decoder"_s);
    QCOMPARE(makers->currentText(), maker);
    emit makers->activated(makers->currentIndex());

    QStringList listed;
    for (int i = 0; i < typeBox->count(); ++i)
        listed << typeBox->itemText(i);
    QCOMPARE(listed, types);
    const QString first = types.isEmpty() ? QString() : types.first();
    QCOMPARE(typeBox->currentText(), first);
    // The type shown is stored with the record.
    if (v.table == kWagen.table)
        static_cast<WagenDetails *>(m_window.get())->data()->updateRecord();
    else
        m_window->close();
    QCOMPARE(m_fixture->db().scalar(u"SELECT Typ_Decoder FROM "_s + v.table).toString(), first);
}

void TestDecoderLink::masterData_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("Wagen") << kWagen.table;
    QTest::newRow("Lokomotiven") << kLok.table;
}

void TestDecoderLink::masterData()
{
    QFETCH(QString, table);
    m_fixture->standIns().add(kDecoderDetails, [this](QWidget *) {
        m_fixture->db().execute(u"INSERT INTO Hersteller_Decoder (ID, Name) VALUES (4, 'Zimo')"_s);
        m_fixture->db().execute(u"INSERT INTO Typ_Decoder (ID, DecID, Name) VALUES (1, 13, 'Aa')"_s);
    });
    open(vehicle(table), QString());
    QComboBox *makers = box(u"cmbHersteller_Decoder"_s);
    QCOMPARE(makers->findText(u"Zimo"_s), -1);
    QCOMPARE(box(u"cmbTyp_Decoder"_s)->currentText(), u"LokPilot"_s);
    trigger(u"btnDecoder"_s);

    QCOMPARE(m_fixture->standIns().visits(kDecoderDetails).size(), 1);
    QVERIFY(makers->findText(u"Zimo"_s) >= 0);
    QCOMPARE(makers->currentText(), u"ESU"_s);
    // The maker's first type in sorted order, whatever the record held.
    QCOMPARE(box(u"cmbTyp_Decoder"_s)->currentText(), u"Aa"_s);
}

// ---- the user's road --------------------------------------------------------------------------------------

// The main window's pictogram "Wagen Details", then "&freien Decoder wählen": the decoder chosen in the
// picker is the wagon's at once, and the window shows the linked state.
void TestDecoderLink::wagonUserRoad()
{
    registerWagonWindows(WindowRegistry::instance());
    m_fixture->standIns().add(kDecoderUebersicht, [](QWidget *) { Uebergabe[1] = u"7"_s; });
    MainWindowOnFixture main(*m_fixture);

    QString stored;
    QString shownState;
    const WhenShown<> poll(kWagenDetails, [&](QWidget *w) {
        m_vehicle = kWagen;
        control<QAction>(w, kWagen.freeItem)->trigger();
        stored = storedDecoder(kWagen);
        auto on = [w](const QString &name) { return w->findChild<QAction *>(name)->isEnabled(); };
        shownState = on(u"mnuDecoder_Del"_s) && !on(kWagen.freeItem) ? u"linked"_s : u"not linked"_s;
        w->close();
    }, 10);
    QTest::mouseDClick(main->pictogram(5), Qt::LeftButton);
    QCOMPARE(stored, u"7"_s);
    QCOMPARE(shownState, u"linked"_s);
}

QTEST_MAIN(TestDecoderLink)
#include "tst_decoder_link.moc"
