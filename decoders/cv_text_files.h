#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class Database;
class Recordset;

// The CV text file: one line per CV row, fields separated by ";", no header, no quoting. The CV master
// table writes four fields (CV, Beschreibung, Wertebereich, Werkseinstellung), the CV table of one
// decoder a fifth, `aktuell`. Either reads the other's files: the master import drops the fifth field,
// the CV table import leaves `aktuell` empty for a four-field line. The bytes (Windows-1252, CR LF, the
// final empty line) and the file dialogs are the shared text-file routines' (app/text_files.h).
namespace cvtext {

enum class Kind { Master, Table };

// The name the export proposes: maker, "_" and type, as they are shown (the dialog adds ".txt").
QString defaultFileName(const QString &maker, const QString &type);

// One line per row of `rows` in the set's order (marked rows too), each ended by CR LF, a missing value
// as empty text. Reads without moving the set's current record. A value the import would not give back
// unchanged (a ";" that cuts its field, a line break, a NUL, a character without a Windows-1252 byte)
// is refused with AppError naming the first such field and its CV, so that no file is asked for; so is a
// set of more rows than the import reads (kImportRowLimit), naming both numbers.
QString fileText(const Recordset &rows, Kind kind);

// One CV row read from a file line.
struct Row
{
    double cv = 0; // the leading number of field 1, 0 when there is none
    QString beschreibung;
    QString wertebereich;
    QString werkseinstellung;
    QString aktuell; // field 5, the rest of the line after the fourth ";"
};

// The data rows of an import table (row 0 column 0 the count, then columns 1 to 5 per row).
QVector<Row> importRows(const QVector<QStringList> &table);

// Appends the rows to `rows` (and its table) with `fixed` fields set in each (the type key, the decoder
// number), in one transaction: a failure adds none and reads the set anew. `aktuell` only for Table.
using FixedFields = QVector<QPair<QString, QVariant>>;
void addRows(Database &db, Recordset &rows, const QVector<Row> &imported, Kind kind, const FixedFields &fixed);

} // namespace cvtext
