#pragma once

#include <QString>
#include <QVariant>
#include <optional>

class QLabel;

// Where the special wagon lists keep the picture of a row: a sub-folder of the database folder and a
// file named after the row's key, "<sub-folder>/<prefix><key>.bmp". Folder and file are found without
// regard to case (the pictures were named on a case-blind file system).
struct ListPictureFolder
{
    QString subFolder; // "Insider", "mMagazin", "Sonderwagen", "G10"
    QString prefix;    // "mm" for the magazine wagons, else empty
};

// The picture file of a key in the configured database folder. A key that is empty, or that holds a
// path separator or "..", names no picture: a name from the data never reaches outside the folder.
std::optional<QString> listPicturePath(const ListPictureFolder &folder, const QVariant &key);

// Shows the file in the picture box, or clears it when there is none or it cannot be read.
void showListPicture(QLabel *picture, const std::optional<QString> &path);
