// The configuration window as a user meets it: its controls, menus and help; the folders with the
// database folder's special case and the folder tree; the serial settings; colours, pictograms and the
// print settings; the selection lists and the column layouts; the configuration file written on close.

#include "administration/configuration_window.h"
#include "administration/register.h"
#include "app/config.h"
#include "kit/hourglass.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "app/shell_environment.h"
#include "app/state.h"
#include "platform/database.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/grid.h"
#include "platform/serial_port.h"
#include "support/help_recorder.h"
#include "support/scripted_common_dialog.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// The window as the menu opens it: shown, active, its load done.
std::unique_ptr<ConfigurationWindow> openWindow()
{
    auto window = std::make_unique<ConfigurationWindow>();
    window->show();
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window.get());
    return window;
}

QAction *menuItem(QWidget *window, const QString &name)
{
    return control<QAction>(window, name);
}

QStringList lines(QWidget *window, const QString &label)
{
    return control<QLabel>(window, label)->text().split(u'\n');
}

void doubleClick(QWidget *window, const QString &list, const QString &entry)
{
    auto *widget = control<QListWidget>(window, list);
    const QList<QListWidgetItem *> items = widget->findItems(entry, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(entry));
    widget->setCurrentItem(items.first());
    emit widget->itemDoubleClicked(items.first());
}

// Opens `folder` in the folder list, as a double click on it does.
void openFolderInList(QWidget *window, const QString &folder)
{
    auto *list = control<QListWidget>(window, u"dirPath"_s);
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->data(Qt::UserRole).toString() == folder) {
            emit list->itemDoubleClicked(list->item(i));
            return;
        }
    }
    QFAIL(qPrintable(u"not in the folder list: "_s + folder));
}

void assignRow(QWidget *window, int row)
{
    control<Grid>(window, u"grdVerzeichnisse"_s)->setCurrentRow(row);
    control<QPushButton>(window, u"btnVerzeichnisse"_s)->click();
}

QString cell(QWidget *window, int row)
{
    return control<Grid>(window, u"grdVerzeichnisse"_s)->value(row, 1).toString();
}

QStringList layoutRows(Database &db, const QString &table)
{
    QStringList rows;
    auto rs = db.openRecordset(table);
    for (int r = 0; r < rs->recordCount(); ++r) {
        QStringList fields;
        for (const QString &f : {u"Name"_s, u"Titel"_s, u"Breite"_s, u"X"_s}) {
            const QVariant v = rs->valueAt(r, rs->fieldIndex(f));
            fields << (v.isNull() ? u"-"_s : v.toString());
        }
        rows << fields.join(u'|');
    }
    return rows;
}

// The current folder for the folder list, put back afterwards.
class WorkingFolder final
{
public:
    explicit WorkingFolder(const QString &folder) : m_previous(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~WorkingFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

} // namespace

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
    void foldersAssigned();
    void databaseFolderWithDatabase();
    void databaseFolderWithoutDatabase();
    void databaseFileUnreadable();
    void folderTree();
    void hoverHighlights();
    void serialSettings_data();
    void serialSettings();
    void serialPortAndHandshake();
    void serialStandardAndScan();
    void colours();
    void bevelAndPictograms();
    void headLightAndPrint();
    void selectionListMarks();
    void selectionListKeysAndRows();
    void layoutEditing();
    void layoutsRewrittenOnClose();
    void layoutSaveFailureKeepsTable();
    void layoutsUntouchedWithoutDatabase();
    void closeWritesConfiguration();
    void configurationWriteFailureReported();
    void menuRoad();
};

void TestConfigurationWindow::init()
{
    setPortProbe([](qint16) { return PortAvailability::Missing; });
}

void TestConfigurationWindow::cleanup()
{
    setPortProbe({});
    resetPointer();
}

void TestConfigurationWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    auto row = [](const QString &name, const QString &text, const QString &tip = QString()) {
        QTest::newRow(qPrintable(name)) << name << text << tip;
    };
    row(u"mnuDatei_Delete_0"_s, u"aktuellen Datensatz zum Löschen markieren"_s);
    row(u"mnuDatei_Delete_1"_s, u"Löschmarkierung entfernen"_s);
    row(u"mnuDatei_beenden"_s, u"s&chließen"_s);
    row(u"mnuHilfe"_s, u"&?"_s);
    row(u"mnuBeenden"_s, u"s&chließen"_s);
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
    QObject *found = window.findChild<QObject *>(name);
    QVERIFY2(found, qPrintable(name));
    const QVariant shown = found->property("title").isValid() ? found->property("title") : found->property("text");
    if (!text.isNull())
        QCOMPARE(shown.toString(), text);
    if (!qobject_cast<QAction *>(found)) // a menu item's tip is its caption
        QCOMPARE(found->property("toolTip").toString(), toolTip);

    // The form itself, its tabs and its lists.
    QCOMPARE(window.objectName(), u"frmKonfiguration"_s);
    QCOMPARE(window.windowTitle(), u" Konfiguration"_s);
    auto *tabs = control<QTabWidget>(&window, u"SSTab"_s);
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    QCOMPARE(captions, (QStringList{u" Ver&zeichnisse"_s, u"  &Auswahl-Listen"_s, u"  &Lok-Tabelle"_s,
                                    u"  &Wagen-Tabelle"_s, u"  &Drucken"_s, u"  &Verschiedenes"_s}));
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
    QCOMPARE(bar->actions().first()->text(), u"Datei"_s);
}

void TestConfigurationWindow::helpTexts()
{
    WindowFixture fixture;
    ConfigurationWindow window;
    QCOMPARE(lines(&window, u"lblVerzeichnisHilfe"_s),
             (QStringList{u"um ein Verzeichnis zuzuweisen"_s, u"- markieren Sie den betreffenden Bereich,"_s,
                          u"- wählen Sie das Laufwerk,"_s, u"- wählen Sie das Verzeichnis und "_s,
                          u" - klicken Sie hier"_s}));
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
    QCOMPARE(lines(&window, u"lblVorgabe"_s),
             QStringList{u"... werden bei der Neuanlage einer Lok / eines Wagens autom. in die betr. Felder eingetragen."_s});
}

void TestConfigurationWindow::tabsHelpAndMarkItems()
{
    WindowFixture fixture;
    HelpRecorder helpCalls;
    HilfeDatei = u"/programm/Trassenhof.chm"_s;
    auto window = openWindow();
    auto *tabs = control<QTabWidget>(window.get(), u"SSTab"_s);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(window->helpAnchor(), u"#Verzeichnisse"_s);
    QVERIFY(!menuItem(window.get(), u"mnuDatei_Delete_0"_s)->isEnabled());

    const QStringList anchors{u"#Verzeichnisse"_s, u"#Auswahllisten"_s, u"#Loktabelle"_s,
                              u"#Loktabelle"_s,    u"#Drucken"_s,       u"#Verschiedenes"_s};
    for (int tab : {1, 2, 3, 4, 5, 0}) {
        tabs->setCurrentIndex(tab);
        menuItem(window.get(), u"mnuHilfe"_s)->trigger();
        QCOMPARE(helpCalls.requests().last().file, u"/programm/Trassenhof.chm"_s);
        QCOMPARE(helpCalls.requests().last().command, 0);
        QCOMPARE(helpCalls.requests().last().topic, u"Konfiguration.htm"_s + anchors[tab]);
        const bool marks = tab >= 1 && tab <= 3;
        QCOMPARE(menuItem(window.get(), u"mnuDatei_Delete_0"_s)->isEnabled(), marks);
        QCOMPARE(menuItem(window.get(), u"mnuDatei_Delete_1"_s)->isEnabled(), marks);
    }
    control<QPushButton>(window.get(), u"btnHilfe_COM"_s)->click();
    QCOMPARE(helpCalls.requests().last().topic, u"Schnittstelle.htm"_s);
    control<QPushButton>(window.get(), u"SSCommand1"_s)->click();
    QCOMPARE(helpCalls.requests().last().topic, u"Konfiguration.htm#Layout"_s);

    // Switching to the lists gives the first list the focus.
    tabs->setCurrentIndex(1);
    QVERIFY(control<Grid>(window.get(), u"grdTabellen_1"_s)->view()->hasFocus());
}

void TestConfigurationWindow::foldersAssigned()
{
    WindowFixture fixture;
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"Bilder"_s);
    QDir(dir.path()).mkpath(u"Programme"_s);
    QFile program(dir.filePath(u"Programme/malen"_s));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile plain(dir.filePath(u"Programme/liesmich.txt"_s));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    konfiguration().Bildbearbeitungsprogramm = u"gimp"_s;
    WorkingFolder working(dir.path());
    auto window = openWindow();
    auto *grid = control<Grid>(window.get(), u"grdVerzeichnisse"_s);
    QCOMPARE(grid->rowCount(), 12);
    QCOMPARE(grid->value(2, 0).toString(), u"Abbildungen (seitlich)"_s);
    QCOMPARE(cell(window.get(), 0), fixture.databaseFolder());

    const QString pictures = dir.filePath(u"Bilder"_s);
    openFolderInList(window.get(), pictures);
    for (int row = 1; row <= 10; ++row)
        assignRow(window.get(), row);
    QCOMPARE(konfiguration().DatensicherungsPfad, pictures);
    QCOMPARE(konfiguration().PfadAbbildungenXL, pictures);
    QCOMPARE(konfiguration().PfadZubehoer, pictures);
    QCOMPARE(cell(window.get(), 7), pictures);
    QCOMPARE(konfiguration().DatenbankPfad, fixture.databaseFolder());

    // The program folder lists its programs anew; the configured program stays.
    auto *programs = control<QComboBox>(window.get(), u"cmbBildbearbeitungsprogramm"_s);
    QCOMPARE(programs->count(), 0);
    QCOMPARE(programs->currentText(), u"gimp"_s);
    openFolderInList(window.get(), dir.path());
    openFolderInList(window.get(), dir.filePath(u"Programme"_s));
    assignRow(window.get(), 11);
    QCOMPARE(konfiguration().PfadBildbearbeitung, dir.filePath(u"Programme"_s));
    QCOMPARE(programs->count(), 1);
    QCOMPARE(programs->itemText(0), u"malen"_s);
    QCOMPARE(konfiguration().Bildbearbeitungsprogramm, u"gimp"_s);
    programs->setCurrentIndex(0);
    QCOMPARE(konfiguration().Bildbearbeitungsprogramm, u"malen"_s);
}

void TestConfigurationWindow::databaseFolderWithDatabase()
{
    WindowFixture fixture;
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"neu"_s);
    const QString folder = dir.filePath(u"neu"_s);
    QVERIFY(QFile::copy(joinPath(fixture.databaseFolder(), kDatenbankDatei), joinPath(folder, kDatenbankDatei)));
    {
        auto other = Database::open(joinPath(folder, kDatenbankDatei));
        other->execute(u"INSERT INTO Hersteller_Lok (Name) VALUES ('Neuer Hersteller')"_s);
    }
    MainWindow main(applicationEnvironment());
    main.setDatabaseMenuEnabled(false);
    DatenbankFehlt = true;
    WorkingFolder working(dir.path());
    auto window = openWindow();
    auto *tabs = control<QTabWidget>(window.get(), u"SSTab"_s);
    QVERIFY(!tabs->isTabEnabled(1));
    QVERIFY(!tabs->isTabEnabled(2));
    QVERIFY(tabs->isTabEnabled(3));
    const std::shared_ptr<Database> old = Datenbank;

    openFolderInList(window.get(), folder);
    assignRow(window.get(), 0);
    QVERIFY(dialogs.messages().isEmpty());
    QCOMPARE(Datenbank->path(), joinPath(folder, kDatenbankDatei));
    QVERIFY(!old->isOpen());
    QVERIFY(!DatenbankFehlt);
    QVERIFY(main.databaseMenuEnabled());
    QVERIFY(tabs->isTabEnabled(1));
    QVERIFY(tabs->isTabEnabled(2));
    QCOMPARE(cell(window.get(), 0), folder);
    QCOMPARE(konfiguration().DatenbankPfad, folder);
    // The lists and layouts come from the new database.
    auto *makers = control<Grid>(window.get(), u"grdTabellen_1"_s);
    bool found = false;
    for (int r = 0; r < makers->rowCount(); ++r)
        found = found || makers->value(r, 0).toString() == u"Neuer Hersteller"_s;
    QVERIFY(found);
    QVERIFY(control<Grid>(window.get(), u"grdLoktabelle"_s)->rowCount() > 0);
}

void TestConfigurationWindow::databaseFolderWithoutDatabase()
{
    WindowFixture fixture;
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    MainWindow main(applicationEnvironment());
    main.setDatabaseMenuEnabled(true);
    WorkingFolder working(dir.path());
    auto window = openWindow();
    const std::shared_ptr<Database> old = Datenbank;
    assignRow(window.get(), 0);

    QCOMPARE(dialogs.messages().size(), 1);
    const MessageBoxRequest message = dialogs.messages().first();
    QCOMPARE(message.title, u" Fehler beim Öffnen der Datenbank..."_s);
    QCOMPARE(message.flags, Mb::OkOnly | Mb::Critical);
    QCOMPARE(message.text.split(u'\r'),
             (QStringList{u"Die Datenbank <Trassenhof.mdb> wurde im angegebenen Verzeichnis        "_s, QString(),
                          dir.path(), QString(), u"nicht gefunden !"_s}));
    QCOMPARE(konfiguration().DatenbankPfad, dir.path());
    QCOMPARE(cell(window.get(), 0), QString());
    auto *tabs = control<QTabWidget>(window.get(), u"SSTab"_s);
    QVERIFY(!tabs->isTabEnabled(1));
    QVERIFY(!tabs->isTabEnabled(2));
    QVERIFY(tabs->isTabEnabled(3));
    QVERIFY(!main.databaseMenuEnabled());
    QVERIFY(DatenbankFehlt);
    QCOMPARE(Datenbank, old);

    // Opened again, the grid shows the folder as configured and the two tabs stay disabled.
    window->close();
    window = openWindow();
    QCOMPARE(cell(window.get(), 0), dir.path());
    QVERIFY(!control<QTabWidget>(window.get(), u"SSTab"_s)->isTabEnabled(1));
}

void TestConfigurationWindow::databaseFileUnreadable()
{
    WindowFixture fixture;
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    QFile broken(joinPath(dir.path(), kDatenbankDatei));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("keine Datenbank");
    broken.close();
    MainWindow main(applicationEnvironment());
    main.setDatabaseMenuEnabled(true);
    WorkingFolder working(dir.path());
    auto window = openWindow();
    assignRow(window.get(), 0);

    // The central error message says why; no "not found" message follows.
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(dialogs.messages().first().title, u" zentrale Fehlerbehandlung..."_s);
    QVERIFY(DatenbankFehlt);
    QVERIFY(!main.databaseMenuEnabled());
    QVERIFY(!control<QTabWidget>(window.get(), u"SSTab"_s)->isTabEnabled(1));
}

void TestConfigurationWindow::folderTree()
{
    WindowFixture fixture;
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    WorkingFolder working(dir.path());
    auto window = openWindow();
    const Konfiguration before = konfiguration();

    // The preview follows the folder list.
    auto *tree = control<QTreeWidget>(window.get(), u"Treeview"_s);
    QCOMPARE(tree->topLevelItem(0)->text(0), u"/"_s);
    QTreeWidgetItem *node = tree->topLevelItem(0);
    while (node->childCount() == 1)
        node = node->child(0);
    QCOMPARE(node->text(0), u"Trassenhof"_s);
    QCOMPARE(node->childCount(), 11);
    QCOMPARE(node->child(10)->text(0), u"Zubehör"_s);
    QCOMPARE(node->parent()->text(0), QFileInfo(dir.path()).fileName());

    control<QPushButton>(window.get(), u"btnVerzeichnisstruktur"_s)->click();
    const QString tree0 = dir.filePath(u"Trassenhof"_s);
    QVERIFY(QFileInfo(joinPath(tree0, u"Datenbank"_s)).isDir());
    QVERIFY(QFileInfo(joinPath(tree0, u"Zubehoer"_s)).isDir());
    QCOMPARE(konfiguration().DatensicherungsPfad, joinPath(tree0, u"Datensicherung"_s));
    QCOMPARE(konfiguration().PfadAbbildungenFront, joinPath(tree0, u"Front"_s));
    QCOMPARE(konfiguration().PfadWartungszeichnungen, joinPath(tree0, u"Wartung"_s));
    QCOMPARE(konfiguration().PfadVorbildzeichnung, joinPath(tree0, u"Vorbilder"_s));
    QCOMPARE(konfiguration().PfadZubehoer, joinPath(tree0, u"Zubehoer"_s));
    QCOMPARE(cell(window.get(), 10), joinPath(tree0, u"Zubehoer"_s));
    QCOMPARE(konfiguration().DatenbankPfad, before.DatenbankPfad);
    QCOMPARE(konfiguration().PfadBildbearbeitung, before.PfadBildbearbeitung);
    QCOMPARE(cell(window.get(), 0), before.DatenbankPfad);
    QVERIFY(dialogs.messages().isEmpty());

    // A second run fails on the first folder and changes no value.
    konfiguration().PfadZubehoer = u"/anders"_s;
    control<QPushButton>(window.get(), u"btnVerzeichnisstruktur"_s)->click();
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(dialogs.messages().first().title, u" zentrale Fehlerbehandlung..."_s);
    QCOMPARE(konfiguration().PfadZubehoer, u"/anders"_s);

    // The drive list opens its drive in the folder list.
    auto *drives = control<QComboBox>(window.get(), u"drvDrive_0"_s);
    QCOMPARE(drives->itemText(0), u"/"_s);
    drives->setCurrentIndex(0);
    emit drives->activated(0);
    QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), u"Trassenhof"_s);
}

void TestConfigurationWindow::hoverHighlights()
{
    WindowFixture fixture;
    auto window = openWindow();
    auto *grid = control<Grid>(window.get(), u"grdVerzeichnisse"_s);
    auto *drives = control<QComboBox>(window.get(), u"drvDrive_0"_s);
    auto *folders = control<QListWidget>(window.get(), u"dirPath"_s);
    const QColor normal = grid->column(0).backColor;
    auto enter = [&](const QString &label) {
        QEvent event(QEvent::Enter);
        QApplication::sendEvent(control<QLabel>(window.get(), label), &event);
    };
    const QColor red(0xFF, 0, 0);
    enter(u"lblBereich"_s);
    QCOMPARE(grid->column(0).backColor, red);
    enter(u"lblLaufwerk_1"_s);
    QCOMPARE(drives->palette().color(QPalette::Base), red);
    QCOMPARE(folders->palette().color(QPalette::Base), QColor(Qt::white));
    enter(u"lblVerzeichnis_0"_s);
    QCOMPARE(folders->palette().color(QPalette::Base), red);
    QCOMPARE(drives->palette().color(QPalette::Base), QColor(Qt::white));
    enter(u"lblStruktur"_s);
    QCOMPARE(grid->column(0).backColor, normal);
    QCOMPARE(folders->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(drives->palette().color(QPalette::Base), QColor(Qt::white));
}

void TestConfigurationWindow::serialSettings_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("settings");
    QTest::newRow("baud") << u"lstBaudrate"_s << QStringList{u"19200"_s} << u"19200,N,8,1"_s;
    QTest::newRow("parity") << u"lstParity"_s << QStringList{u"E"_s} << u"9600,E,8,1"_s;
    QTest::newRow("data bits") << u"lstBits"_s << QStringList{u"7"_s} << u"9600,N,7,1"_s;
    QTest::newRow("stop bits") << u"lstStopBits"_s << QStringList{u"1.5"_s} << u"9600,N,8,1.5"_s;
    QTest::newRow("stop bits twice") << u"lstStopBits"_s << QStringList{u"1.5"_s, u"2"_s} << u"9600,N,8,2"_s;
}

void TestConfigurationWindow::serialSettings()
{
    QFETCH(QString, list);
    QFETCH(QStringList, entries);
    QFETCH(QString, settings);
    WindowFixture fixture;
    konfiguration().ComSettings = u"9600,N,8,1"_s;
    auto window = openWindow();
    for (const QString &entry : entries)
        doubleClick(window.get(), list, entry);
    QCOMPARE(konfiguration().ComSettings, settings);
    QCOMPARE(control<QLabel>(window.get(), u"lblSettings"_s)->text(), settings);
}

void TestConfigurationWindow::serialPortAndHandshake()
{
    WindowFixture fixture;
    konfiguration().ComPort = u"COM3"_s;
    konfiguration().ComSettings = u"4800,E,7,2"_s;
    konfiguration().ComHandshake = u"2 RTS"_s;
    auto window = openWindow();
    auto *port = control<QLineEdit>(window.get(), u"txtCOM"_s);
    QCOMPARE(port->text(), u"3"_s);
    QCOMPARE(control<QLabel>(window.get(), u"lblSettings"_s)->text(), u"4800,E,7,2"_s);
    QCOMPARE(control<QLabel>(window.get(), u"lblHandshake"_s)->text(), u"2"_s);
    QCOMPARE(control<QListWidget>(window.get(), u"lstBaudrate"_s)->currentItem()->text(), u"9600"_s);
    QCOMPARE(control<QListWidget>(window.get(), u"lstParity"_s)->currentItem()->text(), u"N"_s);

    // The port field takes digits only; typing changes nothing until "OK".
    port->clear();
    typeText(port, u"a0x7"_s);
    QCOMPARE(port->text(), u"07"_s);
    QCOMPARE(konfiguration().ComPort, u"COM3"_s);
    auto *ok = control<QPushButton>(window.get(), u"btnComOK"_s);
    ok->click();
    QCOMPARE(konfiguration().ComPort, u"COM7"_s);
    QCOMPARE(konfiguration().ComSettings, u"4800,E,7,2"_s);
    QCOMPARE(konfiguration().ComHandshake, u"2 RTS"_s); // the configured handshake is kept
    port->clear();
    ok->click();
    QCOMPARE(konfiguration().ComPort, u"COM0"_s);

    doubleClick(window.get(), u"lstHandshake"_s, u"3 RTS/xOnOff"_s);
    QCOMPARE(konfiguration().ComHandshake, u"3 RTS/xOnOff"_s);
    QCOMPARE(control<QLabel>(window.get(), u"lblHandshake"_s)->text(), u"3"_s);
}

void TestConfigurationWindow::serialStandardAndScan()
{
    WindowFixture fixture;
    konfiguration().ComSettings = u"4800,E,7,2"_s;
    konfiguration().ComHandshake = u"1 xOn/xOff"_s;
    auto window = openWindow();
    doubleClick(window.get(), u"lstBaudrate"_s, u"38400"_s);
    control<QPushButton>(window.get(), u"btnComStandard"_s)->click();
    QCOMPARE(konfiguration().ComPort, u"COM1"_s);
    QCOMPARE(konfiguration().ComSettings, u"9600,N,8,1"_s);
    QCOMPARE(konfiguration().ComHandshake, u"0 kein"_s);
    QCOMPARE(control<QLineEdit>(window.get(), u"txtCOM"_s)->text(), u"1"_s);
    QCOMPARE(control<QLabel>(window.get(), u"lblSettings"_s)->text(), u"9600,N,8,1"_s);
    QCOMPARE(control<QLabel>(window.get(), u"lblHandshake"_s)->text(), u"0"_s);
    QCOMPARE(control<QListWidget>(window.get(), u"lstBaudrate"_s)->currentItem()->text(), u"38400"_s);

    // Only the ports that exist and are free are listed; a double click takes one over.
    setPortProbe([](qint16 n) {
        if (n == 2 || n == 5)
            return PortAvailability::Free;
        return n == 3 ? PortAvailability::Busy : PortAvailability::Missing;
    });
    auto *scan = control<QPushButton>(window.get(), u"btnReadFreeCOM"_s);
    auto *ports = control<QListWidget>(window.get(), u"lstCOM"_s);
    scan->click();
    QCOMPARE(ports->count(), 2);
    QCOMPARE(ports->item(1)->text(), u"COM5"_s);
    QCOMPARE(ports->currentRow(), 0);
    QVERIFY(!hourglassShown());
    doubleClick(window.get(), u"lstCOM"_s, u"COM5"_s);
    QCOMPARE(konfiguration().ComPort, u"COM5"_s);
    QCOMPARE(control<QLineEdit>(window.get(), u"txtCOM"_s)->text(), u"5"_s);

    setPortProbe([](qint16) { return PortAvailability::Busy; });
    scan->click();
    QCOMPARE(ports->count(), 1);
    QCOMPARE(ports->currentItem()->text(), u"keine"_s);
    QVERIFY(ports->currentItem()->isSelected());
    doubleClick(window.get(), u"lstCOM"_s, u"keine"_s);
    QCOMPARE(konfiguration().ComPort, u"COM0"_s);
}

void TestConfigurationWindow::colours()
{
    WindowFixture fixture;
    ScriptedCommonDialog dialog;
    auto window = openWindow();
    const QList<QPair<QString, QString>> screen{
        {u"btnColorScreen_1"_s, u"&H00800000&"_s}, {u"btnColorScreen_2"_s, u"&H00808030&"_s},
        {u"btnColorScreen_3"_s, u"&H0036B1E0&"_s}};
    for (const auto &[button, colour] : screen) {
        control<QPushButton>(window.get(), button)->click();
        QCOMPARE(konfiguration().FarbeFenster, colour);
    }
    QCOMPARE(window->palette().color(QPalette::Window), colourFromText(u"&H0036B1E0&"_s));
    const QList<QPair<QString, QString>> workspace{
        {u"btnWorkspace_1"_s, u"&H00FFC0C0&"_s}, {u"btnWorkspace_2"_s, u"&H00a0a000&"_s},
        {u"btnWorkspace_3"_s, u"&H005EDEF4&"_s}};
    for (const auto &[button, colour] : workspace) {
        control<QPushButton>(window.get(), button)->click();
        QCOMPARE(konfiguration().FarbeArbeitsflaeche, colour);
    }
    QCOMPARE(control<QWidget>(window.get(), u"pnlColorPanels"_s)->palette().color(QPalette::Window),
             colourFromText(u"&H005EDEF4&"_s));

    // The colour dialog: a cancel changes nothing, a choice is stored as a decimal number.
    dialog.cancel();
    control<QPushButton>(window.get(), u"btnColorScreen_0"_s)->click();
    QCOMPARE(konfiguration().FarbeFenster, u"&H0036B1E0&"_s);
    dialog.acceptColor(0x112233);
    control<QPushButton>(window.get(), u"btnWorkspace_0"_s)->click();
    QCOMPARE(konfiguration().FarbeArbeitsflaeche, QString::number(0x112233));
    QCOMPARE(dialog.requests().size(), 2);
    QCOMPARE(dialog.requests().last().kind, CommonDialog::Kind::Color);
    QVERIFY(fixture.errors().isEmpty());

    control<QPushButton>(window.get(), u"btnColorStandard"_s)->click();
    QCOMPARE(konfiguration().FarbeFenster, u"&H00FF8080&"_s);
    QCOMPARE(konfiguration().FarbeArbeitsflaeche, u"&H8000000F&"_s);
    QCOMPARE(konfiguration().ArbeitsflaecheRandTyp, u"2"_s);
    QCOMPARE(konfiguration().ArbeitsflaecheRandBreite, u"1"_s);
    QVERIFY(control<QRadioButton>(window.get(), u"optWorkspaceBevelTyp_2"_s)->isChecked());
}

void TestConfigurationWindow::bevelAndPictograms()
{
    WindowFixture fixture;
    konfiguration().ArbeitsflaecheRandTyp = u"0"_s;
    konfiguration().ArbeitsflaecheRandBreite = u"3"_s;
    konfiguration().PiktogrammeAnzeigen = u"ja"_s;
    konfiguration().PiktogrammtexteAnzeigen = u"ja"_s;
    konfiguration().PiktogrammrahmenAnzeigen = u"ja"_s;
    PiktogrammDragMode = 1;
    auto window = openWindow();
    auto *width = control<QScrollBar>(window.get(), u"scrWorkspaceBevelBreite"_s);
    QVERIFY(control<QRadioButton>(window.get(), u"optWorkspaceBevelTyp_0"_s)->isChecked());
    QVERIFY(!width->isEnabled());
    QCOMPARE(width->value(), 3);
    control<QRadioButton>(window.get(), u"optWorkspaceBevelTyp_1"_s)->click();
    QCOMPARE(konfiguration().ArbeitsflaecheRandTyp, u"1"_s);
    QVERIFY(width->isEnabled());
    width->setValue(5);
    QCOMPARE(konfiguration().ArbeitsflaecheRandBreite, u"5"_s);
    control<QRadioButton>(window.get(), u"optWorkspaceBevelTyp_0"_s)->click();
    QVERIFY(!width->isEnabled());

    auto *pictograms = control<QCheckBox>(window.get(), u"chkPiktogramme"_s);
    auto *texts = control<QCheckBox>(window.get(), u"chkPiktogrammtexte"_s);
    auto *frame = control<QCheckBox>(window.get(), u"chkPiktogrammrahmen"_s);
    auto *move = control<QCheckBox>(window.get(), u"chkMovePiktogramme"_s);
    QVERIFY(pictograms->isChecked() && texts->isChecked() && frame->isChecked() && move->isChecked());
    QVERIFY(!control<QLabel>(window.get(), u"lblPiktogrammtexte"_s)->isHidden());
    pictograms->click();
    QCOMPARE(konfiguration().PiktogrammeAnzeigen, u"nein"_s);
    QCOMPARE(konfiguration().PiktogrammtexteAnzeigen, u"nein"_s);
    QCOMPARE(konfiguration().PiktogrammrahmenAnzeigen, u"nein"_s);
    QCOMPARE(PiktogrammDragMode, qint16(0));
    QVERIFY(!texts->isEnabled() && !frame->isEnabled() && !move->isEnabled());
    QVERIFY(control<QLabel>(window.get(), u"imgPiktogramme"_s)->isHidden());
    pictograms->click();
    QCOMPARE(konfiguration().PiktogrammeAnzeigen, u"ja"_s);
    QVERIFY(!texts->isChecked() && !frame->isChecked() && !move->isChecked());
    QVERIFY(texts->isEnabled() && frame->isEnabled() && move->isEnabled());
    texts->click();
    QCOMPARE(konfiguration().PiktogrammtexteAnzeigen, u"ja"_s);
    frame->click();
    QCOMPARE(konfiguration().PiktogrammrahmenAnzeigen, u"ja"_s);
    QVERIFY(!control<QFrame>(window.get(), u"shpPiktogramm"_s)->isHidden());
    move->click();
    QCOMPARE(PiktogrammDragMode, qint16(1));

    // Opened with the pictograms off: the three dependants are off and disabled.
    window.reset();
    konfiguration().PiktogrammeAnzeigen = u"nein"_s;
    PiktogrammDragMode = 0;
    window = openWindow();
    QVERIFY(!control<QCheckBox>(window.get(), u"chkPiktogrammtexte"_s)->isEnabled());
    QVERIFY(!control<QCheckBox>(window.get(), u"chkMovePiktogramme"_s)->isChecked());
}

void TestConfigurationWindow::headLightAndPrint()
{
    WindowFixture fixture;
    konfiguration().SpitzenlichtZuweisung = u"irgendwas"_s;
    konfiguration().DruckWagenDetailsDatenfeld = u"Gattung"_s;
    konfiguration().DruckLokDetailsDatenfeld = u"Baureihe"_s;
    konfiguration().DruckDecoderGitternetz = u"ja"_s;
    konfiguration().DruckLokUeGitternetz = u"nein"_s;
    auto window = openWindow();
    QVERIFY(control<QRadioButton>(window.get(), u"optLicht_0"_s)->isChecked());
    QCOMPARE(konfiguration().SpitzenlichtZuweisung, u"Doppelklick"_s);
    control<QRadioButton>(window.get(), u"optLicht_1"_s)->click();
    QCOMPARE(konfiguration().SpitzenlichtZuweisung, u"ziehen"_s);

    auto *title = control<QLineEdit>(window.get(), u"txtDruckLokUeTitel"_s);
    QCOMPARE(title->maxLength(), 50);
    QCOMPARE(control<QLineEdit>(window.get(), u"txtVorgabe_Epoche"_s)->maxLength(), 4);
    QCOMPARE(control<QLineEdit>(window.get(), u"txtVorgabe_Spurweite"_s)->maxLength(), 10);
    QCOMPARE(control<QLineEdit>(window.get(), u"txtVorgabe_Hersteller"_s)->maxLength(), 25);

    // The locomotive field is chosen from its list (an empty first entry), typing does nothing there.
    auto *lokField = control<QComboBox>(window.get(), u"cmbDruckLokDetailsDatenfeld"_s);
    QVERIFY(!lokField->isEditable());
    QCOMPARE(lokField->itemText(0), QString());
    QCOMPARE(lokField->currentText(), u"Baureihe"_s);
    typeText(lokField, u"P"_s);
    QCOMPARE(lokField->currentText(), u"Baureihe"_s);
    auto *wagenField = control<QComboBox>(window.get(), u"cmbDruckWagenDetailsDatenfeld"_s);
    QVERIFY(wagenField->isEditable());
    QCOMPARE(wagenField->currentText(), u"Gattung"_s);
    QVERIFY(wagenField->itemText(0) != QString());

    // The print values and defaults are taken over when the window closes, not before.
    title->setText(u"Meine Loks"_s);
    lokField->setCurrentIndex(0);
    wagenField->setEditText(u"Aufbau"_s);
    control<QCheckBox>(window.get(), u"chkDruckLokUeGitternetz"_s)->setChecked(true);
    control<QCheckBox>(window.get(), u"chkDruckDecoderGitternetz"_s)->setChecked(false);
    control<QLineEdit>(window.get(), u"txtVorgabe_Epoche"_s)->setText(u"III"_s);
    QCOMPARE(konfiguration().DruckLokUeTitel, QString());
    window->close();
    QCOMPARE(konfiguration().DruckLokUeTitel, u"Meine Loks"_s);
    QCOMPARE(konfiguration().DruckLokDetailsDatenfeld, QString());
    QCOMPARE(konfiguration().DruckWagenDetailsDatenfeld, u"Aufbau"_s);
    QCOMPARE(konfiguration().DruckLokUeGitternetz, u"ja"_s);
    QCOMPARE(konfiguration().DruckDecoderGitternetz, u"nein"_s);
    QCOMPARE(konfiguration().VorgabeEpoche, u"III"_s);
}

void TestConfigurationWindow::selectionListMarks()
{
    WindowFixture fixture;
    auto window = openWindow();
    auto *tabs = control<QTabWidget>(window.get(), u"SSTab"_s);
    tabs->setCurrentIndex(1);
    auto *types = control<Grid>(window.get(), u"grdTabellen_2"_s);
    types->view()->setFocus();
    types->setCurrentRow(1);
    QCOMPARE(types->marqueeStyle(), GridMarqueeStyle::HighlightRowRaiseCell);
    const QString name = types->value(1, 0).toString();

    // The focus moves on (here to the tab bar); the mark still acts on the list that had it.
    tabs->tabBar()->setFocus();
    QCOMPARE(types->marqueeStyle(), GridMarqueeStyle::DottedRowBorder);
    menuItem(window.get(), u"mnuDatei_Delete_0"_s)->trigger();
    auto marked = [&fixture](const QString &entry) {
        return fixture.db().scalar(u"SELECT DelMark FROM Typ_Motor WHERE Name = ?"_s, {entry}).toInt();
    };
    QCOMPARE(marked(name), -1);
    QCOMPARE(types->rowStyle(1).background, QColor(0xFF, 0, 0));
    QCOMPARE(types->rowStyle(1).foreground, QColor(0xFF, 0xFF, 0xFF));
    menuItem(window.get(), u"mnuDatei_Delete_1"_s)->trigger();
    QCOMPARE(marked(name), 0);
    QVERIFY(!types->rowStyle(1).background.isValid());

    // On the empty last row nothing is written.
    const int rows = types->rowCount();
    types->view()->setCurrentIndex(types->model()->index(rows, 0));
    menuItem(window.get(), u"mnuDatei_Delete_0"_s)->trigger();
    QCOMPARE(fixture.db().scalar(u"SELECT COUNT(*) FROM Typ_Motor WHERE DelMark <> 0"_s).toInt(), 0);
    QCOMPARE(fixture.db().scalar(u"SELECT COUNT(*) FROM Typ_Motor"_s).toInt(), rows);
    QVERIFY(fixture.errors().isEmpty());

    // Dragging with the right button held pops up the menu "Datei".
    auto *menu = control<QMenu>(window.get(), u"mnuDatei"_s);
    QWidget *viewport = types->view()->viewport();
    QMouseEvent drag(QEvent::MouseMove, QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)), Qt::NoButton,
                     Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drag);
    QVERIFY(menu->isVisible());
    menu->hide();
}

void TestConfigurationWindow::selectionListKeysAndRows()
{
    WindowFixture fixture;
    auto window = openWindow();
    control<QTabWidget>(window.get(), u"SSTab"_s)->setCurrentIndex(1);
    auto *status = control<Grid>(window.get(), u"grdTabellen_12"_s);
    QVERIFY(status->allowAddNew());
    const int rows = status->rowCount();
    auto typeInto = [status](int row, int column, const QString &text) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        status->view()->setFocus();
        status->view()->setCurrentIndex(status->model()->index(row, column));
        status->editCurrentCell();
        auto *editor = status->view()->viewport()->findChild<QLineEdit *>();
        if (!editor)
            return QString(u"no editor"_s);
        editor->selectAll();
        for (const QChar c : text) {
            if (c == u'\b')
                QTest::keyClick(editor, Qt::Key_Backspace);
            else
                typeText(editor, QString(c));
        }
        const QString typed = editor->text();
        status->commitEdit();
        return typed;
    };
    QCOMPARE(typeInto(0, 0, u"r"_s), u"R"_s);
    QCOMPARE(typeInto(0, 0, u"x"_s), u"R"_s); // selected, then nothing typed over it
    QCOMPARE(typeInto(0, 0, u"\b1"_s), QString());
    QCOMPARE(typeInto(0, 1, u"x1!"_s), u"x1!"_s);
    QCOMPARE(typeInto(1, 0, u"c"_s), u"C"_s);
    QCOMPARE(fixture.db().scalar(u"SELECT COUNT(*) FROM Lokstatus WHERE Name = 'x1!'"_s).toInt(), 1);

    // A new status row: the colour typed, the status a single blank; drawn normally.
    QCOMPARE(typeInto(rows, 0, u"g"_s), u"G"_s);
    auto last = fixture.db().openRecordset(u"SELECT Farbe, Name, DelMark FROM Lokstatus"_s);
    last->moveLast();
    QCOMPARE(last->value(u"Farbe"_s).toString(), u"G"_s);
    QCOMPARE(last->value(u"Name"_s).toString(), u" "_s);
    QCOMPARE(status->rowCount(), rows + 1);
    QVERIFY(!status->rowStyle(rows).background.isValid());
    QVERIFY(fixture.errors().isEmpty());
}

void TestConfigurationWindow::layoutEditing()
{
    WindowFixture fixture;
    auto window = openWindow();
    control<QTabWidget>(window.get(), u"SSTab"_s)->setCurrentIndex(2);
    auto *grid = control<Grid>(window.get(), u"grdLoktabelle"_s);
    auto *fields = control<QListWidget>(window.get(), u"lstLoktabelle"_s);
    const int rows = grid->rowCount();
    QVERIFY(rows > 0);
    QCOMPARE(fields->currentRow(), 0);
    QStringList sorted;
    for (int i = 0; i < fields->count(); ++i)
        sorted << fields->item(i)->text();
    QStringList expected = sorted;
    std::sort(expected.begin(), expected.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QCOMPARE(sorted, expected);

    // Adding, by button and by double click: name, name, 1800, 0 at the end; the current row stays.
    grid->setCurrentRow(1);
    doubleClick(window.get(), u"lstLoktabelle"_s, u"Epoche"_s);
    control<QPushButton>(window.get(), u"btnLoktabelleAdd"_s)->click();
    QCOMPARE(grid->rowCount(), rows + 2);
    for (int r : {rows, rows + 1}) {
        QCOMPARE(grid->value(r, 0).toString(), u"Epoche"_s);
        QCOMPARE(grid->value(r, 1).toString(), u"Epoche"_s);
        QCOMPARE(grid->value(r, 2).toInt(), 1800);
        QCOMPARE(grid->value(r, 3).toInt(), 0);
    }
    QCOMPARE(grid->currentRow(), 1);

    // Row colours: shown pink, marked white on red.
    grid->model()->setData(grid->model()->index(rows, 3), u"3"_s);
    QCOMPARE(grid->rowStyle(rows).background, QColor(0xFF, 0xC0, 0xC0));
    grid->setCurrentRow(rows + 1);
    menuItem(window.get(), u"mnuDatei_Delete_0"_s)->trigger();
    QCOMPARE(grid->value(rows + 1, 3).toInt(), -1);
    QCOMPARE(grid->rowStyle(rows + 1).background, QColor(0xFF, 0, 0));
    menuItem(window.get(), u"mnuDatei_Delete_1"_s)->trigger();
    QCOMPARE(grid->value(rows + 1, 3).toInt(), 0);
    QVERIFY(!grid->rowStyle(rows + 1).background.isValid());

    // The width rule after an edit of X only.
    grid->model()->setData(grid->model()->index(rows + 1, 2), u"120"_s);
    grid->model()->setData(grid->model()->index(rows + 1, 3), u"4"_s);
    QCOMPARE(grid->value(rows + 1, 2).toInt(), 1800);
    grid->model()->setData(grid->model()->index(rows, 2), u"300"_s);
    grid->model()->setData(grid->model()->index(rows, 3), u"2"_s);
    QCOMPARE(grid->value(rows, 2).toInt(), 300);
    grid->model()->setData(grid->model()->index(rows, 2), u"100"_s);
    QCOMPARE(grid->value(rows, 2).toInt(), 100);

    // Up on the first and down on the last row do nothing; otherwise rows swap and the moved one is current.
    const QString first = grid->value(0, 0).toString();
    const QString second = grid->value(1, 0).toString();
    grid->setCurrentRow(0);
    control<QPushButton>(window.get(), u"btnLoktabelle_Up"_s)->click();
    QCOMPARE(grid->value(0, 0).toString(), first);
    control<QPushButton>(window.get(), u"btnLoktabelle_Dn"_s)->click();
    QCOMPARE(grid->value(0, 0).toString(), second);
    QCOMPARE(grid->value(1, 0).toString(), first);
    QCOMPARE(grid->currentRow(), 1);
    grid->setCurrentRow(grid->rowCount() - 1);
    const QVariant lastWidth = grid->value(grid->rowCount() - 1, 2);
    control<QPushButton>(window.get(), u"btnLoktabelle_Dn"_s)->click();
    QCOMPARE(grid->value(grid->rowCount() - 1, 2), lastWidth);
    QCOMPARE(grid->currentRow(), grid->rowCount() - 1);
    QVERIFY(fixture.errors().isEmpty());
}

void TestConfigurationWindow::layoutsRewrittenOnClose()
{
    WindowFixture fixture;
    fixture.db().execute(u"UPDATE Feldnamen SET Titel = '' WHERE Name = 'ID'"_s);
    fixture.db().execute(u"UPDATE Feldnamen_Wagen SET X = NULL WHERE rowid = 1"_s);
    QStringList lok = layoutRows(fixture.db(), u"Feldnamen"_s);
    QStringList wagen = layoutRows(fixture.db(), u"Feldnamen_Wagen"_s);
    QVERIFY(lok.first().startsWith(u"ID||"_s));

    // Opened and closed unchanged: both tables again, in the same order, with the load's defaults.
    auto window = openWindow();
    window->close();
    lok.first().replace(u"ID||"_s, u"ID|ID|"_s);
    QStringList first = wagen.first().split(u'|');
    first[3] = u"0"_s;
    wagen.first() = first.join(u'|');
    QCOMPARE(layoutRows(fixture.db(), u"Feldnamen"_s), lok);
    QCOMPARE(layoutRows(fixture.db(), u"Feldnamen_Wagen"_s), wagen);

    // A marked row is gone, a row marked and unmarked stays with X 0, a field added twice is stored twice.
    window = openWindow();
    control<QTabWidget>(window.get(), u"SSTab"_s)->setCurrentIndex(3);
    auto *grid = control<Grid>(window.get(), u"grdWagentabelle"_s);
    grid->setCurrentRow(0);
    menuItem(window.get(), u"mnuDatei_Delete_0"_s)->trigger();
    grid->setCurrentRow(1);
    menuItem(window.get(), u"mnuDatei_Delete_0"_s)->trigger();
    menuItem(window.get(), u"mnuDatei_Delete_1"_s)->trigger();
    doubleClick(window.get(), u"lstWagentabelle"_s, u"Gattung"_s);
    doubleClick(window.get(), u"lstWagentabelle"_s, u"Gattung"_s);
    window->close();
    QStringList expected = wagen.mid(1);
    QStringList second = expected.first().split(u'|');
    second[3] = u"0"_s;
    expected.first() = second.join(u'|');
    expected << u"Gattung|Gattung|1800|0"_s << u"Gattung|Gattung|1800|0"_s;
    QCOMPARE(layoutRows(fixture.db(), u"Feldnamen_Wagen"_s), expected);
    QVERIFY(fixture.errors().isEmpty());
}

void TestConfigurationWindow::layoutSaveFailureKeepsTable()
{
    WindowFixture fixture;
    const QStringList lok = layoutRows(fixture.db(), u"Feldnamen"_s);
    auto window = openWindow();
    auto *grid = control<Grid>(window.get(), u"grdLoktabelle"_s);
    // A caption longer than the table's field cannot be stored.
    grid->model()->setData(grid->model()->index(2, 1), QString(60, u'x'));
    window->close();
    QCOMPARE(layoutRows(fixture.db(), u"Feldnamen"_s), lok);
    QCOMPARE(fixture.errors().size(), 1);
    // The other steps of the closing still ran.
    QVERIFY(QFileInfo::exists(joinPath(fixture.programFolder(), kKonfigurationsDatei)));
}

void TestConfigurationWindow::layoutsUntouchedWithoutDatabase()
{
    WindowFixture fixture;
    fixture.db().execute(u"UPDATE Feldnamen SET Titel = '' WHERE Name = 'ID'"_s);
    const QStringList lok = layoutRows(fixture.db(), u"Feldnamen"_s);
    const QStringList wagen = layoutRows(fixture.db(), u"Feldnamen_Wagen"_s);
    DatenbankFehlt = true;
    auto window = openWindow();
    auto *tabs = control<QTabWidget>(window.get(), u"SSTab"_s);
    QVERIFY(!tabs->isTabEnabled(1));
    QVERIFY(!tabs->isTabEnabled(2));
    QVERIFY(tabs->isTabEnabled(3));
    QCOMPARE(control<Grid>(window.get(), u"grdWagentabelle"_s)->rowCount(), 0);
    window->close();
    QCOMPARE(layoutRows(fixture.db(), u"Feldnamen"_s), lok);
    QCOMPARE(layoutRows(fixture.db(), u"Feldnamen_Wagen"_s), wagen);
}

void TestConfigurationWindow::closeWritesConfiguration()
{
    WindowFixture fixture;
    const QString file = joinPath(fixture.programFolder(), kKonfigurationsDatei);
    auto window = openWindow();
    control<QPushButton>(window.get(), u"btnComStandard"_s)->click();
    control<QLineEdit>(window.get(), u"txtVorgabe_Hersteller"_s)->setText(u"Märklin"_s);
    menuItem(window.get(), u"mnuBeenden"_s)->trigger();
    QVERIFY(!window->isVisible());
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    KonfigurationsPlatzierung placement;
    const auto main = hauptmenuFelder(konfiguration().HauptmenuParameter);
    placement.left = main[0];
    placement.top = main[1];
    placement.width = main[2];
    placement.height = main[3];
    QCOMPARE(bytes.split('\n'), composeKonfiguration(konfiguration(), placement).split('\n'));
    const Konfiguration read = readKonfiguration(file, fixture.programFolder());
    QCOMPARE(read.VorgabeHersteller, u"Märklin"_s);
    QCOMPARE(read.ComSettings, u"9600,N,8,1"_s);
}

void TestConfigurationWindow::configurationWriteFailureReported()
{
    WindowFixture fixture;
    const QString file = joinPath(fixture.programFolder(), kKonfigurationsDatei);
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("alt\r\n");
    old.close();
    old.setPermissions(QFile::ReadOwner | QFile::ReadGroup);
    auto window = openWindow();
    menuItem(window.get(), u"mnuDatei_beenden"_s)->trigger();
    QCOMPARE(fixture.errors().size(), 1);
    QVERIFY(fixture.errors().first().startsWith(u"70: "_s));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("alt\r\n"));
    old.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

void TestConfigurationWindow::menuRoad()
{
    WindowFixture fixture;
    ScriptedDialogs dialogs;
    const QString file = joinPath(fixture.programFolder(), kKonfigurationsDatei);
    QFile::remove(file);
    MainWindow main(applicationEnvironment());
    registerAdministrationWindows(WindowRegistry::instance());
    bool hourglassAfterLoad = true;
    bool opened = false;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget *window = WindowRegistry::instance().openWindow(u"frmKonfiguration"_s);
        if (!window || !window->isVisible())
            return;
        closer.stop();
        opened = true;
        hourglassAfterLoad = hourglassShown();
        control<QAction>(window, u"mnuBeenden"_s)->trigger();
    });
    closer.start();
    main.runMenuCommand(u"mnuKonfiguration"_s);
    QVERIFY(opened);
    QVERIFY(!hourglassAfterLoad);
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(readKonfiguration(file, fixture.programFolder()).ComPort, konfiguration().ComPort);
    QVERIFY(fixture.errors().isEmpty());
}

QTEST_MAIN(TestConfigurationWindow)
#include "tst_configuration_window.moc"
