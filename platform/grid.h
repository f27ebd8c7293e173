#pragma once

#include "platform/grid_columns.h"
#include "platform/grid_model.h"
#include "platform/grid_source.h"

#include <QColor>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QPointer>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <memory>

class AppError;

class DataBinding;
class QLabel;
class QLineEdit;
class QSplitter;
class QVBoxLayout;

// The heading row of a grid pane: one or more heading lines with word wrap, a picture at the right
// edge of one heading (the sort mark) and, when switched on, a filter bar of one text box per column
// under the headings.
class GridHeader final : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

    void setHeadLines(int lines);
    int headLines() const { return m_lines; }
    void setPicture(int column, const QPixmap &picture);
    int pictureColumn() const { return m_pictureColumn; }

    void setFilterBar(bool on);
    bool filterBar() const { return m_filterBar; }
    QLineEdit *filterEditor(int column) const;
    void updateFilterGeometries();

    QSize sizeHint() const override;
    // Where a heading's caption and its picture are drawn, in viewport coordinates: the caption keeps
    // clear of the picture at the heading's right edge. Empty rectangles for a hidden heading, and for
    // the picture of a heading without one.
    QRect captionRect(int logicalIndex) const;
    QRect pictureRect(int logicalIndex) const;

signals:
    // The user changed a column's filter text.
    void filterTextEdited(int column, const QString &text);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    bool viewportEvent(QEvent *event) override;

private:
    int headingHeight() const;
    int filterHeight() const;
    QRect headingRect(const QRect &section) const;
    QRect pictureRectIn(const QRect &heading, int logicalIndex) const;
    QRect captionRectIn(const QRect &heading, int logicalIndex) const;
    void syncFilterEditors();

    int m_lines = 1;
    int m_pictureColumn = -1;
    QPixmap m_picture;
    bool m_filterBar = false;
    QVector<QPointer<QLineEdit>> m_filters;
};

// How the current row and cell are marked. Default: the selected rows highlighted with the focus frame
// on the current cell. HighlightRowRaiseCell: the current row highlighted, its current cell drawn as
// a raised button. DottedRowBorder: nothing highlighted, a dotted frame around the current row.
// HighlightRow: the current row and the selected rows highlighted, no focus frame. HighlightCell: only
// the current cell highlighted. NoMarquee: the current row and cell look like every other.
enum class GridMarqueeStyle { Default, HighlightRowRaiseCell, DottedRowBorder, HighlightRow, HighlightCell, NoMarquee };

// A check of every character typed into a cell (also the one that opens the editor): gets the
// current row and column and the typed text, returns what goes into the cell instead (the text
// unchanged to let it pass, another text to replace it, empty to swallow the key). Backspace ("\b")
// comes here too; keys that type nothing (Enter, Escape, arrows) do not.
using GridKeyFilter = std::function<QString(int row, int column, const QString &typed)>;

// The check before an edited cell is taken over: gets the cell's row and column, its stored (old)
// value and the text in the editor. KeepTyped refuses and leaves the editor open on that cell with
// the typed text, so the user corrects it or abandons the edit (Escape); RestoreOld refuses and closes
// the editor, the cell showing its stored value again. A cell left unchanged is not checked.
enum class GridEditVerdict { Accept, KeepTyped, RestoreOld };
using GridEditCheck =
    std::function<GridEditVerdict(int row, int column, const QVariant &oldValue, const QString &newText)>;

// One pane of the grid: a table view that never deletes rows itself (the Delete key does nothing),
// reports the right mouse button instead of changing the selection with it, and paints the area
// beside and below the rows in the dead-area colour.
class GridView final : public QTableView
{
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);

    GridHeader *gridHeader() const { return m_header; }
    void setDeadAreaColor(const QColor &colour);
    // Writes the cell edit in progress to the model and closes the editor (unless the edit check keeps
    // it open).
    void commitCurrentEdit();
    // The grid's check before an edited cell is taken over; not owned (the grid keeps it).
    void setEditCheck(const GridEditCheck *check) { m_check = check; }
    using QTableView::edit;

signals:
    void rightButtonPressed(const QPoint &globalPos, int row);
    // The Delete key outside a cell edit (the view deletes nothing itself).
    void deleteKeyPressed();
    // The headings and the rows have been laid out anew (row selectors shown or hidden, a resize).
    void geometriesUpdated();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void returnToRefusedCell(QWidget *editor);

    GridHeader *m_header;
    QColor m_deadArea;
    const GridEditCheck *m_check = nullptr;
    QPersistentModelIndex m_editing;  // the cell whose editor is open
    QPointer<QWidget> m_keepOpen;     // refused with KeepTyped: the next close of this editor is skipped
    bool m_checking = false;          // the check runs (it may show a message that takes the focus)
};

// The list grid every list window uses. It shows rows of a row source: bound mode over a data
// binding's record set (see grid_binding.h) or array mode over a GridArray. The window designs its
// columns (or lays them out from a layout table), decides the row colours through a callback and
// reacts to the grid's signals; the grid itself never sorts and never deletes rows.
class Grid final : public QWidget
{
    Q_OBJECT
public:
    explicit Grid(QWidget *parent = nullptr);
    ~Grid() override;

    // --- Row sources
    // Array mode: shows `array`; after the window changed the array, rebind() shows it anew.
    void setArray(std::shared_ptr<GridArray> array);
    std::shared_ptr<GridArray> array() const;
    // Any row source (bound mode uses the binding adapter); not owned, kept until replaced.
    void setSource(GridRowSource *source);
    // A row source that the grid owns from now on.
    void setOwnedSource(std::unique_ptr<GridRowSource> source);
    GridRowSource *source() const;
    // Bound mode: shows the binding's record set, also each new one after a refresh or a new record
    // source; the binding's current record follows the grid's current row and the other way round.
    void setBinding(DataBinding *binding);
    DataBinding *binding() const;
    void rebind();

    // --- Columns
    void setColumns(const QVector<GridColumn> &columns);
    // Inserts a column before `column` (columnCount() appends) or removes one; the other columns keep
    // their settings, widths and heading pictures. In array mode the window inserts or removes the
    // array's column first (GridArray::insertColumn), so that the columns keep showing their values.
    void insertColumn(int column, const GridColumn &settings);
    void removeColumn(int column);
    const QVector<GridColumn> &columns() const;
    int columnCount() const;
    // The column setters ignore a column the grid does not have; reading one gives a hidden column.
    const GridColumn &column(int column) const;
    void setColumn(int column, const GridColumn &settings);
    void setColumnVisible(int column, bool visible);
    void setColumnCaption(int column, const QString &caption);
    void setColumnWidthTwips(int column, double twips);
    double columnWidthTwips(int column) const;
    // Builds the layout from layout-table rows (see applyColumnLayout) and shows it.
    void applyLayout(const QVector<ColumnLayoutRow> &rows,
                     const QList<QPair<QString, GridFieldFormat>> &fieldFormats = {});
    // Writes the current widths into the layout rows (see writeBackColumnWidths).
    QList<int> writeBackWidths(QVector<ColumnLayoutRow> &rows) const;

    // --- Headings, caption bar, footers, filter bar
    void setCaption(const QString &caption); // the bar above the headings is hidden when empty
    QString caption() const;
    void setHeadLines(int lines);
    void setHeadingPicture(int column, const QPixmap &picture);
    int headingPictureColumn() const;
    // The first visible column, where the sort mark goes; -1 when none is visible.
    int firstVisibleColumn() const;
    void setColumnFooters(bool on);
    bool columnFooters() const;
    void setFooterText(int column, const QString &text);
    QString footerText(int column) const;
    void setFilterBar(bool on);
    bool filterBar() const;
    QString filterText(int column) const;
    void setFilterText(int column, const QString &text);
    void clearFilterTexts();
    // Puts the keyboard into a column's filter cell (after the window replaced the rows).
    void focusFilter(int column);

    // --- Appearance
    void setRecordSelectors(bool on);
    void setAlternatingRows(bool on);
    void setDeadAreaColor(const QColor &colour);
    void setRowStyleCallback(GridRowStyleCallback callback);
    void refreshRowStyles();
    GridRowStyle rowStyle(int row) const;
    void setMarqueeStyle(GridMarqueeStyle style);
    GridMarqueeStyle marqueeStyle() const { return m_marquee; }
    // The lines between the rows in this colour (an invalid colour: the grid's own lines). With a
    // colour set, or a column without divider, the grid draws its cell lines itself.
    void setRowDividerColor(const QColor &colour);
    QColor rowDividerColor() const { return m_rowDivider; }

    // --- Editing (off unless a window switches it on)
    void setAllowUpdate(bool on);
    bool allowUpdate() const;
    void setAllowAddNew(bool on);
    bool allowAddNew() const;
    // Opens the editor on the current cell, as the F2 key does.
    void editCurrentCell();
    // Stores the open cell edit through the source (a refused value goes to error()). The grid does
    // this itself before its rows are replaced (rebind, a new source, the binding's new record set)
    // and before it reports a heading click.
    void commitEdit();
    // Checks the characters typed into the cells; an empty function lets everything pass.
    void setKeyFilter(GridKeyFilter filter);
    // Whether the Delete key on selected rows is reported (deleteRowsRequested). The grid still deletes
    // nothing: the window asks and deletes.
    void setAllowDelete(bool on) { m_allowDelete = on; }
    bool allowDelete() const { return m_allowDelete; }
    // Checks an edited cell before it is taken over (GridEditCheck); an empty function takes every edit.
    void setEditCheck(GridEditCheck check);

    // --- Current row and selection
    int rowCount() const; // rows of the source, without the add-new line
    // The height in pixels that shows the caption bar, the headings and the footers as they are set now
    // and `rows` rows of the grid's row height, with no room left for a scroll bar: a window that fits a
    // short list to its rows sizes the grid with it.
    int heightForRows(int rows) const;
    int currentRow() const;
    int currentColumn() const;
    // Makes a row current; a selection of several rows is kept (the window may walk it row by row).
    void setCurrentRow(int row);
    qint64 currentKey() const; // -1 without a current row
    bool setCurrentKey(qint64 key);
    // What the Down key does: the next row becomes current.
    void moveDown();
    // The selected rows in the order the user chose them.
    QList<int> selectedRows() const;
    QList<qint64> selectedKeys() const;
    void selectRow(int row, bool addToSelection = true);
    void clearSelection();

    // --- Splits: with leftColumns > 0 the grid shows two panes, the left one exactly the columns
    // 0..leftColumns-1, the right one the rest, scrolling their rows together; 0 returns to one pane.
    void setSplit(int leftColumns);
    int splitCount() const;
    int splitColumns() const { return m_splitColumns; }
    GridView *view(int split = 0) const;

    // --- Cell access for windows and prints
    QVariant value(int row, int column) const;
    QString displayText(int row, int column) const;

    // The list print walks the rows in view order; each visible column gives its caption, width in
    // twips and the stored value as text. The walk reads without moving the current row; a print
    // that ends on the first row sets it afterwards (setCurrentRow(0)).
    struct PrintColumn
    {
        int column;
        QString caption;
        double widthTwips;
        QString field;
    };
    QVector<PrintColumn> printColumns() const;
    void walkRows(const std::function<void(int row, const QStringList &texts)> &visit) const;

    GridModel *model() const { return m_model; }

    // Where refused edits and row changes go when the window wants them itself; without a handler they
    // go to the application's error sink, so a window that wires nothing still shows them.
    void setErrorHandler(std::function<void(const AppError &)> handler);

signals:
    void headClick(int column);
    // The current row or column changed; row -1 when there is no current row.
    void rowColChange(int row, int column);
    void doubleClicked(int row);
    void rightButton(const QPoint &globalPos);
    void filterChange(int column, const QString &text);
    void footerClicked(int column);
    // The Delete key on selected rows of a grid that allows deleting: the rows in the order chosen.
    void deleteRowsRequested(const QList<int> &rows);
    // A cell edit or a change of row was refused. Informs only: the error itself goes to the error
    // handler, or to the application's error sink when the window set none (setErrorHandler).
    void error(int number, const QString &description);
    // A cell edit ended and was taken over (the new row of the add-new line included).
    void afterColEdit(int row, int column);
    // The keyboard focus came into the grid from outside, or left it (a cell editor of the grid's own
    // does not count as leaving).
    void gotFocus();
    void lostFocus();

private:
    struct Pane;
    Pane &pane(int split) const;
    void buildPane(int split);
    void connectView(GridView *view);
    void applyColumnsToViews();
    void applyColumnToViews(int column);
    bool paneShows(int split, int column) const;
    void onSectionResized(int column, int oldSize, int newSize);
    void report(const AppError &error);
    void onCurrentChanged(const QModelIndex &current, const QModelIndex &previous);
    void onSelectionChanged();
    void onSourceCurrentChanged(int row);
    void moveCurrent(int row, QItemSelectionModel::SelectionFlags command);
    void onModelReset();
    void sizeSplit();
    // Spans every run of equal neighbouring cells in the columns that merge them, in every pane.
    void applyMerges();
    // Lets the views draw their own cell lines or the delegate draw them (row colour, columns without divider).
    void applyGridLines();

    GridModel *m_model;
    QItemSelectionModel *m_selection;
    std::shared_ptr<GridArray> m_array;
    std::unique_ptr<GridRowSource> m_ownedSource;
    QPointer<GridRowSource> m_source;
    QPointer<DataBinding> m_binding;
    QMetaObject::Connection m_bindingConnection;
    QMetaObject::Connection m_bindingCommit;
    QMetaObject::Connection m_focusConnection;
    QMetaObject::Connection m_sourceCurrent;
    QLabel *m_captionBar;
    QSplitter *m_splitter;
    std::unique_ptr<Pane> m_panes[2];
    int m_splitColumns = 0;
    bool m_footers = false;
    bool m_merged = false; // spans are set, so a column that stops merging clears them
    bool m_applying = false;
    bool m_syncing = false;
    int m_reportedRow = -1;
    std::function<void(const AppError &)> m_errorHandler;
    int m_headLines = 1;
    QColor m_deadArea;
    int m_pictureColumn = -1;
    QPixmap m_picture;
    QList<qint64> m_selectedOrder;
    GridMarqueeStyle m_marquee = GridMarqueeStyle::Default;
    QColor m_rowDivider;
    bool m_allowDelete = false;
    GridKeyFilter m_keyFilter;
    GridEditCheck m_editCheck;
};
