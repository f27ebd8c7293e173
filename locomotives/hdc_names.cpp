/*
 * Writes the hand controller's locomotive name table as an assembler source. writeHdcNamesFile
 * asks for a file name. composeHdcNames then writes a fixed header and one .DB line per address
 * from 1 to 255. Each name comes from hdcNameAt through the nameAt callback and is shaped by
 * hdcEntry. The text is built with CR LF line ends and encoded to Windows-1252 only at the end.
 */
#include "locomotives/hdc_names.h"

#include "app/state.h"
#include "platform/common_dialog.h"
#include "platform/cp1252.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/save_file.h"
#include "platform/value_text.h"

using namespace Qt::StringLiterals;

namespace {

// Each entry defines exactly this many bytes, and a byte code counts as one of them.
constexpr int kNameLength = 20;
// The loop starts at 1, so the file has one line for each address from 1 to this value.
constexpr int kLastAddress = 255;

// The controller's own codes for the umlauts, and the double quote, which would end the string.
QString byteCode(QChar c)
{
    switch (c.unicode()) {
    case u'Ä': return u"0x5B"_s;
    case u'ä': return u"0x7B"_s;
    case u'Ö': return u"0x5C"_s;
    case u'ö': return u"0x7C"_s;
    case u'Ü': return u"0x5E"_s;
    case u'ü': return u"0x7E"_s;
    case u'"': return u"0x22"_s;
    default: return {};
    }
}

QStringList headerLines()
{
    // A ';' followed by 102 dashes, which the assembler reads as a comment line.
    const QString rule = u';' + QString(102, u'-');
    return {
        QString(),
        u"IntroLabel2:"_s,
        u"   .DB \"   Willkommen   \",\"TrHo\""_s,
        QString(),
        u".cseg"_s,
        u";.org 0x0100"_s,
        QString(),
        rule,
        u";--"_s,
        u";-- Regeln zur Definition der eigenen Loknamen im Hand-Daten-Controller:"_s,
        u";--"_s,
        u";-- Regel 1: Es muessen genau 20 Zeichen definiert werden, nicht mehr und nicht weniger!"_s,
        u";-- Regel 2: Sollen Umlaute verwendet werden, so muessen diese durch einen Zahlenwert,"_s,
        u";--          der der folgneden Tabelle zu entnehmen ist, ersetzt werden."_s,
        u";--"_s,
        u";-- Ä = 0x5B ä = 0x7B"_s,
        u";-- Ö = 0x5C ö = 0x7C"_s,
        u";-- Ü = 0x5E ü = 0x7E"_s,
        u";--"_s,
        u";-- Beispiele fuer die Verwendung von Umlauten"_s,
        u";--"_s,
        u";-- Moechte man den Namen 'Höllental' schreiben, so sieht dies"_s,
        u";-- wie folgt aus:"_s,
        u";--   .DB \"BR85 H\",0x7C,\"llental      \"   ;  Adr  74"_s,
        u";-- Man beachte die Anzahl von Zeichen zwischen den \"!"_s,
        u";-- Diese Anzahl + die Anzahl der verwendeten Umlaute *MUSS* 20 ergeben."_s,
        u";-- Im obigen Beispiel sind es also:"_s,
        u";-- \"BR85 H\"                 =  6 Zeichen"_s,
        u";-- 0x7C (entspricht dem 'ö') =  1 Zeichen"_s,
        u";-- \"llental      \"= 13; Zeichen"_s,
        u";--"_s,
        u";-- Regel 3: Es muessen alle 256 Loknamen definiert werden"_s,
        u";-- Regel 4: Alles was nach dem ';' steht ist ohne Belang und dient nur der Dokumentation im Text"_s,
        u";--"_s,
        rule,
        QString(),
        u"NameLabel:"_s,
        QString(),
    };
}

} // namespace

QString hdcEntry(const QString &name)
{
    // Padding comes before cutting, so a short name is filled with spaces and a long one is cut;
    // for example, "BR85 Höllental" (14 characters) gets 6 spaces.
    const QString cut = (name + QString(kNameLength, u' ')).left(kNameLength);
    QString entry;
    for (const QChar c : cut) {
        const QString code = byteCode(c);
        // A coded character closes the quoted string, adds its code and reopens the string; for
        // example, ö becomes ",0x7C,". Each character still gives one byte.
        entry += code.isEmpty() ? QString(c) : u"\","_s + code + u",\""_s;
    }
    return entry;
}

QByteArray composeHdcNames(const std::function<std::optional<QString>(int address)> &nameAt)
{
    QString text;
    for (const QString &line : headerLines())
        text += line + u"\r\n"_s;
    for (int address = 1; address <= kLastAddress; ++address) {
        const std::optional<QString> name = nameAt(address);
        // An address without a locomotive gets "frei" followed by 16 spaces, 20 characters with
        // nothing to code.
        const QString entry = name ? hdcEntry(*name) : u"frei"_s + QString(16, u' ');
        text += u"   .DB \""_s + entry + u"\"   ; Adr   "_s + QString::number(address) + u"\r\n"_s;
    }
    // A character without a Windows-1252 byte is written as "?", which still takes its one byte.
    return cp1252::encode(text);
}

std::optional<QString> hdcNameAt(Database &db, int address)
{
    // The address is bound as plain decimal text and compared with the trimmed digAdr, so ' 74'
    // matches 74 but '074' does not.
    const auto rows = db.openRecordset(
        u"SELECT Bezeichnung, digAdr FROM Lokomotiven WHERE Trim(digAdr) = ? ORDER BY ID"_s, {QString::number(address)});
    if (rows->recordCount() == 0)
        return std::nullopt;
    // Only the first row by ID is used.
    rows->moveFirst();
    const QVariant name = rows->value(u"Bezeichnung"_s);
    return textOf(name);
}

void writeHdcNamesFile()
{
    CommonDialog &dialog = CommonDialog::shared();
    dialog.setFlags(CommonDialog::OverwritePrompt);
    dialog.setFileName(u"HDC_LNames"_s);
    dialog.setFilter(u"Assembler-Dateien (*.asm) | *.asm"_s);
    // The name is used as given: no extension is added to it.
    dialog.setDefaultExt(QString());
    dialog.setCancelError(true);
    dialog.showSave();

    Database &db = currentDatabase();
    // Names are read with one query per address, 255 queries in all.
    const QByteArray bytes = composeHdcNames([&db](int address) { return hdcNameAt(db, address); });
    saveFileReplacing(dialog.fileName(), bytes);
    messageBox(u"Die Datei wurde im angegebenen Verzeichnis erzeugt !             "_s, Mb::OkOnly | Mb::Information,
               u" HDC_LNames.asm erzeugen..."_s);
}
