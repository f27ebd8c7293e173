// The detail window's print command, kept apart from the window's other code: it gathers what the
// window shows and hands it to the locomotive sheet.

#include "locomotives/lokomotiven_details.h"

#include "app/config.h"
#include "kit/detail_sheet.h"
#include "app/print_dialog.h"
#include "app/state.h"
#include "locomotives/head_light_palette.h"
#include "locomotives/lok_detail_sheet.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/printer.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

// Prints the current locomotive of the detail window. It first calls updateRecord on the binding,
// and it stops if the portrait print dialog is refused. It then fills a LokSheetData from the
// record's fields, the protocol box, the pictograms and pictures shown, the decoder's functions
// and the print settings. The result goes to printLokDetailSheet with the application printer.
void LokomotivenDetails::mnuDatei_drucken_Click()
{
    m_Data->updateRecord();
    if (!druckDialog(this, Orientation::Hochformat))
        return;

    const std::shared_ptr<Recordset> record = m_Data->recordset();
    const Konfiguration &k = konfiguration();
    LokSheetData data;
    // The field reader gives an empty QVariant when there is no recordset, when the position is
    // past the end or when the field name is unknown, so the sheet may ask for any name. Capturing
    // the shared pointer keeps the recordset alive as long as data.
    data.field = [record](const QString &name) {
        return record && !record->eof() && record->fieldIndex(name) >= 0 ? record->value(name) : QVariant();
    };
    data.protokoll = m_txtProtokoll->text();
    data.aufbau = shownPictogram(m_imgAufbau);
    data.licht = shownPictogram(m_imgLicht);
    data.kupplung = shownPictogram(m_imgKupplung);
    const QString abbildung = data.field(u"Abbildung"_s).toString();
    data.abbildung = shownPicture(m_imgAbbildung, k.PfadAbbildungen, abbildung);
    data.abbildungFront = shownPicture(m_imgAbbildung_F, k.PfadAbbildungenFront, abbildung);
    data.decoderFunktionen = decoderFunktionen(currentDatabase(), data.field(u"Decoder"_s));
    data.titel = k.DruckLokDetailsTitel;
    data.datenfeld = k.DruckLokDetailsDatenfeld;
    data.ruled = isJa(k.DruckLokDetailsGitternetz);
    printLokDetailSheet(appPrinter(), data);
}
