#include "app/pictogram_layout.h"

#include "app/config.h"
#include "platform/twips.h"

using namespace Qt::StringLiterals;

const std::array<PictogramDesign, kPictogramCount> &pictogramDesigns()
{
    // A function-local static, built on the first call and shared by every caller.
    static const std::array<PictogramDesign, kPictogramCount> designs{{
        {QRect(240, 330, 4500, 900), u" Lokomotiven Übersicht "_s, u"Lokomotiven Übersicht"_s, QSize(2175, 255)},
        {QRect(6210, 330, 1125, 1500), u" Lokomotiven Details "_s, u"Lokomotiven Details"_s, QSize(1065, 525)},
        {QRect(480, 1740, 1320, 990), u" Decoder "_s, u"Decoder"_s, QSize(915, 255)},
        {QRect(4680, 2970, 1050, 900), u" Reparaturen "_s, u"Reparaturen"_s, QSize(1260, 240)},
        {QRect(1620, 3180, 1800, 750), u" Ersatzteile "_s, u"Ersatzteile"_s, QSize(1140, 240)},
        {QRect(7050, 3900, 2220, 960), u" Wagen Details "_s, u"Wagen Details"_s, QSize(1530, 240)},
        {QRect(240, 4770, 4680, 825), u" Wagen Übersicht "_s, u"Wagen Übersicht"_s, QSize(1800, 240)},
        {QRect(8910, 360, 900, 1500), u" Zubehör "_s, u"Zubehör"_s, QSize(1065, 315)},
    }};
    return designs;
}

std::array<StoredPlace, kPictogramCount> parsePictogramParameter(const QString &line)
{
    std::array<StoredPlace, kPictogramCount> places{};
    // A field that does not convert stays an empty optional, so only the coordinates that parsed
    // are applied.
    for (int i = 0; i < kPictogramCount; ++i)
        places[static_cast<size_t>(i)] = {pictogramLeftOf(line, i), pictogramTopOf(line, i)};
    return places;
}

QRect parseMainWindowParameter(const QString &line)
{
    const std::array<double, 4> f = mainWindowFieldsOf(line);
    return {qRound(f[0]), qRound(f[1]), qRound(f[2]), qRound(f[3])};
}

QRect usableMainWindowPlacement(const QRect &twips, const QList<QRect> &screens)
{
    const QRect designed = parseMainWindowParameter(kDefaultMainWindowParameter);
    // A zero or negative size, such as the all-zero result of an empty line, falls back to the
    // design.
    if (twips.width() <= 0 || twips.height() <= 0)
        return designed;
    const QRect pixels = twipRect(twips.x(), twips.y(), twips.width(), twips.height());
    for (const QRect &screen : screens) {
        const QRect seen = pixels.intersected(screen);
        // At least 50 by 20 pixels must be visible on a single screen; a window showing only a
        // 40-pixel strip falls back to the design.
        if (seen.width() >= 50 && seen.height() >= 20)
            return twips;
    }
    // With no screens to test against, the stored placement is kept.
    return screens.isEmpty() ? twips : designed;
}

QPoint centredCaption(const QRect &picture, const QSize &caption)
{
    // Example: picture (240, 330, 4500, 900) and caption width 2175 give left (4500 − 2175) / 2 +
    // 240 = 1402 and top 330 + 900 + 90 = 1320.
    return {(picture.width() - caption.width()) / 2 + picture.left(), picture.top() + picture.height() + 90};
}
