// The detail window's print command, kept apart from the window's other code: it gathers what the
// window shows and hands it to the locomotive sheet.

#include "locomotives/lokomotiven_details.h"

#include "app/config.h"
#include "app/print_dialog.h"
#include "app/state.h"
#include "locomotives/head_light_palette.h"
#include "locomotives/lok_detail_sheet.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/files.h"
#include "platform/printer.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// A pictogram as the window shows it; it carries no resolution of its own, so it prints at 96 dpi.
QImage shown(const QLabel *label)
{
    QImage image = label->pixmap().toImage();
    if (!image.isNull()) {
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
    }
    return image;
}

// The picture file behind a picture box, read again so that its own resolution counts; nothing when
// the box shows no picture.
QImage shownFile(const QLabel *label, const QString &folder, const QString &name)
{
    if (label->pixmap().isNull() || name.isEmpty())
        return {};
    const auto file = findFileNoCase(folder, name);
    return file ? QImage(*file) : QImage();
}

} // namespace

void LokomotivenDetails::mnuDatei_drucken_Click()
{
    m_Data->updateRecord();
    if (!druckDialog(this, Orientation::Hochformat))
        return;

    const std::shared_ptr<Recordset> record = m_Data->recordset();
    const Konfiguration &k = konfiguration();
    LokSheetData data;
    data.field = [record](const QString &name) {
        return record && !record->eof() && record->fieldIndex(name) >= 0 ? record->value(name) : QVariant();
    };
    data.protokoll = m_txtProtokoll->text();
    data.aufbau = shown(m_imgAufbau);
    data.licht = shown(m_imgLicht);
    data.kupplung = shown(m_imgKupplung);
    const QString abbildung = data.field(u"Abbildung"_s).toString();
    data.abbildung = shownFile(m_imgAbbildung, k.PfadAbbildungen, abbildung);
    data.abbildungFront = shownFile(m_imgAbbildung_F, k.PfadAbbildungenFront, abbildung);
    data.decoderFunktionen = decoderFunktionen(*Datenbank, data.field(u"Decoder"_s));
    data.titel = k.DruckLokDetailsTitel;
    data.datenfeld = k.DruckLokDetailsDatenfeld;
    data.ruled = isJa(k.DruckLokDetailsGitternetz);
    printLokDetailSheet(appPrinter(), data);
}
