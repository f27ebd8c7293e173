#pragma once

#include "app/config.h"

#include <QString>
#include <QVector>
#include <array>

// The twelve configured folders as the configuration window lists them, the standard folder tree it
// creates, and the preview of that tree.
namespace folders {

struct FolderRow
{
    QString area;                      // "Bereich"
    QString Configuration::*value;     // the configuration value the row assigns
};

inline constexpr int kDatabaseRow = 0;
inline constexpr int kProgramRow = 11;
extern const std::array<FolderRow, 12> kFolderRows;

// One node of the preview: its text, key (empty for the sub-folders), picture and parent (the index of
// an earlier node, -1 for the root).
struct PreviewNode
{
    QString text;
    QString key;
    QString image;
    int parent = -1;
};

inline const QString kTreeFolder = QStringLiteral("Trassenhof");

// The preview for the folder `current`: the root "/" (key "E1", picture "Laufwerk"), one node per
// folder name on the way down (keys "E2", "E3", ...), "Trassenhof" with the next key, and the eleven
// sub-folders under it without keys. All nodes but the root have the picture "Verzeichnis".
QVector<PreviewNode> treePreview(const QString &current);

// Creates <folder>/Trassenhof and its eleven sub-folders in their order. Returns the grid rows 1 to 10
// with the folder each is to point at (<folder>/Trassenhof/<sub-folder>); the caller assigns them.
// Throws AppError at the first folder that cannot be made (the tree folder already there included);
// the folders made before it stay.
struct Assignment
{
    int row;
    QString folder;
};
QVector<Assignment> createTree(const QString &folder);

} // namespace folders
