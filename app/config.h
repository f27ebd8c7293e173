#pragma once

#include "platform/serial_port.h"

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QString>
#include <array>
#include <optional>

// The settings of the application. They live in one file, Trassenhof.cfg in the program folder,
// read once at start-up and written back at shut-down and when the configuration window closes;
// in between every window reads them from the one process-wide instance.
//
// Every value is text, as in the file. Yes/no values are "ja" and "nein", and readers test for
// exactly "ja" (see isYes). Folder values are folders without a trailing separator.
struct Configuration
{
    QString DatenbankPfad;
    QString DatensicherungsPfad;
    QString PfadAbbildungen;
    QString PfadAbbildungenFront;
    QString PfadAbbildungenXL;
    QString PfadExplosionszeichnungen;
    QString PfadWartungszeichnungen;
    QString PfadErsatzteilzeichnungen;
    QString PfadInformationen;
    // Entries 1 to 8 (index 0 unused): the last locomotives shown, entry 1 the most recent.
    std::array<QString, 9> LastLokIDs{};
    QString SpitzenlichtZuweisung;
    QString PiktogrammtexteAnzeigen;
    QString PfadVorbildzeichnung;
    QString PfadBildbearbeitung;
    QString Bildbearbeitungsprogramm;
    QString DruckLokDetailsTitel;
    QString DruckLokDetailsDatenfeld;
    QString DruckLokDetailsGitternetz;
    QString DruckLokUeTitel;
    QString DruckLokUeGitternetz;
    QString DruckDecoderGitternetz;
    QString VorgabeSpurweite;
    QString VorgabeHersteller;
    QString DruckWagenDetailsTitel;
    QString DruckWagenDetailsDatenfeld;
    QString DruckWagenDetailsGitternetz;
    QString DruckWagenUeTitel;
    QString DruckWagenUeGitternetz;
    // The main window's placement and the pictogram positions as read (never written from here: the
    // writer takes them from the windows at that moment).
    QString HauptmenuParameter;
    QString PiktogrammParameter;
    QString PiktogrammeAnzeigen;
    QString PfadZubehoer;
    QString DruckZubehoerGitternetz;
    QString PiktogrammrahmenAnzeigen;
    QString ComPort;
    QString ComSettings;
    QString ComHandshake;
    QString VorgabeEpoche;
    QString LetzteDatensicherung;
    QString FarbeFenster;
    QString FarbeArbeitsflaeche;
    QString ArbeitsflaecheRandTyp;
    QString ArbeitsflaecheRandBreite;

    bool operator==(const Configuration &) const = default;
};

// The process-wide configuration values.
Configuration &currentConfiguration();

// Typed reading of the values windows use, an empty value giving its default from the file's table.
// kStandardComSettings (platform/serial_port.h) is the default of comSettings.
QColor windowColour();
QColor workAreaColour();
bool showPictograms();
bool showPictogramTexts();
bool showPictogramFrames();
// The same readings of a given set of values (the main window reads those of its shell environment).
QColor windowColour(const Configuration &values);
bool showPictograms(const Configuration &values);
bool showPictogramTexts(const Configuration &values);
bool showPictogramFrames(const Configuration &values);
QString comPort();
QString comSettings();
int comHandshake(); // 0 none, 1 xOn/xOff, 2 RTS, 3 RTS and xOn/xOff
QString configuredDatabaseFolder();
// The database file in the configured database folder (see datenbankDatei(folder) below).
QString datenbankDatei();

// A yes/no value means yes only when it is exactly "ja".
inline bool isYes(const QString &value) { return value == QLatin1String("ja"); }

// Where the main window and its eight pictograms stand when the file is written, in twips (the
// pictograms relative to the main window's client area). A maximised window gives its normal placement.
struct ConfigurationPlacement
{
    double left = 3540;
    double top = 1500;
    double width = 10830;
    double height = 7680;
    std::array<double, 8> pictogramLeft{240, 6300, 510, 4230, 2160, 6180, 240, 8910};
    std::array<double, 8> pictogramTop{330, 330, 1740, 1590, 2760, 2730, 4050, 360};
};

inline constexpr int kConfigurationLines = 120;
inline const QString kConfigurationFile = QStringLiteral("Trassenhof.cfg");
// The collection's database file in the database folder.
inline const QString kDatenbankDatei = QStringLiteral("Trassenhof.mdb");
// The database file in a folder, its name matched without regard to case (a file "trassenhof.mdb"
// counts); the name as written above when the folder holds no such file. Every opener uses it.
QString datenbankDatei(const QString &folder);
inline const QString kDefaultMainWindowParameter = QStringLiteral("003540|001500|010830|007680");
inline const QString kDefaultPictogramParameter = QStringLiteral(
    "000240|000330|006300|000330|000510|001740|004230|001590|002160|002760|006180|002730|000240|004050|008910|000360");
inline const QString kNotKnown = QStringLiteral("nicht bekannt");

// Reads <program folder>/Trassenhof.cfg into the process-wide values and gives empty values their
// defaults. A missing or unreadable file leaves every value at its default; nothing is reported.
void subKonfigurationLesen();
// Writes every value and the given placement to <program folder>/Trassenhof.cfg. The old file is
// replaced only when the new one was written completely; otherwise AppError is thrown and the old
// file stays as it was.
void subKonfigurationSchreiben(const ConfigurationPlacement &placement);

// The file format itself, without files: the values that `bytes` hold (taken by line number, with
// the defaults applied; folders default to `programFolder`), and the 120 lines for `values` placed at
// `placement`. The bytes are Windows-1252 unless a value cannot be written in it; then the whole file
// is UTF-8 behind a byte-order mark, which the reader recognises.
Configuration parseConfiguration(const QByteArray &bytes, const QString &programFolder);
QByteArray composeConfiguration(const Configuration &values, const ConfigurationPlacement &placement);
// Reads the file at `path` (lines 1 to 119 only, however long the file); a missing file gives defaults.
Configuration readConfigurationFile(const QString &path, const QString &programFolder);
// Gives every empty value its default.
void applyDefaults(Configuration &values, const QString &programFolder);

// Line 81: left|top|width|height, six digits each, and line 84: left|top| for each pictogram.
// Values are taken to the nearest whole number and held to 0..999999 so every field keeps its place.
QString mainWindowLine(const ConfigurationPlacement &placement);
QString pictogramLine(const ConfigurationPlacement &placement);
// The four fields of a main-window placement line, each read leniently (0 where there is no number).
std::array<double, 4> mainWindowFieldsOf(const QString &line);
// Left and top of pictogram `index` (0..7) from a pictogram line, read strictly: a field that is
// missing or not a whole number gives no value, and the pictogram keeps that coordinate.
std::optional<int> pictogramLeftOf(const QString &line, int index);
std::optional<int> pictogramTopOf(const QString &line, int index);

// The date of the last backup as stored: "dd. mmm yyyy" with the month abbreviations
// Jan Feb Mrz Apr Mai Jun Jul Aug Sep Okt Nov Dez, whatever the locale.
QString formatBackupDate(const QDate &date);
// Reads that form, the German forms Qt writes ("05. März 2026", "5. Sept. 2026") and "dd.mm.yyyy";
// no date for anything else ("nicht bekannt" included).
std::optional<QDate> parseBackupDate(const QString &text);
