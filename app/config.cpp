/*
 * Maps the 120-line settings file to Configuration by fixed line numbers. kValueLines gives each
 * value line its member and default, and kSectionLines gives each header line its text. Reading
 * splits only the first 119 lines, decodes them as UTF-8 when a byte-order mark leads and as
 * Windows-1252 otherwise, takes values by number and then fills empty ones through applyDefaults.
 * Writing fills all 120 lines from both tables, the placement and the reserve lines. The
 * process-wide instance is replaced by subKonfigurationLesen and saved by
 * subKonfigurationSchreiben, while the typed readers only look up a default for an empty value and
 * leave the instance unchanged.
 */
#include "app/config.h"

#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/save_file.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Member = QString Configuration::*;

// One value line. `line` is its 1-based number in the file, `member` is where it lives in
// Configuration, and `kind` says what an empty value becomes: None keeps it empty, ProgramFolder
// uses the program folder, Fixed uses `fixed`.
struct ValueLine
{
    int line;
    Member member;
    enum Default { None, ProgramFolder, Fixed } kind;
    // Read only when kind is Fixed; the other entries leave it null.
    const char16_t *fixed = nullptr;
};

// Every value line of the file with its default. LastLokIDs (29-36) and the two placement lines are
// handled apart.
const ValueLine kValueLines[] = {
    {2, &Configuration::DatenbankPfad, ValueLine::ProgramFolder},
    {5, &Configuration::DatensicherungsPfad, ValueLine::ProgramFolder},
    {8, &Configuration::PfadAbbildungen, ValueLine::ProgramFolder},
    {11, &Configuration::PfadAbbildungenFront, ValueLine::ProgramFolder},
    {14, &Configuration::PfadAbbildungenXL, ValueLine::ProgramFolder},
    {17, &Configuration::PfadExplosionszeichnungen, ValueLine::ProgramFolder},
    {20, &Configuration::PfadWartungszeichnungen, ValueLine::ProgramFolder},
    {23, &Configuration::PfadErsatzteilzeichnungen, ValueLine::ProgramFolder},
    {26, &Configuration::PfadInformationen, ValueLine::ProgramFolder},
    {39, &Configuration::SpitzenlichtZuweisung, ValueLine::Fixed, u"ziehen"},
    {42, &Configuration::PiktogrammtexteAnzeigen, ValueLine::Fixed, u"ja"},
    {45, &Configuration::PfadVorbildzeichnung, ValueLine::ProgramFolder},
    {48, &Configuration::PfadBildbearbeitung, ValueLine::None},
    {51, &Configuration::Bildbearbeitungsprogramm, ValueLine::None},
    {54, &Configuration::DruckLokDetailsTitel, ValueLine::None},
    {55, &Configuration::DruckLokDetailsDatenfeld, ValueLine::None},
    {56, &Configuration::DruckLokDetailsGitternetz, ValueLine::Fixed, u"ja"},
    {59, &Configuration::DruckLokUeTitel, ValueLine::None},
    {60, &Configuration::DruckLokUeGitternetz, ValueLine::Fixed, u"ja"},
    {63, &Configuration::DruckDecoderGitternetz, ValueLine::Fixed, u"ja"},
    {66, &Configuration::VorgabeSpurweite, ValueLine::None},
    {69, &Configuration::VorgabeHersteller, ValueLine::None},
    {72, &Configuration::DruckWagenDetailsTitel, ValueLine::None},
    {73, &Configuration::DruckWagenDetailsDatenfeld, ValueLine::None},
    {74, &Configuration::DruckWagenDetailsGitternetz, ValueLine::None},
    {77, &Configuration::DruckWagenUeTitel, ValueLine::None},
    {78, &Configuration::DruckWagenUeGitternetz, ValueLine::None},
    {87, &Configuration::PiktogrammeAnzeigen, ValueLine::Fixed, u"ja"},
    {90, &Configuration::PfadZubehoer, ValueLine::ProgramFolder},
    {93, &Configuration::DruckZubehoerGitternetz, ValueLine::Fixed, u"ja"},
    {96, &Configuration::PiktogrammrahmenAnzeigen, ValueLine::Fixed, u"ja"},
    {99, &Configuration::ComPort, ValueLine::Fixed, u"COM1"},
    {100, &Configuration::ComSettings, ValueLine::Fixed, kStandardComSettingsText},
    {101, &Configuration::ComHandshake, ValueLine::Fixed, u"0"},
    {104, &Configuration::VorgabeEpoche, ValueLine::None},
    {107, &Configuration::LetzteDatensicherung, ValueLine::Fixed, u"nicht bekannt"},
    {110, &Configuration::FarbeFenster, ValueLine::Fixed, u"&H00FF8080&"},
    {111, &Configuration::FarbeArbeitsflaeche, ValueLine::Fixed, u"&H8000000A&"},
    {112, &Configuration::ArbeitsflaecheRandTyp, ValueLine::Fixed, u"2"},
    {113, &Configuration::ArbeitsflaecheRandBreite, ValueLine::Fixed, u"1"},
};

constexpr int kLastLokFirstLine = 29;
constexpr int kMainWindowLine = 81;
constexpr int kPictogramLine = 84;
// The split stops here. The highest value line is 113, so the lines after it are never needed to
// read a value.
constexpr int kLastReadLine = 119;

struct SectionLine
{
    int line;
    const char16_t *text;
};

// Header lines are written here but never read back. The reader finds every value by its number
// alone, so a changed header text does not affect reading.
const SectionLine kSectionLines[] = {
    {1, u"[Datenbank-Pfad]"},
    {4, u"[Datensicherungs-Pfad]"},
    {7, u"[Pfad für Abbildungen]"},
    {10, u"[Pfad für Abbildungen (Front)]"},
    {13, u"[Pfad für Abbildungen (XL)]"},
    {16, u"[Pfad für Explosionszeichnungen]"},
    {19, u"[Pfad für Wartungszeichnungen]"},
    {22, u"[Pfad für Ersatzteilzeichnungen]"},
    {25, u"[Pfad für Informationen]"},
    {28, u"[LastLok IDs]"},
    {38, u"[Spitzenlicht zuweisen mit]"},
    {41, u"[Piktogrammtexte anzeigen]"},
    {44, u"[Pfad für Vorbildzeichnung]"},
    {47, u"[Pfad für Bildbearbeitungsprogramm]"},
    {50, u"[Bildbearbeitungsprogramm]"},
    {53, u"[Druckparameter Lok Details]"},
    {58, u"[Druckparameter Lok Übersicht]"},
    {62, u"[Druckparameter Decoder]"},
    {65, u"[Default Spurweite]"},
    {68, u"[Default Hersteller]"},
    {71, u"[Druckparameter Wagen Details]"},
    {76, u"[Druckparameter Wagen Übersicht]"},
    {80, u"[Hauptmenu Parameter]"},
    {83, u"[Piktogramme Parameter]"},
    {86, u"[Piktogramme anzeigen]"},
    {89, u"[Pfad für Zubehör]"},
    {92, u"[Druckparameter Zubehör]"},
    {95, u"[Piktogrammrahmen anzeigen]"},
    {98, u"[COM Parameter]"},
    {103, u"[Default Epoche]"},
    {106, u"[Letzte Datensicherung]"},
    {109, u"[Layout]"},
};

constexpr int kFirstReserveLine = 114;
constexpr int kReserveLines = 6;
const QString kReserve = u"frei / Reserve   "_s;

using cp1252::kUtf8Bom;

// A value line longer than this is cut: nobody types such a value, and a damaged file must not
// make the reader hold megabytes per line.
constexpr qsizetype kMaxLineBytes = 32768;
// The most of a file the reader looks at: every line it keeps, each as long as it may be, with its line
// end. The file the program writes is a few kilobytes; a damaged one of gigabytes without a line end
// must not hold up the start while it is read to its end.
constexpr qint64 kMaxReadBytes = qint64(kLastReadLine) * (kMaxLineBytes + 2);

// Splits the start of a file into lines 1..maxLines at CR LF, LF or a lone CR.
class LineSplitter
{
public:
    // `maxLines` is how many lines are kept; every byte after the last of them is ignored.
    explicit LineSplitter(int maxLines) : m_maxLines(maxLines) {}

    // Feeds bytes; returns false once every wanted line is complete.
    bool feed(const char *data, qsizetype size)
    {
        for (qsizetype i = 0; i < size; ++i) {
            const char c = data[i];
            // A LF right after a CR belongs to the same line end. The flag is a member so that
            // this still holds when the CR ends one block and the LF starts the next. For example,
            // "a\r\nb" gives "a" and "b", with no empty line between them.
            if (m_afterCr) {
                m_afterCr = false;
                if (c == '\n')
                    continue;
            }
            if (c == '\r' || c == '\n') {
                m_afterCr = c == '\r';
                m_lines.append(m_current);
                m_current.clear();
                // Returning false tells the reader to stop reading the file.
                if (m_lines.size() >= m_maxLines)
                    return false;
            } else if (m_current.size() < kMaxLineBytes) {
                // Bytes beyond kMaxLineBytes are dropped, but the line still ends at its own line
                // end, so every later line keeps its number.
                m_current.append(c);
            }
        }
        return true;
    }

    QList<QByteArray> finish()
    {
        // A last line without a line end is kept only when it is not empty and the limit is not
        // yet reached. A file that ends with a line end therefore adds no empty line.
        if (!m_current.isEmpty() && m_lines.size() < m_maxLines)
            m_lines.append(m_current);
        m_current.clear();
        return m_lines;
    }

private:
    int m_maxLines;
    QList<QByteArray> m_lines;
    QByteArray m_current;
    bool m_afterCr = false;
};

// A line number beyond the lines read gives empty text, which applyDefaults then replaces. An
// empty list therefore gives every default.
Configuration fromLines(const QList<QByteArray> &rawLines, bool utf8, const QString &programFolder)
{
    const auto line = [&](int number) -> QString {
        if (number < 1 || number > rawLines.size())
            return {};
        const QByteArray &bytes = rawLines.at(number - 1);
        // The whole file uses one encoding, chosen by the byte-order mark, and each line is
        // decoded by itself.
        return utf8 ? QString::fromUtf8(bytes) : cp1252::decode(bytes);
    };
    Configuration values;
    for (const ValueLine &v : kValueLines)
        values.*(v.member) = line(v.line);
    // Index 0 of LastLokIDs is never filled.
    for (int i = 1; i <= 8; ++i)
        values.LastLokIDs[i] = line(kLastLokFirstLine + i - 1);
    values.HauptmenuParameter = line(kMainWindowLine);
    values.PiktogrammParameter = line(kPictogramLine);
    applyDefaults(values, programFolder);
    return values;
}

// Used for bytes already in memory. It detects and strips the byte-order mark the same way the
// file reader does, and the result goes through the same splitter.
QList<QByteArray> splitStart(const QByteArray &bytes, bool *utf8)
{
    qsizetype start = 0;
    *utf8 = bytes.startsWith(kUtf8Bom);
    if (*utf8)
        start = kUtf8Bom.size();
    LineSplitter splitter(kLastReadLine);
    splitter.feed(bytes.constData() + start, bytes.size() - start);
    return splitter.finish();
}

// For example, 3540.6 rounds to 3541 and gives "003541", -120 gives "000000", 1234567 gives
// "999999", and NaN or infinity gives "000000".
QString sixDigits(double value)
{
    // Negative and oversized placements (a window left of the primary screen) would break the fixed
    // field widths and shift every later field; hold them to what six digits can say.
    long long rounded = std::isfinite(value) ? std::llround(value) : 0;
    rounded = std::clamp(rounded, 0LL, 999999LL);
    return u"%1"_s.arg(rounded, 6, 10, QChar(u'0'));
}

// A value holding a line break would end its line early and shift every later value by a line.
QString singleLine(const QString &value)
{
    // "\r\n" is replaced first, so a CR LF pair becomes one space rather than two.
    QString out = value;
    out.replace(u"\r\n"_s, u" "_s);
    out.replace(u'\r', u' ');
    out.replace(u'\n', u' ');
    return out;
}

// Months 1 to 12 are at indices 0 to 11. formatBackupDate writes these, and parseBackupDate
// accepts them besides the locale's names.
const char16_t *const kMonths[12] = {u"Jan", u"Feb", u"Mrz", u"Apr", u"Mai", u"Jun",
                                     u"Jul", u"Aug", u"Sep", u"Okt", u"Nov", u"Dez"};

// Gives no value when numericValueStrict finds no number or the number has a fractional part.
std::optional<int> strictWhole(const QString &field)
{
    const auto value = numericValueStrict(field);
    if (!value || *value != std::floor(*value))
        return std::nullopt;
    return static_cast<int>(*value);
}

} // namespace

// A function-local static, created on the first call. It holds empty values until
// subKonfigurationLesen assigns the file's values.
Configuration &currentConfiguration()
{
    static Configuration values;
    return values;
}

namespace {

// The value as configured, or its default from the table when it is empty.
QString configured(const Configuration &values, Member member)
{
    // Works on a copy of the answer only; the stored value stays empty. A member missing from
    // kValueLines, or one whose kind is None, comes back empty.
    const QString &value = values.*member;
    if (!value.isEmpty())
        return value;
    for (const ValueLine &v : kValueLines) {
        if (v.member != member)
            continue;
        if (v.kind == ValueLine::ProgramFolder)
            return programFolder();
        if (v.kind == ValueLine::Fixed)
            return QString::fromUtf16(v.fixed);
    }
    return value;
}

QString configured(Member member) { return configured(currentConfiguration(), member); }

} // namespace

QColor windowColour() { return windowColour(currentConfiguration()); }
QColor workAreaColour() { return colourFromText(configured(&Configuration::FarbeArbeitsflaeche)); }
bool showPictograms() { return showPictograms(currentConfiguration()); }
bool showPictogramTexts() { return showPictogramTexts(currentConfiguration()); }
bool showPictogramFrames() { return showPictogramFrames(currentConfiguration()); }
QColor windowColour(const Configuration &values) { return colourFromText(configured(values, &Configuration::FarbeFenster)); }
bool showPictograms(const Configuration &values) { return isYes(configured(values, &Configuration::PiktogrammeAnzeigen)); }
bool showPictogramTexts(const Configuration &values)
{
    return isYes(configured(values, &Configuration::PiktogrammtexteAnzeigen));
}
bool showPictogramFrames(const Configuration &values)
{
    return isYes(configured(values, &Configuration::PiktogrammrahmenAnzeigen));
}
QString comPort() { return configured(&Configuration::ComPort); }
QString comSettings() { return configured(&Configuration::ComSettings); }
// The handshake text is read leniently through numericValue and then truncated to int.
int comHandshake() { return int(numericValue(configured(&Configuration::ComHandshake))); }
QString configuredDatabaseFolder() { return configured(&Configuration::DatenbankPfad); }
QString datenbankDatei() { return datenbankDatei(configuredDatabaseFolder()); }

// Values that are not empty stay as they are. The eight LastLokIDs have no default and may stay
// empty.
void applyDefaults(Configuration &values, const QString &programFolder)
{
    for (const ValueLine &v : kValueLines) {
        QString &value = values.*(v.member);
        if (!value.isEmpty())
            continue;
        if (v.kind == ValueLine::ProgramFolder)
            value = programFolder;
        else if (v.kind == ValueLine::Fixed)
            value = QString::fromUtf16(v.fixed);
    }
    // The placement lines are not in kValueLines, so their defaults are set here.
    if (values.HauptmenuParameter.isEmpty())
        values.HauptmenuParameter = kDefaultMainWindowParameter;
    if (values.PiktogrammParameter.isEmpty())
        values.PiktogrammParameter = kDefaultPictogramParameter;
}

Configuration parseConfiguration(const QByteArray &bytes, const QString &programFolder)
{
    bool utf8 = false;
    const QList<QByteArray> lines = splitStart(bytes, &utf8);
    return fromLines(lines, utf8, programFolder);
}

Configuration readConfigurationFile(const QString &path, const QString &programFolder)
{
    QFile file(path);
    // A file that cannot be opened as a regular file gives every default, and no error is raised.
    if (!openRegularFile(file))
        return fromLines({}, false, programFolder);
    // Read in blocks and stop at line 119 or after kMaxReadBytes, so a huge or damaged file costs no more
    // than its start.
    QByteArray block(65536, Qt::Uninitialized);
    LineSplitter splitter(kLastReadLine);
    bool first = true;
    bool utf8 = false;
    // `left` caps the total bytes read, and each read asks for at most one block or what remains.
    for (qint64 left = kMaxReadBytes; left > 0;) {
        const qint64 got = file.read(block.data(), std::min<qint64>(block.size(), left));
        if (got <= 0)
            break;
        left -= got;
        qsizetype offset = 0;
        if (first) {
            // A regular file delivers its first three bytes in the first block unless it is shorter.
            first = false;
            // The mark is looked for only at the start of the first block. A file shorter than
            // three bytes counts as Windows-1252.
            utf8 = got >= kUtf8Bom.size() && QByteArray::fromRawData(block.constData(), 3) == kUtf8Bom;
            if (utf8)
                offset = kUtf8Bom.size();
        }
        if (!splitter.feed(block.constData() + offset, got - offset))
            break;
    }
    return fromLines(splitter.finish(), utf8, programFolder);
}

// The default placement gives "003540|001500|010830|007680", which is kDefaultMainWindowParameter.
QString mainWindowLine(const ConfigurationPlacement &placement)
{
    return sixDigits(placement.left) + u'|' + sixDigits(placement.top) + u'|' + sixDigits(placement.width)
           + u'|' + sixDigits(placement.height);
}

// Each pictogram adds two six-digit fields, each followed by '|', which is 14 characters. The line
// ends with '|', unlike kDefaultPictogramParameter, but every field keeps the same offsets.
QString pictogramLine(const ConfigurationPlacement &placement)
{
    QString line;
    for (int i = 0; i < 8; ++i)
        line += sixDigits(placement.pictogramLeft[i]) + u'|' + sixDigits(placement.pictogramTop[i]) + u'|';
    return line;
}

QByteArray composeConfiguration(const Configuration &values, const ConfigurationPlacement &placement)
{
    // Indexed 1 to 120 by line number; index 0 is never written out.
    std::array<QString, kConfigurationLines + 1> lines{};
    for (const SectionLine &s : kSectionLines)
        lines[s.line] = QString::fromUtf16(s.text);
    for (const ValueLine &v : kValueLines)
        lines[v.line] = singleLine(values.*(v.member));
    for (int i = 1; i <= 8; ++i)
        lines[kLastLokFirstLine + i - 1] = singleLine(values.LastLokIDs[i]);
    lines[kMainWindowLine] = mainWindowLine(placement);
    lines[kPictogramLine] = pictogramLine(placement);
    for (int i = 0; i < kReserveLines; ++i)
        lines[kFirstReserveLine + i] = kReserve;

    QString text;
    // Every line, the last one included, ends with CR LF.
    for (int i = 1; i <= kConfigurationLines; ++i)
        text += lines[i] + u"\r\n"_s;
    // The whole file is Windows-1252 when every character can be encoded in it. Otherwise the
    // whole file is UTF-8 behind the mark that the reader checks.
    if (cp1252::canEncode(text))
        return cp1252::encode(text);
    return kUtf8Bom + text.toUtf8();
}

void subKonfigurationLesen()
{
    // Replaces every value, including those changed since the start, with what the file holds now.
    currentConfiguration() = readConfigurationFile(joinPath(programFolder(), kConfigurationFile), programFolder());
}

void subKonfigurationSchreiben(const ConfigurationPlacement &placement)
{
    saveFileReplacing(joinPath(programFolder(), kConfigurationFile),
                      composeConfiguration(currentConfiguration(), placement));
}

// The fields start at 0, 7, 14 and 21, each six characters after a '|' separator. A shorter line
// gives partial or empty pieces, which numericValue reads leniently.
std::array<double, 4> mainWindowFieldsOf(const QString &line)
{
    return {numericValue(line.mid(0, 6)), numericValue(line.mid(7, 6)), numericValue(line.mid(14, 6)),
            numericValue(line.mid(21, 6))};
}

// Pictogram i's left field starts at 14 * i and its top field at 14 * i + 7. For example, index 2
// reads offsets 28 and 35.
std::optional<int> pictogramLeftOf(const QString &line, int index)
{
    if (index < 0 || index > 7)
        return std::nullopt;
    return strictWhole(line.mid(14 * index, 6));
}

std::optional<int> pictogramTopOf(const QString &line, int index)
{
    if (index < 0 || index > 7)
        return std::nullopt;
    return strictWhole(line.mid(14 * index + 7, 6));
}

// An invalid date gives an empty string. Day 5 of March gives "05. Mrz" followed by the year
// padded to four digits.
QString formatBackupDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    return u"%1. %2 %3"_s.arg(date.day(), 2, 10, QChar(u'0'))
        .arg(QString::fromUtf16(kMonths[date.month() - 1]))
        .arg(date.year(), 4, 10, QChar(u'0'));
}

std::optional<QDate> parseBackupDate(const QString &text)
{
    // The numeric form "dd.mm.yyyy", which a German system's date parser reads as well as the one below.
    static const QRegularExpression numeric(u"^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"_s);
    // A numeric text that is not a real date, such as day 31 of month 2, gives no date; it does
    // not fall through to the name form.
    if (const QRegularExpressionMatch m = numeric.match(text.trimmed()); m.hasMatch()) {
        const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    }
    // "dd. mmm yyyy": day, a dot, the month's name in any of its German spellings, the year.
    const QStringList parts = text.simplified().split(u' ');
    // simplified collapses runs of whitespace first, so "5.  Mrz 2026" still gives three parts.
    if (parts.size() != 3)
        return std::nullopt;
    QString dayText = parts.at(0);
    if (!dayText.endsWith(u'.'))
        return std::nullopt;
    dayText.chop(1);
    bool dayOk = false, yearOk = false;
    const int day = dayText.toInt(&dayOk);
    const int year = parts.at(2).toInt(&yearOk);
    // The day may have at most two digits and the year must have exactly four, as in the numeric
    // form.
    if (!dayOk || !yearOk || dayText.size() > 2 || parts.at(2).size() != 4)
        return std::nullopt;

    QString monthText = parts.at(1);
    // Trailing dots are removed from the text and from every candidate name, so "Sept." and "Sept"
    // match the same name.
    if (monthText.endsWith(u'.'))
        monthText.chop(1);
    const QLocale german(QLocale::German, QLocale::Germany);
    int month = 0;
    // The first month with any name that matches, ignoring case, wins, and the loop ends once
    // `month` is set.
    for (int m = 1; m <= 12 && month == 0; ++m) {
        QStringList names{QString::fromUtf16(kMonths[m - 1]), german.monthName(m, QLocale::LongFormat),
                          german.monthName(m, QLocale::ShortFormat),
                          german.standaloneMonthName(m, QLocale::ShortFormat),
                          german.standaloneMonthName(m, QLocale::LongFormat)};
        for (QString name : names) {
            if (name.endsWith(u'.'))
                name.chop(1);
            if (name.compare(monthText, Qt::CaseInsensitive) == 0) {
                month = m;
                break;
            }
        }
    }
    // A day the month does not have, such as 31 in month 4, makes the date invalid.
    const QDate date(year, month, day);
    if (month == 0 || !date.isValid())
        return std::nullopt;
    return date;
}

QString datenbankDatei(const QString &folder)
{
    // The file that findFileNoCase finds when it finds one; otherwise the folder joined with
    // kDatenbankDatei.
    return findFileNoCase(folder, kDatenbankDatei).value_or(joinPath(folder, kDatenbankDatei));
}
