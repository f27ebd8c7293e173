#include "app/print_settings.h"

#include "platform/numeric.h"
#include "platform/printer.h"

#include <cmath>
#include <limits>

void DruckEinstellungen::applyTo(Printer &printer) const
{
    printer.setCopies(leadingWholeNumberForPrinter(kopien));
    printer.setFontName(schriftart);
    printer.setFontSize(double(float(numericValue(groesse))));
    printer.setFontBold(fett);
    printer.setFontItalic(kursiv);
    printer.setFontUnderline(unterstrichen);
    printer.setFontStrikethru(durchstrichen);
    printer.setZoom(leadingWholeNumberForPrinter(zoom));
    printer.setOrientation(orientierung);
    printer.setForeColor(schriftfarbe);
}

int leadingWholeNumberForPrinter(const QString &text)
{
    const double value = leadingWholeNumber(text);
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

int zoomOfOption(int index)
{
    return leadingWholeNumberForPrinter(QString::fromLatin1(kZoomCaptions.at(std::size_t(index))));
}

qint32 schriftfarbeOfOption(int option)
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
