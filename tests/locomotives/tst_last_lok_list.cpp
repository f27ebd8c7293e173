// The list of the last eight locomotives taken into the detail window, and the menu items made of it.

#include "locomotives/last_lok_list.h"
#include "platform/database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestLastLokList : public QObject
{
    Q_OBJECT
private slots:
    void takingIn();
    void menuItems();
};

void TestLastLokList::takingIn()
{
    LastLokEntries entries{};
    for (int id = 1; id <= 9; ++id)
        QVERIFY(takeInLastLok(entries, id * 10));
    // Newest first; the first one taken in has been pushed out.
    QCOMPARE(QStringList(entries.begin() + 1, entries.end()),
             (QStringList{u"90"_s, u"80"_s, u"70"_s, u"60"_s, u"50"_s, u"40"_s, u"30"_s, u"20"_s}));
    // A listed one keeps its place, also when the entry is written differently.
    entries[5] = u" 50"_s;
    const LastLokEntries before = entries;
    QVERIFY(!takeInLastLok(entries, 50));
    QCOMPARE(entries, before);
    // Keys above 32767 are keys like any other.
    QVERIFY(takeInLastLok(entries, 40000));
    QCOMPARE(entries[1], u"40000"_s);
    QCOMPARE(entries[8], u"30"_s);
    // The one on the eighth, last place is listed too: taken in again, it changes nothing.
    const LastLokEntries full = entries;
    QVERIFY(!takeInLastLok(entries, 30));
    QCOMPARE(entries, full);
    // Empty entries are filled from the top and never match.
    LastLokEntries fresh{};
    QVERIFY(takeInLastLok(fresh, 7));
    QCOMPARE(fresh[1], u"7"_s);
    QCOMPARE(fresh[2], QString());
}

void TestLastLokList::menuItems()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"Trassenhof.mdb"_s);
    QVERIFY(QFile::copy(QDir(qEnvironmentVariable("TRASSENHOF_BIN_DIR")).filePath(u"RefDB.mdb"_s), target));
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    auto db = Database::open(target);
    db->execute(u"DELETE FROM Lokomotiven"_s);
    db->execute(u"INSERT INTO Lokomotiven (ID, lfdNr, Baureihe, Bezeichnung) VALUES "
                "(3, 1, 'BR 01', 'Schnellzuglok'), (40000, 2, 'V 200', NULL)"_s);
    LastLokEntries entries{};
    entries[1] = u"40000"_s;
    entries[2] = u"17"_s; // deleted meanwhile
    entries[4] = u"3"_s;
    entries[8] = u"40000"_s; // the last place is shown like the others
    const QVector<LastLokItem> items = lastLokItems(*db, entries);
    QCOMPARE(items.size(), 9);
    QVERIFY(items[1].visible);
    QCOMPARE(items[1].caption, u"V 200\t"_s);
    QCOMPARE(items[1].id, 40000);
    QVERIFY(!items[2].visible);
    QVERIFY(!items[3].visible);
    QCOMPARE(items[4].caption, u"BR 01\tSchnellzuglok"_s);
    for (int i = 5; i <= 7; ++i)
        QVERIFY(!items[i].visible);
    QVERIFY(items[8].visible);
    QCOMPARE(items[8].caption, u"V 200\t"_s);
}

QTEST_MAIN(TestLastLokList)
#include "tst_last_lok_list.moc"
