/*
 * Each opener first writes the hand-over values its window reads (LokID, WagenID, Uebergabe
 * slots), then opens that window modally through WindowRegistry. Once open returns, most openers
 * empty the slots they filled. The slots must be filled before open and emptied only after it,
 * because the window reads them while it is open. Values that are not emptied stay behind for
 * whatever runs next.
 */
#include "app/openers.h"

#include "app/config.h"
#include "app/window_names.h"
#include "app/decoder_link.h"
#include "app/picture_viewer.h"
#include "app/registry.h"
#include "app/state.h"
#include "app/text_editor.h"

using namespace Qt::StringLiterals;

bool openLokomotivenDetails(qint32 lokId, QWidget *opener)
{
    // Nothing here resets LokID, so it keeps this id after the window closes.
    LokID = lokId;
    return WindowRegistry::instance().open(kLokomotivenDetails, true, opener);
}

bool openReparaturen(qint32 lokId, QWidget *opener)
{
    LokID = lokId;
    return WindowRegistry::instance().open(kReparaturen, true, opener);
}

bool openErsatzteile(const QString &bestNr, QWidget *opener)
{
    // The order number goes in with the prefix "ET". The slot is emptied whatever open answered.
    Uebergabe[1] = u"ET"_s + bestNr;
    const bool opened = WindowRegistry::instance().open(kErsatzteile, true, opener);
    Uebergabe[1] = QString();
    return opened;
}

bool openVorbildDetails(const QString &baureihe, const QString &antrieb, QWidget *opener)
{
    Uebergabe[1] = baureihe;
    // A backslash is appended to the configured drawings folder, so "Zeichnungen" becomes
    // "Zeichnungen\".
    Uebergabe[2] = QString(currentConfiguration().PfadVorbildzeichnung + u"\\"_s);
    Uebergabe[3] = u"Baureihe"_s;
    Uebergabe[4] = antrieb;
    const bool opened = WindowRegistry::instance().open(kVorbildDetails, true, opener);
    // Slots 1 to 4 are emptied even when the window did not open, so a later opener never sees
    // these values.
    for (int slot = 1; slot <= 4; ++slot)
        Uebergabe[slot] = QString();
    return opened;
}

bool openWagenDetails(qint32 wagenId, QWidget *opener)
{
    WagenID = wagenId;
    return WindowRegistry::instance().open(kWagenDetails, true, opener);
}

bool openAbbildung(const QString &path, const QString &caption, QWidget *opener)
{
    return openPictureViewer(path, opener, caption);
}

std::optional<QString> openTextEditor(const QString &captionValue, const QString &text, QWidget *opener)
{
    return editFormattedText(captionValue, text, opener);
}

bool openInformationen(QWidget *opener)
{
    // Only slot 2 is written, and it is not emptied afterwards.
    Uebergabe[2] = u"Informationen"_s;
    return WindowRegistry::instance().open(kText, true, opener);
}

// Unlike the other overload, the caller supplies all four slot values, including the folder and
// key name.
bool openVorbildDetails(const QString &key, const QString &folder, const QString &keyName, const QString &kind,
                        QWidget *opener)
{
    Uebergabe[1] = key;
    Uebergabe[2] = folder;
    Uebergabe[3] = keyName;
    Uebergabe[4] = kind;
    const bool opened = WindowRegistry::instance().open(kVorbildDetails, true, opener);
    for (int slot = 1; slot <= 4; ++slot)
        Uebergabe[slot] = QString();
    return opened;
}

QString pickDecoder(const QString &current, const QString &mode, QWidget *opener)
{
    Uebergabe[1] = current;
    Uebergabe[2] = mode;
    // The registry's answer is ignored. If the window did not open, slot 1 still holds `current`,
    // and that is what comes back.
    WindowRegistry::instance().open(kDecoderUebersicht, true, opener);
    const QString picked = Uebergabe[1].toString();
    Uebergabe[1] = QString();
    return picked;
}

bool openLokomotivenDecoder(double decoderNr, std::optional<qint64> typKey, const QString &hersteller,
                            const QString &typ, QWidget *opener)
{
    Uebergabe[1] = decoderNr;
    // Without a type key, slot 2 keeps whatever an earlier caller left there.
    if (typKey)
        Uebergabe[2] = *typKey;
    Uebergabe[kCvTableMakerSlot] = hersteller;
    Uebergabe[kCvTableTypeSlot] = typ;
    const bool opened = WindowRegistry::instance().open(kLokomotivenDecoder, true, opener);
    // Only slots 3 and 4 are emptied; slot 1 keeps the decoder number for later readers.
    Uebergabe[kCvTableMakerSlot] = QVariant();
    Uebergabe[kCvTableTypeSlot] = QVariant();
    return opened;
}

bool openDecoderDetails(QWidget *opener)
{
    return WindowRegistry::instance().open(kDecoderDetails, true, opener);
}
