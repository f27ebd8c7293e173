#pragma once

#include <QColor>
#include <QString>
#include <optional>

class Database;
class QWidget;

// The colours of a status box: each status of table `Lokstatus` carries one colour letter, and the box
// of a detail window shows its status in that letter's colours.
struct StatusColours
{
    QColor background;
    QColor text;
    bool operator==(const StatusColours &) const = default;
};

// The colours of one of the eight letters W R B Y G M C S, compared exactly (upper case only).
std::optional<StatusColours> coloursForLetter(const QString &letter);

// The colours the status box takes for `status`: white with black text for an empty status, the
// colours of its letter in `Lokstatus` otherwise; no value (the box keeps its colours) for a status
// without a row or without a known letter. The name is looked up as a bound value.
std::optional<StatusColours> statusColours(Database &db, const QString &status);

// Paints `box` (a combo box, with its line edit if it has one) in the colours.
void applyStatusColours(QWidget *box, const StatusColours &colours);
// The colours `box` shows now.
StatusColours shownStatusColours(const QWidget *box);
