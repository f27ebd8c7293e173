// Every window of the application, opened on a filled collection the way its road opens it and closed
// again without a key typed, leaves the database as it found it, row for row: showing a record, filling
// lists and combo boxes and closing write nothing the user did not type.

#include "all_windows.h"
#include "app/config.h"
#include "app/openers.h"
#include "app/registry.h"
#include "app/state.h"
#include "platform/database.h"
#include "support/collection_generator.h"
#include "window_roads.h"
#include "support/database_rows.h"
#include "support/recording_printers.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>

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
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("road"); // index into roads(), -1 for the plain opening
    WindowRegistry::instance().clear();
    registerAllWindows(WindowRegistry::instance());
    const QStringList names = WindowRegistry::instance().names();
    WindowRegistry::instance().clear();
    for (const Road &road : roads())
        QVERIFY2(names.contains(road.window), qPrintable(road.window + u" is not registered"_s));
    for (const QString &name : names) {
        bool own = false;
        for (int i = 0; i < roads().size(); ++i) {
            if (roads()[i].window != name)
                continue;
            own = true;
            QTest::newRow(qPrintable(name + u" from "_s + roads()[i].name)) << name << i;
        }
        if (!own)
            QTest::newRow(qPrintable(name)) << name << -1;
    }
}

void TestUntouchedWindows::openAndCloseLeavesDatabase()
{
    QFETCH(QString, window);
    QFETCH(int, road);
    WindowFixture fixture;
    ScriptedDialogs boxes;
    RecordingPrinterSystem printers;
    generateCollection(fixture.db(), collection());
    const Firsts firsts = firstsOf(fixture.db());
    registerAllWindows(WindowRegistry::instance());
    const DatabaseRows before = databaseRows(fixture.db());

    Closer closer(window);
    openByRoad(window, road, firsts);
    QTRY_VERIFY_WITH_TIMEOUT(closer.done(), 15000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(closer.shown(), qPrintable(u"did not open: "_s + fixture.errors().join(u'\n')));
    QVERIFY2(!closer.refused(), "did not close");

    const QStringList changed = rowDifferences(before, databaseRows(fixture.db()));
    QVERIFY2(changed.isEmpty(), qPrintable(u"written without a key typed:\n"_s + changed.join(u'\n')));
    WindowRegistry::instance().clear();
}

QTEST_MAIN(TestUntouchedWindows)
#include "tst_untouched_windows.moc"
