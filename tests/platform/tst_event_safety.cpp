// The platform widgets cannot show a message; what fails inside them while the event loop delivers a
// signal, a paint or a timer must come back as their error signal or be contained, never leave them.

#include "platform/clock.h"
#include "platform/error.h"
#include "platform/grid.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A row source whose every write fails, as a database that refuses the change would; `kind` chooses
// what it throws.
class RefusingSource final : public GridRowSource
{
public:
    explicit RefusingSource(int kind) : m_kind(kind) {}
    int rowCount() const override { return 2; }
    int fieldCount() const override { return 1; }
    QString fieldName(int) const override { return u"Name"_s; }
    QVariant value(int row, int) const override { return u"Zeile %1"_s.arg(row); }
    void setValue(int, int, const QVariant &) override { fail(); }
    int currentRow() const override { return m_current; }
    void setCurrentRow(int row) override
    {
        if (row != m_current)
            fail();
    }
    int appendRow(int, const QVariant &) override
    {
        fail();
        return -1;
    }

private:
    void fail() const
    {
        if (m_kind == 0)
            throw AppError(3027, u"Datenbank ist schreibgeschützt."_s);
        throw std::runtime_error("disk full");
    }
    int m_kind;
    int m_current = 0;
};

} // namespace

class TestEventSafety final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusedGridChangesAreSignalled_data();
    void refusedGridChangesAreSignalled();
    void failingRowColoursKeepTheGridsOwn();
    void failingTimerActionLeavesTheLoopRunning();
};

void TestEventSafety::refusedGridChangesAreSignalled_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");
    QTest::newRow("application error") << 0 << 3027 << u"Datenbank ist schreibgeschützt."_s;
    QTest::newRow("library error") << 1 << 440 << u"disk full"_s;
}

// A cell edit, a new row and a change of row that the source refuses: one error signal each, the
// grid's current row stays on the record that could not be left.
void TestEventSafety::refusedGridChangesAreSignalled()
{
    QFETCH(int, kind);
    QFETCH(int, number);
    QFETCH(QString, description);
    Grid grid;
    RefusingSource source(kind);
    grid.setColumns({makeGridColumn(u"Name"_s, u"Name"_s, 2000)});
    grid.setSource(&source);
    grid.setAllowUpdate(true);
    grid.setAllowAddNew(true);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy errors(&grid, &Grid::error);

    QVERIFY(!grid.model()->setData(grid.model()->index(0, 0), u"neu"_s, Qt::EditRole));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0][0].toInt(), number);
    QCOMPARE(errors[0][1].toString(), description);

    QVERIFY(!grid.model()->setData(grid.model()->index(2, 0), u"angefügt"_s, Qt::EditRole));
    QCOMPARE(errors.size(), 2);

    // The user's click on the second row.
    GridView *view = grid.view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(grid.model()->index(1, 0)).center());
    QCOMPARE(errors.size(), 3);
    QCOMPARE(errors[2][0].toInt(), number);
    QTRY_COMPARE(grid.currentRow(), 0);
}

// The colour callback runs while rows are painted: one that fails leaves the row in the grid's colours.
void TestEventSafety::failingRowColoursKeepTheGridsOwn()
{
    Grid grid;
    auto array = std::make_shared<GridArray>();
    array->columnNames = {u"Name"_s};
    array->rows = {{u"a"_s}, {u"b"_s}};
    grid.setColumns({makeGridColumn(u"Name"_s, u"Name"_s, 2000)});
    grid.setArray(array);
    int calls = 0;
    grid.setRowStyleCallback([&calls](const GridRowRef &, GridRowStyle &style) {
        ++calls;
        style.background = Qt::red;
        throw typeMismatchError();
    });
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.grab();
    QVERIFY(calls > 0);
    QVERIFY(!grid.rowStyle(0).background.isValid());
    // A row is asked once until the window refreshes the colours.
    const int asked = calls;
    grid.grab();
    QCOMPARE(calls, asked);
}

void TestEventSafety::failingTimerActionLeavesTheLoopRunning()
{
    Clock &clock = appClock();
    bool later = false;
    QTest::ignoreMessage(QtWarningMsg, "Zeitgeber: Anschluss fehlt");
    clock.scheduleAt(clock.monotonicMs(), [] { throw AppError(8002, u"Anschluss fehlt"_s); });
    clock.scheduleAt(clock.monotonicMs() + 20, [&later] { later = true; });
    QTRY_VERIFY(later);
}

QTEST_MAIN(TestEventSafety)
#include "tst_event_safety.moc"
