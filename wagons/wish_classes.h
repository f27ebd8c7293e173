#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

// The price classes of the wish list, tested in this order on a wish's price; the first that holds
// decides: 1 above 500, 2 above 250, 3 above 100, 4 above 50; 0 for none of them or no price.
int wishPriceClass(const QVariant &price);

// How a class shows: the row's and the legend label's background, whether the row's text turns black
// (classes 1 and 2), and the legend label's index and caption. Class 0 keeps the grid's own row style
// (invalid colour); its legend label is white.
struct WishClassLook
{
    QColor background;
    bool blackText = false;
    int label = 0;
    QString caption;
    int top = 0; // the legend label's top in twips
};
WishClassLook wishClassLook(int priceClass);
