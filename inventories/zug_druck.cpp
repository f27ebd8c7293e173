/*
 * Prints a train in twips: a heading with its name, then one block per vehicle made of its
 * pictogram and four text lines, laid out left to right in rows. A block that would pass the page
 * bottom starts a new page. Any error, including a missing pictogram, kills the print job and is
 * rethrown.
 */
#include "inventories/zug_druck.h"

#include "platform/error.h"
#include "platform/printer.h"
#include "platform/value_text.h"

#include <QImage>
#include <QSize>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double kLeft = 500;
constexpr double kTop = 2000;
constexpr double kRowStep = 2000;
constexpr double kRightEdge = 15000;

void heading(Printer &printer, const QString &name)
{
    printer.setFontSize(12);
    printer.setFontBold(true);
    printer.setCurrentX(kLeft);
    printer.setCurrentY(1000);
    printer.print(name);
    printer.setFontSize(10);
    printer.setFontBold(false);
}

// No matching file and an unreadable image both raise the same file-not-found error.
QImage pictogram(const QString &folder, const QVariant &bestellNr)
{
    const auto file = zugPictogramFile(folder, bestellNr);
    const QImage picture = file ? QImage(*file) : QImage();
    if (picture.isNull())
        throw AppError(ErrorNumber::FileNotFound, u"Datei nicht gefunden"_s);
    return picture;
}

} // namespace

// Only the current picture's right edge is tested, not the next block's width. A block at x 500
// with width 14000 ends at 14500, so the next one starts at (14500, y); with width 14600 it ends
// at 15100, so the next starts at (500, y + 2000).
QPointF naechsterBlock(QPointF block, double width)
{
    const double right = std::round(block.x() + width);
    if (right > kRightEdge)
        return {kLeft, block.y() + kRowStep};
    return {right, block.y()};
}

void druckeZug(Printer &printer, const QString &name, const QVector<ZugFahrzeug> &vehicles,
               const QString &pictureFolder)
{
    try {
        printer.setScaleMode(ScaleMode::Twips);
        heading(printer, name);
        double x = kLeft;
        double y = kTop;
        for (const ZugFahrzeug &vehicle : vehicles) {
            const QImage picture = pictogram(pictureFolder, vehicle.bestellNr);
            const QSize size = pictureTwips(picture);
            const QVariant lines[] = {vehicle.bestellNr, vehicle.name, vehicle.digAdr, vehicle.lueP};
            // The block height is the picture, a 100 twip gap, and four lines; an empty value is
            // measured as one space, so it still takes a line's height.
            double blockHeight = size.height() + 100;
            for (const QVariant &line : lines)
                blockHeight += printer.textHeight(textOf(line).isEmpty() ? u" "_s : textOf(line));
            // A block that would run off the page continues the train on the next one.
            if (y > kTop && y + blockHeight > printer.scaleHeight()) {
                // This is reached only below the first row, so a block too tall for any page
                // prints on the current page instead of paging again and again.
                printer.newPage();
                heading(printer, name);
                x = kLeft;
                y = kTop;
            }
            printer.paintPicture(picture, x, y, size.width(), size.height());
            printer.setCurrentY(y + size.height() + 100);
            for (const QVariant &line : lines) {
                printer.setCurrentX(x);
                printer.print(textOf(line));
            }
            const QPointF next = naechsterBlock({x, y}, size.width());
            x = next.x();
            y = next.y();
        }
        printer.endDoc();
    } catch (...) {
        printer.killDoc();
        throw;
    }
}
