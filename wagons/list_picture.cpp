/*
 * Turns a list row's key into a picture file under the configured database folder, then shows that
 * file in a label or clears the label.
 */
#include "wagons/list_picture.h"

#include "app/config.h"
#include "platform/files.h"

#include <QLabel>
#include <QPixmap>

using namespace Qt::StringLiterals;

std::optional<QString> listPicturePath(const ListPictureFolder &folder, const QVariant &key)
{
    // An invalid or null key becomes empty text and so yields no path.
    const QString text = key.isValid() && !key.isNull() ? key.toString() : QString();
    if (text.isEmpty() || text.contains(u'/') || text.contains(u'\\') || text.contains(u".."_s))
        return std::nullopt;
    return findPathNoCase(currentConfiguration().DatenbankPfad, {folder.subFolder, folder.prefix + text + u".bmp"_s});
}

void showListPicture(QLabel *picture, const std::optional<QString> &path)
{
    QPixmap pixmap;
    if (path && pixmap.load(*path))
        picture->setPixmap(pixmap);
    else
        picture->clear();
}
