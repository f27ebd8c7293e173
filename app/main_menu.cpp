/*
 * Holds the main menu bar as one static table of MenuEntry rows, built on first use and then
 * looked up by control name. The small builders in the anonymous namespace each fill the fields
 * one kind of row needs. Menus, separators, plain commands, window-opening items and help items
 * get a builder each, and all of them start from entry(). Each row names its parent by control
 * name, and every parent row stands before its children, so a reader walking the table in order
 * already knows the parent when a child comes.
 */
#include "app/main_menu.h"

#include "app/about_box.h"
#include "app/notes_window.h"
#include "app/text_editor.h"
#include "app/window_names.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// The base of every builder sets only control, parent, kind and caption. All other fields keep the
// MenuEntry defaults: modal, no hourglass, no command, no hand-over, visible and enabled.
MenuEntry entry(const QString &control, const QString &parent, MenuEntry::Kind kind, const QString &caption)
{
    MenuEntry e;
    e.control = control;
    e.parent = parent;
    e.kind = kind;
    e.caption = caption;
    return e;
}

MenuEntry menu(const QString &control, const QString &parent, const QString &caption, bool hidden = false)
{
    MenuEntry e = entry(control, parent, MenuEntry::Menu, caption);
    e.hidden = hidden;
    return e;
}

// A separator carries "-" as its caption and no command.
MenuEntry separator(const QString &control, const QString &parent)
{
    return entry(control, parent, MenuEntry::Separator, u"-"_s);
}

// With MenuCommand::None the item does nothing when chosen, as the Tams row shows.
MenuEntry command(const QString &control, const QString &parent, const QString &caption, MenuCommand cmd)
{
    MenuEntry e = entry(control, parent, MenuEntry::Item, caption);
    e.command = cmd;
    return e;
}

// OpenWindow rows are the only ones that carry window, modal, hourglass and handOver; by default
// they have no hand-over, no shortcut and are visible. For example, the locomotive details row
// sets LokID to 0 through LokIdAll before it opens its window modally with the hourglass.
MenuEntry opens(const QString &control, const QString &parent, const QString &caption, const QString &window,
                bool modal, bool hourglass, HandOver handOver = HandOver::None, const QString &shortcut = {},
                bool hidden = false)
{
    MenuEntry e = command(control, parent, caption, MenuCommand::OpenWindow);
    e.shortcut = shortcut;
    e.hidden = hidden;
    e.window = window;
    e.modal = modal;
    e.hourglass = hourglass;
    e.handOver = handOver;
    return e;
}

// Help rows always stand under mnuHilfe. Contents and index pass commands 1 and 2 with no topic,
// while the release notes pass 0 with the page "Neues.htm".
MenuEntry help(const QString &control, const QString &caption, int helpCommand, const QString &topic)
{
    MenuEntry e = command(control, u"mnuHilfe"_s, caption, MenuCommand::Help);
    e.helpCommand = helpCommand;
    e.helpTopic = topic;
    return e;
}

// Named booleans so that the modal and hourglass arguments in buildTable read as words rather than
// bare true and false.
constexpr bool Modal = true, Modeless = false, Hourglass = true, NoHourglass = false;

// Row order is the bar's order: each top-level row opens a new menu or bar command, and the rows
// after it fill that menu until the next top-level row. Captions are kept exactly, including their
// trailing spaces.
QList<MenuEntry> buildTable()
{
    const QString db = u"mnuDatenbank"_s;
    const QString lok = u"mnuDatenbank_Lokomotiven"_s;
    const QString wagen = u"mnuDatenbank__Wagen"_s;
    const QString dec = u"mnuDatenbank_Decoder"_s;
    const QString prototypes = u"mnuDatenbank_Vorbilder"_s;
    const QString wishes = u"Menu_Wünsche"_s;
    const QString other = u"Menu_Sonstiges"_s;
    const QString ext = u"mnuExtras"_s;
    const QString cv = u"mnuExtras_CV"_s;
    const QString status = u"mnuExtras_Status"_s;

    // Built apart because disabled has to be set after the builder. With no command, even an
    // enabled Tams row would do nothing.
    MenuEntry tams = command(u"mnuExtras_CV_Tams"_s, cv, u"Tams - Decoder"_s, MenuCommand::None);
    tams.disabled = true;

    // The Magazin and Sonderwagen items and the Bestellungen and Sonstiges menus are marked hidden
    // here but still stand in the table, so findMenuEntry still finds them.
    return {
        menu(db, {}, u"&Datenbank"_s),
        menu(lok, db, u"&Lokomotiven"_s),
        opens(u"mnuDatenbank_Lokomotiven_Details"_s, lok, u"&Details"_s, kLokomotivenDetails, Modal,
              Hourglass, HandOver::LokIdAll, u"Ctrl+L"_s),
        opens(u"mnuDatenbank_Lokomotiven_Uebersicht"_s, lok, u"Über&sicht                "_s,
              kLokomotivenUebersicht, Modal, Hourglass, HandOver::None, u"Ctrl+U"_s),
        menu(wagen, db, u"&Wagen"_s),
        opens(u"mnuDatenbank_Wagen_Details"_s, wagen, u"&Details                 "_s, kWagenDetails, Modal,
              Hourglass, HandOver::WagenIdAll, u"Ctrl+W"_s),
        opens(u"mnuDatenbank_Wagen_Uebersicht"_s, wagen, u"Übersicht"_s, kWagenUebersicht, Modal,
              Hourglass),
        opens(u"mnuDatenbank_Waggons_Magazin"_s, wagen, u"märklin Magazin"_s, kWaggonsMagazin, Modeless,
              Hourglass, HandOver::None, {}, true),
        opens(u"mnuDatenbank_Waggons_Sonderwagen"_s, wagen, u"Sonderwagen"_s, kSonderwagen, Modeless,
              Hourglass, HandOver::None, {}, true),
        separator(u"mnuDatenbank_L1"_s, db),
        menu(dec, db, u"&Decoder"_s),
        opens(u"mnuDatenbank_Decoder_Details"_s, dec, u"&Details       "_s, kDecoderDetails, Modal,
              NoHourglass, HandOver::None, u"Ctrl+D"_s),
        opens(u"mnuDatenbank_Decoder_Uebersicht"_s, dec, u"&Übersicht                  "_s,
              kDecoderUebersicht, Modal, Hourglass, HandOver::DecoderPlain),
        opens(u"mnuDatenbank_Reparaturen"_s, db, u"&Reparaturen            "_s, kReparaturen, Modal,
              NoHourglass, HandOver::LokIdAll, u"Ctrl+R"_s),
        opens(u"mnuDatenbank_Ersatzteile"_s, db, u"&Ersatzteile"_s, kErsatzteile, Modal, NoHourglass,
              HandOver::SparePartsPlain, u"Ctrl+E"_s),
        opens(u"mnuDatenbank_Zubehoer"_s, db, u"&Zubehör"_s, kZubehoer, Modal, Hourglass, HandOver::None,
              u"Ctrl+Z"_s),
        separator(u"mnuDatenbank_L2"_s, db),
        menu(prototypes, db, u"Vorbilder"_s),
        opens(u"mnuDatenbank_Vorbilder_Details"_s, prototypes, u"Details"_s, kVorbildDetails, Modal,
              NoHourglass, HandOver::PrototypesAll, u"Ctrl+V"_s),
        opens(u"mnuDatenbank_Vorbilder_Uebersicht"_s, prototypes, u"Übersicht            "_s,
              kVorbildUebersicht, Modal, Hourglass),
        opens(u"mnuDatenbank_Informationen"_s, db, u"&Informationen"_s, kText, Modal, NoHourglass,
              HandOver::Informationen),
        separator(u"mnuDatenbank_L3"_s, db),
        command(u"mnuDatenbank_Datensicherung"_s, db, u"Daten&sicherung"_s, MenuCommand::Backup),
        opens(u"mnuDatenbank_Reorganisation"_s, db, u"&Reorganisation"_s, kReorganisation, Modal,
              NoHourglass),
        separator(u"mnuDatenbank_L4"_s, db),
        command(u"mnuDatenbank_beenden"_s, db, u"b&eenden"_s, MenuCommand::Close),

        menu(wishes, {}, u"&Bestellungen"_s, true),
        opens(u"Menu_Wünsche_Lokomotiven"_s, wishes, u"Lokomotiven"_s, kBestellungen, Modeless, Hourglass),
        opens(u"Menu_Wünsche_Waggons"_s, wishes, u"Waggons"_s, kWaggonsWuensche, Modeless, Hourglass),
        menu(other, {}, u"Sonstiges"_s, true),
        opens(u"Menu_Sonstiges_Notizen"_s, other, u"Notizen"_s, kNotizen, Modeless, Hourglass),

        menu(ext, {}, u"E&xtras"_s),
        opens(u"mnuExtras_digAdr"_s, ext, u"digitale &Adressen"_s, kAdressen, Modal, NoHourglass),
        opens(u"mnuExtras_MC"_s, ext, u"&MasterControl auslesen"_s, kMasterControl, Modal, NoHourglass),
        menu(cv, ext, u"&CVs / Register lesen und schreiben ...   "_s),
        opens(u"mnuExtras_CV_DCC"_s, cv, u"DCC-Format"_s, kZentraleIB, Modal, NoHourglass),
        opens(u"mnuExtras_CV_MM"_s, cv, u"Motorola-Format         "_s, kZentraleMM, Modal, NoHourglass),
        tams,
        menu(status, ext, u"Zentralen-&Status"_s),
        opens(u"mnuExtras_Status_IB"_s, status, u"IntelliBox          "_s, kStatusIB, Modal, NoHourglass),
        separator(u"mnuExtras_L1"_s, ext),
        opens(u"mnuZzSt"_s, ext, u"&Zugbildung(en)"_s, kZugzusammenstellungen, Modal, NoHourglass),
        separator(u"mnuExtras_L2"_s, ext),
        opens(u"mnuExtras_DBG"_s, ext, u"&Datenbankgenerator"_s, kDaBaGen, Modal, NoHourglass),

        opens(u"mnuKonfiguration"_s, {}, u"&Konfiguration"_s, kKonfiguration, Modal, Hourglass),
        opens(u"mnuStatistik"_s, {}, u"&Statistik"_s, kStatistik, Modal, Hourglass),

        menu(u"mnuHilfe"_s, {}, u"&?"_s),
        help(u"mnuHilfe_Inhalt"_s, u"Inhalt ..."_s, 1, {}),
        help(u"mnuHilfe_Index"_s, u"Index ..."_s, 2, {}),
        help(u"mnuHilfe_neues"_s, u"neu in diesem Release !"_s, 0, u"Neues.htm"_s),
        separator(u"mnuHilfe_L1"_s, u"mnuHilfe"_s),
        opens(u"mnuHilfe_Info"_s, u"mnuHilfe"_s, u"... über Trassenhof"_s, kInfo, Modal, NoHourglass),

        command(u"mnuBeenden"_s, {}, u"b&eenden"_s, MenuCommand::Close),
    };
}

} // namespace

// A function-local static is built once, on the first call, and lives until the process ends.
// findMenuEntry relies on that when it hands out pointers into it.
const QList<MenuEntry> &mainMenuTable()
{
    static const QList<MenuEntry> table = buildTable();
    return table;
}

// A linear search in which the first matching control wins. Unknown names give nullptr, including
// the empty string that pictogramMenuControl returns for a bad index.
const MenuEntry *findMenuEntry(const QString &control)
{
    for (const MenuEntry &entry : mainMenuTable())
        if (entry.control == control)
            return &entry;
    return nullptr;
}

// The index order is fixed, for example 0 gives the locomotive overview, 3 the repairs item and 7
// the accessories item. Any index outside 0 to 7, negatives included, gives an empty string before
// the cast to size_t, so it can never wrap.
QString pictogramMenuControl(int index)
{
    static const std::array<QString, 8> controls{
        u"mnuDatenbank_Lokomotiven_Uebersicht"_s, u"mnuDatenbank_Lokomotiven_Details"_s,
        u"mnuDatenbank_Decoder_Uebersicht"_s,     u"mnuDatenbank_Reparaturen"_s,
        u"mnuDatenbank_Ersatzteile"_s,            u"mnuDatenbank_Wagen_Details"_s,
        u"mnuDatenbank_Wagen_Uebersicht"_s,       u"mnuDatenbank_Zubehoer"_s,
    };
    return index >= 0 && index < 8 ? controls[static_cast<size_t>(index)] : QString();
}
