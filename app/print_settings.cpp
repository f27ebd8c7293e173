/*
 * Turns the settings the dialog holds into printer calls: applyTo reads each box's text as its
 * leading whole number, held to the int range, and passes every value on in a fixed order. Zoom
 * and colour options map to fixed values.
 */
#include "app/print_settings.h"

#include "platform/numeric.h"
#include "platform/printer.h"

#include <cmath>
#include <limits>

void PrintSettings::applyTo(Printer &printer) const
{
    printer.setCopies(leadingWholeNumberForPrinter(copies));
    printer.setFontName(fontName);
    // The size's numeric value is narrowed through float before it reaches the printer as a
    // double.
    printer.setFontSize(double(float(numericValue(size))));
    printer.setFontBold(bold);
    printer.setFontItalic(italic);
    printer.setFontUnderline(underline);
    printer.setFontStrikethru(strikeOut);
    printer.setZoom(leadingWholeNumberForPrinter(zoom));
    printer.setOrientation(orientation);
    printer.setForeColor(fontColour);
}

int leadingWholeNumberForPrinter(const QString &text)
{
    const double value = leadingWholeNumber(text);
    // A text such as "9999999999" becomes the largest int instead of overflowing the conversion.
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

int zoomOfOption(int index)
{
    // The index must lie in 0 to 7, or at() throws. Option 6, "100 %", gives 100.
    return leadingWholeNumberForPrinter(QString::fromLatin1(kZoomCaptions.at(std::size_t(index))));
}

qint32 fontColourOfOption(int option)
{
    switch (option) {
    case 2:
        return 0x00FF0000; // blue
    case 3:
        return 0x000000FF; // red
    case 4:
        return 0x0000FF00; // green: the printer gets pure green, the sample shows dark green
    default:
        return 0;
    }
}
