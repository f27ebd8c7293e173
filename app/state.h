#pragma once

#include "kit/list_filter.h"
#include "platform/current_database.h"
#include "platform/help.h"
#include "platform/shared_database.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <array>
#include <memory>

class Database;
class Recordset;

// Process-wide state shared by the windows. Windows hand values to each other through these, as the
// application has always done; they live from start-up to the end of the process.

// The one shared connection to <database folder>/Trassenhof.mdb; empty while not open. It is the
// database layer's shared connection under the application's name, so bindings find it without
// reaching up into the application.
inline std::shared_ptr<Database> &Datenbank = sharedDatabase;

// Hand-over slots 1 to 10 (index 0 unused); a slot holds an empty, text or number value.
inline std::array<QVariant, 11> Uebergabe{};

// The record the detail windows open on; 0 means all records.
inline qint32 LokID = 0;
inline qint32 WagenID = 0;

// The copy of a list window's record set handed to the spreadsheet export, which closes it.
inline std::shared_ptr<Recordset> ExportRecordset;

// Filled by the text import: row 0 column 0 holds the number of data rows as text, row i (from 1) holds
// the fields of line i in columns 1 to 5.
inline QVector<QStringList> ImportDaten{QStringList{QString()}};

inline bool DatenbankFehlt = false;
inline qint16 PiktogrammDragMode = 0;
inline bool DruckAbgebrochen = false;

// Makes `opened` the shared connection. The one it replaces is closed, so that only one is ever open on
// the file.
void replaceDatabase(std::shared_ptr<Database> opened);
// Closes the shared connection and lets it go.
void dropDatabase();

// Clears every slot of the hand-over array (tests, start-up).
void resetProcessState();
