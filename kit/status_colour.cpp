/*
 * Turns a status name into box colours. statusColours looks up the status's colour letter in
 * Lokstatus, coloursForLetter maps that letter to a background and a text colour, and
 * applyStatusColours paints a box with the result. shownStatusColours reads it back from the
 * palette's Base and Text roles.
 */
#include "kit/status_colour.h"

#include "platform/database.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

std::optional<StatusColours> coloursForLetter(const QString &letter)
{
    const QColor white(255, 255, 255), black(0, 0, 0);
    struct Entry
    {
        char16_t letter;
        QColor background;
        QColor text;
    };
    static const Entry table[] = {
        {u'W', white, black},
        {u'R', QColor(255, 0, 0), white},
        {u'B', QColor(0, 0, 255), white},
        {u'Y', QColor(255, 255, 0), black},
        {u'G', QColor(0, 255, 0), black},
        {u'M', QColor(255, 0, 255), white},
        {u'C', QColor(0, 255, 255), black},
        {u'S', black, white},
    };
    // A value of zero or several characters matches no letter, so "" or "RR" gives no value.
    if (letter.size() != 1)
        return std::nullopt;
    for (const Entry &e : table)
        if (letter.at(0) == QChar(e.letter))
            return StatusColours{e.background, e.text};
    return std::nullopt;
}

std::optional<StatusColours> statusColours(Database &db, const QString &status)
{
    if (status.isEmpty())
        return StatusColours{QColor(255, 255, 255), QColor(0, 0, 0)};
    const QVariant letter = db.scalar(u"SELECT Farbe FROM Lokstatus WHERE Name = ?"_s, {status});
    // A missing row (invalid) and a NULL Farbe both give no value. A letter outside the table is
    // left to coloursForLetter, which also gives none.
    if (!letter.isValid() || letter.isNull())
        return std::nullopt;
    return coloursForLetter(letter.toString());
}

void applyStatusColours(QWidget *box, const StatusColours &colours)
{
    auto paint = [&](QWidget *w) {
        QPalette palette = w->palette();
        for (auto role : {QPalette::Base, QPalette::Button, QPalette::Window})
            palette.setColor(role, colours.background);
        for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            palette.setColor(role, colours.text);
        w->setPalette(palette);
        w->setAutoFillBackground(true);
    };
    paint(box);
    // The line edit of an editable combo box gets the same palette and a fill of its own.
    if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->lineEdit())
        paint(combo->lineEdit());
}

StatusColours shownStatusColours(const QWidget *box)
{
    // Reads Base and Text, the roles applyStatusColours sets to the background and text colours,
    // so a box painted there reads back equal.
    return {box->palette().color(QPalette::Base), box->palette().color(QPalette::Text)};
}
