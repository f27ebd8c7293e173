#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class QWidget;

// The CV tables travel to and from plain text files: one record per line, fields separated by ";",
// Windows-1252 with CR LF line ends.

// The five fields (columns 1 to 5 of ImportDaten) of one line. A line without ";" is field 1 as a whole.
// Otherwise the line is cut at each ";", an empty field staying empty (also the first, so a row written
// without a CV number keeps its other fields), and field 5 keeps the rest of the line after the fourth
// ";", semicolons included.
QStringList splitImportLine(const QString &line);

// The whole import table for a file's text: row 0 column 0 the number of data rows, then one row per
// line up to the first empty line (column 0 empty, columns 1 to 5 the fields), then one empty row for
// the empty line that ended the data, if any, and one more. What follows that empty line is not read,
// so a file padded with empty lines makes no rows for them. Lines may end in CR LF, LF or CR.
QVector<QStringList> importTable(const QString &text);

// The largest file the import reads: far above any CV table, far below what would stall the program.
inline constexpr qint64 kImportLimit = 50 * 1024 * 1024;
// The most data lines a CV text file can have: the count of a 16-bit line counter, as the file's other
// readers hold it. It bounds rows, not CV numbers: a master table that took a file twice holds every CV
// twice, and a decoder's table keeps its marked rows until the reorganisation, so the CV exports refuse
// a table with more rows than this (cvtext::fileText) and every file they write reads back whole. The
// empty line that ends the data, and whatever follows it, is not counted.
inline constexpr int kImportRowLimit = 32767;

// The bytes of a text file to import: a regular file of at most kImportLimit bytes without NUL bytes;
// anything else is refused with AppError.
QByteArray readTextFile(const QString &path);

// Lets the user choose a text file with the shared dialog and returns its import table (importTable),
// which ImportDaten holds as well. Only a regular file of at most kImportLimit bytes without NUL bytes
// in its data lines is read, and at most kImportRowLimit data lines: a file with more is refused before
// its lines are read into memory. Anything else is refused with a message. ImportDaten is emptied
// first, so a cancelled dialog or a failed read leaves no stale rows for the caller to store. Errors go
// to the error sink. Nothing is returned when no file was read. `window`, when given, shows the busy
// pointer while the file is read.
std::optional<QVector<QStringList>> subTextdateiEinlesen(QWidget *window = nullptr);

// Lets the user choose a file name (proposed: `fileName` + ".txt"), asks before replacing an existing
// file and writes `text` and one line end into it. On success `fileName` holds the full path written.
// A cancelled dialog or question writes nothing and leaves `fileName` as it was; errors are shown with
// the error sink. Returns whether the file was written.
bool subTextdateiSpeichern(const QString &text, QString &fileName);

// The bytes written for `text`: every line end made CR LF, one more CR LF at the end, Windows-1252.
QByteArray textFileBytes(const QString &text);
