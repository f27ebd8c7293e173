#pragma once

#include <QList>
#include <QString>

// The main window's menu bar as data: one row per menu, item and separator, in the order they stand,
// and what choosing an item does. The window builds its bar from this table and runs the commands
// from it, and the tests walk the same table.

// The values an item puts into the process-wide state before its window opens.
enum class HandOver {
    None,
    LokIdAll,          // LokID = 0: the window shows all locomotives
    WagenIdAll,        // WagenID = 0: all wagons
    DecoderPlain,      // Uebergabe slots 1 and 2 = "": the decoder overview without a picking mode
    SparePartsPlain,   // Uebergabe slot 1 = "": no order number to look up
    PrototypesAll,     // slot 1 = "Hauptmenu", slot 2 = PfadVorbildzeichnung + "\"
    Informationen,     // slot 2 = "Informationen": the text window in its catalogue mode
};

enum class MenuCommand {
    None,         // a menu, a separator or an item without action
    OpenWindow,   // open `window` by name
    Backup,       // subDatensicherung
    Close,        // close the main window (shut-down)
    Help,         // HilfeAnzeigen(HilfeDatei, helpCommand, helpTopic)
};

struct MenuEntry
{
    enum Kind { Menu, Item, Separator };

    QString control;      // objectName of the menu or action
    QString parent;       // the menu it stands in; empty for the bar itself
    Kind kind = Item;
    QString caption;
    QString shortcut;     // "Ctrl+L"
    bool hidden = false;
    bool disabled = false;
    MenuCommand command = MenuCommand::None;
    QString window;
    bool modal = true;
    bool hourglass = false;
    HandOver handOver = HandOver::None;
    int helpCommand = 0;
    QString helpTopic;
};

// Every row of the menu bar, top to bottom, left to right.
const QList<MenuEntry> &mainMenuTable();
const MenuEntry *findMenuEntry(const QString &control);

// The menu item whose action a double-click on pictogram `index` (0 to 7) runs.
QString pictogramMenuControl(int index);
