#pragma once

#include <QString>
#include <array>

// The twelve selection lists of the catalogue windows as the configuration window edits them.
namespace selection_lists {

struct ListTable
{
    QString table;
    QString caption;   // heading of the name column
    int length;        // characters a name may have
};

// Index 1 to 12 as the lists are numbered (entry 0 unused); list 12 is the status list, which also
// holds the status colour letter.
extern const std::array<ListTable, 13> kLists;
inline constexpr int kStatusList = 12;

// The status colour letters: B blue, G green, R red, Y yellow, W white, S black, M magenta, C cyan.
inline const QString kStatusColourLetters = QStringLiteral("bBgGrRyYwWsSmMcC");

// What a key typed into the status list's colour column leaves: a colour letter in upper case,
// backspace unchanged, nothing for any other key.
QString statusColourKey(const QString &typed);

} // namespace selection_lists
