#pragma once

#include <QString>
#include <QVariant>

class Printer;

// The application's credit line, printed up the left margin of the printouts.
inline const QString kDruckvermerk = QStringLiteral("Gedruckt mit Trassenhof");

// Prints one text at X, Y (the printer's current scale) at an angle (whole degrees, counter-clockwise)
// in its own font, whatever the printer's font is. An invalid QVariant stands for a left-out argument:
// size 12 points; bold, italic, underline and font name from the printer's font. The printer's font,
// position and settings are as they were afterwards. Errors reach the caller.
void subDruckeTextGedreht(Printer &printer, qint32 x, qint32 y, const QString &text, qint32 angle,
                          const QVariant &size = {}, const QVariant &bold = {},
                          const QVariant &italic = {}, const QVariant &underline = {},
                          const QVariant &fontName = {});
