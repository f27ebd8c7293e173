/*
 * Closes and replaces the shared database connection, or drops it, and returns all process-wide
 * hand-over values to their start values, the import table to a single row holding an empty row
 * count.
 */
#include "app/state.h"

#include "platform/database.h"

void replaceDatabase(std::shared_ptr<Database> opened)
{
    if (Datenbank)
        Datenbank->close();
    Datenbank = std::move(opened);
}

void dropDatabase()
{
    if (Datenbank)
        Datenbank->close();
    Datenbank.reset();
}

void resetProcessState()
{
    Datenbank.reset();
    for (QVariant &slot : Uebergabe)
        slot = QVariant();
    LokID = 0;
    WagenID = 0;
    ExportRecordset.reset();
    ImportDaten = {QStringList{QString()}};
    DatenbankFehlt = false;
    PiktogrammDragMode = 0;
    HilfeDatei.clear();
    DruckAbgebrochen = false;
    strFilter.clear();
}
