/*
 * Maps the seven kind numbers to the words stored in Traktion, their button tooltips and captions,
 * and maps a card's fields back to a kind. A card's picture file is found here too.
 */
#include "inventories/vorbild_kinds.h"

#include "platform/files.h"

#include <array>

using namespace Qt::StringLiterals;

namespace VorbildKinds {
namespace {
// Indexed by kind number; at() throws for a kind outside 0..6.
const std::array<QString, kCount> kWords{u"Dampf"_s, u"Elektro"_s, u"Diesel"_s, u"Akku"_s,
                                         u"Personenwagen"_s, u"Güterwagen"_s, u"Triebzug"_s};
const std::array<QString, kCount> kTips{u" Dampflok "_s, u" Elektrolok "_s, u" Diesellok "_s,
                                        u" Akkumulator "_s, u" Personenwagen "_s, u" Güterwagen "_s,
                                        u" Triebzug "_s};
} // namespace

QString word(int kind) { return kWords.at(kind); }
QString tooltip(int kind) { return kTips.at(kind); }
// Kinds 4 and 5 are the two wagon kinds.
bool showsLocomotivePanel(int kind) { return kind != 4 && kind != 5; }
QString kindCaption(int kind) { return showsLocomotivePanel(kind) ? u"Traktion"_s : u"Wagenart"_s; }

std::optional<int> kindOfCard(const QVariant &traktion, const QVariant &showMultipleUnit)
{
    // TriebzugAnzeigen wins: Traktion "Elektro" with TriebzugAnzeigen true gives kind 6.
    if (!showMultipleUnit.isNull() && showMultipleUnit.toBool())
        return kMultipleUnit;
    if (traktion.isNull())
        return std::nullopt;
    const QString text = traktion.toString();
    for (int kind = 0; kind < kCount; ++kind) {
        // The match is exact and case-sensitive, so "dampf" gives no kind.
        if (kWords.at(kind) == text)
            return kind;
    }
    return std::nullopt;
}

} // namespace VorbildKinds

std::optional<QString> VorbildPicturePath::existingFile() const
{
    if (fileName.isEmpty())
        return std::nullopt;
    // The folder comes with the "\" the configuration adds.
    QString dir = folder;
    // Trailing separators are stripped, so a folder "C:\Bilder\" becomes "C:\Bilder". A folder
    // made only of separators counts as none.
    while (dir.endsWith(u'\\') || dir.endsWith(u'/'))
        dir.chop(1);
    if (dir.isEmpty())
        return std::nullopt;
    return findFileNoCase(dir, fileName);
}
