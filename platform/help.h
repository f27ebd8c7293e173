#pragma once

#include <QString>
#include <functional>

// The compiled help file Trassenhof.chm, opened in a help viewer found on the PATH (or the desktop's
// handler for the file) at a topic, its table of contents or its index. Whatever goes wrong is
// ignored: help is never worth an error message.
namespace help {

// The classic HTML Help commands.
inline constexpr int DisplayTopic = 0;
inline constexpr int DisplayToc = 1;
inline constexpr int DisplayIndex = 2;

struct Request
{
    QString file;
    int command = DisplayTopic;
    QString topic; // a page, optionally with "#anchor"; empty for the contents and the index
};

void show(const QString &file, int command, const QString &topic);

// Viewers tried in this order; the first found on the PATH is used.
inline const char *const kViewers[] = {"kchmviewer", "xchm", "uchmviewer"};

// Tests install a handler that records the request in place of the viewer; an empty function
// restores the viewer.
using Handler = std::function<void(const Request &)>;
void setHandler(Handler handler);

} // namespace help

// The help file of the program folder (Trassenhof.chm), set at start; empty until then.
inline QString HilfeDatei;

// Opens the help file `file` (HilfeDatei) with `command` 0 (a topic, "Seite.htm#Anker"), 1 (the
// contents) or 2 (the index). Nothing is ever reported.
void HilfeAnzeigen(const QString &file, int command, const QString &topic);
