/*
 * Tests how the configuration is read from and written to its file, in which each value has a
 * fixed line and is found by line number alone. Each test gets a fresh temporary folder as the
 * program folder and a default configuration from init; cleanup resets the save-file factory and
 * the program folder and gives back write permission before the folder is deleted. Tests either go
 * through subKonfigurationLesen and subKonfigurationSchreiben on the file in that folder, or
 * through parseConfiguration and composeConfiguration on bytes alone. Failed writes are caused by
 * FullDiskFile through setSaveFileFactory, or by child processes that have limits or an
 * unprivileged user.
 */
#include "app/config.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/save_file.h"
#include "support/child_process.h"
#include "support/file_bytes.h"

#include <QDir>
#include <cerrno>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The file as it must look after a start without any file, written byte for byte (Windows-1252:
// 0xFC is "ü", 0xDC "Ü", 0xF6 "ö").
QByteArray goldenDefaultFile(const QByteArray &folder)
{
    const QList<QByteArray> lines = {
        "[Datenbank-Pfad]", folder, "",
        "[Datensicherungs-Pfad]", folder, "",
        "[Pfad f\xFCr Abbildungen]", folder, "",
        "[Pfad f\xFCr Abbildungen (Front)]", folder, "",
        "[Pfad f\xFCr Abbildungen (XL)]", folder, "",
        "[Pfad f\xFCr Explosionszeichnungen]", folder, "",
        "[Pfad f\xFCr Wartungszeichnungen]", folder, "",
        "[Pfad f\xFCr Ersatzteilzeichnungen]", folder, "",
        "[Pfad f\xFCr Informationen]", folder, "",
        "[LastLok IDs]", "", "", "", "", "", "", "", "", "",
        "[Spitzenlicht zuweisen mit]", "ziehen", "",
        "[Piktogrammtexte anzeigen]", "ja", "",
        "[Pfad f\xFCr Vorbildzeichnung]", folder, "",
        "[Pfad f\xFCr Bildbearbeitungsprogramm]", "", "",
        "[Bildbearbeitungsprogramm]", "", "",
        "[Druckparameter Lok Details]", "", "", "ja", "",
        "[Druckparameter Lok \xDC" "bersicht]", "", "ja", "",
        "[Druckparameter Decoder]", "ja", "",
        "[Default Spurweite]", "", "",
        "[Default Hersteller]", "", "",
        "[Druckparameter Wagen Details]", "", "", "", "",
        "[Druckparameter Wagen \xDC" "bersicht]", "", "", "",
        "[Hauptmenu Parameter]", "003541|001500|010830|007680", "",
        "[Piktogramme Parameter]",
        "000240|000330|006300|000330|000510|001740|004230|001590|002160|002760|006180|002730|000240|004050|008910|000360|",
        "",
        "[Piktogramme anzeigen]", "ja", "",
        "[Pfad f\xFCr Zubeh\xF6r]", folder, "",
        "[Druckparameter Zubeh\xF6r]", "ja", "",
        "[Piktogrammrahmen anzeigen]", "ja", "",
        "[COM Parameter]", "COM1", "9600,N,8,1", "0", "",
        "[Default Epoche]", "", "",
        "[Letzte Datensicherung]", "nicht bekannt", "",
        "[Layout]", "&H00FF8080&", "&H8000000A&", "2", "1",
        "frei / Reserve   ", "frei / Reserve   ", "frei / Reserve   ",
        "frei / Reserve   ", "frei / Reserve   ", "frei / Reserve   ",
        "",
    };
    // The writer produces exactly 120 CR LF lines (lineBreakInValueDoesNotShiftLines counts them),
    // so a list of another length would be a wrong reference. Q_ASSERT only checks this in debug
    // builds.
    Q_ASSERT(lines.size() == 120);
    QByteArray out;
    // Every line ends in CR LF, the last blank line too, so the file ends with an empty line and
    // its line end.
    for (const QByteArray &line : lines)
        out += line + "\r\n";
    return out;
}

// A file of `count` CR LF lines where line n holds "L<n>", with `replace` changing single lines.
QByteArray numberedLines(int count, const QMap<int, QByteArray> &replace = {})
{
    QByteArray out;
    for (int n = 1; n <= count; ++n)
        out += replace.value(n, "L" + QByteArray::number(n)) + "\r\n";
    return out;
}

// Every value set to a text of its own, umlauts included.
Configuration distinctValues()
{
    Configuration k;
    int n = 0;
    // Each call adds the next number to the stem ("/sicherung 1", "/bilder2", ...), so no two
    // paths are the same and a value read into the wrong field shows up in the comparison.
    const auto next = [&n](const QString &stem) { return stem + QString::number(++n); };
    // The "ä" must be written as the single byte 0xE4 (checked after the write).
    k.DatenbankPfad = u"/daten/Märklin"_s;
    k.DatensicherungsPfad = next(u"/sicherung "_s);
    k.PfadAbbildungen = next(u"/bilder"_s);
    k.PfadAbbildungenFront = next(u"/front"_s);
    k.PfadAbbildungenXL = next(u"/xl"_s);
    k.PfadExplosionszeichnungen = next(u"/explo"_s);
    k.PfadWartungszeichnungen = next(u"/wartung"_s);
    k.PfadErsatzteilzeichnungen = next(u"/ersatz"_s);
    k.PfadInformationen = next(u"/info"_s);
    for (int i = 1; i <= 8; ++i)
        k.LastLokIDs[i] = QString::number(100 + i);
    k.SpitzenlichtZuweisung = u"Doppelklick"_s;
    k.PiktogrammtexteAnzeigen = u"nein"_s;
    k.PfadVorbildzeichnung = next(u"/vorbild"_s);
    k.PfadBildbearbeitung = u"/usr/bin"_s;
    k.Bildbearbeitungsprogramm = u"gimp"_s;
    // The en dash and the "Ü" are Windows-1252 bytes 0x96 and 0xDC, and the leading and trailing
    // blanks must come back unchanged.
    k.DruckLokDetailsTitel = u"  Meine Loks – Übersicht  "_s;
    k.DruckLokDetailsDatenfeld = u"Baureihe"_s;
    k.DruckLokDetailsGitternetz = u"nein"_s;
    k.DruckLokUeTitel = next(u"Liste"_s);
    k.DruckLokUeGitternetz = u"nein"_s;
    k.DruckDecoderGitternetz = u"nein"_s;
    k.VorgabeSpurweite = u"H0"_s;
    k.VorgabeHersteller = u"Märklin"_s;
    k.DruckWagenDetailsTitel = next(u"Wagen"_s);
    k.DruckWagenDetailsDatenfeld = u"Gattung"_s;
    k.DruckWagenDetailsGitternetz = u"ja"_s;
    k.DruckWagenUeTitel = next(u"WagenListe"_s);
    k.DruckWagenUeGitternetz = u"ja"_s;
    k.PiktogrammeAnzeigen = u"nein"_s;
    k.PfadZubehoer = next(u"/zubehör"_s);
    k.DruckZubehoerGitternetz = u"nein"_s;
    k.PiktogrammrahmenAnzeigen = u"nein"_s;
    k.ComPort = u"COM3"_s;
    k.ComSettings = u"19200,E,7,2"_s;
    k.ComHandshake = u"2 RTS"_s;
    k.VorgabeEpoche = u"III"_s;
    k.LetzteDatensicherung = u"05. Mrz 2026"_s;
    k.FarbeFenster = u"12632256"_s;
    k.FarbeArbeitsflaeche = u"&H00C0C0C0&"_s;
    k.ArbeitsflaecheRandTyp = u"1"_s;
    k.ArbeitsflaecheRandBreite = u"5"_s;
    return k;
}

// A file that gives up after `limit` bytes, as a full disk does.
class FullDiskFile final : public QFile
{
public:
    FullDiskFile(const QString &path, qint64 limit) : QFile(path), m_limit(limit) {}

protected:
    // Counts the bytes written so far. A write that crosses the limit passes only the bytes that
    // still fit and then reports failure. With a limit of 700 and one write of 1000 bytes, 700
    // bytes reach the file, -1 is returned, and every later write fails at once because no room is
    // left.
    qint64 writeData(const char *data, qint64 len) override
    {
        const qint64 room = m_limit - m_written;
        if (room <= 0)
            return -1;
        const qint64 n = QFile::writeData(data, std::min(len, room));
        // A negative result from QFile adds nothing, so the count never goes down.
        m_written += std::max<qint64>(n, 0);
        // A short write is reported as a failure, not as a partial success, so the writer cannot
        // just carry on.
        return n < len ? -1 : n;
    }

private:
    // Number of bytes the file accepts in all. 0 makes the first write fail.
    qint64 m_limit;
    // Bytes accepted so far, over all calls.
    qint64 m_written = 0;
};

} // namespace

class TestConfig : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void missingFileGivesDefaultsAndTheExactFile();
    void writeThenReadReturnsEveryValue();
    void placementLinesComeFromTheWriter_data();
    void placementLinesComeFromTheWriter();
    void fileCases();
    void lineEndings_data();
    void lineEndings();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void readOnlyFolderKeepsOldFile();
    void fullDiskKeepsOldFile();
    void valueOutsideWindows1252SurvivesAsUtf8();
    void lineBreakInValueDoesNotShiftLines();
    void badInputIsReadWithoutCrash();
    void hugeFileIsReadOnlyAtItsStart();
    void pictogramFields_data();
    void pictogramFields();
    void mainWindowFields();
    void backupDate_data();
    void backupDate();

private:
    // Recreated for each test, so no file from an earlier test is left.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The configuration file that subKonfigurationLesen and subKonfigurationSchreiben use, inside
    // the program folder.
    QString cfgPath() const { return joinPath(m_dir->path(), u"Trassenhof.cfg"_s); }
};

void TestConfig::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Makes the read and write functions use this folder. With no file present, every default path
    // also becomes this folder.
    setProgramFolder(m_dir->path());
    // Starts from defaults, so values from an earlier test do not reach the next one.
    currentConfiguration() = Configuration();
}

void TestConfig::cleanup()
{
    // Removes any FullDiskFile factory that failedWriteKeepsOldFile set.
    setSaveFileFactory({});
    setProgramFolder(QString());
    // readOnlyFolderKeepsOldFile takes away write permission; without it back, the file inside
    // could not be deleted with the folder.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_dir.reset();
}

void TestConfig::missingFileGivesDefaultsAndTheExactFile()
{
    // No file exists: every path defaults to the program folder, the other values to their fixed
    // defaults.
    subKonfigurationLesen();
    const Configuration &k = currentConfiguration();
    const QString folder = m_dir->path();
    for (const QString *f : {&k.DatenbankPfad, &k.DatensicherungsPfad, &k.PfadAbbildungen, &k.PfadAbbildungenFront,
                             &k.PfadAbbildungenXL, &k.PfadExplosionszeichnungen, &k.PfadWartungszeichnungen,
                             &k.PfadErsatzteilzeichnungen, &k.PfadInformationen, &k.PfadVorbildzeichnung,
                             &k.PfadZubehoer})
        QCOMPARE(*f, folder);
    QVERIFY(k.PfadBildbearbeitung.isEmpty());
    QVERIFY(k.Bildbearbeitungsprogramm.isEmpty());
    QVERIFY(k.DruckWagenDetailsGitternetz.isEmpty());
    QVERIFY(k.DruckWagenUeGitternetz.isEmpty());
    QVERIFY(k.VorgabeHersteller.isEmpty());
    QCOMPARE(k.HauptmenuParameter, kDefaultMainWindowParameter);
    QCOMPARE(k.PiktogrammParameter, kDefaultPictogramParameter);
    // Reading alone never creates the file.
    QVERIFY(!QFile::exists(cfgPath()));

    // 3540.6 is rounded to 3541, so the golden file's main-window line starts with "003541" and
    // not with the default's 3540.
    ConfigurationPlacement placement; // the default placement, left a fraction off
    placement.left = 3540.6;
    subKonfigurationSchreiben(placement);
    // The folder goes into the file as the bytes of the local file-name encoding, the same way the
    // writer is expected to turn it into bytes.
    QCOMPARE(fileBytes(cfgPath()), goldenDefaultFile(QFile::encodeName(folder)));
}

void TestConfig::writeThenReadReturnsEveryValue()
{
    const Configuration values = distinctValues();
    currentConfiguration() = values;
    ConfigurationPlacement placement;
    placement.left = 120;
    // The eighth pictogram's top is the last of the 16 fields, so the line ends in "|004410|".
    placement.pictogramTop[7] = 4410;
    subKonfigurationSchreiben(placement);

    const QByteArray bytes = fileBytes(cfgPath());
    // Every value fits Windows-1252, so no UTF-8 byte-order mark is written.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    // Umlauts are single bytes.
    QVERIFY(bytes.contains("/daten/M\xE4rklin\r\n"));
    QVERIFY(bytes.contains("  Meine Loks \x96 \xDC" "bersicht  \r\n"));

    currentConfiguration() = Configuration();
    subKonfigurationLesen();
    Configuration expected = values;
    // Only the left field came from the placement (120); the other three fields keep the default
    // placement's values.
    expected.HauptmenuParameter = u"000120|001500|010830|007680"_s;
    expected.PiktogrammParameter = pictogramLine(placement);
    QVERIFY(expected.PiktogrammParameter.endsWith(u"|004410|"_s));
    QCOMPARE(currentConfiguration(), expected);
}

void TestConfig::placementLinesComeFromTheWriter_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("field");
    // Values are rounded half up to whole numbers and held between 0 and 999999, the range of a
    // six-digit field.
    QTest::newRow("whole") << 3540.0 << u"003540"_s;
    QTest::newRow("rounded down") << 12.4 << u"000012"_s;
    QTest::newRow("rounded up") << 12.5 << u"000013"_s;
    QTest::newRow("negative held at 0") << -120.0 << u"000000"_s;
    QTest::newRow("too large held") << 1234567.0 << u"999999"_s;
    QTest::newRow("largest") << 999999.0 << u"999999"_s;
}

void TestConfig::placementLinesComeFromTheWriter()
{
    QFETCH(double, value);
    QFETCH(QString, field);
    ConfigurationPlacement placement;
    placement.top = value;
    placement.pictogramLeft[3] = value;
    const QString main = mainWindowLine(placement);
    // Four six-digit fields with three bars between them: 4 × 6 + 3 = 27. mid(7, 6) is the second
    // field, the top.
    QCOMPARE(main.size(), 27);
    QCOMPARE(main.mid(7, 6), field);
    const QString pictograms = pictogramLine(placement);
    // Sixteen fields of six digits, each followed by a bar: 16 × 7 = 112. Pictogram 3's left is
    // field 6, which starts at 6 × 7 = 42.
    QCOMPARE(pictograms.size(), 112);
    QCOMPARE(pictograms.mid(14 * 3, 6), field);
    QCOMPARE(pictogramLeftOf(pictograms, 3), field.toInt());
}

void TestConfig::fileCases()
{
    const QString folder = m_dir->path();
    // A short file: what it holds is read, the rest defaults.
    {
        const Configuration k = parseConfiguration(numberedLines(50), folder);
        QCOMPARE(k.DatenbankPfad, u"L2"_s);
        QCOMPARE(k.LastLokIDs[1], u"L29"_s);
        QCOMPARE(k.LastLokIDs[8], u"L36"_s);
        QCOMPARE(k.PfadBildbearbeitung, u"L48"_s);
        QCOMPARE(k.Bildbearbeitungsprogramm, QString());
        QCOMPARE(k.DruckLokDetailsTitel, QString());
        QCOMPARE(k.DruckLokDetailsGitternetz, u"ja"_s);
        QCOMPARE(k.PfadZubehoer, folder);
        QCOMPARE(k.ComPort, u"COM1"_s);
        QCOMPARE(k.LetzteDatensicherung, kNotKnown);
        QCOMPARE(k.HauptmenuParameter, kDefaultMainWindowParameter);
    }
    // Blanks only is a value: kept as read, no default; leading and trailing blanks stay.
    {
        const Configuration k = parseConfiguration(
            numberedLines(119, {{2, "   "}, {99, " COM2 "}, {42, ""}, {56, ""}}), folder);
        QCOMPARE(k.DatenbankPfad, u"   "_s);
        QCOMPARE(k.ComPort, u" COM2 "_s);
        QCOMPARE(k.PiktogrammtexteAnzeigen, u"ja"_s);
        QCOMPARE(k.DruckLokDetailsGitternetz, u"ja"_s);
        QCOMPARE(k.ArbeitsflaecheRandBreite, u"L113"_s);
    }
    // Line 84 empty: default positions; line 84 short: kept as read, missing fields give no value.
    {
        // Pictogram 7's left is the default line's fifteenth field, 8910.
        Configuration k = parseConfiguration(numberedLines(119, {{84, ""}}), folder);
        QCOMPARE(k.PiktogrammParameter, kDefaultPictogramParameter);
        QCOMPARE(pictogramLeftOf(k.PiktogrammParameter, 7), 8910);
        // Only three fields are present: pictogram 1's left is field 2, its top (field 3) is
        // missing, and pictogram 5 is past the end.
        k = parseConfiguration(numberedLines(119, {{84, "000100|000200|000300|"}}), folder);
        QCOMPARE(k.PiktogrammParameter, u"000100|000200|000300|"_s);
        QCOMPARE(pictogramLeftOf(k.PiktogrammParameter, 1), 300);
        QCOMPARE(pictogramTopOf(k.PiktogrammParameter, 1), std::nullopt);
        QCOMPARE(pictogramLeftOf(k.PiktogrammParameter, 5), std::nullopt);
    }
    // A line inserted before a value shifts every later value by one; nothing is checked.
    {
        QByteArray shifted = numberedLines(119);
        shifted.insert(0, "eingefuegt\r\n");
        // With one line added at the top, line n holds "L(n-1)", so each value is read from one
        // line too early.
        const Configuration k = parseConfiguration(shifted, folder);
        QCOMPARE(k.DatenbankPfad, u"L1"_s);
        QCOMPARE(k.ComPort, u"L98"_s);
        QCOMPARE(k.ArbeitsflaecheRandBreite, u"L112"_s);
    }
    // Line 120 and later are never read; the reserve lines are written anew whatever they held.
    {
        const Configuration k = parseConfiguration(numberedLines(130, {{114, "anders"}}), folder);
        const QByteArray written = composeConfiguration(k, {});
        const QList<QByteArray> lines = written.split('\n');
        QCOMPARE(lines.size(), 121);
        QCOMPARE(lines.at(113), QByteArray("frei / Reserve   \r"));
        QCOMPARE(lines.at(119), QByteArray("\r"));
        QCOMPARE(lines.at(120), QByteArray());
    }
}

void TestConfig::lineEndings_data()
{
    QTest::addColumn<QByteArray>("separator");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR") << QByteArray("\r");
}

void TestConfig::lineEndings()
{
    // LF alone, CR alone and CR LF each end a line, so the numbers stay the same with any of them.
    QFETCH(QByteArray, separator);
    QByteArray bytes = numberedLines(119);
    bytes.replace("\r\n", separator);
    const Configuration k = parseConfiguration(bytes, m_dir->path());
    QCOMPARE(k.DatenbankPfad, u"L2"_s);
    QCOMPARE(k.ArbeitsflaecheRandBreite, u"L113"_s);
}

void TestConfig::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<qint64>("limit");
    // -1 makes creating the file fail, 0 makes the first write fail, and 700 lets the first 700
    // bytes through before failing.
    QTest::newRow("cannot be created") << qint64(-1);
    QTest::newRow("nothing written") << qint64(0);
    QTest::newRow("disk full part-way") << qint64(700);
}

void TestConfig::failedWriteKeepsOldFile()
{
    QFETCH(qint64, limit);
    // A full 120-line file, so any change to it would show in the byte comparison.
    const QByteArray old = numberedLines(120);
    writeFile(cfgPath(), old);
    currentConfiguration() = distinctValues();
    // The write must throw an AppError that names the file. If it returns normally, the test
    // fails.
    const auto write = [] {
        try {
            subKonfigurationSchreiben({});
            QFAIL("a failed write was not reported");
        } catch (const AppError &error) {
            QVERIFY(error.description().contains(u"Trassenhof.cfg"_s));
        }
    };
    if (limit < 0) {
        // As a read-only folder refuses it, also to the superuser.
        QCOMPARE(runInChild(write, {.refuseCreation = EACCES}), 0);
    } else {
        // Every save file the writer opens becomes a FullDiskFile with this limit.
        setSaveFileFactory([limit](const QString &path) { return std::make_unique<FullDiskFile>(path, limit); });
        write();
    }
    // The old bytes must still be there, and the folder must hold no other file, whatever part of
    // the new content was written.
    QCOMPARE(fileBytes(cfgPath()), old);
    // No temporary file is left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"Trassenhof.cfg"_s});
}

// Run as an unprivileged user, so the folder's permissions stop the rewrite also when the tests run as
// the superuser.
void TestConfig::readOnlyFolderKeepsOldFile()
{
    const QByteArray old = numberedLines(120);
    writeFile(cfgPath(), old);
    // The folder is given to an unprivileged user and then made read-only for its owner, so the
    // child running as that user cannot create files in it.
    handToUnprivilegedUser(m_dir->path());
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));
    currentConfiguration() = distinctValues();
    const int child = runInChild([] { QVERIFY_THROWS_EXCEPTION(AppError, subKonfigurationSchreiben({})); },
                                 {.unprivileged = true});
    QCOMPARE(child, 0);
    QCOMPARE(fileBytes(cfgPath()), old);
}

// The kernel refuses the bytes past a small file size, as a full disk does; the configuration is far
// smaller than a write buffer, so only a checked write notices.
void TestConfig::fullDiskKeepsOldFile()
{
    // Four short lines stay under the 300-byte limit set for the child, while the full
    // configuration does not.
    const QByteArray old = numberedLines(4);
    writeFile(cfgPath(), old);
    currentConfiguration() = distinctValues();
    // It says so, as the backup does, naming the file.
    const int child = runInChild(
        [this] {
            try {
                subKonfigurationSchreiben({});
                QFAIL("the full disk was not reported");
            } catch (const AppError &error) {
                // The full disk is reported with its own error number and a description with the
                // file's path.
                QCOMPARE(error.number(), ErrorNumber::DiskFull);
                QCOMPARE(error.description(), u"Datenträger voll: "_s + cfgPath());
            }
        },
        {.fileSizeLimit = 300});
    QCOMPARE(child, 0);
    QCOMPARE(fileBytes(cfgPath()), old);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"Trassenhof.cfg"_s});
}

void TestConfig::valueOutsideWindows1252SurvivesAsUtf8()
{
    Configuration values = distinctValues();
    // "ł" is not in Windows-1252, so the whole file, headers included, is written as UTF-8 with a
    // byte-order mark; the "ü" of the header becomes C3 BC.
    values.PfadAbbildungen = u"/home/łukasz/Bahn"_s;
    currentConfiguration() = values;
    subKonfigurationSchreiben({});
    const QByteArray bytes = fileBytes(cfgPath());
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF[Datenbank-Pfad]\r\n"));
    QVERIFY(bytes.contains("[Pfad f\xC3\xBCr Abbildungen]\r\n"));
    currentConfiguration() = Configuration();
    subKonfigurationLesen();
    QCOMPARE(currentConfiguration().PfadAbbildungen, u"/home/łukasz/Bahn"_s);
    // The other values, umlauts too, are read back the same from the UTF-8 file.
    QCOMPARE(currentConfiguration().VorgabeHersteller, u"Märklin"_s);
    QCOMPARE(currentConfiguration().ArbeitsflaecheRandBreite, u"5"_s);

    // Back to a value Windows-1252 can hold: back to single bytes.
    currentConfiguration().PfadAbbildungen = u"/home/lukas/Bahn"_s;
    subKonfigurationSchreiben({});
    // Once every value fits Windows-1252 again, the mark is gone and the single-byte form returns.
    QVERIFY(fileBytes(cfgPath()).startsWith("[Datenbank-Pfad]\r\n"));
}

void TestConfig::lineBreakInValueDoesNotShiftLines()
{
    Configuration values = distinctValues();
    // CR LF, LF alone and CR alone inside one value.
    values.DruckLokUeTitel = u"zwei\r\nZeilen\nund\rmehr"_s;
    const QByteArray bytes = composeConfiguration(values, {});
    // Each line break in the value is written as one blank, so the file still has exactly 120 line
    // ends.
    QCOMPARE(bytes.count("\r\n"), 120);
    const Configuration back = parseConfiguration(bytes, m_dir->path());
    QCOMPARE(back.DruckLokUeTitel, u"zwei Zeilen und mehr"_s);
    // The value after the title is still read from its own line.
    QCOMPARE(back.DruckLokUeGitternetz, values.DruckLokUeGitternetz);
}

void TestConfig::badInputIsReadWithoutCrash()
{
    const QString folder = m_dir->path();
    // Binary garbage: whatever lines it has are taken by number.
    QRandomGenerator random(4711);
    QByteArray garbage(200000, Qt::Uninitialized);
    for (char &c : garbage)
        c = char(random.bounded(256));
    writeFile(cfgPath(), garbage);
    subKonfigurationLesen();
    // Whether the port comes from a garbage line or from the default, reading finishes and leaves
    // a value.
    QVERIFY(!currentConfiguration().ComPort.isEmpty());

    // An overlong line is cut, and the lines after it keep their numbers.
    QByteArray longLine(3 * 1024 * 1024, 'x');
    writeFile(cfgPath(), numberedLines(119, {{2, longLine}}));
    subKonfigurationLesen();
    QVERIFY(currentConfiguration().DatenbankPfad.startsWith(u"xxxx"_s));
    QVERIFY(currentConfiguration().DatenbankPfad.size() < 100000);
    QCOMPARE(currentConfiguration().DatensicherungsPfad, u"L5"_s);

    // Ten thousand lines: the first 119 count.
    writeFile(cfgPath(), numberedLines(10000));
    subKonfigurationLesen();
    QCOMPARE(currentConfiguration().ArbeitsflaecheRandBreite, u"L113"_s);

    // A byte-order mark alone, and a file of nothing but line ends.
    writeFile(cfgPath(), "\xEF\xBB\xBF");
    subKonfigurationLesen();
    QCOMPARE(currentConfiguration().DatenbankPfad, folder);
    // 50000 empty lines give empty values, and empty values take their defaults.
    writeFile(cfgPath(), QByteArray(50000, '\n'));
    subKonfigurationLesen();
    QCOMPARE(currentConfiguration().ComSettings, u"9600,N,8,1"_s);

    // A folder where the file should be.
    QFile::remove(cfgPath());
    // A folder under the file's name is read as if no file were there.
    QVERIFY(QDir(folder).mkdir(u"Trassenhof.cfg"_s));
    subKonfigurationLesen();
    QCOMPARE(currentConfiguration().DatenbankPfad, folder);
}

// A file of gigabytes without a line end (a wrong file under the name, a damaged disk) is read no
// further than any configuration reaches: it reads as a damaged file does, its start taken by line
// numbers, which here leaves every value at its default as a missing file does. The lines at its end,
// which a reader that went on would take, are never reached.
void TestConfig::hugeFileIsReadOnlyAtItsStart()
{
    {
        QFile file(cfgPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Zero bytes as a hole in the file: the disk holds nothing of them.
        QVERIFY(file.resize(qint64(3) << 30));
        QVERIFY(file.seek(file.size()));
        // If the reader went all the way through, these 118 lines would set the values.
        const QByteArray end = "\r\n" + numberedLines(118);
        QCOMPARE(file.write(end), end.size());
    }
    subKonfigurationLesen();
    // The result must equal a read of a file that does not exist, which gives all defaults.
    QCOMPARE(currentConfiguration(), readConfigurationFile(joinPath(m_dir->path(), u"fehlt.cfg"_s), m_dir->path()));
}

void TestConfig::pictogramFields_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("index");
    // Pictogram i's left is field 2i and its top is field 2i + 1.
    QTest::addColumn<int>("left");  // -1: no value
    QTest::addColumn<int>("top");
    QTest::newRow("default first") << kDefaultPictogramParameter << 0 << 240 << 330;
    QTest::newRow("default last, no closing bar") << kDefaultPictogramParameter << 7 << 8910 << 360;
    // Letters inside a field give no value, while blanks around a number are allowed and a cut-off
    // last field ("0003") gives what it holds.
    QTest::newRow("letters") << u"00x240|000330|"_s << 0 << -1 << 330;
    QTest::newRow("blanks inside field") << u"  12  |000330|"_s << 0 << 12 << 330;
    QTest::newRow("line ends early") << u"000240|0003"_s << 0 << 240 << 3;
    QTest::newRow("beyond the end") << u"000240|000330|"_s << 1 << -1 << -1;
    // Decimals are refused: only whole digits count.
    QTest::newRow("decimal") << u"0012.5|000330|"_s << 0 << -1 << 330;
    QTest::newRow("empty") << QString() << 0 << -1 << -1;
}

void TestConfig::pictogramFields()
{
    QFETCH(QString, line);
    QFETCH(int, index);
    QFETCH(int, left);
    QFETCH(int, top);
    QCOMPARE(pictogramLeftOf(line, index).value_or(-1), left);
    QCOMPARE(pictogramTopOf(line, index).value_or(-1), top);
}

void TestConfig::mainWindowFields()
{
    using Fields = std::array<double, 4>;
    QCOMPARE(mainWindowFieldsOf(kDefaultMainWindowParameter), (Fields{3540, 1500, 10830, 7680}));
    // Lenient: the number a field begins with, 0 where there is none.
    QCOMPARE(mainWindowFieldsOf(u"0035x0|abc   |010830"_s), (Fields{35, 0, 10830, 0}));
    QCOMPARE(mainWindowFieldsOf(QString()), (Fields{0, 0, 0, 0}));
}

void TestConfig::backupDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: no date
    // The own short month names ("Mrz"), Qt's long and short German names, any letter case, and
    // numeric day.month.year with or without zeros and blanks are accepted.
    QTest::newRow("own form") << u"05. Mrz 2026"_s << QDate(2026, 3, 5);
    QTest::newRow("December") << u"31. Dez 1999"_s << QDate(1999, 12, 31);
    QTest::newRow("Qt long") << u"05. März 2026"_s << QDate(2026, 3, 5);
    QTest::newRow("Qt short with dot") << u"5. Sept. 2026"_s << QDate(2026, 9, 5);
    QTest::newRow("Qt short") << u"01. Okt. 2025"_s << QDate(2025, 10, 1);
    QTest::newRow("case") << u"01. MAI 2025"_s << QDate(2025, 5, 1);
    QTest::newRow("numeric") << u"05.03.2026"_s << QDate(2026, 3, 5);
    QTest::newRow("numeric without zeros") << u" 5.3.2026 "_s << QDate(2026, 3, 5);
    // Days that do not exist, two-digit years, English month names, the "never" text and empty
    // text give no date.
    QTest::newRow("numeric, no such day") << u"30.02.2026"_s << QDate();
    QTest::newRow("numeric, two-digit year") << u"05.03.26"_s << QDate();
    QTest::newRow("never") << kNotKnown << QDate();
    QTest::newRow("English") << u"05. Mar 2026"_s << QDate();
    QTest::newRow("no such day") << u"31. Feb 2026"_s << QDate();
    QTest::newRow("empty") << QString() << QDate();
}

void TestConfig::backupDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(parseBackupDate(text).value_or(QDate()), date);
    // Every accepted date must come back the same after being written in the own form and read
    // again.
    if (date.isValid())
        QCOMPARE(parseBackupDate(formatBackupDate(date)), date);
    // The own form always has a two-digit day and the short German month name.
    QCOMPARE(formatBackupDate(QDate(2026, 3, 5)), u"05. Mrz 2026"_s);
    QCOMPARE(formatBackupDate(QDate(2026, 12, 24)), u"24. Dez 2026"_s);
}

QTEST_MAIN(TestConfig)
#include "tst_config.moc"
