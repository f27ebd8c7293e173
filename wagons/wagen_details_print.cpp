// The detail window's print command, kept apart from the window's other code: it gathers what the
// window shows and hands it to the wagon sheet.

#include "wagons/wagen_details.h"

#include "app/config.h"
#include "kit/detail_sheet.h"
#include "app/print_dialog.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/printer.h"
#include "wagons/wagen_detail_sheet.h"

#include <QLabel>

using namespace Qt::StringLiterals;

void WagenDetails::mnuDatei_drucken_Click()
{
    if (!druckDialog(this, Orientation::Hochformat))
        return;

    // The sheet shows the record as stored: an edit not yet written back is not on it.
    const std::shared_ptr<Recordset> record = m_Data->recordset();
    const Konfiguration &k = konfiguration();
    WagenSheetData data;
    data.field = [record](const QString &name) {
        if (!record)
            return QVariant();
        // A field the table lacks gives nothing; without a current record the read fails, and the print
        // with it.
        return record->fieldIndex(name) >= 0 ? record->value(name) : QVariant();
    };
    data.aufbau = shownPictogram(m_imgAufbau);
    data.kupplung = shownPictogram(m_imgKupplung);
    data.abbildung = shownPicture(m_imgAbbildung, k.PfadAbbildungen, field(u"Abbildung"_s).toString());
    data.titel = k.DruckWagenDetailsTitel;
    data.datenfeld = k.DruckWagenDetailsDatenfeld;
    data.ruled = isJa(k.DruckWagenDetailsGitternetz);
    printWagenDetailSheet(appPrinter(), data);
}
