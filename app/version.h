#pragma once

#include <QString>

// The release of this program. The database generator and the release check compare against it, the
// main window and the about box show it.
namespace AppVersion {
inline constexpr int Major = 1;
inline constexpr int Minor = 6;
inline constexpr int Revision = 33;

// "1.6.33": the three numbers in plain decimal, joined by points.
inline QString text()
{
    return QString::number(Major) + u'.' + QString::number(Minor) + u'.' + QString::number(Revision);
}
} // namespace AppVersion
