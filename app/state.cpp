#include "app/state.h"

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
