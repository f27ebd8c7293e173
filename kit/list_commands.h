#pragma once

#include "kit/filter_menus.h"
#include "kit/list_queries.h"
#include "platform/grid_columns.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <optional>

class DataBinding;
class Database;
class Grid;
class QLabel;
class QWidget;

// The question a list asks before it marks a row for deletion, when its rows have dependent rows
// whose marks may follow (the repairs of a locomotive). Without one, the mark is set at once.
struct MarkQuestions
{
    QString markQuestion;
    QString clearQuestion;
    QString title;
    QString dependentTable; // "Reparaturen": its rows with dependentKey = the row's key follow on Yes
    QString dependentKey = QStringLiteral("ID");
};

// What a list window configures: its table and record sources, its column-layout table, the display
// formats that go with a field wherever the layout puts it, its picture field and spreadsheet sheet.
struct ListConfig
{
    ListQueryConfig queries;
    QString layoutTable;                                   // "Feldnamen"
    QList<QPair<QString, GridFieldFormat>> fieldFormats;   // "Preis": "Standard", right-aligned
    QString keyField = QStringLiteral("ID");
    QString pictureField = QStringLiteral("Abbildung");
    QString exportSheet;                                   // "Lokomotiven"
    std::optional<MarkQuestions> markQuestions;
    QString searchPrompt = QStringLiteral("Bitte geben Sie den gesuchten Text ein:");
    QString searchTitle = QStringLiteral("  in 'Anmerkungen' suchen");
    // The overviews sort under their filter and keep its caption. The inventories replace every filter
    // by a sort, remark search or filter-bar entry over the whole table: the filter is dropped and with
    // it the caption, which would no longer describe the rows.
    bool sortKeepsFilter = true;
    // What every record source keeps (ListQueries::setScope).
    QString scope;
    QVariantList scopeParams;
};

// The logic of a list window over its grid, its data binding and its status panel: the column layout
// and the widths written back, the record sources of filters, sort and search with the grid caption,
// strFilter and the count and value, the delete marks, and the current row's pictures and export.
// The window owns the controls; this class only drives them, so every list window configures it
// rather than repeating it. Database work runs on the shared connection Datenbank.
class ListCommands final : public QObject
{
    Q_OBJECT
public:
    ListCommands(ListConfig config, Grid *grid, DataBinding *binding, QLabel *records, QLabel *amount,
                 QObject *parent = nullptr);

    const ListConfig &config() const { return m_config; }
    const ListQueries &queries() const { return m_queries; }

    // --- Opening and closing
    // Lays the grid's columns out from the layout table; without the table every column stays hidden.
    void buildLayout();
    // Puts the sort mark into the heading of the first shown column.
    void placeSortMark();
    // The opening's record source; empties strFilter.
    void showOpening();
    // Writes the shown columns' widths into every layout row of their field.
    void storeWidths();

    // --- Filters, sort, search (each replaces the record source)
    void filterByValue(const FilterMenuDefinition &definition, const QString &value);
    void showMarked(const QString &caption);
    // The rows of a filter the window made itself (a look-up), the grid caption left as it is.
    void showFiltered(const ListFilter &filter);
    void showAll();
    // Ascending by the field of grid column `column`, under the current filter; nothing for a field the
    // table lacks.
    void sortByColumn(int column);
    // Asks for a text; an empty answer changes nothing.
    void searchRemarks();
    // The filter bar: the rows whose field of grid column `column` begins with `text`; the keyboard
    // stays in that column's filter cell. Nothing for a field the table lacks.
    void filterByPrefix(int column, const QString &text);
    // Fills the status panel from the current filter.
    void updateTotals();

    const ListSource &source() const { return m_source; }
    const ListFilter &filter() const { return m_filter; }

    // --- The current row
    bool hasCurrent() const;
    QVariant currentValue(const QString &field) const;
    std::optional<qint32> currentKey() const;
    // The current row's picture in PfadAbbildungen, found without regard to the name's case.
    std::optional<QString> picturePath() const;
    // The current row's large picture in PfadAbbildungenXL.
    std::optional<QString> largePicturePath() const;
    // Opens the picture viewer on the large picture; nothing without one.
    void showLargePicture(QWidget *opener);
    // Starts the picture-editing program with the picture's path as its one argument.
    void editPicture();
    // Hands a copy of the listed rows to the spreadsheet export.
    void exportList();

    // --- Delete marks
    // Marks or clears the current row (asking about its dependent rows when configured); the row and
    // the dependent rows change together or not at all. False when nothing was changed.
    bool markCurrent(bool mark);
    // The same for each selected row in the order of selection; then the row below becomes current.
    void markSelected(bool mark);

signals:
    // The record source was replaced (the window refreshes what follows the current row).
    void sourceChanged();

private:
    void show(const ListSource &source);
    void dropFilter();
    Database &db() const;

    ListConfig m_config;
    ListQueries m_queries;
    QPointer<Grid> m_grid;
    QPointer<DataBinding> m_binding;
    QPointer<QLabel> m_records;
    QPointer<QLabel> m_amount;
    ListSource m_source;
    ListFilter m_filter;
};

// The sort mark of a heading: the letters A over Z beside a downward arrow, 21 x 22 pixels.
QPixmap sortMarkPicture();
