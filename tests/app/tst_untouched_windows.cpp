// Every window of the application, opened on a filled collection the way its road opens it and closed
// again without a key typed, leaves the database as it found it, row for row: showing a record, filling
// lists and combo boxes and closing write nothing the user did not type.

#include "window_roads.h"

#include "support/database_rows.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace windowRoads;

class TestUntouchedWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void openAndCloseLeavesDatabase_data();
    void openAndCloseLeavesDatabase();
};

void TestUntouchedWindows::openAndCloseLeavesDatabase_data()
{
    const QStringList names = registeredWindowNames();
    for (const Road &road : roads())
        QVERIFY2(names.contains(road.window), qPrintable(road.window + u" is not registered"_s));
    addRoadRows(names);
}

void TestUntouchedWindows::openAndCloseLeavesDatabase()
{
    QFETCH(QString, window);
    QFETCH(int, road);
    Sweep sweep;
    const DatabaseRows before = databaseRows(sweep.fixture.db());
    Closer closer(window);
    sweep.openAndClose(window, road, closer);
    if (QTest::currentTestFailed())
        return;

    const QStringList changed = rowDifferences(before, databaseRows(sweep.fixture.db()));
    QVERIFY2(changed.isEmpty(), qPrintable(u"written without a key typed:\n"_s + changed.join(u'\n')));
}

QTEST_MAIN(TestUntouchedWindows)
#include "tst_untouched_windows.moc"
