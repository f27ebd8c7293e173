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

using Member = QString Konfiguration::*;

struct ValueLine
{
    int line;
    Member member;
    enum Default { None, ProgramFolder, Fixed } kind;
    const char16_t *fixed = nullptr;
};

// Every value line of the file with its default. LastLokIDs (29-36) and the two placement lines are
// handled apart.
const ValueLine kValueLines[] = {
    {2, &Konfiguration::DatenbankPfad, ValueLine::ProgramFolder},
    {5, &Konfiguration::DatensicherungsPfad, ValueLine::ProgramFolder},
    {8, &Konfiguration::PfadAbbildungen, ValueLine::ProgramFolder},
    {11, &Konfiguration::PfadAbbildungenFront, ValueLine::ProgramFolder},
    {14, &Konfiguration::PfadAbbildungenXL, ValueLine::ProgramFolder},
    {17, &Konfiguration::PfadExplosionszeichnungen, ValueLine::ProgramFolder},
    {20, &Konfiguration::PfadWartungszeichnungen, ValueLine::ProgramFolder},
    {23, &Konfiguration::PfadErsatzteilzeichnungen, ValueLine::ProgramFolder},
    {26, &Konfiguration::PfadInformationen, ValueLine::ProgramFolder},
    {39, &Konfiguration::SpitzenlichtZuweisung, ValueLine::Fixed, u"ziehen"},
    {42, &Konfiguration::PiktogrammtexteAnzeigen, ValueLine::Fixed, u"ja"},
    {45, &Konfiguration::PfadVorbildzeichnung, ValueLine::ProgramFolder},
    {48, &Konfiguration::PfadBildbearbeitung, ValueLine::None},
    {51, &Konfiguration::Bildbearbeitungsprogramm, ValueLine::None},
    {54, &Konfiguration::DruckLokDetailsTitel, ValueLine::None},
    {55, &Konfiguration::DruckLokDetailsDatenfeld, ValueLine::None},
    {56, &Konfiguration::DruckLokDetailsGitternetz, ValueLine::Fixed, u"ja"},
    {59, &Konfiguration::DruckLokUeTitel, ValueLine::None},
    {60, &Konfiguration::DruckLokUeGitternetz, ValueLine::Fixed, u"ja"},
    {63, &Konfiguration::DruckDecoderGitternetz, ValueLine::Fixed, u"ja"},
    {66, &Konfiguration::VorgabeSpurweite, ValueLine::None},
    {69, &Konfiguration::VorgabeHersteller, ValueLine::None},
    {72, &Konfiguration::DruckWagenDetailsTitel, ValueLine::None},
    {73, &Konfiguration::DruckWagenDetailsDatenfeld, ValueLine::None},
    {74, &Konfiguration::DruckWagenDetailsGitternetz, ValueLine::None},
    {77, &Konfiguration::DruckWagenUeTitel, ValueLine::None},
    {78, &Konfiguration::DruckWagenUeGitternetz, ValueLine::None},
    {87, &Konfiguration::PiktogrammeAnzeigen, ValueLine::Fixed, u"ja"},
    {90, &Konfiguration::PfadZubehoer, ValueLine::ProgramFolder},
    {93, &Konfiguration::DruckZubehoerGitternetz, ValueLine::Fixed, u"ja"},
    {96, &Konfiguration::PiktogrammrahmenAnzeigen, ValueLine::Fixed, u"ja"},
    {99, &Konfiguration::ComPort, ValueLine::Fixed, u"COM1"},
    {100, &Konfiguration::ComSettings, ValueLine::Fixed, kStandardComSettingsText},
    {101, &Konfiguration::ComHandshake, ValueLine::Fixed, u"0"},
    {104, &Konfiguration::VorgabeEpoche, ValueLine::None},
    {107, &Konfiguration::LetzteDatensicherung, ValueLine::Fixed, u"nicht bekannt"},
    {110, &Konfiguration::FarbeFenster, ValueLine::Fixed, u"&H00FF8080&"},
    {111, &Konfiguration::FarbeArbeitsflaeche, ValueLine::Fixed, u"&H8000000A&"},
    {112, &Konfiguration::ArbeitsflaecheRandTyp, ValueLine::Fixed, u"2"},
    {113, &Konfiguration::ArbeitsflaecheRandBreite, ValueLine::Fixed, u"1"},
};

constexpr int kLastLokFirstLine = 29;
constexpr int kHauptmenuLine = 81;
constexpr int kPiktogrammLine = 84;
constexpr int kLastReadLine = 119;

struct SectionLine
{
    int line;
    const char16_t *text;
};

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

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);

// A value line longer than this is cut: nobody types such a value, and a damaged file must not
// make the reader hold megabytes per line.
constexpr qsizetype kMaxLineBytes = 32768;

// Splits the start of a file into lines 1..maxLines at CR LF, LF or a lone CR.
class LineSplitter
{
public:
    explicit LineSplitter(int maxLines) : m_maxLines(maxLines) {}

    // Feeds bytes; returns false once every wanted line is complete.
    bool feed(const char *data, qsizetype size)
    {
        for (qsizetype i = 0; i < size; ++i) {
            const char c = data[i];
            if (m_afterCr) {
                m_afterCr = false;
                if (c == '\n')
                    continue;
            }
            if (c == '\r' || c == '\n') {
                m_afterCr = c == '\r';
                m_lines.append(m_current);
                m_current.clear();
                if (m_lines.size() >= m_maxLines)
                    return false;
            } else if (m_current.size() < kMaxLineBytes) {
                m_current.append(c);
            }
        }
        return true;
    }

    QList<QByteArray> finish()
    {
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

Konfiguration fromLines(const QList<QByteArray> &rawLines, bool utf8, const QString &programFolder)
{
    const auto line = [&](int number) -> QString {
        if (number < 1 || number > rawLines.size())
            return {};
        const QByteArray &bytes = rawLines.at(number - 1);
        return utf8 ? QString::fromUtf8(bytes) : cp1252::decode(bytes);
    };
    Konfiguration values;
    for (const ValueLine &v : kValueLines)
        values.*(v.member) = line(v.line);
    for (int i = 1; i <= 8; ++i)
        values.LastLokIDs[i] = line(kLastLokFirstLine + i - 1);
    values.HauptmenuParameter = line(kHauptmenuLine);
    values.PiktogrammParameter = line(kPiktogrammLine);
    applyDefaults(values, programFolder);
    return values;
}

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
    QString out = value;
    out.replace(u"\r\n"_s, u" "_s);
    out.replace(u'\r', u' ');
    out.replace(u'\n', u' ');
    return out;
}

const char16_t *const kMonths[12] = {u"Jan", u"Feb", u"Mrz", u"Apr", u"Mai", u"Jun",
                                     u"Jul", u"Aug", u"Sep", u"Okt", u"Nov", u"Dez"};

std::optional<int> strictWhole(const QString &field)
{
    const auto value = numericValueStrict(field);
    if (!value || *value != std::floor(*value))
        return std::nullopt;
    return static_cast<int>(*value);
}

} // namespace

Konfiguration &konfiguration()
{
    static Konfiguration values;
    return values;
}

namespace {

// The value as configured, or its default from the table when it is empty.
QString configured(const Konfiguration &values, Member member)
{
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

QString configured(Member member) { return configured(konfiguration(), member); }

} // namespace

QColor fensterFarbe() { return fensterFarbe(konfiguration()); }
QColor farbeArbeitsflaeche() { return colourFromText(configured(&Konfiguration::FarbeArbeitsflaeche)); }
bool piktogrammeAnzeigen() { return piktogrammeAnzeigen(konfiguration()); }
bool piktogrammtexteAnzeigen() { return piktogrammtexteAnzeigen(konfiguration()); }
bool piktogrammrahmenAnzeigen() { return piktogrammrahmenAnzeigen(konfiguration()); }
QColor fensterFarbe(const Konfiguration &values) { return colourFromText(configured(values, &Konfiguration::FarbeFenster)); }
bool piktogrammeAnzeigen(const Konfiguration &values) { return isJa(configured(values, &Konfiguration::PiktogrammeAnzeigen)); }
bool piktogrammtexteAnzeigen(const Konfiguration &values)
{
    return isJa(configured(values, &Konfiguration::PiktogrammtexteAnzeigen));
}
bool piktogrammrahmenAnzeigen(const Konfiguration &values)
{
    return isJa(configured(values, &Konfiguration::PiktogrammrahmenAnzeigen));
}
QString comPort() { return configured(&Konfiguration::ComPort); }
QString comSettings() { return configured(&Konfiguration::ComSettings); }
int comHandshake() { return int(numericValue(configured(&Konfiguration::ComHandshake))); }
QString datenbankPfad() { return configured(&Konfiguration::DatenbankPfad); }
QString datenbankDatei() { return datenbankDatei(datenbankPfad()); }

void applyDefaults(Konfiguration &values, const QString &programFolder)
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
    if (values.HauptmenuParameter.isEmpty())
        values.HauptmenuParameter = kDefaultHauptmenuParameter;
    if (values.PiktogrammParameter.isEmpty())
        values.PiktogrammParameter = kDefaultPiktogrammParameter;
}

Konfiguration parseKonfiguration(const QByteArray &bytes, const QString &programFolder)
{
    bool utf8 = false;
    const QList<QByteArray> lines = splitStart(bytes, &utf8);
    return fromLines(lines, utf8, programFolder);
}

Konfiguration readKonfiguration(const QString &path, const QString &programFolder)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fromLines({}, false, programFolder);
    // Read in blocks and stop at line 119, so a huge or damaged file costs no more than its start.
    QByteArray block(65536, Qt::Uninitialized);
    LineSplitter splitter(kLastReadLine);
    bool first = true;
    bool utf8 = false;
    for (;;) {
        const qint64 got = file.read(block.data(), block.size());
        if (got <= 0)
            break;
        qsizetype offset = 0;
        if (first) {
            // A regular file delivers its first three bytes in the first block unless it is shorter.
            first = false;
            utf8 = got >= kUtf8Bom.size() && QByteArray::fromRawData(block.constData(), 3) == kUtf8Bom;
            if (utf8)
                offset = kUtf8Bom.size();
        }
        if (!splitter.feed(block.constData() + offset, got - offset))
            break;
    }
    return fromLines(splitter.finish(), utf8, programFolder);
}

QString hauptmenuZeile(const KonfigurationsPlatzierung &placement)
{
    return sixDigits(placement.left) + u'|' + sixDigits(placement.top) + u'|' + sixDigits(placement.width)
           + u'|' + sixDigits(placement.height);
}

QString piktogrammZeile(const KonfigurationsPlatzierung &placement)
{
    QString line;
    for (int i = 0; i < 8; ++i)
        line += sixDigits(placement.pictogramLeft[i]) + u'|' + sixDigits(placement.pictogramTop[i]) + u'|';
    return line;
}

QByteArray composeKonfiguration(const Konfiguration &values, const KonfigurationsPlatzierung &placement)
{
    std::array<QString, kKonfigurationZeilen + 1> lines{};
    for (const SectionLine &s : kSectionLines)
        lines[s.line] = QString::fromUtf16(s.text);
    for (const ValueLine &v : kValueLines)
        lines[v.line] = singleLine(values.*(v.member));
    for (int i = 1; i <= 8; ++i)
        lines[kLastLokFirstLine + i - 1] = singleLine(values.LastLokIDs[i]);
    lines[kHauptmenuLine] = hauptmenuZeile(placement);
    lines[kPiktogrammLine] = piktogrammZeile(placement);
    for (int i = 0; i < kReserveLines; ++i)
        lines[kFirstReserveLine + i] = kReserve;

    QString text;
    for (int i = 1; i <= kKonfigurationZeilen; ++i)
        text += lines[i] + u"\r\n"_s;
    if (cp1252::canEncode(text))
        return cp1252::encode(text);
    return kUtf8Bom + text.toUtf8();
}

void subKonfigurationLesen()
{
    konfiguration() = readKonfiguration(joinPath(programFolder(), kKonfigurationsDatei), programFolder());
}

void subKonfigurationSchreiben(const KonfigurationsPlatzierung &placement)
{
    saveFileReplacing(joinPath(programFolder(), kKonfigurationsDatei),
                      composeKonfiguration(konfiguration(), placement));
}

std::array<double, 4> hauptmenuFelder(const QString &line)
{
    return {numericValue(line.mid(0, 6)), numericValue(line.mid(7, 6)), numericValue(line.mid(14, 6)),
            numericValue(line.mid(21, 6))};
}

std::optional<int> piktogrammLinks(const QString &line, int index)
{
    if (index < 0 || index > 7)
        return std::nullopt;
    return strictWhole(line.mid(14 * index, 6));
}

std::optional<int> piktogrammOben(const QString &line, int index)
{
    if (index < 0 || index > 7)
        return std::nullopt;
    return strictWhole(line.mid(14 * index + 7, 6));
}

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
    if (const QRegularExpressionMatch m = numeric.match(text.trimmed()); m.hasMatch()) {
        const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    }
    // "dd. mmm yyyy": day, a dot, the month's name in any of its German spellings, the year.
    const QStringList parts = text.simplified().split(u' ');
    if (parts.size() != 3)
        return std::nullopt;
    QString dayText = parts.at(0);
    if (!dayText.endsWith(u'.'))
        return std::nullopt;
    dayText.chop(1);
    bool dayOk = false, yearOk = false;
    const int day = dayText.toInt(&dayOk);
    const int year = parts.at(2).toInt(&yearOk);
    if (!dayOk || !yearOk || dayText.size() > 2 || parts.at(2).size() != 4)
        return std::nullopt;

    QString monthText = parts.at(1);
    if (monthText.endsWith(u'.'))
        monthText.chop(1);
    const QLocale german(QLocale::German, QLocale::Germany);
    int month = 0;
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
    const QDate date(year, month, day);
    if (month == 0 || !date.isValid())
        return std::nullopt;
    return date;
}

QString datenbankDatei(const QString &folder)
{
    return findFileNoCase(folder, kDatenbankDatei).value_or(joinPath(folder, kDatenbankDatei));
}
