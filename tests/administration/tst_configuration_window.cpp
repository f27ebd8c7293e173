// The configuration window as a user meets it: its controls, menus and help, the road from the main
// menu, and the configuration file written on close.
#include "configuration_window_helpers.h"

using namespace Qt::StringLiterals;
using namespace configuration_window_test;

class TestConfigurationWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void controls_data();
    void controls();
    void helpTexts();
    void tabsHelpAndMarkItems();
    void closeWritesConfiguration();
    void configurationWriteFailureReported();
    void menuRoad();
};

void TestConfigurationWindow::init()
{
    // By default every port reads as Missing, so any scan started through the window finds none.
    setPortProbe([](qint16) { return PortAvailability::Missing; });
}

void TestConfigurationWindow::cleanup()
{
    // Drops the probe so none is carried into the next test function, then calls resetPointer.
    setPortProbe({});
    resetPointer();
}

// Each row gives an object name, its expected caption and its expected tool tip. The lambda's tip
// defaults to an empty string, so a row without a tip requires the control to have none. A null
// text, as QString() passes, skips the caption check.
void TestConfigurationWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    auto row = [](const QString &name, const QString &text, const QString &tip = QString()) {
        // qPrintable turns the object name into the row's tag, so a failing row is reported by
        // control name.
        QTest::newRow(qPrintable(name)) << name << text << tip;
    };
    row(u"mnuDatei_Delete_0"_s, u"aktuellen Datensatz zum Löschen markieren"_s);
    row(u"mnuDatei_Delete_1"_s, u"Löschmarkierung entfernen"_s);
    row(u"mnuDatei_beenden"_s, u"s&chließen"_s);
    row(u"mnuHilfe"_s, u"&?"_s);
    row(u"mnuBeenden"_s, u"s&chließen"_s);
    // A null text here means only the tool tip of btnVerzeichnisse is checked.
    row(u"btnVerzeichnisse"_s, QString(), u" Verzeichnis zuweisen "_s);
    row(u"btnVerzeichnisstruktur"_s, u"OK"_s, u" erzeugt die dargestelle Verzeichnisstruktur "_s);
    row(u"cmbBildbearbeitungsprogramm"_s, QString(), u" Name des Bilsbearbeitungsprogramms "_s);
    // The drive list is a control array of one member.
    row(u"drvDrive_0"_s, QString());
    row(u"lblBereich"_s, u"Bereich"_s);
    row(u"lblLaufwerk_0"_s, u"Laufwerk"_s);
    row(u"lblLaufwerk_1"_s, u"Laufwerk"_s);
    row(u"lblVerzeichnis_0"_s, u"Verzeichnis"_s);
    row(u"lblVerzeichnis_1"_s, u"Verzeichnis"_s);
    row(u"btnLoktabelleAdd"_s, u"hinzufügen"_s, u" fügt die markierte Spalte der obigen Tabelle an "_s);
    row(u"btnWagentabelleAdd"_s, u"hinzufügen"_s, u" fügt die markierte Spalte der obigen Tabelle an "_s);
    row(u"btnLoktabelle_Up"_s, QString(), u" bewegt den aktuellen Datensatz nach oben "_s);
    row(u"btnWagentabelle_Dn"_s, QString(), u" bewegt den aktuellen Datensatz nach unten "_s);
    row(u"frmRS232"_s, u" serielle Schnittstelle "_s);
    row(u"btnHilfe_COM"_s, u"?"_s, u" Hilfe zur seriellen Schnittstelle "_s);
    row(u"btnReadFreeCOM"_s, u"frei..."_s, u" ermittelt alle freien COM-Schnittstellen "_s);
    row(u"btnComStandard"_s, u"Standard"_s, u" stellt 9600,N,8,1 ein "_s);
    row(u"btnComOK"_s, u"OK"_s, u" speichert die eingestellten Parameter "_s);
    row(u"frmLayout"_s, u" Layout "_s);
    row(u"picColorScreen"_s, QString(), u" Fensterhintergrund "_s);
    row(u"btnColorScreen_0"_s, u"Farbe / Color"_s, u" Auswahl der Hintergrundfarbe aller Fenster "_s);
    row(u"btnColorScreen_3"_s, u"..."_s, u" Vorschlag 3 für die Hintergrundfarbe "_s);
    row(u"pnlColorPanels"_s, QString(), u" Arbeitsfläche "_s);
    row(u"btnWorkspace_0"_s, u"Farbe / Color"_s, u" Auswahl der Hintergrundfarbe der Arbeitsfläche "_s);
    row(u"btnWorkspace_2"_s, u"..."_s, u" Vorschlag 2 für die Arbeitsfläche "_s);
    row(u"optWorkspaceBevelTyp_2"_s, u"erhaben"_s, u" Arbeitsfläche über Fenster hervorheben "_s);
    row(u"optWorkspaceBevelTyp_0"_s, u"kein Rand"_s, u" Arbeitsfläche auf Fensterniveau "_s);
    row(u"optWorkspaceBevelTyp_1"_s, u"abgesenkt"_s, u" Arbeitsfläche hinter Fenster absenken "_s);
    row(u"btnColorStandard"_s, u"Standard"_s);
    row(u"SSCommand1"_s, u"?"_s, u" Hilfe zur Layoutwahl "_s);
    row(u"frmHauptmenu"_s, u" Hauptmenu "_s);
    row(u"chkPiktogramme"_s, u"Piktogramme anzeigen"_s);
    row(u"chkPiktogrammtexte"_s, u"Piktogrammbeschreibung anzeigen"_s);
    row(u"chkPiktogrammrahmen"_s, u"akt. Piktogramm umrahmen"_s);
    row(u"chkMovePiktogramme"_s, u"Piktogramme positionieren"_s);
    row(u"lblPiktogrammtexte"_s, u"Wagen Details"_s);
    row(u"frmLokomotivenDetails"_s, u" Lokomotiven Details "_s);
    row(u"optLicht_0"_s, u"mit Doppelklick"_s);
    row(u"optLicht_1"_s, u"durch Ziehen"_s);
    row(u"frmVorgaben"_s, u" Vorgaben "_s);
    row(u"frmDruckLokUe"_s, u" Lokomotiven Übersicht (Tabelle)"_s);
    row(u"frmDruckWagenUe"_s, u" Wagen Übersicht (Tabelle)"_s);
    row(u"frmDruckLokDetails"_s, u" Lokomotiven Details"_s);
    row(u"frmDruckWagenDetails"_s, u" Wagen Details"_s);
    row(u"frmDruckDecoder"_s, u" Decoder Parameter "_s);
    row(u"frmDruckZubehoer"_s, u" Zubehör Parameter "_s);
    row(u"chkDruckZubehoerGitternetz"_s, u"Gitternetz drucken"_s);
}

void TestConfigurationWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    WindowFixture fixture;
    ConfigurationWindow window;
    // Looks the object up by name anywhere under the window, so actions and widgets on every tab
    // are found; QVERIFY2 prints the name that is missing.
    QObject *found = window.findChild<QObject *>(name);
    QVERIFY2(found, qPrintable(name));
    // Objects with a title property, such as group boxes, show their caption there; all others are
    // read through text.
    const QVariant shown = found->property("title").isValid() ? found->property("title") : found->property("text");
    if (!text.isNull())
        QCOMPARE(shown.toString(), text);
    if (!qobject_cast<QAction *>(found)) // a menu item's tip is its caption
        QCOMPARE(found->property("toolTip").toString(), toolTip);

    // The form itself, its tabs and its lists.
    QCOMPARE(window.objectName(), u"frmKonfiguration"_s);
    // These form-level checks run again for every data row of controls. The leading spaces in the
    // title and tab captions belong to the expected text, and each & marks a mnemonic.
    QCOMPARE(window.windowTitle(), u" Konfiguration"_s);
    auto *tabs = control<QTabWidget>(&window, u"SSTab"_s);
    QStringList captions;
    // Collects the tab captions in tab order, so order and spelling are both checked.
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    QCOMPARE(captions, (QStringList{u" Ver&zeichnisse"_s, u"  &Auswahl-Listen"_s, u"  &Lok-Tabelle"_s,
                                    u"  &Wagen-Tabelle"_s, u"  &Drucken"_s, u"  &Verschiedenes"_s}));
    // Grids are checked by column caption and data width; the numbered names follow the same
    // name_index pattern as drvDrive_0.
    auto *grid = control<Grid>(&window, u"grdVerzeichnisse"_s);
    QCOMPARE(grid->column(0).caption, u"Bereich"_s);
    QCOMPARE(grid->column(1).caption, u"Verzeichnis"_s);
    auto *status = control<Grid>(&window, u"grdTabellen_12"_s);
    QCOMPARE(status->column(0).caption, u"F"_s);
    QCOMPARE(status->column(1).caption, u"Status"_s);
    QCOMPARE(control<Grid>(&window, u"grdTabellen_3"_s)->column(0).caption, u"Wagenkatagorien"_s);
    QCOMPARE(control<Grid>(&window, u"grdTabellen_2"_s)->column(0).dataWidth, 30);
    auto *layout = control<Grid>(&window, u"grdWagentabelle"_s);
    QCOMPARE(layout->caption(), u" in der Wagen-Übersicht anzuzeigende Spalten"_s);
    QCOMPARE(layout->column(2).caption, u"Breite "_s);
    QCOMPARE(layout->column(1).dataWidth, 25);
    auto *bar = control<QMenuBar>(&window, u"menuBar"_s);
    // Only the first menu of the bar is checked by caption.
    QCOMPARE(bar->actions().first()->text(), u"Datei"_s);
}

void TestConfigurationWindow::helpTexts()
{
    WindowFixture fixture;
    ConfigurationWindow window;
    // Each help label is compared line by line, leading and trailing spaces included, so any
    // change in wording or line breaks fails here.
    QCOMPARE(lines(&window, u"lblVerzeichnisHilfe"_s),
             (QStringList{u"um ein Verzeichnis zuzuweisen"_s, u"- markieren Sie den betreffenden Bereich,"_s,
                          u"- wählen Sie das Laufwerk,"_s, u"- wählen Sie das Verzeichnis und "_s,
                          u" - klicken Sie hier"_s}));
    // The empty entry in this list is the blank line between the two paragraphs.
    QCOMPARE(lines(&window, u"lblStruktur"_s),
             (QStringList{u"Die nebenstehende Grafik zeigt"_s, u" Ihnen, wo Sie die von Trassenhof"_s,
                          u"benötigten Verzeichnisse "_s, u"anlegen können."_s, u"Zur Änderung von Laufwerk bzw."_s,
                          u"Verzeichnis benutzen Sie bitte "_s, u"die Werkzeuge rechts."_s, QString(),
                          u"Zum Erstellen der Verzeichnisse"_s, u"klicken Sie bitte auf   <OK>  ."_s}));
    const QStringList dropDown = lines(&window, u"lblDropDown"_s);
    QCOMPARE(dropDown.size(), 12);
    QCOMPARE(dropDown[3], u" - tragen Sie den gewünschten Text"_s);
    QCOMPARE(dropDown[4], u"   in die leere Zeile ein."_s);
    QCOMPARE(dropDown[7], QString());
    QCOMPARE(dropDown[11], u"werden vom Programm sortiert."_s);

    // The wagon help is the locomotive help but for three lines.
    const QStringList lok = lines(&window, u"lblLokTabelle"_s);
    QStringList wagen = lines(&window, u"lblWagenTabelle"_s);
    QCOMPARE(lok.size(), 25);
    QCOMPARE(wagen.size(), 25);
    QCOMPARE(lok[0], u"Um Ihre persönliche Lokomotiven-Übersicht zusammenzustellen:"_s);
    QCOMPARE(wagen[0], u"Um Ihre persönliche Wagen-Übersicht zusammenzustellen:"_s);
    QCOMPARE(wagen[2], u"- klicken Sie in der Liste 'Wagentabelle (Spalten)' auf die gewünschte"_s);
    QCOMPARE(wagen[7], u"   den gewünschten Eintrag, z.B. 'Aufbau', 'Bahnverwaltung' usw."_s);
    QCOMPARE(lok[7], u"   den gewünschten Eintrag, z.B. 'Baureihe', 'Spurweite' usw."_s);
    QCOMPARE(lok[9], u"- geben Sie in der Spalte 'Spaltentitel' die Überschrift ein, "_s);
    QCOMPARE(lok[17], u" - in der Spalte 'X' können Sie angeben, an welcher Position"_s);
    QCOMPARE(lok[24], u"   - zusätzl. oder Leerspalten sind nicht möglich."_s);
    for (int i : {0, 2, 7})
        wagen[i] = lok[i];
    QCOMPARE(wagen, lok);

    const QStringList drucken = lines(&window, u"lblDrucken"_s);
    QCOMPARE(drucken.size(), 7);
    QCOMPARE(drucken[3], u"Beim Ausdruck der Lokomotiven- und Wagen-Details können Sie zusätzlich den "_s);
    // lblVorgabe holds a single line.
    QCOMPARE(lines(&window, u"lblVorgabe"_s),
             QStringList{u"... werden bei der Neuanlage einer Lok / eines Wagens autom. in die betr. Felder eingetragen."_s});
}

void TestConfigurationWindow::tabsHelpAndMarkItems()
{
    WindowFixture fixture;
    // HelpRecorder keeps every help request, so each request's file, command and topic can be
    // checked after the trigger.
    HelpRecorder helpCalls;
    // Every help request must carry this HilfeDatei path as its file.
    HilfeDatei = u"/programm/Trassenhof.chm"_s;
    auto window = openWindow();
    auto *tabs = control<QTabWidget>(window.get(), u"SSTab"_s);
    // The window opens on the first tab, with anchor #Verzeichnisse and the mark item disabled.
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(window->helpAnchor(), u"#Verzeichnisse"_s);
    QVERIFY(!menuItem(window.get(), u"mnuDatei_Delete_0"_s)->isEnabled());

    // Indexed by tab number. Tabs 2 and 3 share #Loktabelle, so the wagon table has no anchor of
    // its own.
    const QStringList anchors{u"#Verzeichnisse"_s, u"#Auswahllisten"_s, u"#Loktabelle"_s,
                              u"#Loktabelle"_s,    u"#Drucken"_s,       u"#Verschiedenes"_s};
    // Visits every tab once and ends on tab 0, so the return to the first tab is checked too; each
    // visit triggers the help menu.
    for (int tab : {1, 2, 3, 4, 5, 0}) {
        tabs->setCurrentIndex(tab);
        menuItem(window.get(), u"mnuHilfe"_s)->trigger();
        QCOMPARE(helpCalls.requests().last().file, u"/programm/Trassenhof.chm"_s);
        QCOMPARE(helpCalls.requests().last().command, 0);
        // The topic is Konfiguration.htm with the tab's anchor appended; e.g. tab 4 gives
        // Konfiguration.htm#Drucken.
        QCOMPARE(helpCalls.requests().last().topic, u"Konfiguration.htm"_s + anchors[tab]);
        // Both mark items are enabled only on tabs 1 to 3 and disabled on tabs 0, 4 and 5.
        const bool marks = tab >= 1 && tab <= 3;
        QCOMPARE(menuItem(window.get(), u"mnuDatei_Delete_0"_s)->isEnabled(), marks);
        QCOMPARE(menuItem(window.get(), u"mnuDatei_Delete_1"_s)->isEnabled(), marks);
    }
    // The two help buttons ask for fixed topics whatever tab is current.
    control<QPushButton>(window.get(), u"btnHilfe_COM"_s)->click();
    QCOMPARE(helpCalls.requests().last().topic, u"Schnittstelle.htm"_s);
    control<QPushButton>(window.get(), u"SSCommand1"_s)->click();
    QCOMPARE(helpCalls.requests().last().topic, u"Konfiguration.htm#Layout"_s);

    // Switching to the lists gives the first list the focus.
    tabs->setCurrentIndex(1);
    // The loop left tab 0 current, so setting index 1 is a real change for the window to react to.
    QVERIFY(control<Grid>(window.get(), u"grdTabellen_1"_s)->view()->hasFocus());
}

void TestConfigurationWindow::closeWritesConfiguration()
{
    WindowFixture fixture;
    // The configuration file's path in the fixture's program folder, checked after the close.
    const QString file = joinPath(fixture.programFolder(), kKonfigurationsDatei);
    auto window = openWindow();
    // Standard and a vendor default change the state before closing, so both values must appear in
    // the written file.
    control<QPushButton>(window.get(), u"btnComStandard"_s)->click();
    control<QLineEdit>(window.get(), u"txtVorgabe_Hersteller"_s)->setText(u"Märklin"_s);
    // Closing through this menu item hides the window and writes the file.
    menuItem(window.get(), u"mnuBeenden"_s)->trigger();
    QVERIFY(!window->isVisible());
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // The placement passed to composeKonfiguration is taken from the first four fields of
    // HauptmenuParameter, as left, top, width and height, so that the expected bytes match what
    // the close wrote.
    KonfigurationsPlatzierung placement;
    const auto main = hauptmenuFelder(konfiguration().HauptmenuParameter);
    placement.left = main[0];
    placement.top = main[1];
    placement.width = main[2];
    placement.height = main[3];
    // Splitting both sides on newlines makes a mismatch show up line by line instead of as one
    // byte array.
    QCOMPARE(bytes.split('\n'), composeKonfiguration(konfiguration(), placement).split('\n'));
    // Reading the file back proves that the vendor and the standard settings survive the round
    // trip.
    const Konfiguration read = readKonfiguration(file, fixture.programFolder());
    QCOMPARE(read.VorgabeHersteller, u"Märklin"_s);
    QCOMPARE(read.ComSettings, u"9600,N,8,1"_s);
}

void TestConfigurationWindow::configurationWriteFailureReported()
{
    WindowFixture fixture;
    const QString file = joinPath(fixture.programFolder(), kKonfigurationsDatei);
    // Writes known old content and then removes write permission, so the close cannot replace the
    // file.
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("alt\r\n");
    old.close();
    old.setPermissions(QFile::ReadOwner | QFile::ReadGroup);
    auto window = openWindow();
    // Here the window is closed through the other close item, mnuDatei_beenden.
    menuItem(window.get(), u"mnuDatei_beenden"_s)->trigger();
    // Exactly one error is reported, and its text starts with 70 and a colon.
    QCOMPARE(fixture.errors().size(), 1);
    QVERIFY(fixture.errors().first().startsWith(u"70: "_s));
    // The old bytes, CR LF included, are unchanged, so the failed write did not truncate the file.
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("alt\r\n"));
    // Gives the owner write permission back after the checks.
    old.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

void TestConfigurationWindow::menuRoad()
{
    WindowFixture fixture;
    ScriptedDialogs dialogs;
    const QString file = joinPath(fixture.programFolder(), kKonfigurationsDatei);
    // With the file removed first, its existence at the end shows that this close wrote it.
    QFile::remove(file);
    MainWindow main(applicationEnvironment());
    // Registers the administration windows so the menu command and the registry lookup in the
    // timer can both reach frmKonfiguration.
    registerAdministrationWindows(WindowRegistry::instance());
    bool hourglassAfterLoad = true;
    bool opened = false;
    // The timer polls every 20 ms. Its ticks are handled only while runMenuCommand runs the event
    // loop, so opened being true shows the window appeared during that call.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget *window = WindowRegistry::instance().openWindow(u"frmKonfiguration"_s);
        // Until the window exists and is visible the tick does nothing and the timer keeps
        // running.
        if (!window || !window->isVisible())
            return;
        // Stopping first keeps a later tick from acting on the window again after it is closed.
        closer.stop();
        opened = true;
        // The hourglass state is taken while the window is open, after its load.
        hourglassAfterLoad = hourglassShown();
        control<QAction>(window, u"mnuBeenden"_s)->trigger();
    });
    closer.start();
    main.runMenuCommand(u"mnuKonfiguration"_s);
    QVERIFY(opened);
    QVERIFY(!hourglassAfterLoad);
    QVERIFY(QFileInfo::exists(file));
    // The port read back from the written file must equal the one in the in-memory configuration.
    QCOMPARE(readKonfiguration(file, fixture.programFolder()).ComPort, konfiguration().ComPort);
    QVERIFY(fixture.errors().isEmpty());
}

QTEST_MAIN(TestConfigurationWindow)
#include "tst_configuration_window.moc"
