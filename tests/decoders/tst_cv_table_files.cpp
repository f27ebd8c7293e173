// The CV table's text file: the export's bytes and proposed name (from the detail window that opened the
// table), and the import that asks first, marks every shown row and adds the file's rows after them,
// all or nothing.

#include "app/decoder_link.h"
#include "app/registry.h"
#include "app/state.h"
#include "app/text_files.h"
#include "decoders/cv_tabelle.h"
#include "decoders/lokomotiven_decoder.h"
#include "decoders/register.h"
#include "locomotives/lokomotiven_details.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/twips.h"
#include "wagons/wagen_details.h"

#include "support/cursor_shapes.h"
#include "support/file_bytes.h"
#include "support/window_under_test.h"
#include "support/scripted_common_dialog.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The data files lie under the source folder named by TRASSENHOF_SOURCE_DIR; if that variable is
// unset, QDir treats the empty path as the current directory.
QString goldenPath(const QString &name)
{
    return QDir(qEnvironmentVariable("TRASSENHOF_SOURCE_DIR")).filePath(u"tests/decoders/data/"_s + name);
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yields an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text must match byte for byte, including the carriage return and the padding spaces; %1
// takes the number of rows that the file will add.
const QString kQuestion = u"Die folgende Aktion wird die vorhandenen CV-Parameter zum Löschen markieren             \r"
                          u"und %1 neue Parameter einfügen !"_s;

} // namespace

// Each test starts with decoder 7's four rows, scripted message boxes and file dialogs, and a
// window opened through open(); cleanup clears every transfer slot so that no maker or type
// carries over.
class TestCvTableFiles final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // It answers the file dialogs that the export and the import open, and records the file name
    // each request proposes.
    std::unique_ptr<ScriptedCommonDialog> m_files;
    QPointer<LokomotivenDecoder> m_window;
    // Being a member, the temporary folder lasts as long as the test object, so the files written
    // into it outlive each single test.
    QTemporaryDir m_dir;

    Database &db() { return m_fixture->db(); }
    Grid *grid() { return control<Grid>(m_window, u"grdCV"_s); }
    void trigger(const QString &name)
    {
        QAction *action = m_window->findChild<QAction *>(name);
        QVERIFY2(action, qPrintable(name));
        action->trigger();
    }

    void open(qint64 decoder, const QString &maker = {}, const QString &type = {})
    {
        Uebergabe[1] = decoder;
        // The maker and type slots feed the export's proposed file name, and they stay empty when
        // the window is opened without them.
        Uebergabe[kCvTableMakerSlot] = maker;
        Uebergabe[kCvTableTypeSlot] = type;
        m_window = showSelfDeleting<LokomotivenDecoder>();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    // "CV text aktuell mark" per row as the grid shows it.
    QStringList shown()
    {
        QStringList rows;
        for (int row = 0; row < grid()->rowCount(); ++row)
            rows << QStringList{grid()->displayText(row, 1), grid()->displayText(row, 2), grid()->displayText(row, 5),
                                grid()->value(row, 6).toInt() != 0 ? u"X"_s : u"-"_s}
                        .join(u' ');
        return rows;
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_files = std::make_unique<ScriptedCommonDialog>();
        db().execute(u"DELETE FROM Decoder"_s);
        // Decoder 7 out of CV order, its CV 29 marked; as the golden five-field file holds it.
        db().execute(u"INSERT INTO Decoder (ID, CV, Beschreibung, Wertebereich, Werkseinstellung, aktuell, DelMark) VALUES "
                     "(7, 29, 'Konfiguration', '0-255', '6', '6', -1), (7, 1, 'Adresse', '1-127', '3', '3', 0), "
                     "(7, 3, NULL, NULL, NULL, NULL, 0), (7, 4, 'Geschwindigkeit rückwärts', '0-255', '€ 5', '12', 0)"_s);
    }

    void cleanup()
    {
        // The window goes first, while the registry, the scripted dialogs and the fixture it uses
        // still exist.
        if (m_window)
            delete m_window.data();
        WindowRegistry::instance().clear();
        m_files.reset();
        m_dialogs.reset();
        for (auto &slot : Uebergabe)
            slot = QVariant();
        m_fixture.reset();
    }

    void exportWritesEveryRow()
    {
        open(7, u"ESU"_s, u"LokPilot"_s);
        const QString path = m_dir.filePath(u"table.txt"_s);
        m_files->acceptFile(path);
        trigger(u"mnuDatei_Export"_s);
        QCOMPARE(m_files->requests().size(), 1);
        // The proposed name is maker and type joined by an underscore, taken from the transfer
        // slots.
        QCOMPARE(m_files->requests()[0].fileName, u"ESU_LokPilot.txt"_s);
        QCOMPARE(bytesOf(path), bytesOf(goldenPath(u"cv_table.txt"_s)));
        QCOMPARE(m_fixture->errors(), QStringList());
    }

    void import_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("announced");
        QTest::addColumn<QStringList>("rows");
        // old is decoder 7 before any import, and marked is the same four rows all marked; an
        // accepted import lists the file's rows after the marked ones.
        const QStringList old{u"1 Adresse 3 -"_s, u"3   -"_s, u"4 Geschwindigkeit rückwärts 12 -"_s, u"29 Konfiguration 6 X"_s};
        const QStringList marked{u"1 Adresse 3 X"_s, u"3   X"_s, u"4 Geschwindigkeit rückwärts 12 X"_s,
                                 u"29 Konfiguration 6 X"_s};
        QTest::newRow("five fields, OK") << goldenPath(u"cv_table.txt"_s) << Mb::Ok << 4
                                         << marked + QStringList{u"1 Adresse 3 -"_s, u"3   -"_s,
                                                                 u"4 Geschwindigkeit rückwärts 12 -"_s,
                                                                 u"29 Konfiguration 6 -"_s};
        // The four-field file has no current value, so the added rows show an empty aktuell, as in
        // "1 Adresse  -".
        QTest::newRow("four fields, OK") << goldenPath(u"cv_master.txt"_s) << Mb::Ok << 4
                                         << marked + QStringList{u"1 Adresse  -"_s, u"3   -"_s,
                                                                 u"4 Geschwindigkeit rückwärts  -"_s,
                                                                 u"29 Konfiguration  -"_s};
        QTest::newRow("Cancel") << goldenPath(u"cv_table.txt"_s) << Mb::Cancel << 4 << old;
        // An empty file is still announced, with 0 rows, and accepting it marks every row without
        // adding any.
        QTest::newRow("empty file, OK") << u"empty"_s << Mb::Ok << 0 << marked;
        // An answer of -1 scripts no message box, and announced -1 means that no question may
        // appear, because the file dialog was cancelled.
        QTest::newRow("dialog cancelled") << QString() << -1 << -1 << old;
    }

    void import()
    {
        QFETCH(QString, file);
        QFETCH(int, answer);
        QFETCH(int, announced);
        QFETCH(QStringList, rows);
        if (file == u"empty"_s) {
            // The placeholder becomes a zero-byte file, created by opening it for writing and
            // closed when empty goes out of scope.
            file = m_dir.filePath(u"leer.txt"_s);
            QFile empty(file);
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
        open(7);
        if (file.isEmpty())
            m_files->cancel();
        else
            m_files->acceptFile(file);
        if (answer >= 0)
            m_dialogs->answerMessages({answer});
        trigger(u"mnuDatei_Import"_s);
        if (announced < 0) {
            QVERIFY(m_dialogs->messages().isEmpty());
        } else {
            QCOMPARE(m_dialogs->messages().size(), 1);
            QCOMPARE(m_dialogs->messages()[0].text, kQuestion.arg(announced));
            QCOMPARE(m_dialogs->messages()[0].title, u" CV-Parameter importieren ..."_s);
            QCOMPARE(m_dialogs->messages()[0].flags, Mb::OkCancel | Mb::Exclamation);
        }
        QCOMPARE(shown(), rows);
        // Marked rows stay in the table, so its count matches every row shown, old and new.
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Decoder WHERE ID = 7"_s).toInt(), rows.size());
        // The grid is resized to the new row count, for example eight rows after an accepted
        // five-field import.
        QCOMPARE(grid()->geometry().height(), twipsToPixels(CvTable::gridHeight(rows.size())));
        m_fixture->clearErrors(); // a cancelled dialog is reported, and shows nothing
        QVERIFY(m_dialogs->messages().size() <= 1);
    }

    // A line the table refuses (a current value longer than its field) leaves every row as it was.
    void failedImportChangesNothing()
    {
        const QString path = m_dir.filePath(u"zu_lang.txt"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The lines are ';'-separated and end in CRLF; the second line's fifth field holds 40
        // characters, and that line is refused even though the first one is valid.
        file.write("5;a;b;c;d\r\n6;a;b;c;" + QByteArray(40, 'x') + "\r\n");
        file.close();
        open(7);
        m_files->acceptFile(path);
        m_dialogs->answerMessages({Mb::Ok});
        trigger(u"mnuDatei_Import"_s);
        QCOMPARE(shown(), (QStringList{u"1 Adresse 3 -"_s, u"3   -"_s, u"4 Geschwindigkeit rückwärts 12 -"_s,
                                       u"29 Konfiguration 6 X"_s}));
        // Only CV 29's original mark remains, so the marks set on the existing rows were undone
        // too, and the refusal is recorded as one error.
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Decoder WHERE DelMark = True"_s).toInt(), 1);
        QCOMPARE(m_fixture->errors().size(), 1);
    }

    // A file with as many rows as the import reads is imported under the busy pointer; one row more is
    // refused before anything is asked or changed.
    void importBoundedUnderTheBusyPointer()
    {
        const QString path = m_dir.filePath(u"voll.txt"_s);
        // The file holds exactly as many lines as the import accepts, which gives one question and
        // that many unmarked rows afterwards.
        writeCvLines(path, kImportRowLimit);
        open(7);
        // The recorder keeps every cursor shape set on the window; the busy pointer must appear
        // during the import and the arrow must be back once it ends.
        const CursorShapes pointer(m_window);
        m_files->acceptFile(path);
        m_dialogs->answerMessages({Mb::Ok});
        trigger(u"mnuDatei_Import"_s);
        QCOMPARE(m_dialogs->messages().size(), 1);
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Decoder WHERE ID = 7 AND DelMark = False"_s).toInt(), kImportRowLimit);
        QVERIFY(pointer.shapes().contains(Qt::BusyCursor));
        QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(m_fixture->errors(), QStringList());

        // Reusing the path overwrites the file with one more line than the limit.
        writeCvLines(path, kImportRowLimit + 1);
        m_dialogs->clear();
        m_files->acceptFile(path);
        trigger(u"mnuDatei_Import"_s);
        // Only the refusal is shown, no question.
        QCOMPARE(m_dialogs->messages().size(), 1);
        QVERIFY2(m_dialogs->messages()[0].text.contains(u"mehr als 32767 Zeilen"_s), qPrintable(m_dialogs->messages()[0].text));
        // The count is the rows imported by the first run plus decoder 7's four original rows, so
        // the refused file added nothing.
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Decoder WHERE ID = 7"_s).toInt(), kImportRowLimit + 4);
        QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);
    }

    // The export proposes the maker and type of the detail window that opened the table.
    void nameFromTheOpener_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("wagon") << u"Wagen"_s;
        QTest::newRow("locomotive") << u"Lokomotiven"_s;
    }

    void nameFromTheOpener()
    {
        QFETCH(QString, table);
        // A fixed font list is installed for the detail windows; the names with apostrophes check
        // that quotes in maker and type reach the file name unchanged.
        setScreenFontList([] { return QStringList{u"Arial"_s}; });
        db().execute(u"DELETE FROM Hersteller_Decoder; DELETE FROM Typ_Decoder; "
                     "INSERT INTO Hersteller_Decoder (ID, Name) VALUES (1, 'ESU'), (2, 'O''Neil'); "
                     "INSERT INTO Typ_Decoder (ID, DecID, Name) VALUES (1, 10, 'LokPilot'), (2, 20, 'Lok''n''Roll')"_s);
        db().execute(u"DELETE FROM "_s + table);
        db().execute(u"INSERT INTO "_s + table
                     + u" (ID, lfdNr, Decoder, Hersteller_Decoder, Typ_Decoder) VALUES (51, 1, '7', 'ESU', 'LokPilot')"_s);
        registerDecoderWindows(WindowRegistry::instance());
        LokID = 0;
        WagenID = 0;
        std::unique_ptr<QWidget> detail;
        if (table == u"Wagen"_s)
            detail = std::make_unique<WagenDetails>();
        else
            detail = std::make_unique<LokomotivenDetails>();
        detail->show();
        QVERIFY(QTest::qWaitForWindowExposed(detail.get()));
        // The combos as the user left them, not as the record holds them.
        auto *maker = control<QComboBox>(detail.get(), u"cmbHersteller_Decoder"_s);
        maker->setCurrentText(u"O'Neil"_s);
        control<QComboBox>(detail.get(), u"cmbTyp_Decoder"_s)->setCurrentText(u"Lok'n'Roll"_s);

        m_files->cancel();
        QString proposed;
        auto *poll = new QTimer(this);
        poll->setInterval(10);
        // The timer does its work while the click is still running: it waits until the registry
        // has a visible CV table, triggers its export against a file dialog scripted to cancel,
        // keeps the proposed name and closes the table.
        connect(poll, &QTimer::timeout, this, [&, poll] {
            QWidget *cv = WindowRegistry::instance().openWindow(kLokomotivenDecoder);
            if (!cv || !cv->isVisible())
                return;
            poll->stop();
            cv->findChild<QAction *>(u"mnuDatei_Export"_s)->trigger();
            if (!m_files->requests().isEmpty())
                proposed = m_files->requests()[0].fileName;
            cv->close();
        });
        poll->start();
        QVERIFY(control<QAbstractButton>(detail.get(), u"btnShowDecoder"_s)->isEnabled());
        control<QAbstractButton>(detail.get(), u"btnShowDecoder"_s)->click();
        delete poll;
        QCOMPARE(proposed, u"O'Neil_Lok'n'Roll.txt"_s);
        // Once the table has closed, both slots are empty again, so no later window inherits the
        // maker and type.
        QCOMPARE(Uebergabe[kCvTableMakerSlot], QVariant());
        QCOMPARE(Uebergabe[kCvTableTypeSlot], QVariant());
        detail.reset();
        // An empty list removes the installed font list again.
        setScreenFontList({});
    }
};

QTEST_MAIN(TestCvTableFiles)
#include "tst_cv_table_files.moc"
