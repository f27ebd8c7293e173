#include "kit/rotated_text.h"

#include "platform/cp1252.h"
#include "platform/error.h"
#include "platform/printer.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void typeMismatch()
{
    throw typeMismatchError();
}

double numberOf(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        typeMismatch();
    return number;
}

bool truthOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(u"True"_s, Qt::CaseInsensitive) == 0 || text.compare(u"Wahr"_s, Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(u"False"_s, Qt::CaseInsensitive) == 0 || text.compare(u"Falsch"_s, Qt::CaseInsensitive) == 0)
            return false;
    }
    return numberOf(value) != 0;
}

} // namespace

void subDruckeTextGedreht(Printer &printer, qint32 x, qint32 y, const QString &text, qint32 angle,
                          const QVariant &size, const QVariant &bold, const QVariant &italic,
                          const QVariant &underline, const QVariant &fontName)
{
    const PrintFont current = printer.font();
    PrintFont font;
    font.size = size.isValid() ? double(std::lround(numberOf(size))) : 12.0;
    font.bold = bold.isValid() ? truthOf(bold) : current.bold;
    font.italic = italic.isValid() ? std::lround(std::fabs(numberOf(italic))) % 256 != 0 : current.italic;
    font.underline = underline.isValid() ? std::lround(std::fabs(numberOf(underline))) % 256 != 0
                                         : current.underline;
    // A face name holds at most 31 characters; there is no strike-out for this text.
    font.name = (fontName.isValid() ? fontName.toString() : current.name).left(31);
    font.strikethrough = false;

    const QPoint at(int(std::lround(printer.toDots(x))), int(std::lround(printer.toDots(y))));
    // The character height comes from the printer's own resolution, so the size is the same on paper
    // whatever the printer's dots per inch.
    const int pixelHeight = printer.pixelHeightOf(font.size);
    // The text goes out in the printer's narrow character set: what Windows-1252 lacks prints as "?".
    printer.textOut(at, cp1252::decode(cp1252::encode(text)), font, pixelHeight, angle);
}
