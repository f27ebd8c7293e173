// The configuration window's folders: assigning them, the database folder's special case, the folder
// tree it creates, and the lists' hover highlights.
#include "configuration_window_helpers.h"

#include <QHeaderView>
#include <QScrollBar>

using namespace Qt::StringLiterals;
using namespace configuration_window_test;

class TestConfigurationFolders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void foldersAssigned();
    void databaseFolderWithDatabase();
    void databaseFolderWithoutDatabase();
    void databaseFileUnreadable();
    void folderTree();
    void folderTreeShowsItsNamesWhole_data();
    void folderTreeShowsItsNamesWhole();
    void hoverHighlights();
};

void TestConfigurationFolders::init()
{
    setPortProbe([](qint16) { return PortAvailability::Missing; });
}

void TestConfigurationFolders::cleanup()
{
    setPortProbe({});
    resetPointer();
}

// Twelve grid rows, 0 to 11: row 0 is the database folder, rows 1 to 10 are assigned in one loop
// below, and row 11 is the program folder, whose assignment also refills the program list.
void TestConfigurationFolders::foldersAssigned()
{
    WindowFixture fixture;
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"Bilder"_s);
    QDir(dir.path()).mkpath(u"Programme"_s);
    // One file gets the owner's execute bit and the other does not. After row 11 is assigned, the
    // list holds only malen, so only the executable file counts as a program.
    QFile program(dir.filePath(u"Programme/malen"_s));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile plain(dir.filePath(u"Programme/liesmich.txt"_s));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Set before the window opens. The combo box then shows this name even though it has no
    // entries yet (count 0 below).
    currentConfiguration().Bildbearbeitungsprogramm = u"gimp"_s;
    WorkingFolder working(dir.path());
    auto window = openWindow();
    auto *grid = control<Grid>(window.get(), u"grdVerzeichnisse"_s);
    QCOMPARE(grid->rowCount(), 12);
    QCOMPARE(grid->value(2, 0).toString(), u"Abbildungen (seitlich)"_s);
    // Row 0 starts with the fixture's database folder, not the working folder.
    QCOMPARE(cell(window.get(), 0), fixture.databaseFolder());

    const QString pictures = dir.filePath(u"Bilder"_s);
    // Every row from 1 to 10 gets the same folder. Row 0 is left out, so DatenbankPfad still
    // equals the fixture's folder afterwards.
    openFolderInList(window.get(), pictures);
    for (int row = 1; row <= 10; ++row)
        assignRow(window.get(), row);
    QCOMPARE(currentConfiguration().DatensicherungsPfad, pictures);
    QCOMPARE(currentConfiguration().PfadAbbildungenXL, pictures);
    QCOMPARE(currentConfiguration().PfadZubehoer, pictures);
    QCOMPARE(cell(window.get(), 7), pictures);
    QCOMPARE(currentConfiguration().DatenbankPfad, fixture.databaseFolder());

    // The program folder lists its programs anew; the configured program stays.
    auto *programs = control<QComboBox>(window.get(), u"cmbBildbearbeitungsprogramm"_s);
    QCOMPARE(programs->count(), 0);
    QCOMPARE(programs->currentText(), u"gimp"_s);
    // The list moves to the temporary folder and then into Programme before row 11 takes the
    // folder now open in it.
    openFolderInList(window.get(), dir.path());
    openFolderInList(window.get(), dir.filePath(u"Programme"_s));
    assignRow(window.get(), 11);
    QCOMPARE(currentConfiguration().PfadBildbearbeitung, dir.filePath(u"Programme"_s));
    // Refilling the list does not overwrite the configured name. Only picking an entry does, as
    // the last two lines show.
    QCOMPARE(programs->count(), 1);
    QCOMPARE(programs->itemText(0), u"malen"_s);
    QCOMPARE(currentConfiguration().Bildbearbeitungsprogramm, u"gimp"_s);
    programs->setCurrentIndex(0);
    QCOMPARE(currentConfiguration().Bildbearbeitungsprogramm, u"malen"_s);
}

void TestConfigurationFolders::databaseFolderWithDatabase()
{
    WindowFixture fixture;
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"neu"_s);
    const QString folder = dir.filePath(u"neu"_s);
    // A copy of the fixture's database gets one extra maker row. Finding that row later proves the
    // lists were reloaded from the new file and not from the old one.
    QVERIFY(QFile::copy(joinPath(fixture.databaseFolder(), kDatenbankDatei), joinPath(folder, kDatenbankDatei)));
    {
        // The handle lives only in this block, so it is released before the window opens the same
        // file.
        auto other = Database::open(joinPath(folder, kDatenbankDatei));
        other->execute(u"INSERT INTO Hersteller_Lok (Name) VALUES ('Neuer Hersteller')"_s);
    }
    // A disabled database menu and DatenbankFehlt set to true stand for a start without a
    // database. Assigning a folder that holds a database must turn both back.
    Hauptmenu main(applicationEnvironment());
    main.setDatabaseMenuEnabled(false);
    DatenbankFehlt = true;
    WorkingFolder working(dir.path());
    auto window = openWindow();
    auto *tabs = control<QTabWidget>(window.get(), u"SSTab"_s);
    // With the database missing, tabs 1 and 2 (selection lists and locomotive layout) are
    // disabled. Tab 3 stays enabled.
    QVERIFY(!tabs->isTabEnabled(1));
    QVERIFY(!tabs->isTabEnabled(2));
    QVERIFY(tabs->isTabEnabled(3));
    // The old database is held here so the test can check that switching closes it.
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
    QCOMPARE(currentConfiguration().DatenbankPfad, folder);
    // The lists and layouts come from the new database.
    auto *makers = control<Grid>(window.get(), u"grdTabellen_1"_s);
    // The new maker name must appear somewhere in column 0 of the maker list.
    bool found = false;
    for (int r = 0; r < makers->rowCount(); ++r)
        found = found || makers->value(r, 0).toString() == u"Neuer Hersteller"_s;
    QVERIFY(found);
    QVERIFY(control<Grid>(window.get(), u"grdLoktabelle"_s)->rowCount() > 0);
}

void TestConfigurationFolders::databaseFolderWithoutDatabase()
{
    WindowFixture fixture;
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    Hauptmenu main(applicationEnvironment());
    main.setDatabaseMenuEnabled(true);
    WorkingFolder working(dir.path());
    auto window = openWindow();
    const std::shared_ptr<Database> old = Datenbank;
    // Row 0 is assigned without moving the folder list. The folder taken is the working folder,
    // the empty temporary folder, which holds no database file.
    assignRow(window.get(), 0);

    QCOMPARE(dialogs.messages().size(), 1);
    const MessageBoxRequest message = dialogs.messages().first();
    QCOMPARE(message.title, u" Fehler beim Öffnen der Datenbank..."_s);
    QCOMPARE(message.flags, Mb::OkOnly | Mb::Critical);
    // Split at carriage returns, the message text has five parts: two empty lines around the
    // folder path.
    QCOMPARE(message.text.split(u'\r'),
             (QStringList{u"Die Datenbank <Trassenhof.mdb> wurde im angegebenen Verzeichnis        "_s, QString(),
                          dir.path(), QString(), u"nicht gefunden !"_s}));
    // The configured path takes the folder even though the grid cell stays empty and Datenbank
    // keeps the previous database.
    QCOMPARE(currentConfiguration().DatenbankPfad, dir.path());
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

void TestConfigurationFolders::databaseFileUnreadable()
{
    WindowFixture fixture;
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    // The file carries the database's name but not database contents. The open fails inside the
    // database layer, and only the central error message appears.
    QFile broken(joinPath(dir.path(), kDatenbankDatei));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("keine Datenbank");
    broken.close();
    Hauptmenu main(applicationEnvironment());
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

void TestConfigurationFolders::folderTree()
{
    WindowFixture fixture;
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    WorkingFolder working(dir.path());
    auto window = openWindow();
    // A copy taken before the button is used, to show which values the button leaves alone.
    const Configuration before = currentConfiguration();

    // The preview follows the folder list.
    auto *tree = control<QTreeWidget>(window.get(), u"Treeview"_s);
    // The preview root is "/". The walk descends through nodes with exactly one child until it
    // reaches Trassenhof, the first node with eleven children. Trassenhof's parent is the working
    // folder's own name.
    QCOMPARE(tree->topLevelItem(0)->text(0), u"/"_s);
    QTreeWidgetItem *node = tree->topLevelItem(0);
    while (node->childCount() == 1)
        node = node->child(0);
    QCOMPARE(node->text(0), u"Trassenhof"_s);
    QCOMPARE(node->childCount(), 11);
    // The preview labels the last area "Zubehör", while the folder made on disk is "Zubehoer".
    QCOMPARE(node->child(10)->text(0), u"Zubehör"_s);
    QCOMPARE(node->parent()->text(0), QFileInfo(dir.path()).fileName());

    // The click creates the tree under the working folder and assigns rows 1 to 10. DatenbankPfad
    // (row 0) and PfadBildbearbeitung (row 11) stay as they were.
    control<QPushButton>(window.get(), u"btnVerzeichnisstruktur"_s)->click();
    const QString tree0 = dir.filePath(u"Trassenhof"_s);
    QVERIFY(QFileInfo(joinPath(tree0, u"Datenbank"_s)).isDir());
    QVERIFY(QFileInfo(joinPath(tree0, u"Zubehoer"_s)).isDir());
    QCOMPARE(currentConfiguration().DatensicherungsPfad, joinPath(tree0, u"Datensicherung"_s));
    QCOMPARE(currentConfiguration().PfadAbbildungenFront, joinPath(tree0, u"Front"_s));
    QCOMPARE(currentConfiguration().PfadWartungszeichnungen, joinPath(tree0, u"Wartung"_s));
    QCOMPARE(currentConfiguration().PfadVorbildzeichnung, joinPath(tree0, u"Vorbilder"_s));
    QCOMPARE(currentConfiguration().PfadZubehoer, joinPath(tree0, u"Zubehoer"_s));
    QCOMPARE(cell(window.get(), 10), joinPath(tree0, u"Zubehoer"_s));
    QCOMPARE(currentConfiguration().DatenbankPfad, before.DatenbankPfad);
    QCOMPARE(currentConfiguration().PfadBildbearbeitung, before.PfadBildbearbeitung);
    QCOMPARE(cell(window.get(), 0), before.DatenbankPfad);
    QVERIFY(dialogs.messages().isEmpty());

    // A second run fails on the first folder and changes no value.
    currentConfiguration().PfadZubehoer = u"/anders"_s;
    control<QPushButton>(window.get(), u"btnVerzeichnisstruktur"_s)->click();
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(dialogs.messages().first().title, u" zentrale Fehlerbehandlung..."_s);
    QCOMPARE(currentConfiguration().PfadZubehoer, u"/anders"_s);

    // The drive list opens its drive in the folder list.
    auto *drives = control<QComboBox>(window.get(), u"drvDrive_0"_s);
    QCOMPARE(drives->itemText(0), u"/"_s);
    drives->setCurrentIndex(0);
    // activated is emitted by hand because setCurrentIndex alone does not emit it in Qt.
    emit drives->activated(0);
    // Once the drive "/" is opened, the preview puts Trassenhof directly below the root.
    QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), u"Trassenhof"_s);
}

void TestConfigurationFolders::folderTreeShowsItsNamesWhole_data()
{
    // An empty value keeps the working folder as the temporary folder itself. The second row puts
    // it three levels deeper, which gives the preview more nested levels.
    QTest::addColumn<QString>("below"); // the folder list's folder below a temporary folder
    QTest::newRow("the temporary folder") << QString();
    QTest::newRow("three folders deeper") << u"Sammlung/Modellbahn/Programme"_s;
}

// The preview shows every folder name whole, its eleven folders included, without a sideways scroll.
void TestConfigurationFolders::folderTreeShowsItsNamesWhole()
{
    QFETCH(QString, below);
    WindowFixture fixture;
    QTemporaryDir dir;
    // For the empty row, mkpath(".") has nothing to create and succeeds.
    QVERIFY(QDir(dir.path()).mkpath(below.isEmpty() ? u"."_s : below));
    WorkingFolder working(dir.filePath(below));
    auto window = openWindow();
    auto *tree = control<QTreeWidget>(window.get(), u"Treeview"_s);
    QTRY_VERIFY(tree->isVisible());
    // Pending layout events run before the widths are measured.
    QCoreApplication::processEvents();
    // Section 0 must fit into the viewport. The failure message shows both widths.
    QVERIFY2(tree->header()->sectionSize(0) <= tree->viewport()->width(),
             qPrintable(u"%1 of %2 pixels"_s.arg(tree->header()->sectionSize(0)).arg(tree->viewport()->width())));
    QVERIFY(!tree->horizontalScrollBar()->isVisible());
}

// Enter events are sent straight to the labels. Each label colours its own control red and turns
// the other list white. lblStruktur clears all three.
void TestConfigurationFolders::hoverHighlights()
{
    WindowFixture fixture;
    auto window = openWindow();
    auto *grid = control<Grid>(window.get(), u"grdVerzeichnisse"_s);
    auto *drives = control<QComboBox>(window.get(), u"drvDrive_0"_s);
    auto *folders = control<QListWidget>(window.get(), u"dirPath"_s);
    // Taken before any hover, so the final check compares against the grid's own colour rather
    // than a fixed one.
    const QColor normal = grid->column(0).backColor;
    auto enter = [&](const QString &label) {
        QEvent event(QEvent::Enter);
        QApplication::sendEvent(control<QLabel>(window.get(), label), &event);
    };
    // lblBereich turns grid column 0 red, lblLaufwerk_1 the drive list, and lblVerzeichnis_0 the
    // folder list.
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

QTEST_MAIN(TestConfigurationFolders)
#include "tst_configuration_folders.moc"
