// The windows and programs the locomotive detail window reaches from its record: what each button and
// popup item hands over and what stays afterwards, the texts written back only when edited, pictures
// and drawings opened only from their folders, and nothing changed when a window is not there.

#include "app/config.h"
#include "app/picture_viewer.h"
#include "app/registry.h"
#include "app/state.h"
#include "locomotives/lokomotiven_details.h"
#include "platform/database.h"
#include "platform/files.h"
#include "support/help_recorder.h"
#include "support/scripted_dialogs.h"
#include "support/shell_recorder.h"
#include "support/stand_in_windows.h"
#include "support/window_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/stand_in_windows.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Four null strings, the value slots 1 to 4 of Uebergabe must hold when a command leaves nothing
// behind once its window has returned.
const QStringList kEmptySlots{QString(), QString(), QString(), QString()};

// Reads Uebergabe slots 1 through 4 as strings, in order, so a test can compare what a command
// left behind with one list; slot 0 is not part of it.
QStringList slots1to4()
{
    QStringList values;
    for (int slot = 1; slot <= 4; ++slot)
        values.append(Uebergabe[slot].toString());
    return values;
}

} // namespace

// Each private slot is a Qt Test function; init and cleanup run around every one of them, and
// every data row, so each test starts from a fresh database record and fresh folders.
class TestLokomotivenLinks : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void handOver_data();
    void handOver();
    void texts_data();
    void texts();
    void prototypeStoresPendingEdit();
    void picturesOnlyWhenTheFileExists();
    void maintenanceDrawingCaption();
    void explodedDrawing_data();
    void explodedDrawing();
    void pictureEditor();
    void windowsNotThere();
    void help();

private:
    std::unique_ptr<WindowFixture> m_fixture;
    LokomotivenDetails *open();
    void run(LokomotivenDetails *w, const QString &command);
    QString folder(const QString &name, const QStringList &files = {});
    // SQLite's total_changes() counts the rows written on this connection, so an equal count
    // before and after a command proves the command wrote nothing.
    qint64 totalChanges() { return m_fixture->db().scalar(u"SELECT total_changes()"_s).toLongLong(); }

    std::unique_ptr<LokomotivenDetails> m_window;
};

// Every test sees one record, ID 5, and picture folders made new under the fixture's program
// folder.
void TestLokomotivenLinks::init()
{
    m_fixture = std::make_unique<WindowFixture>(WindowFixture::Options{.scriptedDialogs = true, .standIns = true, .screenFont = true});

    m_fixture->db().execute(u"DELETE FROM Lokomotiven"_s);
    // Haftreifen and Beschreibung are NULL on purpose: the Haftreifen row hands over a bare "ET",
    // and the Beschreibung rows check that NULL survives an unchanged edit.
    m_fixture->db().execute(u"INSERT INTO Lokomotiven (ID, lfdNr, Baureihe, Antrieb, Abbildung, Explosionszeichnung, Beschreibung, "
                  "History, Schleifer, Haftreifen, Kohlebuersten, Pantograph) VALUES "
                  "(5, 1, 'BR 01', 'Dampf', 'Foo.JPG', 'Ex.pdf', NULL, '{\\rtf alt}', '123', NULL, '7 8', 'P-1')"_s);

    Konfiguration &k = konfiguration();
    // The blank in the folder name lets pictureEditor check that a path with blanks still reaches
    // the program as a single argument.
    k.PfadAbbildungen = folder(u"Bilder mit Blank"_s, {u"foo.jpg"_s});
    k.PfadAbbildungenFront = folder(u"Front"_s, {u"foo.jpg"_s});
    k.PfadAbbildungenXL = folder(u"XL"_s, {u"foo.jpg"_s});
    // The record names Foo.JPG, but the files on disk are spelled foo.jpg and FOO.jpg; the
    // expected hand-overs use the spelling on disk.
    k.PfadWartungszeichnungen = folder(u"Wartung"_s, {u"FOO.jpg"_s});
    k.PfadExplosionszeichnungen = folder(u"Explosion"_s);
    k.PfadVorbildzeichnung = folder(u"Vorbild"_s);
    // Together these give the program path /opt/bild/gimp that pictureEditor expects.
    k.PfadBildbearbeitung = u"/opt/bild"_s;
    k.Bildbearbeitungsprogramm = u"gimp"_s;
    // Written as ex.pdf while the record says Ex.pdf, so the exploded drawing must be found
    // regardless of case and opened under the name on disk.
    QFile pdf(joinPath(k.PfadExplosionszeichnungen, u"ex.pdf"_s));
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n");
}

void TestLokomotivenLinks::cleanup()
{
    // The window is dropped before the fixture it was opened against.
    m_window.reset();
    m_fixture.reset();
}

LokomotivenDetails *TestLokomotivenLinks::open()
{
    // Cleared before each window, so the LokID of 5 seen after the Reparatur command can only come
    // from that command.
    LokID = 0;
    // Assigning a new window here destroys any window this test opened earlier.
    m_window = std::make_unique<LokomotivenDetails>();
    m_window->show();
    return m_window.get();
}

// A button is clicked; anything else is a popup item or menu item, triggered.
void TestLokomotivenLinks::run(LokomotivenDetails *w, const QString &command)
{
    // A disabled control fails the test with the command's name, rather than letting a click
    // silently do nothing.
    if (auto *button = w->findChild<QToolButton *>(command)) {
        QVERIFY2(button->isEnabled(), qPrintable(command));
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    auto *action = control<QAction>(w, command);
    QVERIFY2(action->isEnabled(), qPrintable(command));
    action->trigger();
}

// Creates the folder, parents included, and fills each named file with a 30×20 red image; it
// returns the path so the configuration can point at it.
QString TestLokomotivenLinks::folder(const QString &name, const QStringList &files)
{
    const QString path = joinPath(m_fixture->programFolder(), name);
    QDir().mkpath(path);
    for (const QString &file : files) {
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The format is given explicitly, so a .jpg name still gets a valid PNG image.
        image.save(joinPath(path, file), "PNG");
    }
    return path;
}

// ---- what each command hands over ----------------------------------------------------------------------

void TestLokomotivenLinks::handOver_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("before"); // slots 1 to 4 as the window found them
    QTest::addColumn<QStringList>("after");  // slots 1 to 4 once the command is over

    // The folders are made per test; the paths are filled in by the test from these markers.
    const QStringList prototype{u"BR 01"_s, u"<Vorbild>\\"_s, u"Baureihe"_s, u"Dampf"_s};

    // XL and Wartung hand over the resolved file path in slot 1 and leave it there; Vorbild and
    // Ersatzteil clear slots 1 to 4 after their window returns; Reparatur and Adressen use no
    // slots at all.
    QTest::newRow("XL") << u"btnXL"_s << u" großes Bild (XL) anzeigen "_s << u"frmAbbildung"_s
                        << QStringList{u"<XL>/foo.jpg"_s, {}, {}, {}} << QStringList{u"<XL>/foo.jpg"_s, {}, {}, {}};
    QTest::newRow("XL popup") << u"mnuPopUp_XL"_s << QString() << u"frmAbbildung"_s
                              << QStringList{u"<XL>/foo.jpg"_s, {}, {}, {}} << QStringList{u"<XL>/foo.jpg"_s, {}, {}, {}};
    QTest::newRow("Wartung") << u"btnWartung"_s << u" Wartungszeichnung anzeigen "_s << u"frmAbbildung"_s
                             << QStringList{u"<Wartung>/FOO.jpg"_s, {}, {}, {}}
                             << QStringList{u"<Wartung>/FOO.jpg"_s, {}, {}, {}};
    QTest::newRow("Wartung popup") << u"mnuPopUp_Wartung"_s << QString() << u"frmAbbildung"_s
                                   << QStringList{u"<Wartung>/FOO.jpg"_s, {}, {}, {}}
                                   << QStringList{u"<Wartung>/FOO.jpg"_s, {}, {}, {}};
    QTest::newRow("Vorbild") << u"btnVorbild"_s << u" Vorbild anzeigen "_s << u"frmVorbild_Details"_s << prototype
                             << kEmptySlots;
    QTest::newRow("Vorbild popup") << u"mnuPopUp_Vorbild"_s << QString() << u"frmVorbild_Details"_s << prototype
                                   << kEmptySlots;
    // The spare-part slot is "ET" followed by the field as stored: '123' gives "ET123", NULL gives
    // "ET", and '7 8' gives "ET7 8" with its blank kept.
    QTest::newRow("Schleifer") << u"btnShowErsatzteil_1"_s << u" Ersatzteil anzeigen "_s << u"frmErsatzteile"_s
                               << QStringList{u"ET123"_s, {}, {}, {}} << kEmptySlots;
    QTest::newRow("Haftreifen leer") << u"btnShowErsatzteil_2"_s << u" Ersatzteil anzeigen "_s << u"frmErsatzteile"_s
                                     << QStringList{u"ET"_s, {}, {}, {}} << kEmptySlots;
    QTest::newRow("Kohlebürsten") << u"btnShowErsatzteil_3"_s << u" Ersatzteil anzeigen "_s << u"frmErsatzteile"_s
                                  << QStringList{u"ET7 8"_s, {}, {}, {}} << kEmptySlots;
    QTest::newRow("Pantograph") << u"btnShowErsatzteil_4"_s << u" Ersatzteil anzeigen "_s << u"frmErsatzteile"_s
                                << QStringList{u"ETP-1"_s, {}, {}, {}} << kEmptySlots;
    QTest::newRow("Reparatur") << u"btnReparatur"_s << u" Reparatur ansehen / eintragen "_s << u"frmReparaturen"_s
                               << kEmptySlots << kEmptySlots;
    QTest::newRow("Reparatur popup") << u"mnuPopUp_Reparatur"_s << QString() << u"frmReparaturen"_s << kEmptySlots
                                     << kEmptySlots;
    QTest::newRow("Adressen") << u"btnDigAdr"_s << u" freie digitale Adressen ermitteln "_s << u"frmAdressen"_s
                              << kEmptySlots << kEmptySlots;
}

void TestLokomotivenLinks::handOver()
{
    QFETCH(QString, command);
    QFETCH(QString, tip);
    QFETCH(QString, window);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    const Konfiguration &k = konfiguration();
    // Turns the markers into this test's folders; for example, "<XL>/foo.jpg" becomes the XL
    // folder path followed by "/foo.jpg".
    const auto resolve = [&](QStringList values) {
        for (QString &s : values) {
            s.replace(u"<XL>"_s, k.PfadAbbildungenXL);
            s.replace(u"<Wartung>"_s, k.PfadWartungszeichnungen);
            s.replace(u"<Vorbild>"_s, k.PfadVorbildzeichnung);
        }
        return values;
    };

    for (const char *name : {"frmAbbildung", "frmVorbild_Details", "frmErsatzteile", "frmReparaturen", "frmAdressen"})
        m_fixture->standIns().add(QString::fromLatin1(name));
    LokomotivenDetails *w = open();
    // Popup rows carry no tip, so only buttons have their tooltip checked.
    if (!tip.isEmpty())
        QCOMPARE(control<QToolButton>(w, command)->toolTip(), tip);
    // Taken after the window is shown, so only the command's own writes are counted.
    const qint64 changes = totalChanges();

    run(w, command);

    QCOMPARE(m_fixture->standIns().visits().size(), 1);
    const StandInWindows::Visit visit = m_fixture->standIns().visits().first();
    QCOMPARE(visit.name, window);
    QCOMPARE(visit.handOver, resolve(before));
    QCOMPARE(slots1to4(), resolve(after));
    // Only the repair window takes the locomotive through LokID rather than the slots, and the
    // value is still there after the window has returned.
    if (window == u"frmReparaturen"_s) {
        QCOMPARE(visit.lokId, 5);
        QCOMPARE(LokID, 5); // stays after the window closed
    }
    // Nothing was pending: no command writes the record on its own.
    QCOMPARE(totalChanges(), changes);
    QVERIFY(m_fixture->errors().isEmpty());
}

// ---- description and history --------------------------------------------------------------------------

void TestLokomotivenLinks::texts_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("handedIn");
    QTest::addColumn<QString>("edited"); // what the editor gives back; empty: closed unchanged
    // A null QVariant stands for NULL in the database column.
    QTest::addColumn<QVariant>("stored");

    // Empty Beschreibung handed in and closed unchanged stays NULL; an edited text is stored; an
    // unchanged History keeps its old RTF without a write.
    QTest::newRow("Beschreibung leer, unverändert")
        << u"btnBeschreibung"_s << u"Beschreibung"_s << QString() << QString() << QVariant();
    QTest::newRow("Beschreibung bearbeitet") << u"mnuPopUp_Beschreibung"_s << u"Beschreibung"_s << QString()
                                             << u"<p>neu</p>"_s << QVariant(u"<p>neu</p>"_s);
    QTest::newRow("Historie unverändert") << u"btnHistory"_s << u"History"_s << u"{\\rtf alt}"_s << QString()
                                          << QVariant(u"{\\rtf alt}"_s);
    QTest::newRow("Historie bearbeitet") << u"mnuPopUp_History"_s << u"History"_s << u"{\\rtf alt}"_s
                                         << u"{\\rtf neu}"_s << QVariant(u"{\\rtf neu}"_s);
}

void TestLokomotivenLinks::texts()
{
    QFETCH(QString, command);
    QFETCH(QString, field);
    QFETCH(QString, handedIn);
    QFETCH(QString, edited);
    QFETCH(QVariant, stored);

    m_fixture->standIns().add(u"frmText"_s, [edited](QWidget *) {
        if (!edited.isEmpty())
            Uebergabe[2] = edited;
    });
    LokomotivenDetails *w = open();
    const qint64 changes = totalChanges();
    run(w, command);

    QCOMPARE(m_fixture->standIns().visits().size(), 1);
    // Slot 0 holds the class and slot 1 the current text of the field.
    QCOMPARE(m_fixture->standIns().visits().first().handOver.mid(0, 2), (QStringList{u"BR 01"_s, handedIn}));
    const QVariant now = m_fixture->db().scalar(u"SELECT "_s + field + u" FROM Lokomotiven WHERE ID = 5"_s);
    // Null-ness is compared on its own, because a NULL and an empty string both turn into an empty
    // QString.
    QCOMPARE(now.isNull(), stored.isNull());
    QCOMPARE(now.toString(), stored.toString());
    // Only unchanged rows demand no write; edited rows are checked through the stored value
    // instead.
    if (edited.isEmpty())
        QCOMPARE(totalChanges(), changes);
    QVERIFY(m_fixture->errors().isEmpty());
}

// The card may create a prototype from the class: what the user typed is in the database when it opens.
void TestLokomotivenLinks::prototypeStoresPendingEdit()
{
    QString storedWhileOpen;
    m_fixture->standIns().add(u"frmVorbild_Details"_s, [&](QWidget *) {
        storedWhileOpen = m_fixture->db().scalar(u"SELECT Baureihe FROM Lokomotiven WHERE ID = 5"_s).toString();
    });
    LokomotivenDetails *w = open();
    auto *baureihe = control<QLineEdit>(w, u"txtBaureihe"_s);
    baureihe->setFocus();
    // Selecting everything first makes the typed keys replace the class instead of adding to it.
    baureihe->selectAll();
    QTest::keyClicks(baureihe, u"E 94"_s);
    run(w, u"btnVorbild"_s);

    QCOMPARE(storedWhileOpen, u"E 94"_s);
    QCOMPARE(m_fixture->standIns().visits().first().handOver.first(), u"E 94"_s);
    // After the prototype window returns, slots 1 to 4 are cleared again.
    QCOMPARE(slots1to4(), kEmptySlots);

    // Only blanks: the button is off, the popup item still hands over the (blank) class.
    baureihe->selectAll();
    QTest::keyClicks(baureihe, u"   "_s);
    QVERIFY(!control<QToolButton>(w, u"btnVorbild"_s)->isEnabled());
    QVERIFY(control<QAction>(w, u"mnuPopUp_Vorbild"_s)->isEnabled());
    control<QAction>(w, u"mnuPopUp_Vorbild"_s)->trigger();
    QCOMPARE(m_fixture->standIns().visits().size(), 2);
    // The blanks are handed over as typed, not trimmed to an empty string.
    QCOMPARE(m_fixture->standIns().visits().last().handOver.first(), u"   "_s);
}

// ---- pictures and drawings ------------------------------------------------------------------------------

void TestLokomotivenLinks::picturesOnlyWhenTheFileExists()
{
    m_fixture->standIns().add(u"frmAbbildung"_s);
    LokomotivenDetails *w = open();
    // Both buttons are on because their files existed when the record was shown.
    QVERIFY(control<QToolButton>(w, u"btnXL"_s)->isEnabled());
    QVERIFY(control<QToolButton>(w, u"btnWartung"_s)->isEnabled());

    // The files went away after the record was shown: the buttons are still on, nothing opens.
    QVERIFY(QFile::remove(joinPath(konfiguration().PfadAbbildungenXL, u"foo.jpg"_s)));
    QVERIFY(QFile::remove(joinPath(konfiguration().PfadWartungszeichnungen, u"FOO.jpg"_s)));
    // run still requires the buttons to be enabled; the check below shows neither one reached
    // frmAbbildung.
    run(w, u"btnXL"_s);
    run(w, u"btnWartung"_s);
    QVERIFY(m_fixture->standIns().visits().isEmpty());
    QVERIFY(m_fixture->errors().isEmpty());

    // Shown again without them: buttons and popup items are off together.
    m_window.reset();
    w = open();
    for (const char *name : {"btnXL", "btnWartung"})
        QVERIFY(!control<QToolButton>(w, QString::fromLatin1(name))->isEnabled());
    for (const char *name : {"mnuPopUp_XL", "mnuPopUp_Wartung"})
        QVERIFY(!control<QAction>(w, QString::fromLatin1(name))->isEnabled());
}

void TestLokomotivenLinks::maintenanceDrawingCaption()
{
    registerPictureViewer();
    m_fixture->standIns().wrap(u"frmAbbildung"_s, [](QWidget *parent) { return new PictureViewer(parent); });
    LokomotivenDetails *w = open();
    run(w, u"mnuPopUp_Wartung"_s);
    run(w, u"btnXL"_s);
    QCOMPARE(m_fixture->standIns().visits().size(), 2);
    // The maintenance caption is a blank followed by the picture name as the record stores it; the
    // XL caption is "XL-Bild", three blanks and the full path as spelled on disk.
    QCOMPARE(m_fixture->standIns().visits()[0].caption, u" Foo.JPG"_s);
    QCOMPARE(m_fixture->standIns().visits()[1].caption,
             u"XL-Bild   "_s + joinPath(konfiguration().PfadAbbildungenXL, u"foo.jpg"_s));
    QVERIFY(m_fixture->errors().isEmpty());
}

void TestLokomotivenLinks::explodedDrawing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opens");

    // Only the first name opens: it differs from the file on disk only in case. The second leaves
    // the folder through "..", the third names a file whose content is a shell script rather than
    // a PDF, and the fourth does not exist.
    QTest::newRow("im Ordner, andere Schreibung") << u"Ex.pdf"_s << true;
    QTest::newRow("außerhalb des Ordners") << u"../Fremd/geheim.pdf"_s << false;
    QTest::newRow("ein Programm") << u"start.pdf"_s << false;
    QTest::newRow("fehlt") << u"fehlt.pdf"_s << false;
}

void TestLokomotivenLinks::explodedDrawing()
{
    QFETCH(QString, name);
    QFETCH(bool, opens);
    // Fremd sits next to the Explosion folder, so "../Fremd/geheim.pdf" reaches a real file.
    const QString outside = folder(u"Fremd"_s);
    QFile secret(joinPath(outside, u"geheim.pdf"_s));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("%PDF-1.4\n%%EOF\n");
    QFile script(joinPath(konfiguration().PfadExplosionszeichnungen, u"start.pdf"_s));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nrm -rf \"$HOME\"\n");
    script.close();
    // The name is bound as a parameter, so names with dots and slashes are stored exactly as
    // written.
    m_fixture->db().execute(u"UPDATE Lokomotiven SET Explosionszeichnung = ? WHERE ID = 5"_s, {name});

    // Created before the window, so it records every open or start request the window makes.
    ShellRecorder shell;
    LokomotivenDetails *w = open();
    // The popup item runs whatever the record display decided for the button.
    control<QAction>(w, u"mnuPopUp_Explosionszeichnung"_s)->setEnabled(true);
    run(w, u"mnuPopUp_Explosionszeichnung"_s);
    // An accepted name gives exactly one opened file, spelled as on disk; a refused one gives no
    // shell request of any kind.
    if (opens)
        QCOMPARE(shell.openedFiles(), QStringList{joinPath(konfiguration().PfadExplosionszeichnungen, u"ex.pdf"_s)});
    else
        QVERIFY(shell.requests().isEmpty());
    QVERIFY(m_fixture->errors().isEmpty());
}

// The side and front pictures reach the configured program as one argument each, blanks and all.
void TestLokomotivenLinks::pictureEditor()
{
    ShellRecorder shell;
    LokomotivenDetails *w = open();
    // Both popup items and double-clicks on both picture labels start the editor, in the order
    // side, front, side, front.
    run(w, u"mnuPopUp_Abbildung"_s);
    run(w, u"mnuPopUp_AbbildungFront"_s);
    QTest::mouseDClick(control<QLabel>(w, u"imgAbbildung"_s), Qt::LeftButton);
    QTest::mouseDClick(control<QLabel>(w, u"imgAbbildung_F"_s), Qt::LeftButton);

    const Konfiguration &k = konfiguration();
    // Here the expected path uses the record's spelling Foo.JPG, not the spelling on disk.
    const QString side = joinPath(k.PfadAbbildungen, u"Foo.JPG"_s);
    const QString front = joinPath(k.PfadAbbildungenFront, u"Foo.JPG"_s);
    QCOMPARE(shell.requests().size(), 4);
    const QString expected[] = {side, front, side, front};
    for (int i = 0; i < 4; ++i) {
        // Each request starts the configured program; none of them just opens the file with its
        // default program.
        QCOMPARE(shell.requests()[i].kind, shell::Request::Kind::StartProgram);
        QCOMPARE(shell.requests()[i].program, u"/opt/bild/gimp"_s);
        QCOMPARE(shell.requests()[i].arguments, QStringList{expected[i]});
    }
}

// A window whose library is not built: no command changes the record or ends in an error.
void TestLokomotivenLinks::windowsNotThere()
{
    LokomotivenDetails *w = open();
    const qint64 changes = totalChanges();
    // run requires each control to be enabled, so all of these commands are on when the record
    // opens.
    for (const char *command : {"btnBeschreibung", "mnuPopUp_History", "btnXL", "btnWartung", "btnShowErsatzteil_1",
                                "btnVorbild", "btnReparatur", "btnDigAdr"})
        run(w, QString::fromLatin1(command));
    QCOMPARE(totalChanges(), changes);
    // History keeps its RTF and Beschreibung stays NULL, so no text window wrote back an empty
    // result.
    QCOMPARE(m_fixture->db().scalar(u"SELECT History FROM Lokomotiven WHERE ID = 5"_s).toString(), u"{\\rtf alt}"_s);
    QVERIFY(m_fixture->db().scalar(u"SELECT Beschreibung FROM Lokomotiven WHERE ID = 5"_s).isNull());
    // The detail window is still shown after every failed command.
    QVERIFY(w->isVisible());
    QVERIFY(m_fixture->errors().isEmpty());
}

void TestLokomotivenLinks::help()
{
    HelpRecorder recorder;
    LokomotivenDetails *w = open();
    // The help item gives exactly one request: the help file, command 0 and the Details anchor of
    // the locomotive page.
    control<QAction>(w, u"mnuHilfe"_s)->trigger();
    QCOMPARE(recorder.requests().size(), 1);
    QCOMPARE(recorder.requests()[0].file, HilfeDatei);
    QCOMPARE(recorder.requests()[0].command, 0);
    QCOMPARE(recorder.requests()[0].topic, u"Lokomotiven.htm#Details"_s);
}

// Creates the application object and runs every private slot of the class in order.
QTEST_MAIN(TestLokomotivenLinks)
#include "tst_lokomotiven_links.moc"
