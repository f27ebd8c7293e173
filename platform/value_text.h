#pragma once

#include <QString>
#include <QVariant>

// The text a stored value shows wherever it is shown: a bound control, a grid cell, a list print.
//
// Without a format: numbers with a decimal comma and no grouping ("1234,5"), whole numbers without
// decimals, dates "dd.mm.yyyy" (with the time only when it is not midnight), Yes/No "Wahr"/"Falsch",
// text as stored, Null as nothing.
// With a number pattern ("###,##0.00", "0.00", "##0.0 cm"): the decimals the pattern has, grouping
// when it has a comma before the point, the pattern's own text before and after the digits kept;
// a Yes/No value counts -1/0 and a number stored as text is read German-style or plain. The named
// formats "Standard" (#,##0.00), "Fixed" (0.00) and "Short Date" (dd.mm.yyyy) are understood.
// With a date pattern ("dd.mm.yyyy", "dd.mm.yy hh:nn"): dates and times in it. A value the format does
// not fit is shown as without a format.
QString valueText(const QVariant &value, const QString &format = {});

// A stored value as plain text: Null as an empty text, anything else as it converts, unformatted.
QString textOf(const QVariant &value);
