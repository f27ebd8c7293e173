/*
 * Checks documents, folders, web addresses and programs before handing them to the desktop or
 * starting them, and sends every accepted request through dispatch. A document is accepted only
 * when its path resolves inside the given folder, its first bytes show no program start, and
 * neither its content nor its name maps to a program type. Pictures must also be picture types
 * both ways. A handler set by setHandler takes the place of the desktop in dispatch.
 */
#include "platform/shell.h"

#include "platform/files.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Empty unless setHandler installed one; while set, nothing reaches the desktop or QProcess.
shell::Handler g_handler;

bool dispatch(const shell::Request &request)
{
    if (g_handler)
        return g_handler(request);
    if (request.kind == shell::Request::Kind::OpenUrl)
        return QDesktopServices::openUrl(request.url);
    // Starts with an argument list, not a shell; true only says the process started, not how it
    // ended.
    return QProcess::startDetached(request.program, request.arguments, request.workingFolder);
}

// Content types the desktop would run rather than show.
const char *const kProgramTypes[] = {
    "application/x-executable",       "application/x-sharedlib",     "application/x-pie-executable",
    "application/x-shellscript",      "application/x-desktop",       "application/x-ms-dos-executable",
    "application/x-msdownload",       "application/x-msi",           "application/x-ms-shortcut",
    "application/x-bat",              "application/x-perl",          "application/x-ruby",
    "text/x-python",                  "text/x-python3",              "application/x-python-bytecode",
    "application/x-java-archive",     "application/java-archive",    "application/x-java",
    "application/javascript",         "text/javascript",             "application/x-csh",
    "application/vnd.microsoft.portable-executable", "application/x-appimage",
    "application/x-flatpak",          "application/vnd.flatpak",     "application/x-deb",
    "application/vnd.debian.binary-package", "application/x-rpm",    "application/x-object",
    "application/x-core",             "application/x-executable-script", "text/x-script",
    "application/x-sh",               "text/x-sh",
};

// Uses inherits, so a type derived from a listed one counts too; an invalid type, as for an
// unknown file, counts as no program.
bool isProgramType(const QMimeType &type)
{
    if (!type.isValid())
        return false;
    for (const char *name : kProgramTypes)
        if (type.inherits(QString::fromLatin1(name)))
            return true;
    return false;
}

bool isPictureType(const QMimeType &type)
{
    if (!type.isValid())
        return false;
    // Any image subtype passes by name alone; the four other types are matched with inherits.
    if (type.name().startsWith(u"image/"_s))
        return true;
    for (const char *name : {"application/pdf", "application/postscript", "image/vnd.dxf", "image/vnd.dwg"})
        if (type.inherits(QString::fromLatin1(name)))
            return true;
    return false;
}

// `path` lies inside `folder` once both are resolved (links followed, ".." removed).
bool insideFolder(const QFileInfo &file, const QString &folder)
{
    // A missing folder refuses every file, before any path is resolved.
    if (!folderExists(folder))
        return false;
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString target = file.canonicalFilePath();
    // canonicalFilePath is empty when a path cannot be resolved, so a broken link is refused.
    if (root.isEmpty() || target.isEmpty())
        return false;
    // The slash keeps a sibling out: with root /data/docs, /data/docs2/a.txt does not start with
    // /data/docs/.
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    return target.startsWith(prefix);
}

} // namespace

namespace shell {

bool isOpenableDocument(const QString &path, const QString &folder)
{
    const QFileInfo file(path);
    // Relative, missing and non-regular paths are refused before anything is read.
    if (path.isEmpty() || !file.isAbsolute() || !file.exists() || !file.isFile())
        return false;
    if (!insideFolder(file, folder))
        return false;
    // Every later check reads the resolved target, so a link is judged by what it points to.
    const QString resolved = file.canonicalFilePath();
    // The start of a program, whatever the content-type database says (or whether it is installed):
    // ELF, Windows executables (a desktop may hand them to an emulator) and "#!" scripts.
    {
        QFile head(resolved);
        // A file that cannot be read is refused, not judged as unknown.
        if (!head.open(QIODevice::ReadOnly))
            return false;
        // A file shorter than four bytes can still match the two-byte prefixes.
        const QByteArray start = head.read(4);
        if (start.startsWith("\x7F" "ELF") || start.startsWith("MZ") || start.startsWith("#!"))
            return false;
    }
    const QMimeDatabase types;
    // Judged twice: a script renamed "bild.jpg" is still refused by its content, and a desktop entry
    // without magic bytes by its name.
    if (isProgramType(types.mimeTypeForFile(resolved, QMimeDatabase::MatchContent)))
        return false;
    if (isProgramType(types.mimeTypeForFile(resolved, QMimeDatabase::MatchExtension)))
        return false;
    return true;
}

bool isOpenablePicture(const QString &path, const QString &folder)
{
    if (!isOpenableDocument(path, folder))
        return false;
    // Content is judged at the resolved target but the extension at the name as given, so a link's
    // own name must be a picture type too.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    const QMimeDatabase types;
    return isPictureType(types.mimeTypeForFile(resolved, QMimeDatabase::MatchContent))
           && isPictureType(types.mimeTypeForFile(QFileInfo(path).fileName(), QMimeDatabase::MatchExtension));
}

bool openDocument(const QString &path, const QString &folder)
{
    if (!isOpenableDocument(path, folder))
        return false;
    // The desktop receives the resolved path, not the link given.
    return dispatch({Request::Kind::OpenUrl, QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath()), {}, {}, {}});
}

bool openFolder(const QString &folder)
{
    if (!folderExists(folder))
        return false;
    return dispatch({Request::Kind::OpenUrl, QUrl::fromLocalFile(QFileInfo(folder).canonicalFilePath()), {}, {}, {}});
}

std::optional<QUrl> webAddress(const QString &text)
{
    QString address = text.trimmed();
    if (address.isEmpty())
        return std::nullopt;
    // A scheme is "name://" or "mailto:"; "www.bahn.de:8080" has none and gets "http://".
    static const QRegularExpression scheme(u"^([A-Za-z][A-Za-z0-9+.-]*://|mailto:)"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    if (!scheme.match(address).hasMatch())
        address.prepend(u"http://"_s);
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString s = url.scheme().toLower();
    // "mailto:" with no address after it yields nothing.
    if (s == u"mailto")
        return url.path().isEmpty() ? std::nullopt : std::optional<QUrl>(url);
    if ((s == u"http" || s == u"https") && !url.host().isEmpty())
        return url;
    return std::nullopt;
}

bool openWebAddress(const QString &text)
{
    const auto url = webAddress(text);
    if (!url)
        return false;
    return dispatch({Request::Kind::OpenUrl, *url, {}, {}, {}});
}

bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    if (program.isEmpty())
        return false;
    // An empty working folder becomes programFolder().
    return dispatch({Request::Kind::StartProgram, {}, program, arguments,
                     workingFolder.isEmpty() ? programFolder() : workingFolder});
}

// An empty handler makes dispatch fall back to the desktop again.
void setHandler(Handler handler) { g_handler = std::move(handler); }

} // namespace shell
