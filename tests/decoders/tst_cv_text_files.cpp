// The CV text files of both kinds: the exact bytes against golden files, the value named when the text
// is refused, the rows an import table gives, and the rows added to a CV table (all or none).

#include "app/text_files.h"
#include "decoders/cv_text_files.h"
#include "platform/cp1252.h"
#include "platform/database.h"
#include "platform/error.h"

#include "support/window_fixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

// Registers cvtext::Kind as a metatype so that QTest::addColumn and QFETCH can carry it in data
// rows.
Q_DECLARE_METATYPE(cvtext::Kind)

namespace {

// Reads a golden file from tests/decoders/data under the directory named by TRASSENHOF_SOURCE_DIR.
// A file that cannot be opened ends the whole run with qFatal instead of failing one case.
QByteArray golden(const QString &name)
{
    QFile file(QDir(qEnvironmentVariable("TRASSENHOF_SOURCE_DIR")).filePath(u"tests/decoders/data/"_s + name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("golden file missing: %s", qPrintable(name));
    return file.readAll();
}

// Flattens each row into "cv|beschreibung|wertebereich|werkseinstellung|aktuell" so a whole import
// result compares as one string list. A missing text shows as nothing between bars, so CV 3 with
// no texts gives "3||||".
QStringList rowTexts(const QVector<cvtext::Row> &rows)
{
    QStringList out;
    for (const cvtext::Row &r : rows)
        out << QStringList{QString::number(r.cv), r.beschreibung, r.wertebereich, r.werkseinstellung, r.aktuell}.join(u'|');
    return out;
}

} // namespace

class TestCvTextFiles final : public QObject
{
    Q_OBJECT

private:
    // Created in init and reset in cleanup, so every test function runs against a fresh fixture
    // and its database.
    std::unique_ptr<WindowFixture> m_fixture;
    Database &db() { return m_fixture->db(); }

    // The CV rows of decoder 7 (and type 7 in the master table), out of CV order, one marked.
    void fill()
    {
        // Both tables get the same four rows under ID 7, inserted as CV 29, 1, 3, 4. The order of
        // the written file therefore comes from the query's ORDER BY CV. CV 29 is marked with
        // DelMark -1, CV 3 has every text NULL, and CV 4 holds characters outside ASCII.
        for (const QString &table : {u"Decoder"_s, u"CV_Stammdaten"_s}) {
            // Any rows already in the table are removed, so the row counts checked later see only
            // these four.
            db().execute(u"DELETE FROM "_s + table);
            const bool decoder = table == u"Decoder"_s;
            const QString columns = decoder ? u"ID, CV, Beschreibung, Wertebereich, Werkseinstellung, aktuell, DelMark"_s
                                            : u"ID, CV, Beschreibung, Wertebereich, Werkseinstellung, DelMark"_s;
            const QString values = decoder ? u"(?, ?, ?, ?, ?, ?, ?)"_s : u"(?, ?, ?, ?, ?, ?)"_s;
            const QList<QVariantList> rows{
                {29, u"Konfiguration"_s, u"0-255"_s, u"6"_s, u"6"_s, -1},
                {1, u"Adresse"_s, u"1-127"_s, u"3"_s, u"3"_s, 0},
                {3, QVariant(), QVariant(), QVariant(), QVariant(), 0},
                {4, u"Geschwindigkeit rückwärts"_s, u"0-255"_s, u"€ 5"_s, u"12"_s, 0},
            };
            for (QVariantList row : rows) {
                // CV_Stammdaten has no aktuell column, so index 4 (the aktuell value) is dropped
                // to fit its six-column insert.
                if (!decoder)
                    row.removeAt(4);
                // QVariantList{7} prepends the ID, so the values fill all seven placeholders for
                // Decoder and all six for CV_Stammdaten.
                db().execute(u"INSERT INTO "_s + table + u" ("_s + columns + u") VALUES "_s + values,
                             QVariantList{7} + row);
            }
        }
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        fill();
    }

    void cleanup() { m_fixture.reset(); }

    void goldenFiles_data()
    {
        QTest::addColumn<cvtext::Kind>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("file");
        // Kind::Master writes four fields per line and Kind::Table five, as the row names say.
        QTest::newRow("four fields") << cvtext::Kind::Master << u"CV_Stammdaten"_s << u"cv_master.txt"_s;
        QTest::newRow("five fields") << cvtext::Kind::Table << u"Decoder"_s << u"cv_table.txt"_s;
    }

    // Marked rows are written like the others; a missing value is an empty field.
    void goldenFiles()
    {
        QFETCH(cvtext::Kind, kind);
        QFETCH(QString, table);
        QFETCH(QString, file);
        // Ordering by CV makes the lines come out as 1, 3, 4, 29, which is the order the golden
        // files hold.
        const auto rows = db().openRecordset(u"SELECT * FROM "_s + table + u" WHERE ID = 7 ORDER BY CV"_s);
        QCOMPARE(textFileBytes(cvtext::fileText(*rows, kind)), golden(file));
        // fileText must leave the recordset's position on its first record.
        QCOMPARE(rows->absolutePosition(), 0); // read without moving

        // ID 8 has no rows in either table, so an empty recordset must give a file of nothing but
        // one line end.
        const auto none = db().openRecordset(u"SELECT * FROM "_s + table + u" WHERE ID = 8"_s);
        QCOMPARE(textFileBytes(cvtext::fileText(*none, kind)), QByteArray("\r\n"));
    }

    void defaultName()
    {
        // Manufacturer and type are joined with an underscore. Two empty strings still give the
        // underscore alone.
        QCOMPARE(cvtext::defaultFileName(u"ESU"_s, u"LokPilot V4"_s), u"ESU_LokPilot V4"_s);
        QCOMPARE(cvtext::defaultFileName(QString(), QString()), u"_"_s);
    }

    void importRows_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");
        const QString umlaut = u"4|Geschwindigkeit rückwärts|0-255|€ 5|12"_s;
        // The five-field file brings back aktuell "12" for CV 4, while the four-field file leaves
        // the fifth field empty on every row.
        QTest::newRow("five-field file") << golden(u"cv_table.txt"_s)
                                         << QStringList{u"1|Adresse|1-127|3|3"_s, u"3||||"_s, umlaut,
                                                        u"29|Konfiguration|0-255|6|6"_s};
        QTest::newRow("four-field file") << golden(u"cv_master.txt"_s)
                                         << QStringList{u"1|Adresse|1-127|3|"_s, u"3||||"_s,
                                                        u"4|Geschwindigkeit rückwärts|0-255|€ 5|"_s,
                                                        u"29|Konfiguration|0-255|6|"_s};
        // Reading ends at the first empty line, so the CV 9 line after it never becomes a row.
        QTest::newRow("stops at the first empty line")
            << QByteArray("1;A;1-127;3;3\r\n2;B;;;\r\n\r\n9;X;;;\r\n") << QStringList{u"1|A|1-127|3|3"_s, u"2|B|||"_s};
        QTest::newRow("no ; at all") << QByteArray("17\r\n") << QStringList{u"17||||"_s};
        QTest::newRow("leading ;") << QByteArray(";Licht;0-1;1;0\r\n") << QStringList{u"0|Licht|0-1|1|0"_s};
        // The text before the first ";" is taken as the CV number. "abc" gives 0, and that text is
        // not kept in any field.
        QTest::newRow("no leading number") << QByteArray("abc;d\r\n") << QStringList{u"0|d|||"_s};
        QTest::newRow("blank before the number") << QByteArray(" 12;x\r\n") << QStringList{u"12|x|||"_s};
        QTest::newRow("empty fields between ;") << QByteArray("5;;0-31;2\r\n") << QStringList{u"5||0-31|2|"_s};
        QTest::newRow("; inside a text splits it") << QByteArray("6;Licht; hinten;0-1;1\r\n")
                                                   << QStringList{u"6|Licht| hinten|0-1|1"_s};
        // Only the first four semicolons split a line; everything after the fourth stays in the
        // fifth field, semicolons and all, e.g. "d;e;f".
        QTest::newRow("rest after the fourth ;") << QByteArray("5;a;b;c;d;e;f\r\n") << QStringList{u"5|a|b|c|d;e;f"_s};
        QTest::newRow("LF only") << QByteArray("1;A;;;\n2;B;;;\n") << QStringList{u"1|A|||"_s, u"2|B|||"_s};
        QTest::newRow("CR only") << QByteArray("1;A;;;\r2;B;;;\r") << QStringList{u"1|A|||"_s, u"2|B|||"_s};
        QTest::newRow("no final line end") << QByteArray("1;A\r\n2;B") << QStringList{u"1|A|||"_s, u"2|B|||"_s};
        QTest::newRow("empty file") << QByteArray() << QStringList();
        // An empty first line ends reading at once, so no row is returned even though "1;A"
        // follows.
        QTest::newRow("first line empty") << QByteArray("\r\n1;A\r\n") << QStringList();
    }

    void importRows()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        // The bytes pass through cp1252 decoding and importTable before importRows, the same path
        // a file read from disk takes.
        QCOMPARE(rowTexts(cvtext::importRows(importTable(cp1252::decode(bytes)))), rows);
    }

    void cancelledImportHasNoRows()
    {
        // A table holding one empty field and a table with no lines both give no rows.
        QVERIFY(cvtext::importRows({QStringList{QString()}}).isEmpty());
        QVERIFY(cvtext::importRows({}).isEmpty());
    }

    // The master table drops the fifth field, the CV table keeps it; each row gets the fixed fields.
    void addRows_data()
    {
        QTest::addColumn<cvtext::Kind>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("fixed");
        QTest::newRow("master") << cvtext::Kind::Master << u"CV_Stammdaten"_s << u"ID"_s;
        QTest::newRow("CV table") << cvtext::Kind::Table << u"Decoder"_s << u"ID"_s;
    }

    void addRows()
    {
        QFETCH(cvtext::Kind, kind);
        QFETCH(QString, table);
        QFETCH(QString, fixed);
        // ID 9 has no rows, so everything the recordset holds afterwards comes from the import.
        const auto rows = db().openRecordset(u"SELECT * FROM "_s + table + u" WHERE ID = 9 ORDER BY CV"_s);
        // "5;a;b;c;d;e" gives CV 5 with Beschreibung "a", Wertebereich "b", Werkseinstellung "c"
        // and aktuell "d;e". "3;;;" gives CV 3 with empty fields.
        const auto imported = cvtext::importRows(importTable(u"5;a;b;c;d;e\r\n3;;;\r\n"_s));
        // The map sets ID to 9 on every added row.
        cvtext::addRows(db(), *rows, imported, kind, {{fixed, 9}});
        // The open recordset shows both new rows in import order, 5 then 3, even though its query
        // asked for ORDER BY CV.
        QCOMPARE(rows->recordCount(), 2);
        QCOMPARE(rows->valueAt(0, rows->fieldIndex(u"CV"_s)).toInt(), 5);
        QCOMPARE(rows->valueAt(0, rows->fieldIndex(u"Werkseinstellung"_s)).toString(), u"c"_s);
        QCOMPARE(rows->valueAt(1, rows->fieldIndex(u"CV"_s)).toInt(), 3);
        // Both added rows carry DelMark False, that is, they are unmarked.
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM "_s + table + u" WHERE ID = 9 AND DelMark = False"_s).toInt(), 2);
        if (kind == cvtext::Kind::Table)
            QCOMPARE(db().scalar(u"SELECT aktuell FROM Decoder WHERE ID = 9 AND CV = 5"_s).toString(), u"d;e"_s);
    }

    // A row without a CV number is written beginning with ";" and comes back with every other field.
    void rowWithoutCvReadsBack_data() { addRows_data(); }
    void rowWithoutCvReadsBack()
    {
        QFETCH(cvtext::Kind, kind);
        QFETCH(QString, table);
        const bool decoder = kind == cvtext::Kind::Table;
        // The source row under ID 8 has a NULL CV. Only the Decoder insert gets the fifth value
        // for aktuell.
        db().execute(u"INSERT INTO "_s + table + u" (ID, CV, Beschreibung, Wertebereich, Werkseinstellung"_s
                         + (decoder ? u", aktuell) VALUES (8, NULL, ?, ?, ?, ?)"_s : u") VALUES (8, NULL, ?, ?, ?)"_s),
                     decoder ? QVariantList{u"Licht vorn"_s, u"0-1"_s, u"1"_s, u"0"_s}
                             : QVariantList{u"Licht vorn"_s, u"0-1"_s, u"1"_s});
        const auto source = db().openRecordset(u"SELECT * FROM "_s + table + u" WHERE ID = 8"_s);
        const QString text = cvtext::fileText(*source, kind);
        // With no CV number the first field is empty, so the written text begins directly with the
        // separator.
        QVERIFY(text.startsWith(u';'));
        const auto rows = db().openRecordset(u"SELECT * FROM "_s + table + u" WHERE ID = 9"_s);
        // A full round trip: the text is turned into file bytes, decoded, imported and added under
        // ID 9.
        cvtext::addRows(db(), *rows, cvtext::importRows(importTable(cp1252::decode(textFileBytes(text)))), kind,
                        {{u"ID"_s, 9}});
        const auto back = db().openRecordset(u"SELECT * FROM "_s + table + u" WHERE ID = 9"_s);
        QCOMPARE(back->recordCount(), 1);
        back->moveFirst();
        QCOMPARE(back->value(u"Beschreibung"_s).toString(), u"Licht vorn"_s);
        QCOMPARE(back->value(u"Wertebereich"_s).toString(), u"0-1"_s);
        QCOMPARE(back->value(u"Werkseinstellung"_s).toString(), u"1"_s);
        if (decoder)
            QCOMPARE(back->value(u"aktuell"_s).toString(), u"0"_s);
    }

    // What the export refuses is named by the first offending character of the first offending field.
    void refusal_data()
    {
        QTest::addColumn<cvtext::Kind>("kind");
        QTest::addColumn<QVariant>("cv");
        QTest::addColumn<QString>("beschreibung");
        QTest::addColumn<QString>("aktuell");
        QTest::addColumn<QString>("message");
        // Every expected refusal message begins with this prefix, then names the field and the CV.
        const QString refused = u"Die CV-Tabelle wird nicht exportiert: Das Feld "_s;
        // The line break comes before the semicolon in Beschreibung, so the message names the line
        // break.
        QTest::newRow("line break before ;")
            << cvtext::Kind::Master << QVariant(12) << u"Licht\nvorn;hinten"_s << QString()
            << refused + u"Beschreibung von CV 12 enthält einen Zeilenumbruch, der beim Einlesen die Zeile teilen würde."_s;
        // A semicolon in the last field would be kept on reading, so only the carriage return in
        // aktuell is refused.
        QTest::newRow("; before a line break in the last field")
            << cvtext::Kind::Table << QVariant(12) << u"Licht"_s << u"1;2\r3"_s
            << refused + u"aktuell von CV 12 enthält einen Zeilenumbruch, der beim Einlesen die Zeile teilen würde."_s;
        // U+1F682 lies beyond 16 bits (a surrogate pair in QString). The message quotes the
        // character and its code point.
        QTest::newRow("character beyond 16 bits")
            << cvtext::Kind::Table << QVariant(12) << u"Dampflok \U0001F682 pfeift"_s << QString()
            << refused + u"Beschreibung von CV 12 enthält das Zeichen „\U0001F682“ (U+1F682), das in der Textdatei "
                         u"nicht gespeichert werden kann."_s;
        // With a NULL CV the message says "einer CV ohne Nummer" in place of a number.
        QTest::newRow("CV without number")
            << cvtext::Kind::Master << QVariant() << u"Licht;vorn"_s << QString()
            << refused + u"Beschreibung einer CV ohne Nummer enthält ein Semikolon, an dem das Einlesen den Wert "
                         u"teilen würde."_s;
    }

    void refusal()
    {
        QFETCH(cvtext::Kind, kind);
        QFETCH(QVariant, cv);
        QFETCH(QString, beschreibung);
        QFETCH(QString, aktuell);
        QFETCH(QString, message);
        const bool decoder = kind == cvtext::Kind::Table;
        const QString table = decoder ? u"Decoder"_s : u"CV_Stammdaten"_s;
        // The row goes in under ID 5 with Wertebereich fixed at '0-1'. Only the Decoder insert
        // sets aktuell.
        db().execute(u"INSERT INTO "_s + table + u" (ID, CV, Beschreibung, Wertebereich"_s
                         + (decoder ? u", aktuell) VALUES (5, ?, ?, '0-1', ?)"_s : u") VALUES (5, ?, ?, '0-1')"_s),
                     decoder ? QVariantList{cv, beschreibung, aktuell} : QVariantList{cv, beschreibung});
        const auto rows = db().openRecordset(u"SELECT * FROM "_s + table + u" WHERE ID = 5"_s);
        // fileText must throw an AppError numbered FileAccess with exactly the expected
        // description. Returning normally fails the case.
        try {
            cvtext::fileText(*rows, kind);
            QFAIL("the rows were written");
        } catch (const AppError &error) {
            QCOMPARE(error.number(), ErrorNumber::FileAccess);
            QCOMPARE(error.description(), message);
        }
    }

    // A row the table refuses (a range longer than its field) part-way: no row of the file is added.
    void failurePartWayAddsNothing()
    {
        // This recordset holds the four ID 7 rows that fill inserted.
        const auto rows = db().openRecordset(u"SELECT * FROM CV_Stammdaten WHERE ID = 7 ORDER BY CV"_s);
        const QString tooLong(60, u'x');
        // CV 40 is acceptable; CV 41's third field, Wertebereich, is the 60-character text the
        // table refuses.
        const auto imported = cvtext::importRows(importTable(u"40;a;b;c\r\n41;a;"_s + tooLong + u";c\r\n"_s));
        // Any exception derived from std::exception satisfies the check.
        QVERIFY_THROWS_EXCEPTION(std::exception, cvtext::addRows(db(), *rows, imported, cvtext::Kind::Master, {{u"ID"_s, 7}}));
        // The count is still four, so CV 40, added before the failure, was not kept either, in the
        // table or in the open recordset.
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM CV_Stammdaten WHERE ID = 7"_s).toInt(), 4);
        QCOMPARE(rows->recordCount(), 4);
    }
};

// Creates the application and runs every private slot, with init before and cleanup after each
// test function.
QTEST_MAIN(TestCvTextFiles)
#include "tst_cv_text_files.moc"
