// A FIFO, a device or a folder under the name of a picture or a data file is a missing file: every
// window on a collection whose every picture and document name stands for a FIFO, and the configuration
// file. Nothing waits on the FIFO (an open of a FIFO without a writer waits for good) or reads from it.

#include "all_windows.h"
#include "app/config.h"
#include "app/registry.h"
#include "app/state.h"
#include "platform/database.h"
#include "platform/files.h"
#include "platform/grid.h"
#include "support/collection_generator.h"
#include "support/fifo_sentinel.h"
#include "support/recording_printers.h"
#include "support/registered_windows.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"

#include <QDir>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The fields that name a picture or a document, in every table that has them.
const QStringList kNameFields{u"Abbildung"_s, u"Explosionszeichnung"_s, u"Bild"_s, u"Datei"_s, u"Datei_1"_s,
                              u"Datei_2"_s};

} // namespace

class TestNoFileUnderAName : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyWindowLeavesAFifoUntouched_data();
    void everyWindowLeavesAFifoUntouched();
    void configurationFileThatIsNoFile();
};

void TestNoFileUnderAName::everyWindowLeavesAFifoUntouched_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : registeredWindowNames())
        QTest::newRow(qPrintable(name)) << name;
}

// The window is opened and the first rows of each of its lists made current, as a user looks through
// them; each row shows its picture where the window shows one.
void TestNoFileUnderAName::everyWindowLeavesAFifoUntouched()
{
    QFETCH(QString, name);
    WindowFixture fixture;
    ScriptedDialogs boxes;
    RecordingPrinterSystem printers;
    generateCollection(fixture.db(), {.locomotives = 5, .wagons = 5, .cvRows = 10 * 25, .housekeeping = true,
                                      .decoderMakers = 2, .decoderTypes = 4, .masterRowsPerType = 2,
                                      .wagonDecoders = 2});
    for (const TableDef &table : fixture.db().tableDefs())
        for (const QString &field : kNameFields)
            if (table.fieldIndex(field) >= 0)
                fixture.db().execute(u"UPDATE [%1] SET [%2] = 'fifo.jpg'"_s.arg(table.name, field));

    const QString folder = QDir(fixture.programFolder()).filePath(u"Bilder"_s);
    QVERIFY(QDir().mkpath(folder));
    FifoSentinel fifo(joinPath(folder, u"fifo.jpg"_s));
    FifoSentinel otherCase(joinPath(folder, u"FIFO.JPG"_s), FifoSentinel::Writer::Waiting);
    QVERIFY(fifo.made() && otherCase.made());
    Configuration &c = currentConfiguration();
    for (QString *path : {&c.PfadAbbildungen, &c.PfadAbbildungenFront, &c.PfadAbbildungenXL,
                          &c.PfadExplosionszeichnungen, &c.PfadWartungszeichnungen, &c.PfadErsatzteilzeichnungen,
                          &c.PfadInformationen, &c.PfadVorbildzeichnung, &c.PfadZubehoer})
        *path = folder;

    registerAllWindows(WindowRegistry::instance());
    if (name == u"frmLokomotiven_Decoder")
        Uebergabe[1] = 1.0;
    const bool opened = WindowRegistry::instance().open(name, false);
    QPointer<QWidget> window = WindowRegistry::instance().openWindow(name);
    const auto closer = qScopeGuard([&] {
        if (window)
            window->close();
        delete window.data();
        WindowRegistry::instance().clear();
    });
    QVERIFY2(opened, qPrintable(fixture.errors().join(u'\n')));
    if (window) {
        for (int row = 0; row < 3; ++row) {
            for (Grid *grid : window->findChildren<Grid *>())
                if (grid->isVisible() && row < grid->rowCount())
                    grid->setCurrentRow(row);
            QCoreApplication::processEvents();
            if (!window)
                break;
        }
    }
    QVERIFY2(fifo.untouched() && otherCase.untouched(),
             qPrintable(name + u" took a FIFO for a file: "_s + fifo.report() + u"; "_s + otherCase.report()));
}

// A FIFO, a folder or a device under the configuration file's name is a missing file: the defaults.
void TestNoFileUnderAName::configurationFileThatIsNoFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Trassenhof.cfg"_s);
    const Configuration defaults = readConfigurationFile(dir.filePath(u"fehlt.cfg"_s), dir.path());
    for (const auto writer : {FifoSentinel::Writer::None, FifoSentinel::Writer::Waiting}) {
        FifoSentinel fifo(path, writer);
        QVERIFY(fifo.made());
        const Configuration read = readConfigurationFile(path, dir.path());
        QVERIFY2(fifo.untouched(), qPrintable(fifo.report()));
        QCOMPARE(read.DatenbankPfad, defaults.DatenbankPfad);
    }
    // /dev/zero holds no line end: read as a file, it would never end.
    QVERIFY(QFile::link(u"/dev/zero"_s, path));
    QCOMPARE(readConfigurationFile(path, dir.path()).DatenbankPfad, defaults.DatenbankPfad);
}

QTEST_MAIN(TestNoFileUnderAName)
#include "tst_no_file_under_a_name.moc"
