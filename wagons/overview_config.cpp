/*
 * Supplies the wagon overview's configuration as plain data: the list config with its queries,
 * layout table, field formats and export sheet; the filter submenu definitions built from a row
 * table; and the grid columns.
 */
#include "wagons/overview_config.h"

using namespace Qt::StringLiterals;

ListConfig wagonListConfig()
{
    ListConfig config;
    config.queries = {u"Wagen"_s, u"lfdnr"_s, u"LfdNr"_s, u"Preis * Stueck"_s, u"Anmerkungen"_s};
    config.layoutTable = u"Feldnamen_Wagen"_s;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment centred = Qt::AlignCenter;
    // Counts read right-aligned under a centred heading; the era sits in the middle of its cell.
    config.fieldFormats = {
        {u"Preis"_s, GridFieldFormat{u"Standard"_s, right, centred}},
        {u"lfdNr"_s, GridFieldFormat{std::nullopt, right, centred}},
        {u"LueP"_s, GridFieldFormat{std::nullopt, right, centred}},
        {u"Stueck"_s, GridFieldFormat{std::nullopt, right, centred}},
        {u"Epoche"_s, GridFieldFormat{std::nullopt, centred, std::nullopt}},
    };
    config.exportSheet = u"Wagen"_s;
    return config;
}

QVector<FilterMenuDefinition> wagonFilterMenus()
{
    struct Row
    {
        const char16_t *caption;
        const char16_t *field;
        const char16_t *placeholder;
    };
    // The captions keep their accelerators, and the first caption keeps its trailing blanks. The
    // Hersteller placeholder has an underscore where the others have a blank.
    static const Row rows[] = {
        {u"nach &Bahnverwaltungen       ", u"Bahnverwaltung", u"Bahnverwaltung 0"},
        {u"nach &Kategorie", u"Kategorie", u"Kategorie 0"},
        {u"nach &Unterkategorie", u"Unterkategorie", u"Unterkategorie 0"},
        {u"nach &Gattung", u"Gattung", u"Gattung 0"},
        {u"nach &Hersteller", u"Hersteller", u"Hersteller_0"},
        {u"nach &Epoche", u"Epoche", u"Epoche 0"},
    };
    QVector<FilterMenuDefinition> definitions;
    for (const Row &row : rows) {
        const QString field = QString::fromUtf16(row.field);
        // Each row yields one definition. For example, the field Hersteller gives the name
        // mnuFilter_Hersteller and the status text "Filter: Hersteller = ", and the row's caption
        // and placeholder are taken as they stand.
        definitions << FilterMenuDefinition{u"mnuFilter_"_s + field, QString::fromUtf16(row.caption), field,
                                QString::fromUtf16(row.placeholder), u"Filter: "_s + field + u" = "_s};
    }
    return definitions;
}

QVector<GridColumn> wagonOverviewColumns()
{
    QStringList fields{u"ID"_s,        u"lfdNr"_s,     u"Stueck"_s,         u"Gattung"_s,         u"WagenNr"_s,
                       u"Kategorie"_s, u"Epoche"_s,    u"LueP"_s,           u"Hersteller"_s,      u"BestellNr"_s,
                       u"Bahnverwaltung"_s,            u"Kaufdatum"_s,      u"Preis"_s,           u"Abbildung"_s,
                       u"Spurweite"_s, u"Aufbau"_s,    u"Kupplung"_s,       u"Decoder"_s,         u"Hersteller_Decoder"_s,
                       u"Typ_Decoder"_s,               u"digAdr"_s};
    // F1 to F8 follow digAdr, then Anmerkungen, Beschreibung and DelMark, making 32 fields in all.
    for (int i = 1; i <= 8; ++i)
        fields << u"F"_s + QString::number(i);
    fields << u"Anmerkungen"_s << u"Beschreibung"_s << u"DelMark"_s;
    QVector<GridColumn> columns;
    for (const QString &field : fields) {
        GridColumn column = makeGridColumn(field, field);
        // Every slot starts hidden and not resizable, and its caption is the field name itself.
        column.visible = false;
        column.resizable = false;
        columns << column;
    }
    return columns;
}
