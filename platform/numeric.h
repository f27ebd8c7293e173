#pragma once

#include <QColor>
#include <QString>
#include <QVariant>
#include <optional>

// The "numeric value of a text" as the classic Val function reads it: blanks, tabs and line feeds are
// skipped anywhere, a leading number is taken up to the first character that cannot continue it,
// "&H…" and "&O…" read hexadecimal and octal (four hex digits without "&" suffix are a 16-bit value,
// longer ones or a trailing "&" a 32-bit value, both sign-extended), and anything else gives 0.
double numericValue(const QString &text);

// The strict form: the whole text (surrounding blanks allowed) must be one number in the forms above;
// otherwise there is no value. An empty text has no value.
std::optional<double> numericValueStrict(const QString &text);

// The leading whole number of a text: its numeric value taken to the nearest integer, a half to the
// even neighbour, as the classic conversion to a whole number does ("2.5" 2, "3.5" 4, "12 Stück" 12).
double leadingWholeNumber(const QString &text);

// A field holds a date when its value is a date or a text that reads as one ("dd.mm.yyyy", "d.m.yyyy" or
// ISO); an empty field holds none.
bool holdsDate(const QVariant &value);

// A colour number as stored in the configuration ("&H00FF8080&" or decimal): 0x00BBGGRR, or a system
// colour 0x800000nn, which maps to the matching role of the application palette.
QColor colourFromNumber(qint64 number);
QColor colourFromText(const QString &text);
// The inverse for plain colours: 0x00BBGGRR as a decimal number.
qint64 colourToNumber(const QColor &colour);
