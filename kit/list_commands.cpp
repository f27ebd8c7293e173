/*
 * Drives a list window's grid from a ListConfig. Every record source reaches the bound recordset
 * through show, which emits sourceChanged. The current filter (m_filter, with its clause copied to
 * strFilter) is kept in step with the grid's caption and the record and amount labels. Most
 * commands wrap their reads in runIgnoringErrors, so a failing read leaves the rows or totals as
 * they were. Column widths are read from the layout table and written back to it, but only when
 * that table exists. The commands on the current row read its key and picture and set its delete
 * mark.
 */
#include "kit/list_commands.h"

#include "kit/list_filter.h"
#include "kit/shell_seam.h"
#include "platform/binding.h"
#include "platform/current_database.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/error_guard.h"
#include "platform/files.h"
#include "platform/grid.h"
#include "platform/grid_binding.h"
#include "platform/shell.h"
#include "platform/value_text.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Without a pictureFolders function in the shell seam, default-constructed folders are used.
PictureFolders pictureFolders()
{
    return shellSeam().pictureFolders ? shellSeam().pictureFolders() : PictureFolders{};
}

} // namespace

ListCommands::ListCommands(ListConfig config, Grid *grid, DataBinding *binding, QLabel *records, QLabel *amount,
                           QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_queries(m_config.queries), m_grid(grid), m_binding(binding),
      m_records(records), m_amount(amount)
{
    // The queries are scoped once, here, so every source they build later carries the configured
    // scope and its parameters.
    m_queries.setScope(m_config.scope, m_config.scopeParams);
}

Database &ListCommands::db() const
{
    // The database the binding names is opened anew on each call.
    return openDatabase(m_binding->database());
}

// --- Opening and closing

void ListCommands::buildLayout()
{
    // Stays empty when the layout table is missing or unreadable, and applyLayout then gets no
    // rows.
    QVector<ColumnLayoutRow> rows;
    runIgnoringErrors("a column layout that cannot be read leaves the columns as designed", [&] {
        if (db().hasTable(m_config.layoutTable))
            rows = readColumnLayout(*db().openRecordset(m_config.layoutTable));
    });
    m_grid->applyLayout(rows, m_config.fieldFormats);
}

void ListCommands::placeSortMark()
{
    // A grid with no visible column (-1) gets no sort mark.
    const int column = m_grid->firstVisibleColumn();
    if (column >= 0)
        m_grid->setHeadingPicture(column, sortMarkPicture());
}

void ListCommands::showOpening()
{
    strFilter.clear();
    m_filter = {};
    show(m_queries.opening());
}

void ListCommands::storeWidths()
{
    if (!db().hasTable(m_config.layoutTable))
        return;
    // Nothing is stored when there is no layout table or it has no rows. writeBackWidths reports
    // which rows took a new width, and only those are passed on to be stored.
    const auto table = db().openRecordset(m_config.layoutTable);
    QVector<ColumnLayoutRow> rows = readColumnLayout(*table);
    if (rows.isEmpty())
        return;
    const QList<int> written = m_grid->writeBackWidths(rows);
    storeColumnWidths(*table, rows, written);
}

// --- Record sources

void ListCommands::show(const ListSource &source)
{
    // Called first for its effect of opening the binding's database before the source changes.
    db();
    // refresh() stores a remark typed into the current row before the rows are read again. The old
    // rows are let go only once the new ones are on the screen: freeing a large list takes a while.
    std::shared_ptr<Recordset> previous = m_binding->recordset();
    m_binding->setRecordSource(source.sql, source.params);
    m_binding->refresh();
    if (previous)
        QTimer::singleShot(0, this, [previous = std::move(previous)]() mutable { previous.reset(); });
    // Reached only if refresh did not throw, so m_source always names the rows actually bound.
    m_source = source;
    emit sourceChanged();
}

void ListCommands::updateTotals()
{
    const ListTotals totals = m_queries.totals(db(), m_filter);
    // Either label may be null and is then skipped.
    if (m_records)
        m_records->setText(totals.records);
    if (m_amount)
        m_amount->setText(totals.amount);
}

void ListCommands::filterByValue(const FilterMenuDefinition &definition, const QString &value)
{
    // The caption changes before the filter is read, so it stays even when the filter cannot be
    // read or is empty (nullopt). For example, prefix "Group: " and value "A" give "Group: A".
    m_grid->setCaption(definition.captionPrefix + value);
    std::optional<ListFilter> filter;
    runIgnoringErrors("a filter that cannot be read leaves the list as it was",
                      [&] { filter = m_queries.byValue(db(), definition.field, value); });
    if (!filter)
        return;
    m_filter = *filter;
    strFilter = m_filter.clause;
    // Rows and totals are guarded separately, so totals are still refreshed when reading the rows
    // fails.
    runIgnoringErrors("rows that cannot be read leave the list as it was", [&] { show(m_queries.filtered(m_filter)); });
    runIgnoringErrors("totals that cannot be read keep their last figures", [&] { updateTotals(); });
}

void ListCommands::showMarked(const QString &caption)
{
    m_grid->setCaption(caption);
    m_filter = m_queries.marked();
    strFilter = m_filter.clause;
    runIgnoringErrors("rows that cannot be read leave the list as it was", [&] { show(m_queries.filtered(m_filter)); });
    runIgnoringErrors("totals that cannot be read keep their last figures", [&] { updateTotals(); });
}

void ListCommands::showFiltered(const ListFilter &filter)
{
    m_filter = filter;
    // Unlike the other filters, this leaves strFilter, the caption and the totals untouched and
    // lets errors propagate.
    show(m_queries.filtered(m_filter));
}

void ListCommands::showAll()
{
    m_filter = {};
    strFilter.clear();
    runIgnoringErrors("rows that cannot be read leave the list as it was", [&] { show(m_queries.allRows()); });
    runIgnoringErrors("totals that cannot be read keep their last figures", [&] { updateTotals(); });
    m_grid->setCaption(QString());
}

void ListCommands::dropFilter()
{
    m_filter = {};
    strFilter.clear();
    // Clears the state only; the rows shown stay until the next show.
    m_grid->setCaption(QString());
}

void ListCommands::sortByColumn(int column)
{
    // Unless the config keeps the filter, the sorted source is built from an empty filter. A
    // nullopt from sorted leaves the rows as they are.
    if (!m_config.sortKeepsFilter)
        dropFilter();
    runIgnoringErrors("a sort that cannot be read leaves the list in its order", [&] {
        if (const std::optional<ListSource> source = m_queries.sorted(db(), m_filter, m_grid->column(column).field))
            show(*source);
    });
}

void ListCommands::searchRemarks()
{
    const QString text = inputBox(m_config.searchPrompt, m_config.searchTitle);
    // An empty answer, which is also what a cancelled box gives, leaves the list unchanged. The
    // remark search does not set m_filter.
    if (text.isEmpty())
        return;
    if (!m_config.sortKeepsFilter)
        dropFilter();
    show(m_queries.remarkSearch(text));
}

void ListCommands::filterByPrefix(int column, const QString &text)
{
    runIgnoringErrors("a filter that cannot be read leaves the list as it was", [&] {
        const std::optional<ListFilter> filter = m_queries.byPrefix(db(), m_grid->column(column).field, text);
        if (!filter)
            return;
        dropFilter();
        show(m_queries.filtered(*filter));
        // m_filter is set only after show succeeds, so a throw keeps the old filter. Focus returns
        // to the column's filter box in any case.
        m_filter = *filter;
    });
    m_grid->focusFilter(column);
}

// --- The current row

bool ListCommands::hasCurrent() const
{
    const std::shared_ptr<Recordset> rows = m_binding ? m_binding->recordset() : nullptr;
    // No current row while a new row is being added (EditAdd), and none without a binding or an
    // open recordset.
    return rows && rows->isOpen() && rows->hasCurrent() && rows->editMode() != Recordset::EditAdd;
}

QVariant ListCommands::currentValue(const QString &field) const
{
    if (!hasCurrent())
        return {};
    const std::shared_ptr<Recordset> rows = m_binding->recordset();
    // A field the recordset lacks gives an invalid QVariant instead of an error.
    return rows->fieldIndex(field) < 0 ? QVariant() : rows->value(field);
}

std::optional<qint32> ListCommands::currentKey() const
{
    const QVariant key = currentValue(m_config.keyField);
    // A null or invalid key gives nullopt; any other value is converted with toInt.
    if (key.isNull() || !key.isValid())
        return std::nullopt;
    return key.toInt();
}

std::optional<QString> ListCommands::picturePath() const
{
    const QString name = textOf(currentValue(m_config.pictureField));
    if (name.isEmpty())
        return std::nullopt;
    return findFileNoCase(pictureFolders().pictures, name);
}

std::optional<QString> ListCommands::largePicturePath() const
{
    const QString name = textOf(currentValue(m_config.pictureField));
    if (name.isEmpty())
        return std::nullopt;
    return findFileNoCase(pictureFolders().largePictures, name);
}

void ListCommands::showLargePicture(QWidget *opener)
{
    const std::optional<QString> path = largePicturePath();
    if (path && shellSeam().showPicture)
        shellSeam().showPicture(*path, opener);
}

void ListCommands::editPicture()
{
    const PictureFolders folders = pictureFolders();
    if (!hasCurrent() || folders.editor.trimmed().isEmpty())
        return;
    // The path goes to the program as one argument, however many blanks it holds.
    const QString picture = joinPath(folders.pictures, textOf(currentValue(m_config.pictureField)));
    shell::startProgram(joinPath(folders.editorFolder, folders.editor), {picture});
}

void ListCommands::exportList()
{
    const std::shared_ptr<Recordset> rows = m_binding->recordset();
    if (!rows)
        return;
    // Stores pending edits first, so the cloned rows sent to the sheet include them.
    m_binding->updateRecord();
    if (shellSeam().exportToSheet)
        shellSeam().exportToSheet(rows->clone(), m_config.exportSheet);
}

// --- Delete marks

bool ListCommands::markCurrent(bool mark)
{
    if (!hasCurrent())
        return false;
    // Dependents are marked only when questions are configured and the answer is Yes. No marks the
    // row alone, and without questions nothing is asked.
    bool withDependents = false;
    if (const auto &questions = m_config.markQuestions) {
        const int answer = messageBox(mark ? questions->markQuestion : questions->clearQuestion,
                                      Mb::YesNoCancel | Mb::Question, questions->title);
        if (answer == Mb::Cancel)
            return false;
        withDependents = answer == Mb::Yes;
    }
    m_binding->updateRecord();
    const std::shared_ptr<Recordset> rows = m_binding->recordset();
    Database &database = db();
    // The row and its dependent rows change together: a failure leaves every mark as it was.
    Transaction transaction(database);
    if (withDependents) {
        const MarkQuestions &questions = *m_config.markQuestions;
        // Sets the mark field to -1 (mark) or 0 (clear) in every dependent row whose key column
        // equals the current row's key.
        database.execute(u"UPDATE "_s + questions.dependentTable + u" SET "_s + m_config.queries.markField
                             + u" = ? WHERE "_s + questions.dependentKey + u" = ?"_s,
                         {mark ? -1 : 0, rows->value(m_config.keyField)});
    }
    try {
        rows->edit();
        rows->setValue(m_config.queries.markField, mark ? -1 : 0);
        rows->update();
    } catch (...) {
        // Cancels the edit before rethrowing, so the recordset is not left in edit mode. The
        // transaction is then never committed.
        if (rows->editMode() != Recordset::EditNone)
            rows->cancelUpdate();
        throw;
    }
    transaction.commit();
    return true;
}

void ListCommands::markSelected(bool mark)
{
    const QList<int> selected = m_grid->selectedRows();
    // Each selected row is made current and then marked. A Cancel skips only that row, but an
    // exception ends the loop.
    for (int row : selected) {
        m_grid->setCurrentRow(row);
        markCurrent(mark);
    }
    if (GridView *view = m_grid->view())
        view->setFocus();
    m_grid->moveDown();
}

QPixmap sortMarkPicture()
{
    // A 21×22 picture: "A" above "Z" in two 10×11 boxes on the left, and on the right a line at x
    // 15.5 from y 2 to 17 ending in a filled triangle from y 15 to 20.5.
    QPixmap picture(21, 22);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(u"Arial"_s);
    font.setPixelSize(9);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(1, 0, 10, 11), Qt::AlignCenter, u"A"_s);
    painter.drawText(QRect(1, 11, 10, 11), Qt::AlignCenter, u"Z"_s);
    painter.drawLine(QPointF(15.5, 2), QPointF(15.5, 17));
    QPainterPath head;
    head.moveTo(12, 15);
    head.lineTo(19, 15);
    head.lineTo(15.5, 20.5);
    head.closeSubpath();
    painter.fillPath(head, Qt::black);
    return picture;
}
