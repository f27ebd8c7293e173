// The status box takes the colours of its status's letter; anything it cannot read leaves the colours.

#include "kit/status_colour.h"
#include "platform/database.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Lets QTest carry an optional StatusColours in a data column; an empty optional means the status
// box keeps its colours.
Q_DECLARE_METATYPE(std::optional<StatusColours>)

class TestStatusColour : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void colours_data();
    void colours();
    void boxKeepsItsColoursForAnUnknownStatus();

private:
    QTemporaryDir m_dir;
    std::shared_ptr<Database> m_db;
};

void TestStatusColour::initTestCase()
{
    // The reference database is copied from the folder named in TRASSENHOF_BIN_DIR, so the test
    // can change its copy freely.
    const QString target = m_dir.filePath(u"Trassenhof.mdb"_s);
    QVERIFY(QFile::copy(QDir(qEnvironmentVariable("TRASSENHOF_BIN_DIR")).filePath(u"RefDB.mdb"_s), target));
    // The copy is made writable, whatever permissions it got, so the DELETE and INSERT below can
    // run.
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    m_db = Database::open(target);
    m_db->execute(u"DELETE FROM Lokstatus"_s);
    // The rows cover the known letters, a lower-case letter, a NULL letter, an empty letter, a
    // foreign letter and a name with an apostrophe, which SQL writes as two quotes.
    m_db->execute(u"INSERT INTO Lokstatus (Name, Farbe) VALUES ('weiss', 'W'), ('rot', 'R'), ('blau', 'B'), "
                  "('gelb', 'Y'), ('gruen', 'G'), ('magenta', 'M'), ('cyan', 'C'), ('schwarz', 'S'), "
                  "('klein', 'g'), ('ohne', NULL), ('leer', ''), ('fremd', 'X'), ('O''Neil', 'R')"_s);
}

void TestStatusColour::colours_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<std::optional<StatusColours>>("expected");
    const QColor white(255, 255, 255), black(0, 0, 0);
    auto c = [](QColor bg, QColor fg) { return std::optional<StatusColours>(StatusColours{bg, fg}); };
    QTest::newRow("W") << u"weiss"_s << c(white, black);
    QTest::newRow("R") << u"rot"_s << c(QColor(255, 0, 0), white);
    QTest::newRow("B") << u"blau"_s << c(QColor(0, 0, 255), white);
    QTest::newRow("Y") << u"gelb"_s << c(QColor(255, 255, 0), black);
    QTest::newRow("G") << u"gruen"_s << c(QColor(0, 255, 0), black);
    QTest::newRow("M") << u"magenta"_s << c(QColor(255, 0, 255), white);
    QTest::newRow("C") << u"cyan"_s << c(QColor(0, 255, 255), black);
    QTest::newRow("S") << u"schwarz"_s << c(black, white);
    // An empty status name matches no row, yet it gets white on black, like the letter W.
    QTest::newRow("empty status") << QString() << c(white, black);
    QTest::newRow("apostrophe in the name") << u"O'Neil"_s << c(QColor(255, 0, 0), white);
    QTest::newRow("lower-case letter") << u"klein"_s << std::optional<StatusColours>();
    QTest::newRow("no letter") << u"ohne"_s << std::optional<StatusColours>();
    QTest::newRow("empty letter") << u"leer"_s << std::optional<StatusColours>();
    QTest::newRow("other letter") << u"fremd"_s << std::optional<StatusColours>();
    QTest::newRow("unknown status") << u"verschollen"_s << std::optional<StatusColours>();
}

void TestStatusColour::colours()
{
    QFETCH(QString, status);
    QFETCH(std::optional<StatusColours>, expected);
    // The comparison needs StatusColours to be comparable with ==, and an empty optional equals
    // only an empty one.
    QCOMPARE(statusColours(*m_db, status), expected);
}

void TestStatusColour::boxKeepsItsColoursForAnUnknownStatus()
{
    QComboBox box;
    // Dereferencing is safe here only because blau's letter B gives colours.
    applyStatusColours(&box, *statusColours(*m_db, u"blau"_s));
    QCOMPARE(shownStatusColours(&box), (StatusColours{QColor(0, 0, 255), QColor(255, 255, 255)}));
    // Callers apply colours only when the optional holds a value, so klein's lower-case letter
    // leaves the blue box as it was.
    if (const auto colours = statusColours(*m_db, u"klein"_s))
        applyStatusColours(&box, *colours);
    QCOMPARE(shownStatusColours(&box).background, QColor(0, 0, 255));
}

QTEST_MAIN(TestStatusColour)
#include "tst_status_colour.moc"
