#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The seven kinds of a prototype card, stored as a word in Traktion, and what depends on them.
namespace VorbildKinds {

inline constexpr int kCount = 7;
inline constexpr int kMultipleUnit = 6;

// "Dampf", "Elektro", "Diesel", "Akku", "Personenwagen", "Güterwagen", "Triebzug".
QString word(int kind);
// The tooltip of the kind's button (" Dampflok ", ...).
QString tooltip(int kind);
// Wagons have no locomotive data.
bool showsLocomotivePanel(int kind);
// "Wagenart" for the wagon kinds, "Traktion" for the others.
QString kindCaption(int kind);
// The kind a card is shown as: a multiple unit when TriebzugAnzeigen says so, else its Traktion word;
// nothing when the word is none of the seven (the window then keeps what it showed).
std::optional<int> kindOfCard(const QVariant &traktion, const QVariant &showMultipleUnit);

} // namespace VorbildKinds

// The picture of a card: the folder (ending in "\") and the file name are put together as they
// stand; a name-less card names the folder itself and shows the hint instead.
struct VorbildPicturePath
{
    QString folder;
    QString fileName;
    QString path() const { return folder + fileName; }
    bool namesFolderOnly() const { return path() == folder; }
    // The file on this system (the name matched without regard to case); nothing when it is missing.
    std::optional<QString> existingFile() const;
};
