#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

class Database;
class Recordset;
struct FieldDef;

// The prototype data file (*.kvd): one prototype card as text, one line per field of the table in
// field order: the name filled up with full stops to 22 characters, a blank, the value as the locale
// shows it (nothing for Null). Windows-1252, every line ending in CR LF.
namespace Vorbilddatei {

inline constexpr int kNameWidth = 22;

// "Traktion.............. Dampf"
QString line(const QString &field, const QVariant &value);
// The whole file for the current record of `card`.
QByteArray exportBytes(const Recordset &card);
// The default file name: the card's Typ and ".kvd" (".kvd" for a Typ that is Null).
QString defaultFileName(const QVariant &typ);

// One line of a file: the field it names and the text of its value.
struct Entry
{
    QString field;
    QString value;
};
// Splits a line: the name is the text before the first full stop, the value begins with character 24.
// A line without a full stop or shorter than 23 characters is refused (AppError 5).
Entry parseLine(const QString &line);
// The lines of a file's text; CR LF, LF and CR end a line, the line end after the last line makes no
// further line.
QStringList lines(const QString &text);

// What a line sets in a field with the database's field flags `def.attributes`: 33 (a fixed-size
// field that can be written) its numeric value, read with the decimal comma and "Wahr"/"Falsch",
// "True"/"False", "-1"/"0" for Yes/No so that an export reads back unchanged; 34 (a text that can be
// written) the text as it stands; an empty value, which is how the export writes Null, Null in either;
// nothing for any other field (a counter).
std::optional<QVariant> importValue(const FieldDef &def, const QString &value);

// Adds one card to table Vorbilder from a file's bytes, in one transaction: a malformed line, a field
// the table lacks or a value a field cannot take adds nothing and throws AppError. A file without a
// line holds no card: nothing is added and false returned.
bool importCard(Database &db, const QByteArray &bytes);

} // namespace Vorbilddatei
