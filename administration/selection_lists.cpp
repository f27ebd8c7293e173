/*
 * Holds each selection list's table, the caption of its name column and the name length, by list
 * number. It also filters the keys typed into the status list's colour column.
 */
#include "administration/selection_lists.h"

using namespace Qt::StringLiterals;

namespace selection_lists {

const std::array<ListTable, 13> kLists{{
    {},
    {u"Hersteller_Lok"_s, u"Hersteller"_s, 25},
    {u"Typ_Motor"_s, u"Motor-Typen"_s, 30},
    {u"Wagenkategorien"_s, u"Wagenkatagorien"_s, 25},
    {u"Spurweiten"_s, u"Spurweiten"_s, 25},
    {u"Antrieb"_s, u"Traktion"_s, 25},
    {u"Unterkategorien"_s, u"Unterkategorien"_s, 25},
    {u"Protokolle_Decoder"_s, u"Protokolle"_s, 25},
    {u"Bahnverwaltungen"_s, u"Bahnverwaltungen"_s, 25},
    {u"Wagengattungen"_s, u"Wagengattungen"_s, 25},
    {u"Zubehoerkategorien"_s, u"Zubehörkategorien"_s, 25},
    {u"Beschreibung_Funktionen"_s, u"Funktionen"_s, 30},
    {u"Lokstatus"_s, u"Status"_s, 20},
}};

QString statusColourKey(const QString &typed)
{
    // Backspace passes through unchanged, so a letter can still be erased.
    if (typed == u"\b"_s)
        return typed;
    // A single listed letter is returned in upper case: "g" gives "G". "x", or "gg" as two
    // characters, gives the empty text.
    if (typed.size() == 1 && kStatusColourLetters.contains(typed))
        return typed.toUpper();
    return {};
}

} // namespace selection_lists
