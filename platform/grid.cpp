/*
 * Shows the rows of a GridRowSource through one shared GridModel, in one pane or, once split, two
 * panes side by side that share the model, the selection model and the vertical scrolling, each
 * with a footer row. The source is an owned array source, a record set source built from a
 * DataBinding, or one set from outside. The grid's current row and the source's current row follow
 * each other, with m_syncing stopping the echo. Column settings live in the model in twips and are
 * pushed to both panes; errors no caller can catch go through report.
 */
#include "platform/grid.h"

#include "platform/binding.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/error_sink.h"
#include "platform/grid_binding.h"
#include "platform/grid_cells.h"
#include "platform/whole_entries.h"

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------------------------------------------
// Grid

struct Grid::Pane
{
    // The widget holding the pane's view, footer and footer model; they go with it when it is
    // deleted.
    QWidget *box = nullptr;
    GridView *view = nullptr;
    QHeaderView *footer = nullptr;
    FooterModel *footerModel = nullptr;
};

Grid::Grid(QWidget *parent)
    : QWidget(parent), m_model(new GridModel(this)), m_selection(new QItemSelectionModel(m_model, this)),
      m_captionBar(new QLabel(this)), m_splitter(new QSplitter(Qt::Horizontal, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_captionBar->setObjectName(u"Caption"_s);
    m_captionBar->setTextFormat(Qt::PlainText); // a filter value such as "<III>" is shown as it is
    m_captionBar->setAlignment(Qt::AlignCenter);
    m_captionBar->setFrameShape(QFrame::StyledPanel);
    m_captionBar->setAutoFillBackground(true);
    m_captionBar->hide();
    layout->addWidget(m_captionBar);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(4);
    layout->addWidget(m_splitter, 1);

    // Edits the model refuses come out here as reports, since no caller waits on them.
    connect(m_model, &GridModel::editFailed, this,
            [this](int number, const QString &description) { report(AppError(number, description)); });
    connect(m_model, &GridModel::rowAdded, this, [this](int row) {
        // The row typed into the add-new line becomes the current record.
        if (currentRow() == row && m_source && !m_syncing) {
            // Set so that a currentRowChanged the source sends during this move is ignored by
            // onSourceCurrentChanged.
            m_syncing = true;
            bool moved = true;
            try {
                m_source->setCurrentRow(row);
            } catch (const std::exception &ex) {
                moved = false;
                report(asAppError(ex));
            }
            m_syncing = false;
            // The current cell stays where it was, yet the row is now a record: windows that follow
            // the current row (status panel, sums) hear of it as of any other move.
            if (moved) {
                // Recorded so that a later loss of the current record is reported as -1 by
                // onSourceCurrentChanged.
                m_reportedRow = row;
                emit rowColChange(row, currentColumn());
            }
        }
    });
    connect(m_model, &GridModel::resetDone, this, &Grid::onModelReset);
    connect(m_model, &GridModel::cellEdited, this, &Grid::afterColEdit);
    // Held so the destructor can cut it. Focus moving between the grid's own children crosses no
    // boundary and emits nothing.
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        const bool wasInside = old && (old == this || isAncestorOf(old));
        const bool isInside = now && (now == this || isAncestorOf(now));
        if (!wasInside && isInside)
            emit gotFocus();
        else if (wasInside && !isInside)
            emit lostFocus();
    });
    // Merged cells follow every change of the rows.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &Grid::applyMerges);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &Grid::applyMerges);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &Grid::applyMerges);
    connect(m_selection, &QItemSelectionModel::currentChanged, this, &Grid::onCurrentChanged);
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, &Grid::onSelectionChanged);

    // The drop-down lists of the cells open as wide as their entries.
    showEntriesWhole();
    // Must precede setFocusProxy: view(0) is null until a pane exists.
    buildPane(0);
    setFocusProxy(view(0));
    // An empty owned array source, so the grid starts with a source and no rows.
    setArray(std::make_shared<GridArray>());
}

// Signals are cut before the model lets go of the source, so whatever the model signals then
// reaches no slot of a grid half destroyed; the owned source is freed only after the model no
// longer points to it.
Grid::~Grid()
{
    // The views go with the widget; nothing may reach them while the sources are taken down.
    disconnect(m_model, nullptr, this, nullptr);
    disconnect(m_selection, nullptr, this, nullptr);
    // The focus moves while the widget goes; a grid half taken down signals nothing.
    disconnect(m_focusConnection);
    disconnect(m_sourceCurrent);
    disconnect(m_bindingConnection);
    disconnect(m_bindingCommit);
    m_model->setSource(nullptr);
    m_ownedSource.reset();
}

void Grid::setErrorHandler(std::function<void(const AppError &)> handler)
{
    m_errorHandler = std::move(handler);
}

// The error signal goes out for every report; a handler set by setErrorHandler replaces the global
// sink rather than adding to it.
void Grid::report(const AppError &error)
{
    emit this->error(error.number(), error.description());
    if (m_errorHandler)
        m_errorHandler(error);
    else
        reportError(error);
}

// Unlike view(), no check: the pane for `split` must exist.
Grid::Pane &Grid::pane(int split) const
{
    return *m_panes[split];
}

// Builds pane `split` (0 or 1) around the shared model and selection model, and stores it in
// m_panes before grid lines and signals are applied, as both walk m_panes.
void Grid::buildPane(int split)
{
    auto p = std::make_unique<Pane>();
    p->box = new QWidget(m_splitter);
    auto *box = new QVBoxLayout(p->box);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    p->view = new GridView(p->box);
    p->view->setObjectName(u"Split_%1"_s.arg(split));
    p->view->setModel(m_model);
    QItemSelectionModel *own = p->view->selectionModel();
    p->view->setSelectionModel(m_selection);
    // setSelectionModel does not delete the view's own selection model, so it is deleted here; all
    // panes then share m_selection.
    delete own;
    // The delegate and the view get the addresses of m_keyFilter and m_editCheck, so later calls
    // to setKeyFilter and setEditCheck reach panes already built.
    p->view->setItemDelegate(newGridDelegate(m_model, this, &m_keyFilter, p->view));
    p->view->setEditCheck(&m_editCheck);
    p->view->gridHeader()->setHeadLines(m_headLines);
    p->view->gridHeader()->setPicture(m_pictureColumn, m_picture);
    if (split > 0) {
        // The second pane takes the first pane's settings.
        p->view->setAlternatingRowColors(view(0)->alternatingRowColors());
        // Only the left pane shows the record selectors.
        p->view->verticalHeader()->setVisible(false);
        p->view->setEditTriggers(view(0)->editTriggers());
        p->view->setDeadAreaColor(m_deadArea);
    }
    box->addWidget(p->view, 1);

    p->footerModel = new FooterModel(m_model, p->box);
    p->footer = new FooterView(p->box);
    p->footer->setObjectName(u"Footer_%1"_s.arg(split));
    p->footer->setModel(p->footerModel);
    p->footer->setSectionsClickable(true);
    p->footer->setSectionResizeMode(QHeaderView::Fixed);
    p->footer->setMinimumSectionSize(0);
    p->footer->setStretchLastSection(false);
    p->footer->setVisible(m_footers);
    box->addWidget(p->footer);
    connect(p->footer, &QHeaderView::sectionClicked, this, &Grid::footerClicked);
    QHeaderView *footer = p->footer;
    GridView *view = p->view;
    // The footer stands below the whole view, so its sections start where the headings' do: past the
    // view's frame and the row selectors, and scrolled with the rows.
    const auto alignFooter = [footer, view] {
        // With the headings starting 30 pixels into the view and scrolled by 0, the offset is -30,
        // moving the footer's sections 30 pixels right; scrolled by 100 it is 70.
        footer->setOffset(view->horizontalHeader()->offset() - view->horizontalHeader()->x());
    };
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, footer, alignFooter);
    connect(view, &GridView::geometriesUpdated, footer, alignFooter);

    m_panes[split] = std::move(p);
    applyGridLines();
    connectView(view);
    if (split > 0) {
        // The panes scroll their rows together.
        QScrollBar *a = this->view(0)->verticalScrollBar();
        QScrollBar *b = view->verticalScrollBar();
        // Each bar sets the other; setValue with the value already held emits nothing, so the pair
        // does not loop.
        connect(a, &QScrollBar::valueChanged, b, &QScrollBar::setValue);
        connect(b, &QScrollBar::valueChanged, a, &QScrollBar::setValue);
        // The new pane starts at the rows the left one shows.
        b->setValue(a->value());
    }
}

void Grid::connectView(GridView *view)
{
    connect(view->gridHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The window reorders the rows on a heading click; an open cell edit is stored before, on its row.
        commitEdit();
        emit headClick(column);
    });
    connect(view->gridHeader(), &QHeaderView::sectionResized, this, &Grid::onSectionResized);
    connect(view->gridHeader(), &GridHeader::filterTextEdited, this, &Grid::filterChange);
    connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // The add-new row is not a record, so double clicks on it are not passed on.
        if (index.isValid() && !m_model->isAddNewRow(index.row()))
            emit doubleClicked(index.row());
    });
    connect(view, &GridView::rightButtonPressed, this, [this](const QPoint &pos, int) { emit rightButton(pos); });
    connect(view, &GridView::deleteKeyPressed, this, [this] {
        if (!m_allowDelete)
            return;
        QList<int> rows = selectedRows();
        // With nothing selected the current row is asked for, if it is a source row; the grid only
        // asks, deleting is left to the slot.
        if (rows.isEmpty() && currentRow() >= 0 && currentRow() < rowCount())
            rows.append(currentRow());
        if (!rows.isEmpty())
            emit deleteRowsRequested(rows);
    });
}

// --- Row sources

void Grid::setArray(std::shared_ptr<GridArray> array)
{
    disconnect(m_bindingConnection);
    disconnect(m_bindingCommit);
    m_binding = nullptr;
    m_array = array ? std::move(array) : std::make_shared<GridArray>();
    setOwnedSource(std::make_unique<ArrayRowSource>(m_array));
}

std::shared_ptr<GridArray> Grid::array() const
{
    return m_array;
}

// Order: the open edit is stored, the old source's current-row signal cut, the model switched, and
// only then an owned source other than the new one freed, so the model never holds a freed source.
// The new source's current row is shown at once; null shows none.
void Grid::setSource(GridRowSource *source)
{
    // What is typed into a cell is stored in the rows it was typed into, before they go.
    commitEdit();
    disconnect(m_sourceCurrent);
    m_source = source;
    // Selection keys belong to the old source.
    m_selectedOrder.clear();
    m_model->setSource(source);
    if (source)
        m_sourceCurrent = connect(source, &GridRowSource::currentRowChanged, this, &Grid::onSourceCurrentChanged);
    if (m_ownedSource && m_ownedSource.get() != source)
        m_ownedSource.reset();
    onSourceCurrentChanged(source ? source->currentRow() : -1);
}

void Grid::setOwnedSource(std::unique_ptr<GridRowSource> source)
{
    GridRowSource *raw = source.get();
    // The old owned source lives in `old` until setSource has switched the model away, and is
    // freed on return.
    std::unique_ptr<GridRowSource> old = std::move(m_ownedSource);
    m_ownedSource = std::move(source);
    // array() gives null while another kind of source is shown.
    if (!qobject_cast<ArrayRowSource *>(raw))
        m_array.reset();
    setSource(raw);
}

GridRowSource *Grid::source() const
{
    return m_source;
}

// A null binding falls back to an empty array. Otherwise each new record set of the binding gets a
// fresh RecordsetRowSource, the first built at once by show().
void Grid::setBinding(DataBinding *binding)
{
    disconnect(m_bindingConnection);
    disconnect(m_bindingCommit);
    m_binding = binding;
    if (!binding) {
        setArray(std::make_shared<GridArray>());
        return;
    }
    auto show = [this] {
        if (m_binding)
            setOwnedSource(std::make_unique<RecordsetRowSource>(m_binding->recordset()));
    };
    m_bindingConnection = connect(binding, &DataBinding::recordsetChanged, this, show);
    // A cell edit still open is stored through the old record set before the binding replaces it.
    m_bindingCommit = connect(binding, &DataBinding::aboutToReplaceRecordset, this, &Grid::commitEdit);
    show();
}

DataBinding *Grid::binding() const
{
    return m_binding;
}

void Grid::rebind()
{
    // The open cell edit goes to the rows as they are; the reset would drop it.
    commitEdit();
    // An array source rebuilds itself; any other source is told its rows were reset.
    if (auto *array = qobject_cast<ArrayRowSource *>(m_source.data()))
        array->rebind();
    else if (m_source)
        emit m_source->rowsReset();
}

// --- Columns

void Grid::setColumns(const QVector<GridColumn> &columns)
{
    m_model->setColumns(columns);
    applyColumnsToViews();
}

// `column` may equal the count to append. A heading picture at or right of the insertion point
// moves right with its column: at 2, an insert at 1 puts it at 3.
void Grid::insertColumn(int column, const GridColumn &settings)
{
    QVector<GridColumn> columns = m_model->columns();
    if (column < 0 || column > columns.size())
        return;
    commitEdit();
    columns.insert(column, settings);
    if (m_pictureColumn >= column)
        ++m_pictureColumn;
    setColumns(columns);
    setHeadingPicture(m_pictureColumn, m_picture);
}

void Grid::removeColumn(int column)
{
    QVector<GridColumn> columns = m_model->columns();
    if (column < 0 || column >= columns.size())
        return;
    commitEdit();
    columns.removeAt(column);
    // A picture on the removed column is dropped; one to its right moves left with it.
    if (m_pictureColumn == column)
        m_picture = QPixmap();
    if (m_pictureColumn >= column)
        --m_pictureColumn;
    setColumns(columns);
    setHeadingPicture(m_pictureColumn, m_picture);
}

const QVector<GridColumn> &Grid::columns() const
{
    return m_model->columns();
}

int Grid::columnCount() const
{
    return int(m_model->columns().size());
}

const GridColumn &Grid::column(int column) const
{
    // A column the grid does not have reads as a hidden one without width; the setters ignore it.
    static const GridColumn none = [] {
        GridColumn c;
        c.visible = false;
        c.widthTwips = 0;
        return c;
    }();
    return column >= 0 && column < columnCount() ? m_model->columns().at(column) : none;
}

void Grid::setColumn(int column, const GridColumn &settings)
{
    if (column < 0 || column >= columnCount())
        return;
    // Read before updateColumn overwrites the old flag; spans are rebuilt only when merging was
    // switched.
    const bool mergeChanged = settings.mergeCells != m_model->columns().at(column).mergeCells;
    m_model->updateColumn(column, settings);
    applyColumnToViews(column);
    if (mergeChanged)
        applyMerges();
}

void Grid::setColumnVisible(int column, bool visible)
{
    GridColumn c = this->column(column);
    c.visible = visible;
    setColumn(column, c);
}

void Grid::setColumnCaption(int column, const QString &caption)
{
    GridColumn c = this->column(column);
    c.caption = caption;
    setColumn(column, c);
}

void Grid::setColumnWidthTwips(int column, double twips)
{
    GridColumn c = this->column(column);
    c.widthTwips = twips;
    // A width set in code counts as not changed by the user.
    c.userResized = false;
    setColumn(column, c);
}

double Grid::columnWidthTwips(int column) const
{
    return this->column(column).widthTwips;
}

void Grid::applyLayout(const QVector<ColumnLayoutRow> &rows, const QList<QPair<QString, GridFieldFormat>> &fieldFormats)
{
    QVector<GridColumn> columns = m_model->columns();
    applyColumnLayout(columns, rows, fieldFormats);
    setColumns(columns);
}

QList<int> Grid::writeBackWidths(QVector<ColumnLayoutRow> &rows) const
{
    return writeBackColumnWidths(rows, m_model->columns());
}

// Both panes hold every column and hide the other pane's: with a split of 2, pane 0 shows columns
// 0 and 1, pane 1 columns 2 onwards. Without a second pane every column shows.
bool Grid::paneShows(int split, int column) const
{
    if (m_splitColumns <= 0 || !m_panes[1])
        return true;
    return split == 0 ? column < m_splitColumns : column >= m_splitColumns;
}

void Grid::applyColumnToViews(int column)
{
    const GridColumn &c = m_model->columns().at(column);
    // Saved and restored rather than set false, so a nested call leaves the flag as the outer call
    // needs it; while set, onSectionResized ignores the resizes made here.
    const bool guard = m_applying;
    m_applying = true;
    for (int s = 0; s < 2; ++s) {
        if (!m_panes[s])
            continue;
        Pane &p = pane(s);
        QHeaderView *h = p.view->horizontalHeader();
        if (column >= h->count())
            continue;
        const bool shown = c.visible && paneShows(s, column);
        h->setSectionResizeMode(column, c.resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
        h->resizeSection(column, gridTwipsToPixels(c.widthTwips));
        h->setSectionHidden(column, !shown);
        if (column < p.footer->count()) {
            p.footer->resizeSection(column, gridTwipsToPixels(c.widthTwips));
            p.footer->setSectionHidden(column, !shown);
        }
        p.view->gridHeader()->updateFilterGeometries();
    }
    m_applying = guard;
    applyGridLines();
}

void Grid::applyColumnsToViews()
{
    for (int c = 0; c < columnCount(); ++c)
        applyColumnToViews(c);
    sizeSplit();
    applyMerges();
}

// Rebuilds the cell spans of both panes from the display texts of the source rows, for each column
// with mergeCells. m_merged remembers that spans exist, so switching off the last merging column
// still clears them once; with no merging before or now, nothing is done.
void Grid::applyMerges()
{
    bool any = m_merged;
    for (const GridColumn &c : m_model->columns())
        any = any || c.mergeCells;
    if (!any)
        return;
    m_merged = false;
    QVector<QPair<int, GridMergeRun>> spans;
    const int rows = m_model->sourceRowCount();
    for (int c = 0; c < columnCount(); ++c) {
        if (!m_model->columns()[c].mergeCells)
            continue;
        m_merged = true;
        for (const GridMergeRun &run : gridMergeRuns(rows, [this, c](int row) { return m_model->displayText(row, c); }))
            spans.append({c, run});
    }
    for (const auto &p : m_panes) {
        if (!p)
            continue;
        p->view->clearSpans();
        for (const auto &[column, run] : spans)
            p->view->setSpan(run.first, column, run.rows, 1);
    }
}

void Grid::onSectionResized(int column, int, int newSize)
{
    if (m_applying || newSize <= 0 || column < 0 || column >= columnCount())
        return;
    GridColumn &c = m_model->columnRef(column);
    if (!c.visible)
        return;
    // Only a width the user changed takes the screen's pixels; an untouched one keeps its twips.
    if (gridTwipsToPixels(c.widthTwips) == newSize)
        return;
    c.widthTwips = gridPixelsToTwips(newSize);
    c.userResized = true;
    applyColumnToViews(column);
}

void Grid::onModelReset()
{
    // The keys of a reset source may no longer stand for the rows they did.
    m_selectedOrder.clear();
    applyColumnsToViews();
    // A reset drops the view's current index; the source's current record is shown again.
    if (m_source)
        onSourceCurrentChanged(m_source->currentRow());
}

// --- Headings, caption bar, footers, filter bar

void Grid::setCaption(const QString &caption)
{
    m_captionBar->setText(caption);
    m_captionBar->setVisible(!caption.isEmpty());
}

QString Grid::caption() const
{
    return m_captionBar->text();
}

void Grid::setHeadLines(int lines)
{
    // Kept so that a pane built later gets it too; the same holds for the heading picture, footers
    // and dead-area colour.
    m_headLines = lines;
    for (const auto &p : m_panes) {
        if (p)
            p->view->gridHeader()->setHeadLines(lines);
    }
}

void Grid::setHeadingPicture(int column, const QPixmap &picture)
{
    m_pictureColumn = column;
    m_picture = picture;
    for (const auto &p : m_panes) {
        if (p)
            p->view->gridHeader()->setPicture(column, picture);
    }
}

int Grid::headingPictureColumn() const
{
    // Read from the left pane's heading, not from m_pictureColumn.
    return view(0)->gridHeader()->pictureColumn();
}

int Grid::firstVisibleColumn() const
{
    for (int c = 0; c < columnCount(); ++c) {
        if (column(c).visible)
            return c;
    }
    return -1;
}

void Grid::setColumnFooters(bool on)
{
    m_footers = on;
    for (const auto &p : m_panes) {
        if (p)
            p->footer->setVisible(on);
    }
}

bool Grid::columnFooters() const
{
    return m_footers;
}

void Grid::setFooterText(int column, const QString &text)
{
    if (column < 0 || column >= columnCount())
        return;
    m_model->columnRef(column).footerText = text;
    for (const auto &p : m_panes) {
        if (p)
            p->footerModel->refresh(column);
    }
}

QString Grid::footerText(int column) const
{
    return column >= 0 && column < columnCount() ? this->column(column).footerText : QString();
}

void Grid::setFilterBar(bool on)
{
    // The filter bar lives on the left pane's heading only; the filter text accessors read there
    // too.
    view(0)->gridHeader()->setFilterBar(on);
}

bool Grid::filterBar() const
{
    return view(0)->gridHeader()->filterBar();
}

QString Grid::filterText(int column) const
{
    QLineEdit *edit = view(0)->gridHeader()->filterEditor(column);
    return edit ? edit->text() : QString();
}

void Grid::setFilterText(int column, const QString &text)
{
    if (QLineEdit *edit = view(0)->gridHeader()->filterEditor(column))
        edit->setText(text);
}

void Grid::clearFilterTexts()
{
    for (int c = 0; c < columnCount(); ++c)
        setFilterText(c, {});
}

void Grid::focusFilter(int column)
{
    if (QLineEdit *edit = view(0)->gridHeader()->filterEditor(column)) {
        edit->setFocus();
        edit->deselect();
        // Cursor at the end with nothing selected, so typing adds to the filter.
        edit->end(false);
    }
}

// --- Appearance

int Grid::heightForRows(int rows) const
{
    const GridView *v = view(0);
    const QHeaderView *headings = v->horizontalHeader();
    // Frames above and below and the rows at the default height, then heading, caption and footer
    // where shown: frame 1, ten rows of 20 and a heading of 24 give 2 + 200 + 24 = 226.
    int height = 2 * v->frameWidth() + rows * v->verticalHeader()->defaultSectionSize();
    if (!headings->isHidden())
        height += headings->sizeHint().height();
    if (!m_captionBar->isHidden())
        height += m_captionBar->sizeHint().height();
    if (m_footers)
        height += pane(0).footer->sizeHint().height();
    return height;
}

void Grid::setRecordSelectors(bool on)
{
    // Pane 1 never shows selectors, so only pane 0 is switched.
    view(0)->verticalHeader()->setVisible(on);
}

void Grid::setAlternatingRows(bool on)
{
    for (const auto &p : m_panes) {
        if (p)
            p->view->setAlternatingRowColors(on);
    }
}

void Grid::setDeadAreaColor(const QColor &colour)
{
    m_deadArea = colour;
    for (const auto &p : m_panes) {
        if (p)
            p->view->setDeadAreaColor(colour);
    }
}

void Grid::setRowStyleCallback(GridRowStyleCallback callback)
{
    m_model->setRowStyleCallback(std::move(callback));
}

void Grid::refreshRowStyles()
{
    m_model->refreshRowStyles();
}

GridRowStyle Grid::rowStyle(int row) const
{
    return m_model->rowStyle(row);
}

// --- Editing

void Grid::setAllowUpdate(bool on)
{
    m_model->setAllowUpdate(on);
    // Editing starts also when only adding is allowed, so the add-new row can be typed into while
    // existing rows are locked; setAllowAddNew calls this again to recompute.
    const auto triggers = on || m_model->allowAddNew()
                              ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                    | QAbstractItemView::AnyKeyPressed
                              : QAbstractItemView::NoEditTriggers;
    for (const auto &p : m_panes) {
        if (p)
            p->view->setEditTriggers(triggers);
    }
}

void Grid::setKeyFilter(GridKeyFilter filter)
{
    m_keyFilter = std::move(filter);
}

void Grid::setEditCheck(GridEditCheck check)
{
    m_editCheck = std::move(check);
}

void Grid::setMarqueeStyle(GridMarqueeStyle style)
{
    if (m_marquee == style)
        return;
    m_marquee = style;
    for (const auto &p : m_panes) {
        if (p)
            p->view->viewport()->update();
    }
}

bool Grid::allowUpdate() const
{
    return m_model->allowUpdate();
}

void Grid::setAllowAddNew(bool on)
{
    m_model->setAllowAddNew(on);
    setAllowUpdate(m_model->allowUpdate());
}

bool Grid::allowAddNew() const
{
    return m_model->allowAddNew();
}

void Grid::editCurrentCell()
{
    GridView *v = view(0);
    QModelIndex index = m_selection->currentIndex();
    // A column of the right pane is hidden in the left one, so the editor opens in the pane that
    // shows it.
    if (index.isValid() && m_splitColumns > 0 && !paneShows(0, index.column()))
        v = view(1);
    if (index.isValid() && v)
        v->edit(index);
}

void Grid::commitEdit()
{
    for (const auto &p : m_panes) {
        if (p)
            p->view->commitCurrentEdit();
    }
}

// --- Current row and selection

int Grid::rowCount() const
{
    return m_model->sourceRowCount();
}

int Grid::currentRow() const
{
    const QModelIndex current = m_selection->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int Grid::currentColumn() const
{
    const QModelIndex current = m_selection->currentIndex();
    return current.isValid() ? current.column() : -1;
}

void Grid::setCurrentRow(int row)
{
    // A window that works through the user's selection makes each selected row current in turn, and
    // the navigator may move the record meanwhile: several selected rows stay selected. A single
    // selected row is just the highlighted current row and moves with it.
    moveCurrent(row, m_selectedOrder.size() > 1 ? QItemSelectionModel::NoUpdate
                                                : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void Grid::moveCurrent(int row, QItemSelectionModel::SelectionFlags command)
{
    // Checked against the model's row count rather than sourceRowCount, so a row past the source
    // rows can also become current; any other row clears the current cell.
    if (row < 0 || row >= m_model->rowCount()) {
        m_selection->clearCurrentIndex();
        return;
    }
    // Keeps the current column, or the first visible one if it is hidden; with no columns the
    // index is invalid and nothing happens.
    int column = std::max(0, currentColumn());
    if (column < columnCount() && !this->column(column).visible && firstVisibleColumn() >= 0)
        column = firstVisibleColumn();
    const QModelIndex index = m_model->index(row, std::min(column, columnCount() - 1));
    if (!index.isValid())
        return;
    m_selection->setCurrentIndex(index, command);
    for (const auto &p : m_panes) {
        if (p && p->view->isVisible())
            p->view->scrollTo(index);
    }
}

qint64 Grid::currentKey() const
{
    const int row = currentRow();
    // -1 with no source and for any row at or past sourceRowCount.
    if (!m_source || row < 0 || row >= m_model->sourceRowCount())
        return -1;
    return m_source->rowKey(row);
}

bool Grid::setCurrentKey(qint64 key)
{
    if (!m_source)
        return false;
    const int row = m_source->rowOfKey(key);
    if (row < 0)
        return false;
    setCurrentRow(row);
    return true;
}

void Grid::moveDown()
{
    // As the key does in the grid, the new current row becomes the only selected one.
    const int row = currentRow();
    // Stays put on the model's last row.
    if (row + 1 < m_model->rowCount())
        moveCurrent(row + 1, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void Grid::onCurrentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    const int row = current.isValid() ? current.row() : -1;
    // The source moves only on a real row change and not while the source itself is moving the
    // grid; a row past the source rows moves nothing in the source yet is still reported.
    if (!m_syncing && m_source && row != previous.row()) {
        // The source's current record follows the grid (a binding writes back pending edits first).
        m_syncing = true;
        try {
            if (row < m_model->sourceRowCount())
                m_source->setCurrentRow(row);
        } catch (const std::exception &ex) {
            const AppError e = asAppError(ex);
            // The record could not be left (a refused write-back): back to the source's record.
            m_syncing = false;
            QTimer::singleShot(0, this, [this] {
                if (m_source)
                    onSourceCurrentChanged(m_source->currentRow());
            });
            report(e);
            return;
        }
        m_syncing = false;
    }
    m_reportedRow = row;
    if (m_marquee != GridMarqueeStyle::Default) {
        // The marquee spans the row (or raises the cell): the whole rows need drawing anew.
        for (const auto &p : m_panes) {
            if (p)
                p->view->viewport()->update();
        }
    }
    emit rowColChange(row, current.isValid() ? current.column() : -1);
}

void Grid::onSourceCurrentChanged(int row)
{
    // Ignored while the grid is itself moving the source; it sets m_syncing so onCurrentChanged
    // does not write the row back.
    if (m_syncing)
        return;
    m_syncing = true;
    if (row >= 0 && row < m_model->sourceRowCount()) {
        setCurrentRow(row);
    } else {
        m_selection->clearCurrentIndex();
        if (m_reportedRow != -1) {
            // A reset drops the current index without a signal; the window still hears of it.
            m_reportedRow = -1;
            emit rowColChange(-1, -1);
        }
    }
    m_syncing = false;
}

// Keeps m_selectedOrder, the keys in the order the user selected them, for selectedRows and
// setCurrentRow; keys survive re-sorting where rows would not. Rows newly selected together enter
// top to bottom: with [7, 3] kept and rows holding keys 9 and 5 added, 5's row above 9's, the
// order becomes [7, 3, 5, 9].
void Grid::onSelectionChanged()
{
    if (!m_source)
        return;
    // Drop what is no longer selected, then append what is newly selected, keeping the order chosen.
    QList<qint64> kept;
    QSet<qint64> seen;
    for (qint64 key : std::as_const(m_selectedOrder)) {
        const int row = m_source->rowOfKey(key);
        if (row >= 0 && m_selection->isRowSelected(row, {})) {
            kept.append(key);
            seen.insert(key);
        }
    }
    QList<int> rows;
    for (const QModelIndex &index : m_selection->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    for (int row : std::as_const(rows)) {
        // Rows past the source rows carry no key.
        if (row >= m_model->sourceRowCount())
            continue;
        const qint64 key = m_source->rowKey(row);
        if (!seen.contains(key)) {
            kept.append(key);
            seen.insert(key);
        }
    }
    m_selectedOrder = kept;
}

QList<int> Grid::selectedRows() const
{
    QList<int> rows;
    if (!m_source)
        return rows;
    // Keys whose record has left the source are skipped, so the list may be shorter than
    // selectedKeys().
    for (qint64 key : m_selectedOrder) {
        const int row = m_source->rowOfKey(key);
        if (row >= 0)
            rows.append(row);
    }
    return rows;
}

QList<qint64> Grid::selectedKeys() const
{
    return m_selectedOrder;
}

void Grid::selectRow(int row, bool addToSelection)
{
    if (row < 0 || row >= m_model->sourceRowCount())
        return;
    const QModelIndex index = m_model->index(row, 0);
    // Whole rows; the current cell is left where it is.
    m_selection->select(index, (addToSelection ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect)
                                   | QItemSelectionModel::Rows);
}

void Grid::clearSelection()
{
    m_selection->clearSelection();
}

// --- Splits

void Grid::setSplit(int leftColumns)
{
    // Clamped, so a split beyond the columns puts them all in the left pane.
    leftColumns = std::clamp(leftColumns, 0, columnCount());
    if (leftColumns == 0) {
        if (m_panes[1]) {
            // deleteLater defers the deletion to the event loop, so code running now inside the
            // pane's widgets is not cut off; hide takes it off screen at once, and the reset frees
            // only the Pane record.
            m_panes[1]->box->deleteLater();
            m_panes[1]->box->hide();
            m_panes[1].reset();
        }
        m_splitColumns = 0;
        view(0)->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        applyColumnsToViews();
        return;
    }
    m_splitColumns = leftColumns;
    if (!m_panes[1])
        buildPane(1);
    // The left pane scrolls through the right pane's bar.
    view(0)->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    applyColumnsToViews();
}

int Grid::splitCount() const
{
    return m_panes[1] ? 2 : 1;
}

GridView *Grid::view(int split) const
{
    return split >= 0 && split < 2 && m_panes[split] ? m_panes[split]->view : nullptr;
}

// The left pane gets frames, selectors and the visible left columns in pixels, the right one the
// rest, at least 50 pixels. With a width of 250, a splitter of 600 and a 4-pixel handle the sizes
// are 250 and 346; a splitter of 200 gives 250 and 46.
void Grid::sizeSplit()
{
    if (!m_panes[1])
        return;
    int width = 2 * view(0)->frameWidth();
    if (view(0)->verticalHeader()->isVisible())
        width += view(0)->verticalHeader()->width();
    for (int c = 0; c < std::min(m_splitColumns, columnCount()); ++c) {
        if (column(c).visible)
            width += gridTwipsToPixels(column(c).widthTwips);
    }
    const int total = std::max(m_splitter->width(), width + 50);
    m_splitter->setSizes({width, total - width - m_splitter->handleWidth()});
}

// --- Cell access and the print walk

QVariant Grid::value(int row, int column) const
{
    return m_model->cellValue(row, column);
}

QString Grid::displayText(int row, int column) const
{
    return m_model->displayText(row, column);
}

QVector<Grid::PrintColumn> Grid::printColumns() const
{
    // Only visible columns, in model order; each keeps its model index for cellValue.
    QVector<PrintColumn> result;
    for (int c = 0; c < columnCount(); ++c) {
        const GridColumn &col = column(c);
        if (col.visible)
            result.append({c, col.caption, col.widthTwips, col.field});
    }
    return result;
}

// Visits each source row with the text of each print column, made from the stored value by
// gridValueText rather than from the on-screen display text.
void Grid::walkRows(const std::function<void(int row, const QStringList &texts)> &visit) const
{
    const QVector<PrintColumn> cols = printColumns();
    for (int row = 0; row < m_model->sourceRowCount(); ++row) {
        QStringList texts;
        texts.reserve(cols.size());
        for (const PrintColumn &pc : cols)
            texts.append(gridValueText(m_model->cellValue(row, pc.column)));
        visit(row, texts);
    }
}

void Grid::setRowDividerColor(const QColor &colour)
{
    m_rowDivider = colour;
    applyGridLines();
}

void Grid::applyGridLines()
{
    // The view's built-in grid is turned off whenever a row-divider colour is set or any column
    // wants no divider, as it draws the same lines around every cell.
    bool own = m_rowDivider.isValid();
    for (const GridColumn &c : m_model->columns())
        own = own || c.divider == GridDividerStyle::None;
    for (const auto &p : m_panes) {
        if (!p)
            continue;
        p->view->setShowGrid(!own);
        p->view->viewport()->update();
    }
}
