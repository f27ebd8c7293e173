// The CV text export of both windows, the decoder master data (four fields) and the CV table of one
// decoder (five fields): a value the file cannot give back unchanged, or a table longer than the import
// reads, is refused through the central error message before the file dialog shows, and every other
// value and table comes back field for field through the window's own import.

#include "app/errors.h"
#include "app/text_files.h"
#include "app/state.h"
#include "decoders/cv_text_files.h"
#include "decoders/decoder_details.h"
#include "decoders/lokomotiven_decoder.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/grid.h"

#include "support/scripted_common_dialog.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"
#include "support/window_under_test.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(cvtext::Kind)

namespace {

// One CV row as both tables hold it; `aktuell` only in the CV table of a decoder.
struct CvRow
{
    int cv;
    QString beschreibung;
    QString wertebereich;
    QString werkseinstellung;
    QString aktuell;
};

const QStringList kTextFields{u"Beschreibung"_s, u"Wertebereich"_s, u"Werkseinstellung"_s, u"aktuell"_s};

QString &fieldOf(CvRow &row, const QString &name)
{
    if (name == u"Beschreibung"_s)
        return row.beschreibung;
    if (name == u"Wertebereich"_s)
        return row.wertebereich;
    if (name == u"Werkseinstellung"_s)
        return row.werkseinstellung;
    return row.aktuell;
}

} // namespace

class TestCvTextExport final : public QObject
{
    Q_OBJECT

private:
    // Decoder type LokPilot (10) of ESU is the master table written, LokSound (11) the one read into;
    // decoder 7 is the CV table written, decoder 8 the one read into.
    static constexpr qint64 kWrittenType = 10;
    static constexpr qint64 kReadType = 11;
    static constexpr qint64 kWrittenDecoder = 7;
    static constexpr qint64 kReadDecoder = 8;

    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<ScriptedCommonDialog> m_files;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DecoderDetails> m_details;
    QPointer<LokomotivenDecoder> m_table;

    Database &db() { return m_fixture->db(); }

    void insertRows(cvtext::Kind kind, qint64 owner, const QList<CvRow> &rows)
    {
        for (const CvRow &row : rows) {
            if (kind == cvtext::Kind::Master)
                db().execute(u"INSERT INTO CV_Stammdaten (ID, CV, Beschreibung, Wertebereich, Werkseinstellung, DelMark) "
                             "VALUES (?, ?, ?, ?, ?, 0)"_s,
                             {owner, row.cv, row.beschreibung, row.wertebereich, row.werkseinstellung});
            else
                db().execute(u"INSERT INTO Decoder (ID, CV, Beschreibung, Wertebereich, Werkseinstellung, aktuell, DelMark) "
                             "VALUES (?, ?, ?, ?, ?, ?, 0)"_s,
                             {owner, row.cv, row.beschreibung, row.wertebereich, row.werkseinstellung, row.aktuell});
        }
    }

    // `count` rows into the table of the kind, every other one marked for deletion, CV numbers running 1
    // to 1024 and round again as in a master table that took the same file twice; returns them as
    // expectedRows gives them, sorted.
    QStringList insertNumbered(cvtext::Kind kind, qint64 owner, int count)
    {
        const bool master = kind == cvtext::Kind::Master;
        const QString sql = master
            ? u"INSERT INTO CV_Stammdaten (ID, CV, Beschreibung, Wertebereich, Werkseinstellung, DelMark) "
              "VALUES (?, ?, ?, '0-255', '3', ?)"_s
            : u"INSERT INTO Decoder (ID, CV, Beschreibung, Wertebereich, Werkseinstellung, aktuell, DelMark) "
              "VALUES (?, ?, ?, '0-255', '3', '7', ?)"_s;
        QList<CvRow> rows;
        Transaction transaction(db());
        for (int i = 1; i <= count; ++i) {
            const CvRow row{(i - 1) % 1024 + 1, u"Beschreibung "_s + QString::number(i), u"0-255"_s, u"3"_s, u"7"_s};
            db().execute(sql, {owner, row.cv, row.beschreibung, i % 2 == 0 ? -1 : 0});
            rows << row;
        }
        transaction.commit();
        QStringList expected = expectedRows(kind, rows);
        expected.sort();
        return expected;
    }

    int rowCount(cvtext::Kind kind, qint64 owner, const QString &condition = u"True"_s)
    {
        return db().scalar(u"SELECT COUNT(*) FROM "_s + (kind == cvtext::Kind::Master ? u"CV_Stammdaten"_s : u"Decoder"_s)
                               + u" WHERE ID = ? AND "_s + condition,
                           {owner})
            .toInt();
    }

    // "CV|Beschreibung|Wertebereich|Werkseinstellung[|aktuell]" per row not marked for deletion, by CV.
    QStringList storedRows(cvtext::Kind kind, qint64 owner)
    {
        const bool master = kind == cvtext::Kind::Master;
        const auto rows = db().openRecordset(
            u"SELECT CV, Beschreibung, Wertebereich, Werkseinstellung"_s + (master ? QString() : u", aktuell"_s)
                + (master ? u" FROM CV_Stammdaten"_s : u" FROM Decoder"_s) + u" WHERE ID = ? AND DelMark = False ORDER BY CV"_s,
            {owner});
        QStringList out;
        for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
            QStringList fields;
            for (int i = 0; i < rows->fieldCount(); ++i)
                fields << rows->value(i).toString();
            out << fields.join(u'|');
        }
        return out;
    }

    static QStringList expectedRows(cvtext::Kind kind, const QList<CvRow> &rows)
    {
        QStringList out;
        for (const CvRow &row : rows) {
            QStringList fields{QString::number(row.cv), row.beschreibung, row.wertebereich, row.werkseinstellung};
            if (kind == cvtext::Kind::Table)
                fields << row.aktuell;
            out << fields.join(u'|');
        }
        return out;
    }

    // The window of the kind, opened on its table that is written; its export item.
    QAction *openWritten(cvtext::Kind kind)
    {
        if (kind == cvtext::Kind::Master) {
            m_details = std::make_unique<DecoderDetails>();
            m_details->show();
            if (!QTest::qWaitForWindowExposed(m_details.get()))
                return nullptr;
            selectType(0);
            return m_details->findChild<QAction *>(u"mnuPopUpCV_Export"_s);
        }
        openDecoder(kWrittenDecoder);
        return m_table ? m_table->findChild<QAction *>(u"mnuDatei_Export"_s) : nullptr;
    }

    // The window of the kind on its table that is read into; its import item.
    QAction *openRead(cvtext::Kind kind)
    {
        if (kind == cvtext::Kind::Master) {
            selectType(1);
            return m_details->findChild<QAction *>(u"mnuPopUpCV_Import"_s);
        }
        delete m_table.data();
        openDecoder(kReadDecoder);
        return m_table ? m_table->findChild<QAction *>(u"mnuDatei_Import"_s) : nullptr;
    }

    // Row 0 of the type grid is LokPilot, row 1 LokSound.
    void selectType(int row)
    {
        Grid *types = control<Grid>(m_details.get(), u"grdDecoder"_s);
        types->view()->setCurrentIndex(types->model()->index(row, 2));
    }

    void openDecoder(qint64 decoder)
    {
        Uebergabe[1] = decoder;
        m_table = showSelfDeleting<LokomotivenDecoder>();
        QVERIFY(QTest::qWaitForWindowExposed(m_table));
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_files = std::make_unique<ScriptedCommonDialog>();
        m_dir = std::make_unique<QTemporaryDir>();
        for (const QString &table : {u"Hersteller_Decoder"_s, u"Typ_Decoder"_s, u"CV_Stammdaten"_s, u"Decoder"_s})
            db().execute(u"DELETE FROM "_s + table);
        db().execute(u"INSERT INTO Hersteller_Decoder (ID, Name, DelMark) VALUES (2, 'ESU', 0)"_s);
        db().execute(u"INSERT INTO Typ_Decoder (ID, DecID, Name, DelMark) VALUES (2, ?, 'LokPilot', 0), (2, ?, 'LokSound', 0)"_s,
                     {kWrittenType, kReadType});
    }

    void cleanup()
    {
        m_details.reset();
        if (m_table)
            delete m_table.data();
        m_files.reset();
        m_dialogs.reset();
        m_dir.reset();
        for (auto &slot : Uebergabe)
            slot = QVariant();
        m_fixture.reset();
    }

    void refusesWhatCannotComeBack_data()
    {
        QTest::addColumn<cvtext::Kind>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reason");
        const QString semicolon = u"ein Semikolon, an dem das Einlesen den Wert teilen würde."_s;
        const QString lineBreak = u"einen Zeilenumbruch, der beim Einlesen die Zeile teilen würde."_s;
        const struct
        {
            const char *name;
            QString value;
            QString reason;
        } values[] = {
            {";", u"Bit 0; Bit 1"_s, semicolon},
            {"CR", u"Bit 0\rBit 1"_s, lineBreak},
            {"LF", u"Bit 0\nBit 1"_s, lineBreak},
            {"CR LF", u"Bit 0\r\nBit 1"_s, lineBreak},
            {"NUL", u"Bit 0"_s + QChar(0) + u"Bit 1"_s, u"ein Nullzeichen, das keine Textdatei enthalten kann."_s},
            {"no Windows-1252 byte", u"vor → zurück"_s,
             u"das Zeichen „→“ (U+2192), das in der Textdatei nicht gespeichert werden kann."_s},
        };
        for (const cvtext::Kind kind : {cvtext::Kind::Master, cvtext::Kind::Table}) {
            const QStringList fields = kind == cvtext::Kind::Master ? kTextFields.mid(0, 3) : kTextFields;
            for (const QString &name : fields) {
                for (const auto &v : values) {
                    // The last field of the five-field line takes the rest of the line, its ";" included.
                    if (kind == cvtext::Kind::Table && name == u"aktuell"_s && v.value.contains(u';'))
                        continue;
                    QTest::addRow("%s %s %s", kind == cvtext::Kind::Master ? "master" : "CV table", qPrintable(name),
                                  v.name)
                        << kind << name << v.value << v.reason;
                }
            }
        }
    }

    // CV 2 holds the value; CV 3, later in the file, is no better, and the first one is named.
    void refusesWhatCannotComeBack()
    {
        QFETCH(cvtext::Kind, kind);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, reason);
        CvRow offending{2, u"Licht"_s, u"0-255"_s, u"0"_s, u"0"_s};
        fieldOf(offending, field) = value;
        const QList<CvRow> rows{{1, u"Adresse"_s, u"1-127"_s, u"3"_s, u"3"_s}, offending,
                                {3, u"Anfahr;verzögerung"_s, u"0-255"_s, u"2"_s, u"2"_s}};
        const qint64 owner = kind == cvtext::Kind::Master ? kWrittenType : kWrittenDecoder;
        insertRows(kind, owner, rows);
        QAction *exportItem = openWritten(kind);
        QVERIFY(exportItem);

        const QString path = m_dir->filePath(u"ESU_LokPilot.txt"_s);
        m_files->acceptFile(path);
        exportItem->trigger();

        const QString message =
            u"Die CV-Tabelle wird nicht exportiert: Das Feld "_s + field + u" von CV 2 enthält "_s + reason;
        QCOMPARE(m_fixture->errors(), QStringList{u"75: "_s + message});
        QCOMPARE(m_dialogs->messages().size(), 1);
        QCOMPARE(m_dialogs->messages()[0].text, centralErrorText(ErrorNumber::FileAccess, message));
        QCOMPARE(m_dialogs->messages()[0].title, kCentralErrorCaption);
        QCOMPARE(m_files->requests().size(), 0);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        QCOMPARE(storedRows(kind, owner), expectedRows(kind, rows));
    }

    void everyOtherValueComesBack_data()
    {
        QTest::addColumn<cvtext::Kind>("kind");
        QTest::newRow("master") << cvtext::Kind::Master;
        QTest::newRow("CV table") << cvtext::Kind::Table;
    }

    // Written by the window's export and read by its import into an empty table of the same kind.
    void everyOtherValueComesBack()
    {
        QFETCH(cvtext::Kind, kind);
        const QList<CvRow> rows{
            {1, u"„Licht“ vorn – hell…"_s, u"0-255"_s, u"€ 5"_s, u"1;2"_s},
            {2, u"Geschwindigkeit rückwärts ÄÖÜäöüß"_s, u"\t0-31\t"_s, u"  3  "_s, u";"_s},
            {3, u"\"Zitat\" und 'Apostroph'"_s, QString(), QString(), QString()},
            {4, u" Leerzeichen vorn und hinten "_s, u"µs °C ± ½"_s, u"0"_s, u";a;b;"_s},
            {5, u"Steuerzeichen \u0001\u000B\u000C und \u0081"_s, u"Tab\tmitten"_s, u"-"_s, u"  "_s},
            {1024, QString(), u"0-255"_s, QString(), u"‰"_s},
        };
        insertRows(kind, kind == cvtext::Kind::Master ? kWrittenType : kWrittenDecoder, rows);
        QAction *exportItem = openWritten(kind);
        QVERIFY(exportItem);
        const QString path = m_dir->filePath(u"ESU_LokPilot.txt"_s);
        m_files->acceptFile(path);
        exportItem->trigger();
        QCOMPARE(m_fixture->errors(), QStringList());
        QVERIFY(QFileInfo::exists(path));

        QAction *importItem = openRead(kind);
        QVERIFY(importItem);
        m_files->acceptFile(path);
        m_dialogs->answerMessages({Mb::Ok}); // the CV table asks before it adds the rows
        importItem->trigger();
        QCOMPARE(m_fixture->errors(), QStringList());
        QCOMPARE(storedRows(kind, kind == cvtext::Kind::Master ? kReadType : kReadDecoder), expectedRows(kind, rows));
    }

    // Tables as long as a user gets them: a master table that took a 600-line file twice, a decoder's
    // table whose earlier import left its old rows marked; and one as long as the import reads.
    void aLongTableComesBackWhole_data()
    {
        QTest::addColumn<cvtext::Kind>("kind");
        QTest::addColumn<int>("count");
        for (const cvtext::Kind kind : {cvtext::Kind::Master, cvtext::Kind::Table}) {
            const char *name = kind == cvtext::Kind::Master ? "master" : "CV table";
            QTest::addRow("%s, 1100 rows", name) << kind << 1100;
            QTest::addRow("%s, as many rows as the import reads", name) << kind << kImportRowLimit;
        }
    }

    // Written by the window's export, marked rows included, and read whole by its import into an empty
    // table of the same kind, where none of them is marked.
    void aLongTableComesBackWhole()
    {
        QFETCH(cvtext::Kind, kind);
        QFETCH(int, count);
        const bool master = kind == cvtext::Kind::Master;
        const QStringList rows = insertNumbered(kind, master ? kWrittenType : kWrittenDecoder, count);
        QAction *exportItem = openWritten(kind);
        QVERIFY(exportItem);
        const QString path = m_dir->filePath(u"ESU_LokPilot.txt"_s);
        m_files->acceptFile(path);
        exportItem->trigger();
        QCOMPARE(m_fixture->errors(), QStringList());
        QVERIFY(QFileInfo::exists(path));

        QAction *importItem = openRead(kind);
        QVERIFY(importItem);
        m_dialogs->clear();
        m_files->acceptFile(path);
        m_dialogs->answerMessages({Mb::Ok});
        importItem->trigger();
        QCOMPARE(m_fixture->errors(), QStringList());
        if (!master) {
            QCOMPARE(m_dialogs->messages().size(), 1);
            QVERIFY(m_dialogs->messages()[0].text.endsWith(u"und "_s + QString::number(count)
                                                           + u" neue Parameter einfügen !"_s));
        }
        QStringList stored = storedRows(kind, master ? kReadType : kReadDecoder);
        stored.sort();
        QCOMPARE(stored.size(), count);
        QCOMPARE(stored, rows);
    }

    void aTableLongerThanTheImportReadsIsRefused_data() { everyOtherValueComesBack_data(); }

    // One row more than the import reads, half of them marked: refused before the file dialog shows,
    // with the number of rows and the limit; no file, and the table as it was.
    void aTableLongerThanTheImportReadsIsRefused()
    {
        QFETCH(cvtext::Kind, kind);
        const qint64 owner = kind == cvtext::Kind::Master ? kWrittenType : kWrittenDecoder;
        insertNumbered(kind, owner, kImportRowLimit + 1);
        QAction *exportItem = openWritten(kind);
        QVERIFY(exportItem);
        const QString path = m_dir->filePath(u"ESU_LokPilot.txt"_s);
        m_files->acceptFile(path);
        exportItem->trigger();

        const QString message = u"Die CV-Tabelle wird nicht exportiert: Sie hat 32768 Zeilen (zum Löschen markierte "
                                "mitgezählt), eine CV-Textdatei wird aber nur mit höchstens 32767 Zeilen eingelesen."_s;
        QCOMPARE(m_fixture->errors(), QStringList{u"75: "_s + message});
        QCOMPARE(m_dialogs->messages().size(), 1);
        QCOMPARE(m_dialogs->messages()[0].text, centralErrorText(ErrorNumber::FileAccess, message));
        QCOMPARE(m_dialogs->messages()[0].title, kCentralErrorCaption);
        QCOMPARE(m_files->requests().size(), 0);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        QCOMPARE(rowCount(kind, owner), kImportRowLimit + 1);
        QCOMPARE(rowCount(kind, owner, u"DelMark = True"_s), (kImportRowLimit + 1) / 2);
    }
};

QTEST_MAIN(TestCvTextExport)
#include "tst_cv_text_export.moc"
