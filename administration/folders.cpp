/*
 * Holds the table that ties each of the twelve grid rows to a configuration value, builds the
 * preview of the standard folder tree, and creates that tree on disk. treePreview walks the
 * current path one name at a time, each node pointing at the node before it, then hangs the tree
 * folder under the last one and the sub-folders under that. createTree makes the tree folder first
 * and then each sub-folder in table order through makeFolder, gathering a grid-row assignment for
 * each sub-folder whose row is above 0. makeFolder throws at the first folder it cannot make, so
 * the folders made before it stay on disk.
 */
#include "administration/folders.h"

#include "platform/error.h"
#include "platform/files.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace folders {

// The index in this array is the grid row, so kDatabaseRow (0) and kProgramRow (11) name the first
// and last entries; each entry points at the Configuration member that the row reads and writes.
const std::array<FolderRow, 12> kFolderRows{{
    {u"Datenbank"_s, &Configuration::DatenbankPfad},
    {u"Datensicherung"_s, &Configuration::DatensicherungsPfad},
    {u"Abbildungen (seitlich)"_s, &Configuration::PfadAbbildungen},
    {u"Abbildungen (Front)"_s, &Configuration::PfadAbbildungenFront},
    {u"Abbildungen (XL)"_s, &Configuration::PfadAbbildungenXL},
    {u"Explosionszeichnungen"_s, &Configuration::PfadExplosionszeichnungen},
    {u"Wartungszeichnungen"_s, &Configuration::PfadWartungszeichnungen},
    {u"Ersatzteile"_s, &Configuration::PfadErsatzteilzeichnungen},
    {u"Informationen"_s, &Configuration::PfadInformationen},
    {u"Vorbild"_s, &Configuration::PfadVorbildzeichnung},
    {u"Zubehör"_s, &Configuration::PfadZubehoer},
    {u"Bildbearbeitungsprogramm"_s, &Configuration::PfadBildbearbeitung},
}};

namespace {

// The sub-folders in the order they are made, with the grid row each one is assigned to (0: none).
struct SubFolder
{
    QString name;
    int row;
};
// Datenbank carries row 0, so createTree makes its folder but returns no assignment for it; grid
// row 11 (the picture-editing program) has no sub-folder here.
const SubFolder kSubFolders[] = {
    {u"Datenbank"_s, 0},     {u"Datensicherung"_s, 1},        {u"Abbildungen"_s, 2}, {u"Front"_s, 3},
    {u"XL"_s, 4},            {u"Explosionszeichnungen"_s, 5}, {u"Wartung"_s, 6},     {u"Ersatzteile"_s, 7},
    {u"Informationen"_s, 8}, {u"Vorbilder"_s, 9},             {u"Zubehoer"_s, 10},
};

// The preview names the last one as users read it; the folder itself is made without the umlaut.
const QString kPreviewNames[] = {u"Datenbank"_s,   u"Datensicherung"_s, u"Abbildungen"_s, u"Front"_s,
                                 u"XL"_s,          u"Explosionszeichnungen"_s, u"Wartung"_s,
                                 u"Ersatzteile"_s, u"Informationen"_s, u"Vorbilder"_s,   u"Zubehör"_s};

// The checks run in order: a path that already exists throws FileAccess, a parent that is not a
// directory throws PathNotFound, and a failing mkdir throws PermissionDenied.
void makeFolder(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        throw AppError(ErrorNumber::FileAccess, u"Fehler beim Zugriff auf Pfad/Datei"_s);
    if (!QFileInfo(info.absolutePath()).isDir())
        throw AppError(ErrorNumber::PathNotFound, u"Pfad nicht gefunden"_s);
    if (!QDir().mkdir(path))
        throw AppError(ErrorNumber::PermissionDenied, u"Zugriff verweigert"_s);
}

} // namespace

QVector<PreviewNode> treePreview(const QString &current)
{
    QVector<PreviewNode> nodes;
    nodes.append({u"/"_s, u"E1"_s, u"Laufwerk"_s, -1});
    int number = 1;
    // SkipEmptyParts drops the empty piece before the leading slash and any doubled slashes.
    // Example: "/data/bahn" gives "/" (E1, parent -1), "data" (E2, parent 0), "bahn" (E3, parent
    // 1), then Trassenhof (E4, parent 2).
    for (const QString &name : current.split(u'/', Qt::SkipEmptyParts)) {
        ++number;
        // The parent index is taken before the append, so it names the node appended just before
        // this one.
        nodes.append({name, u"E"_s + QString::number(number), u"Verzeichnis"_s, int(nodes.size()) - 1});
    }
    ++number;
    nodes.append({kTreeFolder, u"E"_s + QString::number(number), u"Verzeichnis"_s, int(nodes.size()) - 1});
    // Every preview sub-folder gets this index as its parent; an empty `current` puts Trassenhof
    // (E2) straight under the root.
    const int tree = int(nodes.size()) - 1;
    for (const QString &name : kPreviewNames)
        nodes.append({name, QString(), u"Verzeichnis"_s, tree});
    return nodes;
}

QVector<Assignment> createTree(const QString &folder)
{
    const QString tree = joinPath(folder, kTreeFolder);
    // An existing tree folder throws here, before any sub-folder is touched.
    makeFolder(tree);
    QVector<Assignment> assignments;
    for (const SubFolder &sub : kSubFolders) {
        const QString path = joinPath(tree, sub.name);
        makeFolder(path);
        if (sub.row > 0)
            assignments.append({sub.row, path});
    }
    return assignments;
}

} // namespace folders
