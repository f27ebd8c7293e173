/*
 * Maps a wish's price to a price class and a class to its colours and legend entry; the grid's row
 * style and the legend both use this pair, so each row matches its legend label.
 */
#include "wagons/wish_classes.h"

#include "platform/numeric.h"

using namespace Qt::StringLiterals;

int wishPriceClass(const QVariant &price)
{
    bool ok = false;
    // A null price leaves ok false and gives class 0, as does a value that does not convert.
    // Bounds are strict: exactly 500 gives 2, exactly 50 gives 0.
    const double value = price.isNull() ? 0 : price.toDouble(&ok);
    if (!ok)
        return 0;
    if (value > 500)
        return 1;
    if (value > 250)
        return 2;
    if (value > 100)
        return 3;
    if (value > 50)
        return 4;
    return 0;
}

WishClassLook wishClassLook(int priceClass)
{
    switch (priceClass) {
    case 1:
        return {colourFromNumber(0x006080FF), true, 5, u"> 500.--DM"_s, 2460};
    case 2:
        return {colourFromNumber(0x0080A0FF), true, 4, u"bis 500.--DM"_s, 2010};
    case 3:
        return {colourFromNumber(0x00B0D0FF), false, 3, u"bis 250.-- DM"_s, 1590};
    case 4:
        return {colourFromNumber(0x00D0F0FF), false, 2, u"bis 100.--DM"_s, 1170};
    default:
        // Serves class 0 and any number outside 1 to 4.
        return {QColor(), false, 6, u"bis 50.--DM"_s, 750};
    }
}
