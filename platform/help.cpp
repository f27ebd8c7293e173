#include "platform/help.h"

#include "platform/shell.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

help::Handler g_handler;

// The command line each viewer understands for a topic; contents and index open the file itself.
QStringList argumentsFor(const QString &viewer, const help::Request &request)
{
    const bool topic = request.command == help::DisplayTopic && !request.topic.isEmpty();
    // xchm takes no page on its command line: it opens the book at its start page.
    if (viewer == u"xchm")
        return {request.file};
    // kchmviewer and its successor.
    if (topic)
        return {u"-showPage"_s, request.topic, request.file};
    return {request.file};
}

} // namespace

namespace help {

void show(const QString &file, int command, const QString &topic)
{
    const Request request{file, command, command == DisplayTopic ? topic : QString()};
    if (g_handler) {
        g_handler(request);
        return;
    }
    try {
        const QString folder = QFileInfo(file).absolutePath();
        for (const char *name : kViewers) {
            const QString viewer = QString::fromLatin1(name);
            const QString path = QStandardPaths::findExecutable(viewer);
            if (!path.isEmpty()) {
                shell::startProgram(path, argumentsFor(viewer, request), folder);
                return;
            }
        }
        // No viewer: let the desktop open the file with whatever it associates with it.
        if (QFileInfo(file).isFile())
            shell::openDocument(file, folder);
    } catch (...) {
        // Help is never worth an error.
    }
}

void setHandler(Handler handler) { g_handler = std::move(handler); }

} // namespace help

void HilfeAnzeigen(const QString &file, int command, const QString &topic) { help::show(file, command, topic); }
