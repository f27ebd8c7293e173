#include "app/state.h"

#include "platform/database.h"
#include "platform/error.h"

using namespace Qt::StringLiterals;

Database &currentDatabase()
{
    if (!Datenbank || !Datenbank->isOpen())
        throw AppError(DbErrorNumber::ObjectClosed, u"Die Datenbank ist nicht geöffnet."_s);
    return *Datenbank;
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
