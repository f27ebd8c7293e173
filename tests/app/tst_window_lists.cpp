// The lists of every registered window, opened on a filled collection: every keyboard move in a grid
// takes the highlight along with the current row, grid rows are 270 twips high (a grid sized to its
// rows shows them all), a drop-down list opens as wide as its widest entry, the sort mark leaves its
// heading's caption whole, and a tree view shows its nodes whole. Beside the lists, the one menu the
// kit builds for two windows alike: the decoder menu.

#include "all_windows.h"
#include "app/registry.h"
#include "app/state.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "support/collection_generator.h"
#include "support/recording_printers.h"
#include "support/registered_windows.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// What the windows that read hand-over slots at load are given, as their openers would.
const std::map<QString, std::function<void()>> kHandOver = {
    {u"frmLokomotiven_Decoder"_s, [] { Uebergabe[1] = 1.0; }},
};

// Something in every list: 20 locomotives using decoders 1-20, wagons 1-10 using decoders 21-30, the
// decoders 31-50 free, 20 decoder types of 5 makers with their master rows, accessories, spare parts and
// repairs.
void fillCollection(Database &db)
{
    generateCollection(db, {.locomotives = 20, .wagons = 20, .cvRows = 50 * 25, .housekeeping = true,
                            .decoderMakers = 5, .decoderTypes = 20, .masterRowsPerType = 3, .wagonDecoders = 10});
}

QPointer<QWidget> openRegistered(const QString &name, const WindowFixture &fixture)
{
    registerAllWindows(WindowRegistry::instance());
    if (const auto handOver = kHandOver.find(name); handOver != kHandOver.end())
        handOver->second();
    if (!WindowRegistry::instance().open(name, false)) {
        QTest::qFail(qPrintable(fixture.errors().join(u'\n')), __FILE__, __LINE__);
        return {};
    }
    QPointer<QWidget> window = WindowRegistry::instance().openWindow(name);
    if (window && !QTest::qWaitForWindowExposed(window))
        QTest::qFail("the window was not shown", __FILE__, __LINE__);
    return window;
}

void closeRegistered(QPointer<QWidget> &window)
{
    if (window)
        window->close();
    delete window.data();
    WindowRegistry::instance().clear();
}

template <typename T>
QList<T *> shown(QWidget &window)
{
    QList<T *> found;
    for (T *w : window.findChildren<T *>())
        if (w->isVisible())
            found.append(w);
    return found;
}

// The rows the selection highlights.
QSet<int> highlightedRows(const QAbstractItemView &view)
{
    QSet<int> rows;
    for (const QModelIndex &index : view.selectionModel()->selectedIndexes())
        rows.insert(index.row());
    return rows;
}

// Opens the box's list and checks that each entry fits its width whole (the delegate's width for the
// entry: its text in the list's font, margins and icon).
void checkDropDown(QComboBox &combo, const QString &where)
{
    if (combo.count() == 0)
        return;
    combo.showPopup();
    QAbstractItemView *list = combo.view();
    QTRY_VERIFY2_WITH_TIMEOUT(list->isVisible(), qPrintable(where), 2000);
    int widest = 0;
    QString widestText;
    for (int row = 0; row < combo.count(); ++row) {
        const QModelIndex index = list->model()->index(row, combo.modelColumn(), combo.rootModelIndex());
        if (list->sizeHintForIndex(index).width() > widest) {
            widest = list->sizeHintForIndex(index).width();
            widestText = combo.itemText(row);
        }
    }
    const int shownWidth = list->viewport()->width();
    combo.hidePopup();
    QVERIFY2(shownWidth >= widest,
             qPrintable(u"%1: \"%2\" needs %3, the list shows %4"_s.arg(where, widestText).arg(widest).arg(shownWidth)));
}

void checkGridDropDowns(Grid &grid, const QString &where)
{
    if (!grid.allowUpdate() || grid.rowCount() == 0)
        return;
    for (int c = 0; c < grid.columnCount(); ++c) {
        const GridColumn &column = grid.column(c);
        if (!column.visible || column.valueListStyle == GridValueListStyle::None || column.valueItems.isEmpty())
            continue;
        GridView *view = grid.view(grid.splitCount() > 1 && c >= grid.splitColumns() ? 1 : 0);
        const QModelIndex cell = grid.model()->index(0, c);
        view->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        grid.editCurrentCell();
        auto *editor = qobject_cast<QComboBox *>(view->indexWidget(cell));
        QVERIFY2(editor, qPrintable(u"%1 column %2: no drop-down list"_s.arg(where).arg(c)));
        checkDropDown(*editor, u"%1 column %2"_s.arg(where).arg(c));
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(editor, Qt::Key_Escape);
    }
}

// Returns the number of sort marks looked at.
int checkSortMark(Grid &grid, const QString &where)
{
    int marks = 0;
    for (int split = 0; split < grid.splitCount(); ++split) {
        GridHeader *header = grid.view(split)->gridHeader();
        const int column = header->pictureColumn();
        if (column < 0 || header->isSectionHidden(column))
            continue;
        ++marks;
        const QRect picture = header->pictureRect(column);
        const QRect caption = header->captionRect(column);
        if (picture.isEmpty() || caption.intersects(picture)) {
            QTest::qFail(qPrintable(where + u": the caption runs under the sort mark"_s), __FILE__, __LINE__);
            return marks;
        }
        // The caption, wrapped as the heading wraps it, fits where it is drawn.
        const QString text = grid.column(column).caption;
        const int flags = header->defaultAlignment() | Qt::TextWordWrap;
        const QRect needed = QFontMetrics(header->font()).boundingRect(caption, flags, text);
        if (!caption.contains(needed)) {
            QTest::qFail(qPrintable(u"%1: \"%2\" needs %3 x %4 beside the sort mark, has %5 x %6"_s.arg(where, text)
                                        .arg(needed.width())
                                        .arg(needed.height())
                                        .arg(caption.width())
                                        .arg(caption.height())),
                         __FILE__, __LINE__);
            return marks;
        }
    }
    return marks;
}

void checkRowHeight(Grid &grid, const QString &where)
{
    for (int split = 0; split < grid.splitCount(); ++split) {
        GridView *view = grid.view(split);
        QCOMPARE(view->verticalHeader()->defaultSectionSize(), twipsToPixels(270));
        if (grid.model()->rowCount() > 0)
            QVERIFY2(view->rowHeight(0) == twipsToPixels(270), qPrintable(where));
    }
}

// Every keyboard move leaves exactly the current row highlighted.
void checkKeyboardMoves(Grid &grid, const QString &where)
{
    if (grid.rowCount() < 3)
        return;
    GridView *view = grid.view(0);
    const bool merged = std::any_of(grid.columns().begin(), grid.columns().end(),
                                    [](const GridColumn &c) { return c.mergeCells; });
    view->setFocus();
    grid.setCurrentRow(1);
    const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> keys = {
        {Qt::Key_End, Qt::ControlModifier},    {Qt::Key_Home, Qt::ControlModifier},
        {Qt::Key_Down, Qt::ControlModifier},   {Qt::Key_Down, Qt::ControlModifier},
        {Qt::Key_Up, Qt::ControlModifier},     {Qt::Key_PageDown, Qt::ControlModifier},
        {Qt::Key_PageUp, Qt::ControlModifier}, {Qt::Key_Down, Qt::NoModifier},
        {Qt::Key_End, Qt::ControlModifier},    {Qt::Key_Up, Qt::NoModifier},
    };
    for (const auto &[key, modifiers] : keys) {
        if (!view->hasFocus() || !view->isVisible())
            return; // the window reacted to the move by taking the keyboard elsewhere
        QTest::keyClick(view, key, modifiers);
        const int row = view->currentIndex().row();
        const QString step = u"%1 after %2"_s.arg(where, QKeySequence(int(modifiers) | int(key)).toString());
        QVERIFY2(row >= 0, qPrintable(step));
        const QSet<int> lit = highlightedRows(*view);
        QStringList litRows;
        for (int r : lit)
            litRows << QString::number(r);
        const QString message = u"%1: current row %2, highlighted %3"_s.arg(step).arg(row).arg(litRows.join(u','));
        if (merged) {
            // A merged cell is highlighted whole, with the rows it spans.
            const auto [low, high] = std::minmax_element(lit.begin(), lit.end());
            QVERIFY2(lit.contains(row) && lit.size() == *high - *low + 1, qPrintable(message));
        } else {
            QVERIFY2(lit == QSet<int>{row}, qPrintable(message));
        }
    }
}

// A tree is looked at on its own tab.
void bringForward(QWidget &widget)
{
    for (QWidget *w = &widget; w && w->parentWidget(); w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
        if (tabs)
            tabs->setCurrentWidget(w);
    }
}

void checkTree(QTreeView &tree, const QString &where)
{
    bringForward(tree);
    QTRY_VERIFY2_WITH_TIMEOUT(tree.isVisible(), qPrintable(where), 2000);
    tree.expandAll();
    QCoreApplication::processEvents();
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int row = 0; row < tree.model()->rowCount(parent); ++row) {
            const QModelIndex index = tree.model()->index(row, 0, parent);
            const int needed = tree.sizeHintForIndex(index).width();
            const int has = tree.visualRect(index).width();
            QVERIFY2(has >= needed, qPrintable(u"%1: \"%2\" needs %3, has %4"_s.arg(where, index.data().toString())
                                                   .arg(needed)
                                                   .arg(has)));
            walk(index);
            if (QTest::currentTestFailed())
                return;
        }
    };
    walk(tree.rootIndex());
}

} // namespace

class TestWindowLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keyboardMovesTakeTheHighlight_data() { everyRegisteredWindow(); }
    void keyboardMovesTakeTheHighlight();
    void rowsAre270TwipsHigh_data() { everyRegisteredWindow(); }
    void rowsAre270TwipsHigh();
    void decoderListsShowTwentyRowsWhole_data();
    void decoderListsShowTwentyRowsWhole();
    void cvTableShowsTwentyThreeRowsWhole();
    void dropDownListsShowTheirEntriesWhole_data() { everyRegisteredWindow(); }
    void dropDownListsShowTheirEntriesWhole();
    void sortMarkLeavesTheCaptionWhole_data() { everyRegisteredWindow(); }
    void sortMarkLeavesTheCaptionWhole();
    void treeViewsShowTheirNodesWhole_data() { everyRegisteredWindow(); }
    void treeViewsShowTheirNodesWhole();
    void decoderMenuIsTheLinksOwn_data() { everyRegisteredWindow(); }
    void decoderMenuIsTheLinksOwn();

private:
    static void everyRegisteredWindow();
    // Opens the window of the current data row on the filled collection and runs the check on it.
    static void sweep(const std::function<void(QWidget &window)> &check);
};

void TestWindowLists::everyRegisteredWindow()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : registeredWindowNames())
        QTest::newRow(qPrintable(name)) << name;
}

void TestWindowLists::sweep(const std::function<void(QWidget &window)> &check)
{
    QFETCH(QString, name);
    WindowFixture fixture;
    ScriptedDialogs boxes;
    RecordingPrinterSystem printers;
    fillCollection(fixture.db());
    QPointer<QWidget> window = openRegistered(name, fixture);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(window);
    const auto closer = qScopeGuard([&] { closeRegistered(window); });
    check(*window);
}

void TestWindowLists::keyboardMovesTakeTheHighlight()
{
    sweep([](QWidget &window) {
        QPointer<QWidget> alive(&window);
        for (Grid *grid : shown<Grid>(window)) {
            checkKeyboardMoves(*grid, grid->objectName());
            if (QTest::currentTestFailed() || !alive)
                return;
        }
    });
}

void TestWindowLists::rowsAre270TwipsHigh()
{
    sweep([](QWidget &window) {
        for (Grid *grid : window.findChildren<Grid *>()) {
            checkRowHeight(*grid, grid->objectName());
            if (QTest::currentTestFailed())
                return;
        }
    });
}

void TestWindowLists::dropDownListsShowTheirEntriesWhole()
{
    sweep([](QWidget &window) {
        for (QComboBox *combo : shown<QComboBox>(window)) {
            checkDropDown(*combo, combo->objectName());
            if (QTest::currentTestFailed())
                return;
        }
        for (Grid *grid : shown<Grid>(window)) {
            checkGridDropDowns(*grid, grid->objectName());
            if (QTest::currentTestFailed())
                return;
        }
    });
}

void TestWindowLists::sortMarkLeavesTheCaptionWhole()
{
    sweep([](QWidget &window) {
        int marks = 0;
        for (Grid *grid : shown<Grid>(window)) {
            marks += checkSortMark(*grid, grid->objectName());
            if (QTest::currentTestFailed())
                return;
        }
        if (window.objectName() == u"frmLokomotiven_Uebersicht"_s)
            QCOMPARE(marks, 1);
    });
}

void TestWindowLists::treeViewsShowTheirNodesWhole()
{
    sweep([](QWidget &window) {
        const QList<QTreeView *> trees = window.findChildren<QTreeView *>();
        for (QTreeView *tree : trees) {
            checkTree(*tree, tree->objectName());
            if (QTest::currentTestFailed())
                return;
        }
        if (window.objectName() == u"frmKonfiguration"_s)
            QCOMPARE(trees.size(), 1);
    });
}

void TestWindowLists::decoderListsShowTwentyRowsWhole_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("list");
    QTest::newRow("locomotives") << QString() << u"grdLoks"_s;
    QTest::newRow("free decoders") << u"frei"_s << u"grdFrei"_s;
    QTest::newRow("types") << u"neu"_s << u"grdTypen"_s;
}

// Each list of the decoder overview is sized to its rows, up to 20 of them without a scroll bar.
void TestWindowLists::decoderListsShowTwentyRowsWhole()
{
    QFETCH(QString, mode);
    QFETCH(QString, list);
    WindowFixture fixture;
    ScriptedDialogs boxes;
    fillCollection(fixture.db());
    Uebergabe[2] = mode;
    QPointer<QWidget> window = openRegistered(u"frmDecoder_Uebersicht"_s, fixture);
    QVERIFY(window);
    const auto closer = qScopeGuard([&] { closeRegistered(window); });
    auto *grid = control<Grid>(window, list);
    QVERIFY(grid);
    QVERIFY(grid->isVisible());
    QCOMPARE(grid->rowCount(), 20);
    GridView *view = grid->view(0);
    QCoreApplication::processEvents();
    QCOMPARE(view->verticalScrollBar()->maximum(), 0);
    QVERIFY(view->rowViewportPosition(19) + view->rowHeight(19) <= view->viewport()->height());
}

// The CV table of one decoder grows with its rows up to 23 of them.
void TestWindowLists::cvTableShowsTwentyThreeRowsWhole()
{
    WindowFixture fixture;
    ScriptedDialogs boxes;
    fillCollection(fixture.db());
    fixture.db().execute(u"DELETE FROM Decoder WHERE ID = 1 AND CV > 23"_s);
    QPointer<QWidget> window = openRegistered(u"frmLokomotiven_Decoder"_s, fixture);
    QVERIFY(window);
    const auto closer = qScopeGuard([&] { closeRegistered(window); });
    auto *grid = control<Grid>(window, u"grdCV"_s);
    QVERIFY(grid);
    QCOMPARE(grid->rowCount(), 23);
    GridView *view = grid->view(0);
    QCoreApplication::processEvents();
    QCOMPARE(view->verticalScrollBar()->maximum(), 0);
    QVERIFY(view->rowViewportPosition(22) + view->rowHeight(22) <= view->viewport()->height());
}

// The decoder menu is built by the decoder link and nowhere else: the two detail windows that link a
// decoder have it with its five items under their names and captions (each window's own caption and
// name of the free-decoder item), in the link state of the record shown; no other window has one.
void TestWindowLists::decoderMenuIsTheLinksOwn()
{
    sweep([](QWidget &window) {
        struct Design
        {
            QString caption;
            QString freeItem;
        };
        static const std::map<QString, Design> kWithDecoderMenu{
            {u"frmLokomotiven_Details"_s, {u"De&coder"_s, u"mnuDecoder_Frei"_s}},
            {u"frmWagen_Details"_s, {u"Decoder"_s, u"mnuDecoder_frei"_s}},
        };
        auto *menu = window.findChild<QMenu *>(u"mnuDecoder"_s);
        const auto design = kWithDecoderMenu.find(window.objectName());
        QCOMPARE(menu != nullptr, design != kWithDecoderMenu.end());
        if (!menu)
            return;
        QCOMPARE(menu->title(), design->second.caption);
        QStringList items;
        for (QAction *item : menu->actions())
            items << item->objectName() + u'|' + (item->isSeparator() ? u"-"_s : item->text());
        QCOMPARE(items, (QStringList{u"mnuDecoder_manuell|Decoder &manuell einrichten"_s,
                                     u"mnuDecoder_Stammdaten|Decoder mit &Stammdaten einrichten"_s,
                                     design->second.freeItem + u"|&freien Decoder wählen"_s, u"mnuDecoder_L1|-"_s,
                                     u"mnuDecoder_Del|Verbindung zum Decoder &löschen"_s}));
        const QString number = window.findChild<QLineEdit *>(u"txtDecoder"_s)->text();
        const bool linked = number.toDouble() != 0;
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions[0]->isEnabled(), !linked);
        QCOMPARE(actions[1]->isEnabled(), !linked);
        QCOMPARE(actions[2]->isEnabled(), !linked);
        QCOMPARE(actions[4]->isEnabled(), linked);
    });
}

QTEST_MAIN(TestWindowLists)
#include "tst_window_lists.moc"
