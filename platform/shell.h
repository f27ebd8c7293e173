#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

// Hands documents, folders and web addresses to the desktop's associated program, and starts
// programs. A program is always started with an argument list, never through a shell, so no
// character of a file name can become a command. Failures are not reported: like the desktop, the
// application just does not open what cannot be opened. Each function says whether it got as far as
// asking the desktop.
namespace shell {

// Opens `path` with its associated program, but only when it is an existing file inside `folder`
// (after links are resolved) and not a program (see isOpenableDocument).
bool openDocument(const QString &path, const QString &folder);
// Opens an existing folder in the file manager.
bool openFolder(const QString &folder);
// Opens a web address: http, https and mailto only; "http://" is added when the text has no scheme.
bool openWebAddress(const QString &text);
// Starts `program` with `arguments` in `workingFolder` (the program folder when empty), detached.
bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder = {});

// A document that may be handed to the desktop: an existing regular file inside `folder` whose content
// type is not a program (executables, libraries, scripts, desktop entries), judged by its name and by
// its content, never by mode bits.
bool isOpenableDocument(const QString &path, const QString &folder);
// A picture or drawing that may be handed to the desktop: an openable document (above) whose content
// type, judged by its content and by its name alike, is a picture, PDF, PostScript or CAD drawing. A
// file that is anything else by either judgement (a launcher named ".png", a picture named ".sh") is not
// handed over, whatever its mode bits.
bool isOpenablePicture(const QString &path, const QString &folder);
// The address that openWebAddress would open, or nothing.
std::optional<QUrl> webAddress(const QString &text);

// What reached the desktop. Tests install a handler that records these and answers in place of the
// desktop; an empty function restores the real one.
struct Request
{
    enum class Kind { OpenUrl, StartProgram };
    Kind kind = Kind::OpenUrl;
    QUrl url;                 // OpenUrl: a local file or folder, or a web address
    QString program;          // StartProgram
    QStringList arguments;    // StartProgram
    QString workingFolder;    // StartProgram
};
using Handler = std::function<bool(const Request &)>;
void setHandler(Handler handler);

} // namespace shell
