/*
 * Tests the spreadsheet export against a workbook template and a locomotive table, both created
 * fresh in a temporary folder for each test. init points the configured database folder at that
 * temporary folder and opens the calling overview window, whose hidden progress bar records every
 * value it takes. Each test then hands subExcelExport a clone of a record set and checks the
 * result in three places: the message boxes captured by ScriptedDialogs, the raw archive parts and
 * their cells, and the rows read back through readBack. cleanup deletes the window and drops
 * ExportRecordset and the database, so no state passes from one test to the next.
 */
#include "app/config.h"
#include "app/errors.h"
#include "app/excel_export.h"
#include "app/registry.h"
#include "app/state.h"
#include "platform/database.h"
#include "platform/spreadsheet.h"

#include "support/fifo_sentinel.h"
#include "support/file_bytes.h"
#include "support/scripted_dialogs.h"
#include "support/workbook_fixture.h"

#include <QDialog>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace Qt::StringLiterals;

using namespace workbook_fixture;

namespace {

// Compared with QCOMPARE, so the trailing spaces are part of the expected text and any change to
// them fails the test.
const QString kMissingTemplate =
    QStringLiteral("Die Datei <Trassenhof.xls> wurde nicht im Datenbankverzeichnis gefunden !         ");
const QString kTitle = QStringLiteral(" Tabelle nach Excel exportieren...");

} // namespace

class TestExcelExport final : public QObject
{
    Q_OBJECT

private:
    // Owns the temporary folder that holds the template and the database; replacing it in init
    // removes the previous test's folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<Database> m_db;
    // A QPointer, so it becomes null once cleanup deletes the window that owns the bar.
    QPointer<QProgressBar> m_bar;
    // Every value the bar takes, in order. For example, three exported records give {2, 3, 4, 0}:
    // one value per record, then 0 when the bar is reset.
    QList<int> m_progress;
    // Sticky flag, set once the bar changes value while it is visible; it shows that the export
    // itself displayed the bar.
    bool m_barShownWhileRunning = false;

    // The name the export looks for, placed in the folder that init stores as DatenbankPfad.
    QString templatePath() const { return m_dir->filePath(u"Trassenhof.xls"_s); }

    // Inserts all rows in one transaction. Baureihe is zero-padded to five digits, so text order
    // matches numeric order: i = 3 gives "BR 00003" and i = 33000 gives "BR 33000". Anzahl equals
    // i.
    void addRows(int count)
    {
        Transaction transaction(*m_db);
        for (int i = 1; i <= count; ++i)
            m_db->execute(u"INSERT INTO Lokomotiven (Baureihe, Anzahl) VALUES (?, ?)"_s,
                          {QStringLiteral("BR %1").arg(i, 5, 10, QChar(u'0')), i});
        transaction.commit();
    }

    void exportQuery(const QString &sql, const QString &sheet = u"Lokomotiven"_s)
    {
        // The export receives a clone. The tests then check whether ExportRecordset is still open:
        // it is closed after a successful export and open after a refused one.
        subExcelExport(m_db->openRecordset(sql)->clone(), sheet);
    }

private slots:
    void init()
    {
        resetProcessState();
        m_dir = std::make_unique<QTemporaryDir>();
        // Resets the whole configuration first, so no setting from an earlier test reaches this
        // one before the database folder is set.
        currentConfiguration() = Configuration();
        currentConfiguration().DatenbankPfad = m_dir->path();
        writeArchive(templatePath(), templateParts());
        m_db = Database::createNew(m_dir->filePath(u"Trassenhof.mdb"_s));
        m_db->execute(u"CREATE TABLE Lokomotiven (ID INTEGER PRIMARY KEY AUTOINCREMENT, Baureihe TEXT(25), "_s
                      "Anzahl LONG, Preis CURRENCY, Laenge DOUBLE, Kaufdatum DATETIME, Digital YESNO, "
                      "Bemerkung LONGTEXT)");

        // The overview that calls the export, with its progress bar hidden until an export runs.
        m_progress.clear();
        m_barShownWhileRunning = false;
        WindowRegistry::instance().clear();
        // The factory runs only when the window is opened below. The bar starts hidden, so
        // m_barShownWhileRunning can only come from the export showing it.
        WindowRegistry::instance().add(u"frmLokomotiven_Uebersicht"_s, [this](QWidget *) {
            auto *window = new QDialog;
            m_bar = new QProgressBar(window);
            m_bar->setObjectName("pgbStatus");
            m_bar->hide();
            connect(m_bar, &QProgressBar::valueChanged, this, [this](int value) {
                m_progress.append(value);
                m_barShownWhileRunning = m_barShownWhileRunning || !m_bar->isHidden();
            });
            return window;
        }, WindowRegistry::WithoutDatabase::Opens);
        // Opened before any test runs, so every export finds this window and its pgbStatus bar.
        WindowRegistry::instance().open(u"frmLokomotiven_Uebersicht"_s, false);
    }

    void cleanup()
    {
        // Deleting the window also deletes the bar, which nulls m_bar.
        if (QWidget *w = WindowRegistry::instance().openWindow(u"frmLokomotiven_Uebersicht"_s))
            delete w;
        WindowRegistry::instance().clear();
        // ExportRecordset is shared state; resetting it keeps the next test's isOpen checks about
        // that test's own export.
        ExportRecordset.reset();
        m_db.reset();
    }

    // Each kind of field goes in as that kind, in the record set's order, under the field names.
    void exportsEveryFieldKind()
    {
        // Collects the message boxes so the test can assert that none appeared.
        ScriptedDialogs boxes;
        {
            // Entered as a window would: the record set converts the texts to the fields' types.
            auto records = m_db->openRecordset(u"Lokomotiven"_s);
            records->addNew();
            const QStringList fields{u"Baureihe"_s, u"Anzahl"_s, u"Preis"_s, u"Laenge"_s, u"Kaufdatum"_s, u"Digital"_s, u"Bemerkung"_s};
            // German-formatted texts that the record set converts: "1.234,50" becomes 1234.5,
            // "22,5" becomes 22.5, and "17.05.2003" becomes a date.
            const QVariantList values{u"V 200"_s, u"2"_s, u"1.234,50"_s, u"22,5"_s, u"17.05.2003"_s, true, u"Diesel\r\nzweite Zeile"_s};
            for (int i = 0; i < fields.size(); ++i)
                records->setValue(fields[i], values[i]);
            records->update();
        }
        // BR 01 gets Digital 0 and no price or date, so row 2 shows a false cell next to empty
        // cells.
        m_db->execute(u"INSERT INTO Lokomotiven (Baureihe, Anzahl, Digital) VALUES (?, ?, ?)"_s, {u"BR 01"_s, 1, 0});
        // E 94 sets only Baureihe, which leaves every field after it in row 3 empty.
        m_db->execute(u"INSERT INTO Lokomotiven (Baureihe) VALUES (?)"_s, {u"E 94"_s});
        exportQuery(u"SELECT * FROM Lokomotiven ORDER BY Baureihe"_s);
        QVERIFY(boxes.messages().isEmpty());

        const auto parts = readArchive(templatePath());
        const auto cells = cellsOf(parts.at(u"xl/worksheets/sheet2.xml"_s));
        const QStringList formats = cellFormats(parts.at(u"xl/styles.xml"_s));
        const QStringList header{u"ID"_s, u"Baureihe"_s, u"Anzahl"_s, u"Preis"_s, u"Laenge"_s, u"Kaufdatum"_s, u"Digital"_s, u"Bemerkung"_s};
        for (int i = 0; i < header.size(); ++i)
            QCOMPARE(cells.at(spreadsheetColumnName(i) + u"1"_s).value, header[i]);
        // Rows in the record set's order: BR 01, E 94, V 200.
        QCOMPARE(cells.at(u"B2"_s).value, u"BR 01"_s);
        QCOMPARE(cells.at(u"B3"_s).value, u"E 94"_s);
        QCOMPARE(cells.at(u"B4"_s).value, u"V 200"_s);
        // ID 1 because V 200 was inserted first. An empty type means a plain numeric cell, not a
        // text cell.
        QCOMPARE(cells.at(u"A4"_s).value, u"1"_s);
        QCOMPARE(cells.at(u"A4"_s).type, u""_s);
        QCOMPARE(cells.at(u"C4"_s).value, u"2"_s);
        QCOMPARE(cells.at(u"D4"_s).value, u"1234.5"_s);
        QCOMPARE(cells.at(u"D4"_s).type, u""_s);
        QCOMPARE(cells.at(u"E4"_s).value, u"22.5"_s);
        // 37758 is the serial day number of 17 May 2003: 37622 for 1 January 2003 plus 136 days.
        // Format 14 is the built-in short date format.
        QCOMPARE(cells.at(u"F4"_s).value, u"37758"_s);
        QCOMPARE(formats.value(cells.at(u"F4"_s).style.toInt()), u"14"_s);
        QCOMPARE(cells.at(u"G4"_s).type, u"b"_s);
        QCOMPARE(cells.at(u"G4"_s).value, u"1"_s);
        QCOMPARE(cells.at(u"G2"_s).value, u"0"_s);
        QCOMPARE(cells.at(u"H4"_s).value, u"Diesel\r\nzweite Zeile"_s);
        // Null leaves the cell empty.
        for (const QString &ref : {u"C3"_s, u"D3"_s, u"E3"_s, u"F3"_s, u"G3"_s, u"H3"_s, u"D2"_s, u"F2"_s})
            QVERIFY2(!cells.count(ref), qPrintable(ref));
        // The old content is gone, the other sheets are untouched.
        QVERIFY(!cells.count(u"Z40"_s));
        const auto before = templateParts();
        for (const QString &part : {u"xl/worksheets/sheet1.xml"_s, u"xl/worksheets/sheet3.xml"_s, u"xl/sharedStrings.xml"_s,
                                    u"xl/workbook.xml"_s})
            QVERIFY2(parts.at(part) == before.at(part), qPrintable(part));
        // A successful export closes the shared record set.
        QVERIFY(!ExportRecordset->isOpen());

        const QList<QStringList> rows = readBack(templatePath(), u"Lokomotiven"_s);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0], header);
        // readBack shows the serial day as a date and the boolean cell as TRUE.
        QCOMPARE(rows[3], (QStringList{u"1"_s, u"V 200"_s, u"2"_s, u"1234.5"_s, u"22.5"_s, u"17.05.2003"_s, u"TRUE"_s, u"Diesel\r\nzweite Zeile"_s}));
        QCOMPARE(rows[2], (QStringList{u"3"_s, u"E 94"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s}));
        // The untouched Wagen sheet still reads back as it was in the template.
        QCOMPARE(readBack(templatePath(), u"Wagen"_s).at(0).mid(0, 2), (QStringList{u"Wagenliste"_s, u"7"_s}));
    }

    // A filtered overview exports only its rows, in its order; the progress bar runs to the record
    // count plus one and is hidden and reset afterwards.
    void filteredSetAndProgress()
    {
        ScriptedDialogs boxes;
        addRows(5);
        exportQuery(u"SELECT * FROM Lokomotiven WHERE Anzahl >= 3 ORDER BY Anzahl DESC"_s);
        const QList<QStringList> rows = readBack(templatePath(), u"Lokomotiven"_s);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[1].at(1), u"BR 00005"_s);
        QCOMPARE(rows[3].at(1), u"BR 00003"_s);
        // Three matching records (Anzahl 3, 4 and 5) produce the values 2, 3 and 4, then 0 on
        // reset. The maximum is left at 5.
        QCOMPARE(m_progress, (QList<int>{2, 3, 4, 0}));
        QVERIFY(m_barShownWhileRunning);
        QVERIFY(m_bar->isHidden());
        QCOMPARE(m_bar->maximum(), 5);
        QVERIFY(boxes.messages().isEmpty());
    }

    // An empty record set still writes the header row. With zero records the bar's maximum is 2.
    void emptySetWritesFieldNames()
    {
        ScriptedDialogs boxes;
        exportQuery(u"SELECT ID, Baureihe FROM Lokomotiven"_s);
        QCOMPARE(m_bar->maximum(), 2);
        const QList<QStringList> rows = readBack(templatePath(), u"Lokomotiven"_s);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0], (QStringList{u"ID"_s, u"Baureihe"_s}));
    }

    // More records than a 16-bit row counter reaches are all written.
    void exportsManyRecords()
    {
        ScriptedDialogs boxes;
        addRows(33000);
        exportQuery(u"SELECT ID, Baureihe FROM Lokomotiven ORDER BY ID"_s);
        const QList<QStringList> rows = readBack(templatePath(), u"Lokomotiven"_s);
        QCOMPARE(rows.size(), 33001);
        QCOMPARE(rows.last(), (QStringList{u"33000"_s, u"BR 33000"_s}));
        // The last value is the reset to 0, so the one before it is the highest value: the record
        // count plus one.
        QCOMPARE(m_progress.value(m_progress.size() - 2), 33001);
    }

    // A FIFO or a folder under the template's name is a missing template; the FIFO is never opened.
    void missingTemplate_data()
    {
        QTest::addColumn<QString>("instead");
        QTest::newRow("nothing") << QString();
        QTest::newRow("fifo") << u"fifo"_s;
        QTest::newRow("fifo with a writer") << u"fifo with a writer"_s;
        QTest::newRow("folder") << u"folder"_s;
    }
    void missingTemplate()
    {
        QFETCH(QString, instead);
        ScriptedDialogs boxes;
        // The real template is removed first, so each row tests only what stands under the name in
        // its place, or nothing at all.
        QFile::remove(templatePath());
        std::optional<FifoSentinel> fifo;
        if (instead.startsWith(u"fifo"))
            fifo.emplace(templatePath(),
                         instead == u"fifo" ? FifoSentinel::Writer::None : FifoSentinel::Writer::Waiting);
        else if (instead == u"folder")
            QVERIFY(QDir().mkpath(templatePath()));
        exportQuery(u"SELECT * FROM Lokomotiven"_s);
        QCOMPARE(boxes.messages().size(), 1);
        QCOMPARE(boxes.messages().at(0).text, kMissingTemplate);
        QCOMPARE(boxes.messages().at(0).flags, Mb::Critical);
        QCOMPARE(boxes.messages().at(0).title, kTitle);
        // A refused export leaves the shared record set open and never moves the progress bar.
        QVERIFY(ExportRecordset->isOpen());
        QVERIFY(m_progress.isEmpty());
        if (fifo)
            QVERIFY2(fifo->untouched(), qPrintable(fifo->report()));
    }

    // The template's name is matched without regard to case.
    void templateNameIgnoresCase()
    {
        ScriptedDialogs boxes;
        // Only the case of the name differs; the export must find this file and write into it.
        QVERIFY(QFile::rename(templatePath(), m_dir->filePath(u"TRASSENHOF.XLS"_s)));
        exportQuery(u"SELECT * FROM Lokomotiven"_s);
        QVERIFY(boxes.messages().isEmpty());
        QCOMPARE(readBack(m_dir->filePath(u"TRASSENHOF.XLS"_s), u"Lokomotiven"_s).at(0).at(0), u"ID"_s);
    }

    void missingSheet()
    {
        ScriptedDialogs boxes;
        // Every byte of the template is captured, to prove that a missing sheet leaves the file
        // unchanged.
        const QByteArray before = fileBytes(templatePath());
        subExcelExport(m_db->openRecordset(u"SELECT * FROM Lokomotiven"_s)->clone(), u"Zubehör"_s);
        QCOMPARE(boxes.messages().size(), 1);
        QCOMPARE(boxes.messages().at(0).text, u"Die Tabelle <Zubehör> wurde nicht gefunden !         "_s);
        QCOMPARE(boxes.messages().at(0).flags, Mb::Critical);
        QCOMPARE(boxes.messages().at(0).title, kTitle);
        QCOMPARE(fileBytes(templatePath()), before);
        QVERIFY(ExportRecordset->isOpen());
    }

    // What stands around the root of a part the export writes back: a comment holding a "<" before the
    // content types (rewritten, as the template has a calculation chain) goes back as it stood without
    // a word; text beside that root is no XML, and a document type is what a workbook may not have: the
    // export says so and leaves the workbook as it was.
    void templatePartAroundItsRoot_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("reason");
        QTest::newRow("comment holding <") << QByteArray("<!-- Vorlage für <Lokomotiven> -->") << false << QString();
        QTest::newRow("text") << QByteArray("Vorlage") << true << u"ist kein XML: Zeile 2, Spalte 8"_s;
        QTest::newRow("document type") << QByteArray("<!DOCTYPE Types>") << true
                                       << u"hat eine Dokumenttypdeklaration, die eine Arbeitsmappe nicht enthalten darf"_s;
    }
    void templatePartAroundItsRoot()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, refused);
        QFETCH(QString, reason);
        ScriptedDialogs boxes;
        auto parts = templateParts();
        QByteArray &types = parts[u"[Content_Types].xml"_s];
        // The extra text goes directly before the root element of the content types part.
        types.insert(types.indexOf("<Types"), before);
        // Everything in front of the root, including the inserted text, which the saved part must
        // begin with unchanged.
        const QByteArray prolog = types.left(types.indexOf("<Types"));
        QFile::remove(templatePath());
        writeArchive(templatePath(), parts);
        const QByteArray original = fileBytes(templatePath());
        addRows(2);
        exportQuery(u"SELECT * FROM Lokomotiven"_s);
        if (refused) {
            QCOMPARE(boxes.messages().size(), 1);
            QCOMPARE(boxes.messages().at(0).title, kCentralErrorCaption);
            QVERIFY2(boxes.messages().at(0).text.contains(u"(Teil [Content_Types].xml "_s + reason + u')'),
                     qPrintable(boxes.messages().at(0).text));
            QCOMPARE(fileBytes(templatePath()), original);
        } else {
            QVERIFY(boxes.messages().isEmpty());
            const auto saved = readArchive(templatePath());
            const QByteArray written = saved.at(u"[Content_Types].xml"_s);
            QVERIFY(written.startsWith(prolog + "<Types"));
            QVERIFY(!written.contains("calcChain"));
            QXmlStreamReader xml(written);
            while (!xml.atEnd())
                xml.readNext();
            QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
            // Read with Qt's reader: xlsx2csv takes the comment for the content types' root.
            const auto cells = cellsOf(saved.at(u"xl/worksheets/sheet2.xml"_s));
            QCOMPARE(cells.at(u"B1"_s).value, u"Baureihe"_s);
            QCOMPARE(cells.at(u"B3"_s).value, u"BR 00002"_s);
        }
        // No temporary or backup copy of the workbook remains beside the template, hidden files
        // included.
        QCOMPARE(QDir(m_dir->path()).entryList({u"*.xls*"_s, u".*xls*"_s}, QDir::Files | QDir::Hidden),
                 QStringList{u"Trassenhof.xls"_s});
    }

    // A template that is not a workbook is reported and keeps every byte.
    void templateNotAWorkbook()
    {
        ScriptedDialogs boxes;
        {
            QFile f(templatePath());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Writes 20 bytes that are not a workbook archive under the template's name.
            f.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 altes Format", 20));
        }
        const QByteArray before = fileBytes(templatePath());
        addRows(2);
        exportQuery(u"SELECT * FROM Lokomotiven"_s);
        QCOMPARE(boxes.messages().size(), 1);
        QCOMPARE(boxes.messages().at(0).title, kCentralErrorCaption);
        // The report names the full template path.
        QVERIFY(boxes.messages().at(0).text.startsWith(u"Fehler 1004:  <Die Datei <"_s + templatePath()));
        QCOMPARE(fileBytes(templatePath()), before);
        QCOMPARE(QDir(m_dir->path()).entryList({u"*.xls*"_s, u".*xls*"_s}, QDir::Files | QDir::Hidden),
                 QStringList{u"Trassenhof.xls"_s});
        // The bar is hidden again even though the export failed.
        QVERIFY(m_bar->isHidden());
    }
};

// Supplies main, which runs each slot with init before it and cleanup after it.
QTEST_MAIN(TestExcelExport)
#include "tst_excel_export.moc"
