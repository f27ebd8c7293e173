#pragma once

#include <QString>
#include <QVariant>
#include <optional>

class Database;

// The locomotive a repair belongs to, as the repairs window shows it beside the list.
struct RepairLocomotive
{
    QString baureihe;
    QString bezeichnung;
    QString loknummer;
    QString picturePath; // empty when the picture file is missing
};

// The locomotive of a repair's `ID`. Nothing for an ID below 1 or unreadable, a locomotive that no
// longer exists, or one without a picture name: the window then clears labels and picture alike.
std::optional<RepairLocomotive> repairLocomotive(Database &db, const QVariant &repairId, const QString &pictureFolder);
