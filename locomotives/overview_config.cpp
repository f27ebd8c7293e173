/*
 * Supplies three pieces of configuration that turn the shared overview into the locomotive one.
 * The first is the list's record sources, layout table, price format, spreadsheet sheet and
 * marking questions. The second is the filter submenus, built from a fixed table of eight rows.
 * The third is the grid columns, each created hidden and with a fixed width.
 */
#include "locomotives/overview_config.h"

using namespace Qt::StringLiterals;

ListConfig locomotiveListConfig()
{
    ListConfig config;
    config.queries = {u"Lokomotiven"_s, u"lfdnr"_s, u"lfdNr"_s, u"Preis"_s, u"Anmerkung"_s};
    config.layoutTable = u"Feldnamen"_s;
    config.fieldFormats = {{u"Preis"_s, GridFieldFormat{u"Standard"_s, Qt::AlignRight | Qt::AlignVCenter}}};
    config.exportSheet = u"Lokomotiven"_s;
    // The first two texts ask whether the related repairs are marked, or unmarked, together with
    // the locomotive.
    config.markQuestions = MarkQuestions{
        u"Sollen auch die zugehörigen Reparaturen zum Löschen markiert werden ?          "_s,
        u"Sollen die Löschmarkierungen der zugehörigen Reparaturen auch entfernt werden ?          "_s,
        u" Datensatz löschen..."_s,
        u"Reparaturen"_s,
    };
    return config;
}

QVector<FilterMenuDefinition> locomotiveFilterMenus()
{
    // Caption, submenu, field of Lokomotiven and the label the placeholder and the grid caption use.
    struct Row
    {
        const char16_t *caption;
        const char16_t *name;
        const char16_t *field;
        const char16_t *label;
    };
    static const Row rows[] = {
        {u"nach &Achsfolge", u"Achsfolge", u"Achsfolge", u"Achsfolge"},
        {u"nach A&ntrieb", u"Antrieb", u"Antrieb", u"Antrieb"},
        {u"nach &Epoche", u"Epoche", u"Epoche", u"Epoche"},
        {u"nach &Hersteller", u"Hersteller", u"Hersteller_Lok", u"Hersteller"},
        {u"nach &Motor", u"Motor", u"Typ_Motor", u"Motor"},
        {u"nach &Protokoll", u"Protokoll", u"Protokoll", u"Protokoll"},
        {u"nach &Steuerung", u"Steuerung", u"Steuerung", u"Steuerung"},
        {u"nach Stat&us", u"Status", u"Status", u"Status"},
    };
    QVector<FilterMenuDefinition> definitions;
    // Each row becomes one definition made of the object name "mnuFilter_" plus the submenu name,
    // the caption, the field, a placeholder (label plus " 0") and a grid caption prefix. For
    // example, the Hersteller row filters the field Hersteller_Lok, with placeholder "Hersteller
    // 0" and caption "Filter: Hersteller = ".
    for (const Row &row : rows) {
        const QString label = QString::fromUtf16(row.label);
        definitions << FilterMenuDefinition{u"mnuFilter_"_s + QString::fromUtf16(row.name), QString::fromUtf16(row.caption),
                                QString::fromUtf16(row.field), label + u" 0"_s, u"Filter: "_s + label + u" = "_s};
    }
    return definitions;
}

QVector<GridColumn> locomotiveOverviewColumns()
{
    QStringList fields{u"ID"_s,        u"lfdNr"_s,        u"Baureihe"_s,           u"Bezeichnung"_s,
                       u"Antrieb"_s,   u"Loknummer"_s,    u"Epoche"_s,             u"Hersteller_Lok"_s,
                       u"BestellNr"_s, u"Bauzeit"_s,      u"FertigungsNr"_s,       u"Kaufdatum"_s,
                       u"Anmerkung"_s, u"Preis"_s,        u"Infos"_s,              u"Abbildung"_s,
                       u"Explosionszeichnung"_s,          u"Spurweite"_s,          u"Achsfolge"_s,
                       u"Typ_Motor"_s, u"Steuerung"_s,    u"Typ_Decoder"_s,        u"Hersteller_Decoder"_s,
                       u"DigAdr"_s,    u"Aufbau"_s,       u"Schleifer"_s,          u"Haftreifen"_s,
                       u"DelMark"_s};
    // Columns F0 to F16 (seventeen) follow the 28 named fields, giving 45 columns in all.
    for (int i = 0; i <= 16; ++i)
        fields << u"F"_s + QString::number(i);
    QVector<GridColumn> columns;
    for (const QString &field : fields) {
        // Both arguments of makeGridColumn are the field name itself.
        GridColumn column = makeGridColumn(field, field);
        column.visible = false;
        column.resizable = false;
        columns << column;
    }
    return columns;
}
