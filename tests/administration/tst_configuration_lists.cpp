// The configuration window's selection lists and column layouts: marking, keys and rows, editing the
// layouts and writing them back when the window closes.
#include "configuration_window_helpers.h"

using namespace Qt::StringLiterals;
using namespace configuration_window_test;

// Each slot builds its own WindowFixture and reads the database through fixture.db() to check what
// the window wrote.
class TestConfigurationLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void selectionListMarks();
    void selectionListKeysAndRows();
    void layoutEditing();
    void layoutsRewrittenOnClose();
    void layoutSaveFailureKeepsTable();
    void layoutsUntouchedWithoutDatabase();
};

// Every port reports Missing for each slot, so no test depends on the machine's serial ports.
void TestConfigurationLists::init()
{
    setPortProbe([](qint16) { return PortAvailability::Missing; });
}

// The probe goes back to an empty function, and resetPointer runs after each slot.
void TestConfigurationLists::cleanup()
{
    setPortProbe({});
    resetPointer();
}

void TestConfigurationLists::selectionListMarks()
{
    WindowFixture fixture;
    auto window = openWindow();
    auto *tabs = control<QTabWidget>(window.get(), u"SSTab"_s);
    // Tab 1 holds the selection lists. grdTabellen_2 edits the table Typ_Motor, as the query below
    // reads it.
    tabs->setCurrentIndex(1);
    auto *types = control<Grid>(window.get(), u"grdTabellen_2"_s);
    // While the grid has focus, its current cell is raised. Once focus moves away, only a dotted
    // row border remains, yet the menu still acts on this grid.
    types->view()->setFocus();
    types->setCurrentRow(1);
    QCOMPARE(types->marqueeStyle(), GridMarqueeStyle::HighlightRowRaiseCell);
    const QString name = types->value(1, 0).toString();

    // The focus moves on (here to the tab bar); the mark still acts on the list that had it.
    tabs->tabBar()->setFocus();
    QCOMPARE(types->marqueeStyle(), GridMarqueeStyle::DottedRowBorder);
    // Delete_0 writes DelMark -1 and paints the row white on red. Delete_1 writes 0 and clears the
    // background.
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
    // Index rows is one past the last record: the grid's empty line for a new row. Marking it must
    // set no DelMark and add no record.
    types->view()->setCurrentIndex(types->model()->index(rows, 0));
    menuItem(window.get(), u"mnuDatei_Delete_0"_s)->trigger();
    QCOMPARE(fixture.db().scalar(u"SELECT COUNT(*) FROM Typ_Motor WHERE DelMark <> 0"_s).toInt(), 0);
    QCOMPARE(fixture.db().scalar(u"SELECT COUNT(*) FROM Typ_Motor"_s).toInt(), rows);
    QVERIFY(fixture.errors().isEmpty());

    // Dragging with the right button held pops up the menu "Datei".
    auto *menu = control<QMenu>(window.get(), u"mnuDatei"_s);
    QWidget *viewport = types->view()->viewport();
    // A move with no button causing it but the right button in the held mask, as in a drag with
    // that button down.
    QMouseEvent drag(QEvent::MouseMove, QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)), Qt::NoButton,
                     Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drag);
    QVERIFY(menu->isVisible());
    // The popup is closed so it does not stay open after the test.
    menu->hide();
}

void TestConfigurationLists::selectionListKeysAndRows()
{
    WindowFixture fixture;
    auto window = openWindow();
    control<QTabWidget>(window.get(), u"SSTab"_s)->setCurrentIndex(1);
    auto *status = control<Grid>(window.get(), u"grdTabellen_12"_s);
    // allowAddNew provides the empty line at index rows, used below for a new status.
    QVERIFY(status->allowAddNew());
    const int rows = status->rowCount();
    auto typeInto = [status](int row, int column, const QString &text) {
        // Editors scheduled for deletion by an earlier commit are destroyed first, so findChild
        // finds only the editor just opened.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        status->view()->setFocus();
        status->view()->setCurrentIndex(status->model()->index(row, column));
        status->editCurrentCell();
        auto *editor = status->view()->viewport()->findChild<QLineEdit *>();
        if (!editor)
            return QString(u"no editor"_s);
        // The cell's text is selected so the typed keys replace it. "\b" becomes a Backspace key,
        // and every other character is typed on its own.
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
    // In column 0, "r" becomes "R" and "x" is refused, leaving the selected "R". Backspace clears
    // the cell and "1" is refused, so it stays empty. Column 1 takes any text.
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

void TestConfigurationLists::layoutEditing()
{
    WindowFixture fixture;
    auto window = openWindow();
    // Tab 2 holds the locomotive layout and its field list, whose first entry starts current.
    control<QTabWidget>(window.get(), u"SSTab"_s)->setCurrentIndex(2);
    auto *grid = control<Grid>(window.get(), u"grdLoktabelle"_s);
    auto *fields = control<QListWidget>(window.get(), u"lstLoktabelle"_s);
    const int rows = grid->rowCount();
    QVERIFY(rows > 0);
    QCOMPARE(fields->currentRow(), 0);
    // The field list must already be in case-insensitive alphabetical order.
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

void TestConfigurationLists::layoutsRewrittenOnClose()
{
    WindowFixture fixture;
    // The empty ID title and a null X give the load something to fill in. On close, ID's Titel is
    // written as its Name and the null X as 0.
    fixture.db().execute(u"UPDATE Feldnamen SET Titel = '' WHERE Name = 'ID'"_s);
    fixture.db().execute(u"UPDATE Feldnamen_Wagen SET X = NULL WHERE rowid = 1"_s);
    QStringList lok = layoutRows(fixture.db(), u"Feldnamen"_s);
    QStringList wagen = layoutRows(fixture.db(), u"Feldnamen_Wagen"_s);
    QVERIFY(lok.first().startsWith(u"ID||"_s));

    // Opened and closed unchanged: both tables again, in the same order, with the load's defaults.
    auto window = openWindow();
    window->close();
    // The expected tables after an unchanged close: ID's title filled in, and the wagon table's
    // first row with its fourth field, X, set to 0.
    lok.first().replace(u"ID||"_s, u"ID|ID|"_s);
    QStringList first = wagen.first().split(u'|');
    first[3] = u"0"_s;
    wagen.first() = first.join(u'|');
    QCOMPARE(layoutRows(fixture.db(), u"Feldnamen"_s), lok);
    QCOMPARE(layoutRows(fixture.db(), u"Feldnamen_Wagen"_s), wagen);

    // A marked row is gone, a row marked and unmarked stays with X 0, a field added twice is stored twice.
    window = openWindow();
    // Tab 3 holds the wagon layout. Row 0 is marked, row 1 is marked and then unmarked, and
    // Gattung is added twice.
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
    // The marked row 0 is dropped. The former row 1 moves to the front with X 0, and the two
    // Gattung rows follow with width 1800 and X 0.
    QStringList expected = wagen.mid(1);
    QStringList second = expected.first().split(u'|');
    second[3] = u"0"_s;
    expected.first() = second.join(u'|');
    expected << u"Gattung|Gattung|1800|0"_s << u"Gattung|Gattung|1800|0"_s;
    QCOMPARE(layoutRows(fixture.db(), u"Feldnamen_Wagen"_s), expected);
    QVERIFY(fixture.errors().isEmpty());
}

void TestConfigurationLists::layoutSaveFailureKeepsTable()
{
    WindowFixture fixture;
    const QStringList lok = layoutRows(fixture.db(), u"Feldnamen"_s);
    auto window = openWindow();
    auto *grid = control<Grid>(window.get(), u"grdLoktabelle"_s);
    // A caption longer than the table's field cannot be stored.
    grid->model()->setData(grid->model()->index(2, 1), QString(60, u'x'));
    window->close();
    // The failed write leaves the stored table as it was. Exactly one error is recorded, and the
    // configuration file is still written.
    QCOMPARE(layoutRows(fixture.db(), u"Feldnamen"_s), lok);
    QCOMPARE(fixture.errors().size(), 1);
    // The other steps of the closing still ran.
    QVERIFY(QFileInfo::exists(joinPath(fixture.programFolder(), kKonfigurationsDatei)));
}

void TestConfigurationLists::layoutsUntouchedWithoutDatabase()
{
    WindowFixture fixture;
    fixture.db().execute(u"UPDATE Feldnamen SET Titel = '' WHERE Name = 'ID'"_s);
    const QStringList lok = layoutRows(fixture.db(), u"Feldnamen"_s);
    const QStringList wagen = layoutRows(fixture.db(), u"Feldnamen_Wagen"_s);
    // With DatenbankFehlt set, tabs 1 and 2 are disabled and the wagon grid stays empty. Closing
    // writes neither table, so even the empty ID title is not filled in.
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

QTEST_MAIN(TestConfigurationLists)
#include "tst_configuration_lists.moc"
