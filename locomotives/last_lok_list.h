#pragma once

#include <QString>
#include <QVector>
#include <array>

class Database;

// The last eight locomotives taken into the detail window (`LastLokIDs` of the configuration, entries
// 1 to 8, index 0 unused; entry 1 the one taken in last). An entry holds a record's `ID` in decimal
// digits or nothing; it is compared by its numeric value, so an empty entry never matches.
using LastLokEntries = std::array<QString, 9>;

// Takes `id` in: nothing changes when an entry already holds it (it keeps its place); otherwise the
// entries move one place down, the eighth is dropped and entry 1 becomes `id`. True when it changed.
bool takeInLastLok(LastLokEntries &entries, qint64 id);

// What menu item i (1 to 8) shows for entry i: hidden for an empty entry or a record that is gone
// (the entry stays), else the caption `Baureihe`, tab, `Bezeichnung`.
struct LastLokItem
{
    bool visible = false;
    QString caption;
    qint64 id = 0;
};
QVector<LastLokItem> lastLokItems(Database &db, const LastLokEntries &entries); // index 0 unused
