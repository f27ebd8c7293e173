#include "app/config.h"
#include "app/errors.h"
#include "app/excel_export.h"
#include "app/registry.h"
#include "app/state.h"
#include "platform/database.h"
#include "platform/spreadsheet.h"

#include "support/file_bytes.h"
#include "support/scripted_dialogs.h"
#include "support/workbook_fixture.h"

#include <QDialog>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace workbook_fixture;

namespace {

const QString kMissingTemplate =
    QStringLiteral("Die Datei <Trassenhof.xls> wurde nicht im Datenbankverzeichnis gefunden !         ");
const QString kTitle = QStringLiteral(" Tabelle nach Excel exportieren...");

} // namespace

class TestExcelExport final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<Database> m_db;
    QPointer<QProgressBar> m_bar;
    QList<int> m_progress;
    bool m_barShownWhileRunning = false;

    QString templatePath() const { return m_dir->filePath("Trassenhof.xls"); }

    void addRows(int count)
    {
        Transaction transaction(*m_db);
        for (int i = 1; i <= count; ++i)
            m_db->execute("INSERT INTO Lokomotiven (Baureihe, Anzahl) VALUES (?, ?)",
                          {QStringLiteral("BR %1").arg(i, 5, 10, QChar(u'0')), i});
        transaction.commit();
    }

    void exportQuery(const QString &sql, const QString &sheet = "Lokomotiven")
    {
        ExportRecordset = m_db->openRecordset(sql)->clone();
        subExcelExport(sheet);
    }

private slots:
    void init()
    {
        resetProcessState();
        m_dir = std::make_unique<QTemporaryDir>();
        konfiguration() = Konfiguration();
        konfiguration().DatenbankPfad = m_dir->path();
        writeArchive(templatePath(), templateParts());
        m_db = Database::createNew(m_dir->filePath("Trassenhof.mdb"));
        m_db->execute("CREATE TABLE Lokomotiven (ID INTEGER PRIMARY KEY AUTOINCREMENT, Baureihe TEXT(25), "
                      "Anzahl LONG, Preis CURRENCY, Laenge DOUBLE, Kaufdatum DATETIME, Digital YESNO, "
                      "Bemerkung LONGTEXT)");

        // The overview that calls the export, with its progress bar hidden until an export runs.
        m_progress.clear();
        m_barShownWhileRunning = false;
        WindowRegistry::instance().clear();
        WindowRegistry::instance().add("frmLokomotiven_Uebersicht", [this](QWidget *) {
            auto *window = new QDialog;
            m_bar = new QProgressBar(window);
            m_bar->setObjectName("pgbStatus");
            m_bar->hide();
            connect(m_bar, &QProgressBar::valueChanged, this, [this](int value) {
                m_progress.append(value);
                m_barShownWhileRunning = m_barShownWhileRunning || !m_bar->isHidden();
            });
            return window;
        });
        WindowRegistry::instance().open("frmLokomotiven_Uebersicht", false);
    }

    void cleanup()
    {
        if (QWidget *w = WindowRegistry::instance().openWindow("frmLokomotiven_Uebersicht"))
            delete w;
        WindowRegistry::instance().clear();
        ExportRecordset.reset();
        m_db.reset();
    }

    // Each kind of field goes in as that kind, in the record set's order, under the field names.
    void exportsEveryFieldKind()
    {
        ScriptedDialogs boxes;
        {
            // Entered as a window would: the record set converts the texts to the fields' types.
            auto records = m_db->openRecordset("Lokomotiven");
            records->addNew();
            const QStringList fields{"Baureihe", "Anzahl", "Preis", "Laenge", "Kaufdatum", "Digital", "Bemerkung"};
            const QVariantList values{"V 200", "2", "1.234,50", "22,5", "17.05.2003", true, "Diesel\r\nzweite Zeile"};
            for (int i = 0; i < fields.size(); ++i)
                records->setValue(fields[i], values[i]);
            records->update();
        }
        m_db->execute("INSERT INTO Lokomotiven (Baureihe, Anzahl, Digital) VALUES (?, ?, ?)", {"BR 01", 1, 0});
        m_db->execute("INSERT INTO Lokomotiven (Baureihe) VALUES (?)", {"E 94"});
        exportQuery("SELECT * FROM Lokomotiven ORDER BY Baureihe");
        QVERIFY(boxes.messages().isEmpty());

        const auto parts = readArchive(templatePath());
        const auto cells = cellsOf(parts.at("xl/worksheets/sheet2.xml"));
        const QStringList formats = cellFormats(parts.at("xl/styles.xml"));
        const QStringList header{"ID", "Baureihe", "Anzahl", "Preis", "Laenge", "Kaufdatum", "Digital", "Bemerkung"};
        for (int i = 0; i < header.size(); ++i)
            QCOMPARE(cells.at(spreadsheetColumnName(i) + "1").value, header[i]);
        // Rows in the record set's order: BR 01, E 94, V 200.
        QCOMPARE(cells.at("B2").value, "BR 01");
        QCOMPARE(cells.at("B3").value, "E 94");
        QCOMPARE(cells.at("B4").value, "V 200");
        QCOMPARE(cells.at("A4").value, "1");
        QCOMPARE(cells.at("A4").type, "");
        QCOMPARE(cells.at("C4").value, "2");
        QCOMPARE(cells.at("D4").value, "1234.5");
        QCOMPARE(cells.at("D4").type, "");
        QCOMPARE(cells.at("E4").value, "22.5");
        QCOMPARE(cells.at("F4").value, "37758");
        QCOMPARE(formats.value(cells.at("F4").style.toInt()), "14");
        QCOMPARE(cells.at("G4").type, "b");
        QCOMPARE(cells.at("G4").value, "1");
        QCOMPARE(cells.at("G2").value, "0");
        QCOMPARE(cells.at("H4").value, "Diesel\r\nzweite Zeile");
        // Null leaves the cell empty.
        for (const QString &ref : {"C3", "D3", "E3", "F3", "G3", "H3", "D2", "F2"})
            QVERIFY2(!cells.count(ref), qPrintable(ref));
        // The old content is gone, the other sheets are untouched.
        QVERIFY(!cells.count("Z40"));
        const auto before = templateParts();
        for (const QString &part : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet3.xml", "xl/sharedStrings.xml",
                                    "xl/workbook.xml"})
            QVERIFY2(parts.at(part) == before.at(part), qPrintable(part));
        QVERIFY(!ExportRecordset->isOpen());

        const QList<QStringList> rows = readBack(templatePath(), "Lokomotiven");
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0], header);
        QCOMPARE(rows[3], (QStringList{"1", "V 200", "2", "1234.5", "22.5", "17.05.2003", "TRUE", "Diesel\r\nzweite Zeile"}));
        QCOMPARE(rows[2], (QStringList{"3", "E 94", "", "", "", "", "", ""}));
        QCOMPARE(readBack(templatePath(), "Wagen").at(0).mid(0, 2), (QStringList{"Wagenliste", "7"}));
    }

    // A filtered overview exports only its rows, in its order; the progress bar runs to the record
    // count plus one and is hidden and reset afterwards.
    void filteredSetAndProgress()
    {
        ScriptedDialogs boxes;
        addRows(5);
        exportQuery("SELECT * FROM Lokomotiven WHERE Anzahl >= 3 ORDER BY Anzahl DESC");
        const QList<QStringList> rows = readBack(templatePath(), "Lokomotiven");
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[1].at(1), "BR 00005");
        QCOMPARE(rows[3].at(1), "BR 00003");
        QCOMPARE(m_progress, (QList<int>{2, 3, 4, 0}));
        QVERIFY(m_barShownWhileRunning);
        QVERIFY(m_bar->isHidden());
        QCOMPARE(m_bar->maximum(), 5);
        QVERIFY(boxes.messages().isEmpty());
    }

    void emptySetWritesFieldNames()
    {
        ScriptedDialogs boxes;
        exportQuery("SELECT ID, Baureihe FROM Lokomotiven");
        QCOMPARE(m_bar->maximum(), 2);
        const QList<QStringList> rows = readBack(templatePath(), "Lokomotiven");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0], (QStringList{"ID", "Baureihe"}));
    }

    // More records than a 16-bit row counter reaches are all written.
    void exportsManyRecords()
    {
        ScriptedDialogs boxes;
        addRows(33000);
        exportQuery("SELECT ID, Baureihe FROM Lokomotiven ORDER BY ID");
        const QList<QStringList> rows = readBack(templatePath(), "Lokomotiven");
        QCOMPARE(rows.size(), 33001);
        QCOMPARE(rows.last(), (QStringList{"33000", "BR 33000"}));
        QCOMPARE(m_progress.value(m_progress.size() - 2), 33001);
    }

    void missingTemplate()
    {
        ScriptedDialogs boxes;
        QFile::remove(templatePath());
        exportQuery("SELECT * FROM Lokomotiven");
        QCOMPARE(boxes.messages().size(), 1);
        QCOMPARE(boxes.messages().at(0).text, kMissingTemplate);
        QCOMPARE(boxes.messages().at(0).flags, Mb::Critical);
        QCOMPARE(boxes.messages().at(0).title, kTitle);
        QVERIFY(ExportRecordset->isOpen());
        QVERIFY(m_progress.isEmpty());
    }

    // The template's name is matched without regard to case.
    void templateNameIgnoresCase()
    {
        ScriptedDialogs boxes;
        QVERIFY(QFile::rename(templatePath(), m_dir->filePath("TRASSENHOF.XLS")));
        exportQuery("SELECT * FROM Lokomotiven");
        QVERIFY(boxes.messages().isEmpty());
        QCOMPARE(readBack(m_dir->filePath("TRASSENHOF.XLS"), "Lokomotiven").at(0).at(0), "ID");
    }

    void missingSheet()
    {
        ScriptedDialogs boxes;
        const QByteArray before = fileBytes(templatePath());
        ExportRecordset = m_db->openRecordset("SELECT * FROM Lokomotiven")->clone();
        subExcelExport("Zubehör");
        QCOMPARE(boxes.messages().size(), 1);
        QCOMPARE(boxes.messages().at(0).text, "Die Tabelle <Zubehör> wurde nicht gefunden !         ");
        QCOMPARE(boxes.messages().at(0).flags, Mb::Critical);
        QCOMPARE(boxes.messages().at(0).title, kTitle);
        QCOMPARE(fileBytes(templatePath()), before);
        QVERIFY(ExportRecordset->isOpen());
    }

    // A template that is not a workbook is reported and keeps every byte.
    void templateNotAWorkbook()
    {
        ScriptedDialogs boxes;
        {
            QFile f(templatePath());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 altes Format", 20));
        }
        const QByteArray before = fileBytes(templatePath());
        addRows(2);
        exportQuery("SELECT * FROM Lokomotiven");
        QCOMPARE(boxes.messages().size(), 1);
        QCOMPARE(boxes.messages().at(0).title, kZentraleFehlerbehandlungTitel);
        QVERIFY(boxes.messages().at(0).text.startsWith("Fehler 1004:  <Die Datei <" + templatePath()));
        QCOMPARE(fileBytes(templatePath()), before);
        QCOMPARE(QDir(m_dir->path()).entryList({"*.xls*", ".*xls*"}, QDir::Files | QDir::Hidden),
                 QStringList{"Trassenhof.xls"});
        QVERIFY(m_bar->isHidden());
    }
};

QTEST_MAIN(TestExcelExport)
#include "tst_excel_export.moc"
