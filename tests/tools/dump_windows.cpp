// Writes what every registered window shows when it opens on a small generated collection: the window's
// flags, modality, sizes, font, palette and geometry, then every control beneath it (class, name, geometry,
// visibility, enabled state, font, palette, text) and every menu item (name, caption, shortcut, state).
// A dump taken before a change to how windows are built and one taken after compare with diff; anything
// a user could see differently shows as a changed line. The temporary folder's path is written as <tmp>.
// Usage: dump_windows <output file> [window name ...]   (run offscreen, with TRASSENHOF_BIN_DIR set)

#include "all_windows.h"
#include "app/launch.h"
#include "app/registry.h"
#include "platform/database.h"
#include "support/collection_generator.h"
#include "support/recording_printers.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The windows the main window opens without waiting for them; it waits for every other one.
const QStringList kModeless{u"Waggons_mMagazin"_s, u"Waggons_Insider"_s, u"Sonderwagen"_s, u"frmBestellungen"_s,
                            u"Waggons_Wünsche"_s, u"frmNotizen"_s};

// Formats a rectangle as x,y wxh: QRect(10, 20, 300, 200) gives "10,20 300x200".
QString rect(const QRect &r)
{
    return u"%1,%2 %3x%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The same wxh form as rect; an unbounded maximum size prints as 16777215x16777215.
QString size(const QSize &s) { return u"%1x%2"_s.arg(s.width()).arg(s.height()); }

QString palette(const QPalette &p)
{
    // Eight colour roles, each with its active, inactive and disabled colour as #AARRGGBB, joined
    // like Window=a/i/d. The fixed order keeps dumps comparable line by line.
    static const QList<QPair<QPalette::ColorRole, const char *>> roles{
        {QPalette::Window, "Window"}, {QPalette::WindowText, "WindowText"}, {QPalette::Base, "Base"},
        {QPalette::Text, "Text"},     {QPalette::Button, "Button"},         {QPalette::ButtonText, "ButtonText"},
        {QPalette::Highlight, "Highlight"}, {QPalette::HighlightedText, "HighlightedText"}};
    QStringList parts;
    for (const auto &[role, name] : roles) {
        QStringList groups;
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            groups << p.color(group, role).name(QColor::HexArgb);
        parts << QString::fromLatin1(name) + u'=' + groups.join(u'/');
    }
    return parts.join(u' ');
}

// Returns the text a control shows, by kind. The checks run in this order, so every
// QAbstractButton is handled by the first branch. Check state appears as [x] or [ ], and a line
// edit adds its read-only mark and maxLength. Other kinds give an empty string, which dumpWidget
// leaves out.
QString shownText(const QWidget *widget)
{
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text() + (button->isCheckable() ? (button->isChecked() ? u" [x]"_s : u" [ ]"_s) : QString());
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text() + (edit->isReadOnly() ? u" (ro)"_s : QString()) + u" max="_s + QString::number(edit->maxLength());
    if (auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->currentText() + u" items="_s + QString::number(combo->count());
    if (auto *edit = qobject_cast<const QPlainTextEdit *>(widget))
        return edit->toPlainText();
    if (auto *edit = qobject_cast<const QTextEdit *>(widget))
        return edit->toPlainText();
    return QString();
}

// Writes one line per action, with booleans as 0 or 1. A submenu's actions follow their action,
// indented two more spaces, to any depth.
void dumpActions(QStringList &out, const QList<QAction *> &actions, const QString &indent)
{
    for (QAction *action : actions) {
        out << indent + u"action "_s + action->objectName() + u" \""_s + action->text() + u"\" key="_s
                   + action->shortcut().toString() + u" enabled="_s + QString::number(action->isEnabled())
                   + u" visible="_s + QString::number(action->isVisible()) + u" separator="_s
                   + QString::number(action->isSeparator()) + u" checkable="_s + QString::number(action->isCheckable())
                   + u" checked="_s + QString::number(action->isChecked());
        if (action->menu())
            dumpActions(out, action->menu()->actions(), indent + u"  "_s);
    }
}

// Every widget gets two lines. The style, text and tooltip lines appear only when non-empty, so a
// newly set tooltip shows in a diff as one added line.
void dumpWidget(QStringList &out, QWidget *widget, const QString &indent)
{
    out << indent + QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName()
               + u" geometry="_s + rect(widget->geometry()) + u" visible="_s + QString::number(widget->isVisible())
               + u" hidden="_s + QString::number(widget->isHidden()) + u" enabled="_s
               + QString::number(widget->isEnabled()) + u" focus="_s + QString::number(widget->focusPolicy())
               + u" min="_s + size(widget->minimumSize()) + u" max="_s + size(widget->maximumSize());
    out << indent + u"  font="_s + widget->font().toString() + u" palette: "_s + palette(widget->palette())
               + u" autofill="_s + QString::number(widget->autoFillBackground());
    if (!widget->styleSheet().isEmpty())
        out << indent + u"  style="_s + widget->styleSheet();
    const QString text = shownText(widget);
    if (!text.isEmpty())
        out << indent + u"  text=\""_s + text + u'"';
    if (!widget->toolTip().isEmpty())
        out << indent + u"  tooltip=\""_s + widget->toolTip() + u'"';
    // A menu bar's items are listed here, as actions.
    if (auto *bar = qobject_cast<QMenuBar *>(widget))
        dumpActions(out, bar->actions(), indent + u"  "_s);
    // Children follow in the order Qt keeps them. QMenu widgets are skipped, since their items
    // already appear through dumpActions.
    for (QObject *child : widget->children())
        if (auto *childWidget = qobject_cast<QWidget *>(child); childWidget && !qobject_cast<QMenu *>(child))
            dumpWidget(out, childWidget, indent + u"  "_s);
}

// The header lines give the window's flags in hex, its modality and size policies as enum numbers,
// and 1 or 0 for whether an icon is set; the widget tree from the window down follows.
QStringList dumpWindow(QWidget *window)
{
    QStringList out;
    out << u"  title=\""_s + window->windowTitle() + u"\" flags=0x"_s
               + QString::number(int(window->windowFlags()), 16) + u" modality="_s
               + QString::number(int(window->windowModality())) + u" size="_s + size(window->size()) + u" frame="_s
               + rect(window->frameGeometry()) + u" sizePolicy="_s
               + QString::number(int(window->sizePolicy().horizontalPolicy())) + u'/'
               + QString::number(int(window->sizePolicy().verticalPolicy()));
    out << u"  windowIcon="_s + QString::number(!window->windowIcon().isNull());
    dumpWidget(out, window, u"  "_s);
    return out;
}

// Opens the window `name` as the main menu opens it, writes it down as soon as it shows and closes it.
QStringList dumpOne(const QString &name)
{
    // Each call builds its own fixture, recorded message boxes and printers, and generates a
    // collection of the same sizes.
    WindowFixture fixture;
    ScriptedDialogs boxes;
    RecordingPrinterSystem printers;
    generateCollection(fixture.db(), {.locomotives = 40, .wagons = 40, .cvRows = 250, .housekeeping = true,
                                      .decoderMakers = 3, .decoderTypes = 6, .masterRowsPerType = 5,
                                      .wagonDecoders = 5, .prototypes = 14, .listRows = 6});
    registerAllWindows(WindowRegistry::instance());

    QStringList out;
    bool done = false;
    QElapsedTimer clock;
    clock.start();
    int shownTicks = 0;
    QTimer timer;
    // Connected and started before open, because open waits for windows outside kModeless; the
    // callback runs during that wait, takes the dump and closes the window.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Asked again on each 10 ms tick; a null result counts like a hidden window.
        QWidget *window = WindowRegistry::instance().openWindow(name);
        // A few ticks after it shows, so that the layouts it asked for have settled.
        if (window && window->isVisible() && out.isEmpty() && ++shownTicks > 5) {
            // Delivers pending posted events so queued layout work lands before the dump is taken.
            QCoreApplication::sendPostedEvents();
            out = dumpWindow(window);
            window->close();
            // A window that stays visible after close is deleted outright so the wait can end.
            if (window->isVisible())
                delete window;
        }
        // The wait ends once the window is gone or hidden and either the dump is taken or 10 s
        // have passed; a window that keeps showing keeps the loop going.
        if ((!window || !window->isVisible()) && (!out.isEmpty() || clock.elapsed() > 10000))
            done = true;
    });
    timer.start(10);
    WindowRegistry::instance().open(name, !kModeless.contains(name), nullptr);
    // Runs events in 20 ms slices until the timer sets done; for a modeless window, open has
    // already returned and this loop drives the timer.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    timer.stop();
    // Deletes objects scheduled with deleteLater before the registry is cleared and the next
    // window's fixture is built.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A window that was never dumped within the wait shows as "did not open" rather than as an
    // empty entry.
    if (out.isEmpty())
        out << u"  did not open"_s;
    for (const MessageBoxRequest &box : boxes.messages())
        out << u"  message box \""_s + box.text + u'"';
    for (const QString &error : fixture.errors())
        out << u"  error "_s + error;
    const QString folder = fixture.programFolder();
    // The fixture's folder differs between runs; replacing it with <tmp> keeps dumps from
    // different runs comparable.
    for (QString &line : out)
        line.replace(folder, u"<tmp>"_s);
    WindowRegistry::instance().clear();
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    handShellToKit();
    QStringList args = application.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: dump_windows <output file> [window name ...]\n");
        return 2;
    }
    const QString output = args[1];
    // Without names, every registered window is dumped. The registry is filled here only to read
    // the names and is emptied again, because dumpOne registers the windows itself.
    QStringList names = args.mid(2);
    if (names.isEmpty()) {
        registerAllWindows(WindowRegistry::instance());
        names = WindowRegistry::instance().names();
        WindowRegistry::instance().clear();
    }
    QFile file(output);
    // Truncate, so that a shorter dump leaves no old lines behind.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
        return 1;
    }
    QTextStream stream(&file);
    for (const QString &name : names) {
        stream << u"window "_s << name << u'\n';
        for (const QString &line : dumpOne(name))
            stream << line << u'\n';
        // Flushed after each window, so finished windows are already in the file if a later one
        // ends the program.
        stream.flush();
    }
    return 0;
}
