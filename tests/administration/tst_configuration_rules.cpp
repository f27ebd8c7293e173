// The rules behind the configuration window, without the window: the serial settings text and port
// field, the port scan, the folder tree and its preview, the column layouts and the status colours.

#include "administration/column_layout.h"
#include "administration/folders.h"
#include "administration/selection_lists.h"
#include "administration/serial_settings.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/serial_port.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Field = serial_settings::Field;
// Registers Field with Qt's meta-type system so it can be a QTest data column and be read by
// QFETCH.
Q_DECLARE_METATYPE(Field)

namespace {

// One Feldnamen row held as QVariants, so a test can store a null in any of the four columns.
struct LayoutRow
{
    QVariant name, title, width, x;
};

// Creates layout.mdb in dir with Name and Titel as TEXT(50), then inserts the rows in list order
// with bound values. The file is removed along with the QTemporaryDir.
std::shared_ptr<Database> layoutDatabase(const QTemporaryDir &dir, const QList<LayoutRow> &rows)
{
    auto db = Database::createNew(dir.filePath(u"layout.mdb"_s));
    db->execute(u"CREATE TABLE Feldnamen (Name TEXT(50), Titel TEXT(50), Breite SINGLE, X SHORT)"_s);
    for (const LayoutRow &r : rows)
        db->execute(u"INSERT INTO Feldnamen (Name, Titel, Breite, X) VALUES (?, ?, ?, ?)"_s,
                    {r.name, r.title, r.width, r.x});
    return db;
}

// The stored rows as "Name|Titel|Breite|X", an empty value as "-".
QStringList storedRows(Database &db)
{
    QStringList rows;
    // Columns 0 to 3 are Name, Titel, Breite and X, as created. Only a null becomes "-", so an
    // empty string stays empty between the bars.
    auto rs = db.openRecordset(u"Feldnamen"_s);
    for (int r = 0; r < rs->recordCount(); ++r) {
        QStringList fields;
        for (int f = 0; f < 4; ++f) {
            const QVariant v = rs->valueAt(r, f);
            fields << (v.isNull() ? u"-"_s : v.toString());
        }
        rows << fields.join(u'|');
    }
    return rows;
}

} // namespace

class TestConfigurationRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void settingsField_data();
    void settingsField();
    void stopBitsTwice();
    void portField_data();
    void portField();
    void handshakeEntry();
    void portScan();
    void folderTree();
    void folderTreeSecondRunFails();
    void treePreview();
    void layoutLoadsWithDefaults();
    void layoutRowsMove();
    void widthRule_data();
    void widthRule();
    void layoutLooks();
    void layoutSave();
    void layoutSaveFailureKeepsTable();
    void statusColourKeys();
};

// The text is baud, parity, data bits and stop bits, separated by commas. withField replaces the
// entry at the field's position and leaves the other positions as they are.
void TestConfigurationRules::settingsField_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("result");
    QTest::newRow("baud") << u"9600,N,8,1"_s << Field::Baudrate << u"19200"_s << u"19200,N,8,1"_s;
    QTest::newRow("parity") << u"9600,N,8,1"_s << Field::Parity << u"E"_s << u"9600,E,8,1"_s;
    QTest::newRow("data bits") << u"9600,N,8,1"_s << Field::DataBits << u"7"_s << u"9600,N,7,1"_s;
    QTest::newRow("stop bits") << u"9600,N,8,1"_s << Field::StopBits << u"1.5"_s << u"9600,N,8,1.5"_s;
    // A value that stands in another field too changes only in its own field.
    QTest::newRow("repeated data bits") << u"9600,N,8,8"_s << Field::DataBits << u"7"_s << u"9600,N,7,8"_s;
    QTest::newRow("repeated parity digit") << u"9600,1,8,1"_s << Field::Parity << u"O"_s << u"9600,O,8,1"_s;
    // A text with only two fields is padded. Stop bits land in the fourth position and the missing
    // data bits stay empty: "9600,N,,2".
    QTest::newRow("short text") << u"9600,N"_s << Field::StopBits << u"2"_s << u"9600,N,,2"_s;
}

void TestConfigurationRules::settingsField()
{
    QFETCH(QString, settings);
    QFETCH(Field, field);
    QFETCH(QString, entry);
    QFETCH(QString, result);
    QCOMPARE(serial_settings::withField(settings, field, entry), result);
}

// The three-character value "1.5" is replaced whole by "2", leaving no remnant of the old field.
void TestConfigurationRules::stopBitsTwice()
{
    QString text = serial_settings::withField(u"9600,N,8,1"_s, Field::StopBits, u"1.5"_s);
    text = serial_settings::withField(text, Field::StopBits, u"2"_s);
    QCOMPARE(text, u"9600,N,8,2"_s);
}

void TestConfigurationRules::portField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("port");
    // The field holds the port number. An empty field gives COM0, and a leading zero is dropped:
    // "07" gives COM7.
    QTest::newRow("empty") << QString() << u"COM0"_s;
    QTest::newRow("leading zero") << u"07"_s << u"COM7"_s;
    QTest::newRow("two digits") << u"12"_s << u"COM12"_s;
    // These rows feed fieldFromPort's output back into portFromField. "keine" comes back as COM0
    // and "COM16" as COM16.
    QTest::newRow("no port found") << serial_settings::fieldFromPort(u"keine"_s) << u"COM0"_s;
    QTest::newRow("scan entry") << serial_settings::fieldFromPort(u"COM16"_s) << u"COM16"_s;
}

void TestConfigurationRules::portField()
{
    QFETCH(QString, field);
    QFETCH(QString, port);
    QCOMPARE(serial_settings::portFromField(field), port);
}

void TestConfigurationRules::handshakeEntry()
{
    // The entry's leading number is the index and any text after it is ignored. An empty entry
    // gives 0, and "7 weird" gives 0 while "3" is accepted.
    QCOMPARE(serial_settings::handshakeIndex(u"2 RTS"_s), 2);
    QCOMPARE(serial_settings::handshakeIndex(u"3"_s), 3);
    QCOMPARE(serial_settings::handshakeIndex(u"1 xOn/xOff"_s), 1);
    QCOMPARE(serial_settings::handshakeIndex(QString()), 0);
    QCOMPARE(serial_settings::handshakeIndex(u"7 weird"_s), 0);
}

void TestConfigurationRules::portScan()
{
    QList<qint16> looked;
    // The probe records every port it is asked about. It answers Free for 2 and 16, Busy for 3 and
    // Missing for the rest.
    setPortProbe([&looked](qint16 port) {
        looked << port;
        if (port == 2 || port == 16)
            return PortAvailability::Free;
        return port == 3 ? PortAvailability::Busy : PortAvailability::Missing;
    });
    // Only free ports are listed; busy port 3 is not. The scan asks sixteen ports, starting at 1.
    QCOMPARE(serial_settings::freePorts(), (QStringList{u"COM2"_s, u"COM16"_s}));
    QCOMPARE(looked.size(), 16);
    QCOMPARE(looked.first(), qint16(1));
    setPortProbe([](qint16 port) { return port == 4 ? PortAvailability::Busy : PortAvailability::Missing; });
    // With no free port, the result is the single entry "keine".
    QCOMPARE(serial_settings::freePorts(), QStringList{u"keine"_s});
    setPortProbe({});
}

void TestConfigurationRules::folderTree()
{
    QTemporaryDir dir;
    // createTree makes Trassenhof under the given folder with eleven subfolders. It returns ten
    // assignments, one for each of rows 1 to 10.
    const QVector<folders::Assignment> assigned = folders::createTree(dir.path());
    const QString tree = dir.filePath(u"Trassenhof"_s);
    // Sorted by name, so the check does not depend on the order in which the folders were created.
    const QStringList made = QDir(tree).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QCOMPARE(made, (QStringList{u"Abbildungen"_s, u"Datenbank"_s, u"Datensicherung"_s, u"Ersatzteile"_s,
                                u"Explosionszeichnungen"_s, u"Front"_s, u"Informationen"_s, u"Vorbilder"_s,
                                u"Wartung"_s, u"XL"_s, u"Zubehoer"_s}));
    const QStringList expected{u"Datensicherung"_s, u"Abbildungen"_s, u"Front"_s, u"XL"_s,
                               u"Explosionszeichnungen"_s, u"Wartung"_s, u"Ersatzteile"_s, u"Informationen"_s,
                               u"Vorbilder"_s, u"Zubehoer"_s};
    QCOMPARE(assigned.size(), 10);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(assigned[i].row, i + 1);
        QCOMPARE(assigned[i].folder, tree + u'/' + expected[i]);
    }
    // The rows name the configuration values they assign; rows 0 and 11 are not among them.
    QCOMPARE(folders::kFolderRows[1].value, &Configuration::DatensicherungsPfad);
    QCOMPARE(folders::kFolderRows[10].value, &Configuration::PfadZubehoer);
    QCOMPARE(folders::kFolderRows[10].area, u"Zubehör"_s);
}

void TestConfigurationRules::folderTreeSecondRunFails()
{
    QTemporaryDir dir;
    folders::createTree(dir.path());
    try {
        // The folders exist already, so the second call throws AppError with FileAccess.
        folders::createTree(dir.path());
        QFAIL("the second tree was made");
    } catch (const AppError &e) {
        QCOMPARE(e.number(), ErrorNumber::FileAccess);
    }
    // A folder below a missing one: the first folder fails, nothing is made.
    try {
        // Missing parents are not created. The call throws PathNotFound, and "fehlt" does not
        // exist afterwards.
        folders::createTree(dir.filePath(u"fehlt/auch"_s));
        QFAIL("a tree below a missing folder was made");
    } catch (const AppError &e) {
        QCOMPARE(e.number(), ErrorNumber::PathNotFound);
    }
    QVERIFY(!QFileInfo::exists(dir.filePath(u"fehlt"_s)));
}

void TestConfigurationRules::treePreview()
{
    // Each node becomes "text|key|image|parent", where parent is the index of the parent node in
    // the returned vector.
    auto describe = [](const QVector<folders::PreviewNode> &nodes) {
        QStringList lines;
        for (const auto &n : nodes)
            lines << u"%1|%2|%3|%4"_s.arg(n.text, n.key, n.image).arg(n.parent);
        return lines;
    };
    const QStringList subs{u"Datenbank"_s, u"Datensicherung"_s, u"Abbildungen"_s, u"Front"_s, u"XL"_s,
                           u"Explosionszeichnungen"_s, u"Wartung"_s, u"Ersatzteile"_s, u"Informationen"_s,
                           u"Vorbilder"_s, u"Zubehör"_s};
    // The eleven area folders get an empty key, the image Verzeichnis, and Trassenhof's index as
    // parent.
    auto withSubs = [&subs](QStringList lines, int tree) {
        for (const QString &s : subs)
            lines << u"%1||Verzeichnis|%2"_s.arg(s).arg(tree);
        return lines;
    };
    // The root "/" has key E1, image Laufwerk and parent -1. Each further path part takes the next
    // key, and Trassenhof comes last. For "/a/b" the nodes are / 0, a 1, b 2 and Trassenhof 3, so
    // the area folders have parent 3.
    QCOMPARE(describe(folders::treePreview(u"/"_s)),
             withSubs({u"/|E1|Laufwerk|-1"_s, u"Trassenhof|E2|Verzeichnis|0"_s}, 1));
    QCOMPARE(describe(folders::treePreview(u"/a/b"_s)),
             withSubs({u"/|E1|Laufwerk|-1"_s, u"a|E2|Verzeichnis|0"_s, u"b|E3|Verzeichnis|1"_s,
                       u"Trassenhof|E4|Verzeichnis|2"_s},
                      3));
}

void TestConfigurationRules::layoutLoadsWithDefaults()
{
    QTemporaryDir dir;
    // Row 0 has an empty title, row 1 no name, width or X, and row 2 a null title with X -1.
    auto db = layoutDatabase(dir, {{u"Baureihe"_s, u""_s, 1500, 2},
                                   {QVariant(), u"ohne Feld"_s, QVariant(), QVariant()},
                                   {u"Preis"_s, QVariant(), 900, -1}});
    ColumnLayout locomotives;
    QVERIFY(!locomotives.loaded());
    auto table = db->openRecordset(u"Feldnamen"_s);
    // The locomotive list leaves a row without a name out, the wagon list shows it empty.
    QCOMPARE(locomotives.load(*table, false), (QStringList{u"Baureihe"_s, u"Preis"_s}));
    QVERIFY(locomotives.loaded());
    QCOMPARE(locomotives.rowCount(), 3);
    // An empty or null title takes the row's name, and a null X becomes 0, but a null width stays
    // null.
    QCOMPARE(locomotives.value(0, ColumnLayout::Titel).toString(), u"Baureihe"_s);
    QVERIFY(locomotives.value(1, ColumnLayout::Name).isNull());
    QCOMPARE(locomotives.value(1, ColumnLayout::X).toInt(), 0);
    QVERIFY(locomotives.value(1, ColumnLayout::Breite).isNull());
    QCOMPARE(locomotives.value(2, ColumnLayout::Titel).toString(), u"Preis"_s);
    ColumnLayout wagons;
    QCOMPARE(wagons.load(*table, true), (QStringList{u"Baureihe"_s, QString(), u"Preis"_s}));
    // With the flag true, the missing name becomes an empty string rather than a null.
    QCOMPARE(wagons.value(1, ColumnLayout::Name).toString(), QString());
    QVERIFY(!wagons.value(1, ColumnLayout::Name).isNull());
}

void TestConfigurationRules::layoutRowsMove()
{
    ColumnLayout layout;
    // moveUp and moveDown return the row that is current afterwards. On an empty layout, or on the
    // first row for up and the last for down, they return the row unchanged.
    QCOMPARE(layout.moveUp(0), 0); // an empty layout
    QCOMPARE(layout.moveDown(0), 0);
    layout.add(u"Baureihe"_s);
    layout.add(u"Preis"_s);
    layout.add(u"Preis"_s);
    // add appends the name as Name and Titel, width 1800 and X 0.
    QCOMPARE(layout.array()->rows[2], (QVector<QVariant>{u"Preis"_s, u"Preis"_s, 1800, 0}));
    QCOMPARE(layout.moveUp(0), 0);
    QCOMPARE(layout.moveDown(2), 2);
    QCOMPARE(layout.value(0, ColumnLayout::Name).toString(), u"Baureihe"_s);
    layout.array()->setValue(2, ColumnLayout::Titel, u"Wert"_s);
    // Moving row 2 ("Wert") up swaps it with row 1 and returns 1. Moving row 0 down then swaps
    // rows 0 and 1, so "Wert" ends at 0 and Baureihe at 1.
    QCOMPARE(layout.moveUp(2), 1);
    QCOMPARE(layout.value(1, ColumnLayout::Titel).toString(), u"Wert"_s);
    QCOMPARE(layout.moveDown(0), 1);
    QCOMPARE(layout.value(0, ColumnLayout::Titel).toString(), u"Wert"_s);
    QCOMPARE(layout.value(1, ColumnLayout::Name).toString(), u"Baureihe"_s);
}

void TestConfigurationRules::widthRule_data()
{
    QTest::addColumn<QVariant>("width");
    QTest::addColumn<QVariant>("x");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("widthAfter");
    // An edit of column 3 (X) sets the width to 1800 when X is a positive number and the width is
    // 120, a text like "100 tw", or missing. A width of 300 stays.
    QTest::newRow("narrow gets a column") << QVariant(120) << QVariant(u"3"_s) << 3 << QVariant(1800);
    QTest::newRow("300 stays") << QVariant(300) << QVariant(u"3"_s) << 3 << QVariant(300);
    QTest::newRow("width typed as text") << QVariant(u"100 tw"_s) << QVariant(u"1"_s) << 3 << QVariant(1800);
    QTest::newRow("no width") << QVariant() << QVariant(u"2"_s) << 3 << QVariant(1800);
    // X 0, a non-number, an empty text or the mark -1 leave 120. An edit of column 2, the width
    // itself, never changes it.
    QTest::newRow("column 0") << QVariant(120) << QVariant(u"0"_s) << 3 << QVariant(120);
    QTest::newRow("column not a number") << QVariant(120) << QVariant(u"zwei"_s) << 3 << QVariant(120);
    QTest::newRow("column empty") << QVariant(120) << QVariant(u""_s) << 3 << QVariant(120);
    QTest::newRow("marked") << QVariant(120) << QVariant(-1) << 3 << QVariant(120);
    QTest::newRow("width edited") << QVariant(100) << QVariant(3) << 2 << QVariant(100);
}

void TestConfigurationRules::widthRule()
{
    QFETCH(QVariant, width);
    QFETCH(QVariant, x);
    QFETCH(int, column);
    QFETCH(QVariant, widthAfter);
    ColumnLayout layout;
    layout.add(u"Baureihe"_s);
    layout.array()->setValue(0, ColumnLayout::Breite, width);
    layout.array()->setValue(0, ColumnLayout::X, x);
    layout.afterEdit(0, column);
    QCOMPARE(layout.value(0, ColumnLayout::Breite), widthAfter);
}

void TestConfigurationRules::layoutLooks()
{
    ColumnLayout layout;
    // X decides the look. A positive number, or text starting with one, is Shown. -1 as number or
    // text, or true, is Marked. Zero, null, empty, text without a number and -2 are Normal.
    const QList<QPair<QVariant, ColumnLayout::Look>> cases{
        {3, ColumnLayout::Look::Shown},          {u"2 "_s, ColumnLayout::Look::Shown},
        {u"4a"_s, ColumnLayout::Look::Shown},    {-1, ColumnLayout::Look::Marked},
        {u"-1"_s, ColumnLayout::Look::Marked},   {true, ColumnLayout::Look::Marked},
        {0, ColumnLayout::Look::Normal},         {QVariant(), ColumnLayout::Look::Normal},
        {u""_s, ColumnLayout::Look::Normal},     {u"zwei"_s, ColumnLayout::Look::Normal},
        {-2, ColumnLayout::Look::Normal},
    };
    for (const auto &[x, look] : cases) {
        layout.add(u"f"_s);
        layout.array()->setValue(layout.rowCount() - 1, ColumnLayout::X, x);
        QVERIFY2(layout.look(layout.rowCount() - 1) == look, qPrintable(x.toString()));
    }
    // Row 0 had X 3. Unmarking sets X to 0 rather than restoring the 3.
    layout.mark(0, true);
    QCOMPARE(layout.look(0), ColumnLayout::Look::Marked);
    layout.mark(0, false);
    QCOMPARE(layout.value(0, ColumnLayout::X).toInt(), 0);
    QCOMPARE(layout.look(0), ColumnLayout::Look::Normal);
}

void TestConfigurationRules::layoutSave()
{
    QTemporaryDir dir;
    auto db = layoutDatabase(dir, {{u"ID"_s, u""_s, QVariant(), QVariant()},
                                   {u"Baureihe"_s, u"BR"_s, 1500, 2},
                                   {u"Preis"_s, u"Preis"_s, 900, 4}});
    ColumnLayout layout;
    layout.load(*db->openRecordset(u"Feldnamen"_s), false);

    // Unchanged: the same rows in the same order, with the load's defaults.
    layout.save(*db, u"Feldnamen"_s);
    // An unchanged save fills ID's title with its name and its null X with 0, and keeps the null
    // width as "-".
    QCOMPARE(storedRows(*db), (QStringList{u"ID|ID|-|0"_s, u"Baureihe|BR|1500|2"_s, u"Preis|Preis|900|4"_s}));

    // Marked rows go, mark and unmark leaves X 0, a field added twice is stored twice, a width is its
    // leading number and an X that is no number is stored empty.
    layout.mark(0, true);
    layout.mark(2, true);
    layout.mark(2, false);
    layout.add(u"Epoche"_s);
    layout.add(u"Epoche"_s);
    layout.array()->setValue(3, ColumnLayout::Breite, u"1200 breit"_s);
    layout.array()->setValue(4, ColumnLayout::X, u"fünf"_s);
    layout.array()->setValue(4, ColumnLayout::Breite, u"schmal"_s);
    layout.save(*db, u"Feldnamen"_s);
    // "1200 breit" keeps its leading 1200 and "schmal" becomes 0. "fünf" is stored as a null X.
    QCOMPARE(storedRows(*db), (QStringList{u"Baureihe|BR|1500|2"_s, u"Preis|Preis|900|0"_s,
                                           u"Epoche|Epoche|1200|0"_s, u"Epoche|Epoche|0|-"_s}));

    // An empty layout leaves an empty table.
    ColumnLayout empty;
    auto none = Database::createNew(dir.filePath(u"none.mdb"_s));
    none->execute(u"CREATE TABLE Feldnamen (Name TEXT(50), Titel TEXT(50), Breite SINGLE, X SHORT)"_s);
    empty.load(*none->openRecordset(u"Feldnamen"_s), false);
    QCOMPARE(empty.rowCount(), 0);
    empty.save(*db, u"Feldnamen"_s);
    QCOMPARE(storedRows(*db), QStringList());
}

void TestConfigurationRules::layoutSaveFailureKeepsTable()
{
    QTemporaryDir dir;
    auto db = layoutDatabase(dir, {{u"Baureihe"_s, u"BR"_s, 1500, 2}, {u"Preis"_s, u"Preis"_s, 900, 4}});
    ColumnLayout layout;
    layout.load(*db->openRecordset(u"Feldnamen"_s), false);
    layout.add(u"Epoche"_s);
    layout.array()->setValue(2, ColumnLayout::Titel, QString(60, u'x')); // longer than the field
    // Titel is TEXT(50), so the 60-character title makes save throw AppError. The table still
    // holds its two original rows, with no partial rewrite.
    QVERIFY_THROWS_EXCEPTION(AppError, layout.save(*db, u"Feldnamen"_s));
    QCOMPARE(storedRows(*db), (QStringList{u"Baureihe|BR|1500|2"_s, u"Preis|Preis|900|4"_s}));
}

void TestConfigurationRules::statusColourKeys()
{
    const QList<QPair<QString, QString>> cases{
        {u"r"_s, u"R"_s}, {u"R"_s, u"R"_s}, {u"s"_s, u"S"_s}, {u"c"_s, u"C"_s}, {u"\b"_s, u"\b"_s},
        {u"x"_s, QString()}, {u"1"_s, QString()}, {u"ä"_s, QString()}, {u" "_s, QString()},
    };
    // Only R, S and C are accepted, with lower case turned to upper. Backspace passes through
    // unchanged. Other letters, digits, umlauts and blanks give an empty string.
    for (const auto &[typed, result] : cases)
        QCOMPARE(selection_lists::statusColourKey(typed), result);
    // Index 12 is Lokstatus, the table that grdTabellen_12 writes in the window tests.
    QCOMPARE(selection_lists::kLists[12].table, u"Lokstatus"_s);
    QCOMPARE(selection_lists::kLists[3].caption, u"Wagenkatagorien"_s);
}

QTEST_MAIN(TestConfigurationRules)
#include "tst_configuration_rules.moc"
