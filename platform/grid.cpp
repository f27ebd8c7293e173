#include "platform/grid.h"

#include "platform/binding.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/error_sink.h"
#include "platform/grid_binding.h"
#include "platform/whole_entries.h"

#include <QApplication>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <qdrawutil.h>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QSplitter>
#include <QStyleOption>
#include <QTimer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------------------------------------------
// Heading row

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(false);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setDefaultAlignment(Qt::Alignment::fromInt(int(Qt::AlignCenter) | int(Qt::TextWordWrap)));
    setStretchLastSection(false);
    setMinimumSectionSize(0);
    connect(this, &QHeaderView::sectionResized, this, &GridHeader::updateFilterGeometries);
    connect(this, &QHeaderView::sectionCountChanged, this, [this] { syncFilterEditors(); });
    connect(this, &QHeaderView::geometriesChanged, this, &GridHeader::updateFilterGeometries);
}

void GridHeader::setHeadLines(int lines)
{
    m_lines = std::max(1, lines);
    updateGeometry();
    emit geometriesChanged();
}

void GridHeader::setPicture(int column, const QPixmap &picture)
{
    m_pictureColumn = column;
    m_picture = picture;
    viewport()->update();
}

int GridHeader::headingHeight() const
{
    const QFontMetrics fm(font());
    return m_lines * fm.lineSpacing() + 8;
}

int GridHeader::filterHeight() const
{
    return m_filterBar ? QFontMetrics(font()).height() + 8 : 0;
}

QSize GridHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    s.setHeight(headingHeight() + filterHeight());
    return s;
}

void GridHeader::setFilterBar(bool on)
{
    if (on == m_filterBar)
        return;
    m_filterBar = on;
    syncFilterEditors();
    updateGeometry();
    emit geometriesChanged();
}

QLineEdit *GridHeader::filterEditor(int column) const
{
    return column >= 0 && column < m_filters.size() ? m_filters[column].data() : nullptr;
}

void GridHeader::syncFilterEditors()
{
    const int wanted = m_filterBar ? count() : 0;
    while (m_filters.size() > wanted) {
        delete m_filters.takeLast().data();
    }
    while (m_filters.size() < wanted) {
        const int column = int(m_filters.size());
        auto *edit = new QLineEdit(viewport());
        edit->setObjectName(u"Filter_%1"_s.arg(column));
        edit->setFrame(false);
        connect(edit, &QLineEdit::textEdited, this, [this, column](const QString &text) {
            emit filterTextEdited(column, text);
        });
        m_filters.append(edit);
    }
    updateFilterGeometries();
}

void GridHeader::updateFilterGeometries()
{
    if (!m_filterBar)
        return;
    const int top = headingHeight();
    const int h = filterHeight();
    for (int c = 0; c < m_filters.size(); ++c) {
        QLineEdit *edit = m_filters[c];
        if (!edit)
            continue;
        if (isSectionHidden(c) || sectionSize(c) <= 0) {
            edit->hide();
            continue;
        }
        edit->setGeometry(sectionViewportPosition(c) + 1, top + 1, sectionSize(c) - 2, h - 2);
        edit->show();
    }
}

bool GridHeader::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        updateFilterGeometries();
    return QHeaderView::viewportEvent(event);
}

QRect GridHeader::headingRect(const QRect &section) const
{
    QRect heading = section;
    heading.setHeight(std::min(section.height(), headingHeight()));
    return heading;
}

QRect GridHeader::pictureRectIn(const QRect &heading, int logicalIndex) const
{
    if (logicalIndex != m_pictureColumn || m_picture.isNull())
        return {};
    const QSize size = m_picture.deviceIndependentSize().toSize().boundedTo(heading.size() - QSize(2, 2));
    return {heading.right() - size.width() - 1, heading.top() + (heading.height() - size.height()) / 2, size.width(),
            size.height()};
}

QRect GridHeader::captionRectIn(const QRect &heading, int logicalIndex) const
{
    QStyleOptionHeaderV2 opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = heading;
    QRect caption = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this);
    // A caption centred over the whole heading would run under the sort mark at its right edge.
    const QRect picture = pictureRectIn(heading, logicalIndex);
    if (!picture.isEmpty())
        caption.setRight(std::min(caption.right(), picture.left() - 2));
    return caption;
}

namespace {

// A heading's whole section in viewport coordinates; empty for a hidden one.
QRect shownSection(const QHeaderView &header, int logicalIndex)
{
    if (logicalIndex < 0 || logicalIndex >= header.count() || header.isSectionHidden(logicalIndex))
        return {};
    return {header.sectionViewportPosition(logicalIndex), 0, header.sectionSize(logicalIndex),
            header.viewport()->height()};
}

} // namespace

QRect GridHeader::captionRect(int logicalIndex) const
{
    const QRect section = shownSection(*this, logicalIndex);
    return section.isEmpty() ? QRect() : captionRectIn(headingRect(section), logicalIndex);
}

QRect GridHeader::pictureRect(int logicalIndex) const
{
    const QRect section = shownSection(*this, logicalIndex);
    return section.isEmpty() ? QRect() : pictureRectIn(headingRect(section), logicalIndex);
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const QRect heading = headingRect(rect);
    const QRect picture = pictureRectIn(heading, logicalIndex);
    painter->save();
    if (picture.isEmpty()) {
        QHeaderView::paintSection(painter, heading, logicalIndex);
    } else {
        QStyleOptionHeaderV2 opt;
        initStyleOption(&opt);
        initStyleOptionForIndex(&opt, logicalIndex);
        opt.rect = heading;
        style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
        opt.rect = captionRectIn(heading, logicalIndex);
        style()->drawControl(QStyle::CE_HeaderLabel, &opt, painter, this);
    }
    painter->restore();
    const QVariant own = model() ? model()->headerData(logicalIndex, Qt::Horizontal, kGridHeadingPictureRole) : QVariant();
    if (own.canConvert<QImage>()) {
        const QImage image = own.value<QImage>();
        const QSize size = image.size().boundedTo(heading.size() - QSize(2, 2));
        painter->drawImage(QRect(heading.topLeft() + QPoint(1, 1), size), image, QRect(QPoint(0, 0), size));
    }
    if (!picture.isEmpty())
        painter->drawPixmap(picture, m_picture);
}

// ---------------------------------------------------------------------------------------------------
// Pane view

GridView::GridView(QWidget *parent) : QTableView(parent), m_header(new GridHeader(this))
{
    setHorizontalHeader(m_header);
    setSortingEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The list windows size their grids at 270 twips a row (so many rows fit, then the grid scrolls): drawn
    // any higher, the last row of a grid sized that way hides behind its border.
    verticalHeader()->setMinimumSectionSize(twipsToPixels(kGridRowTwips));
    verticalHeader()->setDefaultSectionSize(twipsToPixels(kGridRowTwips));
    verticalHeader()->setFixedWidth(16);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void GridView::setDeadAreaColor(const QColor &colour)
{
    m_deadArea = colour;
    viewport()->update();
}

void GridView::commitCurrentEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    QWidget *editor = indexWidget(currentIndex());
    if (!editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool GridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool opened = QTableView::edit(index, trigger, event);
    if (opened && state() == QAbstractItemView::EditingState)
        m_editing = index;
    return opened;
}

void GridView::commitData(QWidget *editor)
{
    if (m_checking)
        return; // a message of the check took the focus; its answer decides
    const QModelIndex index = m_editing.isValid() && indexWidget(m_editing) == editor ? QModelIndex(m_editing)
                                                                                        : currentIndex();
    if (m_check && *m_check && index.isValid() && model()) {
        QString text;
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            text = combo->currentText();
        else if (auto *line = qobject_cast<QLineEdit *>(editor))
            text = line->text();
        const QVariant old = model()->data(index, Qt::EditRole);
        if (text != gridValueText(old)) {
            m_checking = true;
            GridEditVerdict verdict = GridEditVerdict::Accept;
            try {
                verdict = (*m_check)(index.row(), index.column(), old, text);
            } catch (const std::exception &ex) {
                // A check that fails takes nothing over: the stored value stays.
                reportError(asAppError(ex));
                verdict = GridEditVerdict::RestoreOld;
            }
            m_checking = false;
            if (verdict == GridEditVerdict::KeepTyped) {
                m_keepOpen = editor;
                return;
            }
            if (verdict == GridEditVerdict::RestoreOld)
                return;
        }
    }
    QTableView::commitData(editor);
}

void GridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (m_checking)
        return;
    if (editor && editor == m_keepOpen) {
        m_keepOpen = nullptr;
        returnToRefusedCell(editor);
        return;
    }
    m_editing = QPersistentModelIndex();
    QTableView::closeEditor(editor, hint);
}

void GridView::returnToRefusedCell(QWidget *editor)
{
    const QModelIndex cell = m_editing;
    // A click on another row has already moved the current cell when the editor is asked to close;
    // the refused cell becomes current again once that move has run its course.
    QPointer<QWidget> kept(editor);
    QMetaObject::invokeMethod(
        this,
        [this, kept, cell = QPersistentModelIndex(cell)] {
            if (!kept || !cell.isValid())
                return;
            if (currentIndex() != QModelIndex(cell))
                selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            kept->setFocus();
        },
        Qt::QueuedConnection);
    if (currentIndex() == cell)
        editor->setFocus();
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    // Records are marked for deletion by the windows' commands, never deleted by a key in a grid.
    if (event->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
        event->accept();
        emit deleteKeyPressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

QItemSelectionModel::SelectionFlags GridView::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    // The view would move only the current row on a key with Ctrl held and leave the highlight behind:
    // the commands then act on a row the user does not see marked. Every keyboard move takes the highlight along.
    if (event && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (key->modifiers() & Qt::ControlModifier) {
                const QKeyEvent plain(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ControlModifier,
                                      key->text());
                return QTableView::selectionCommand(index, &plain);
            }
            break;
        default:
            break;
        }
    }
    return QTableView::selectionCommand(index, event);
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        emit rightButtonPressed(event->globalPosition().toPoint(), rowAt(event->position().toPoint().y()));
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void GridView::updateGeometries()
{
    QTableView::updateGeometries();
    emit geometriesUpdated();
}

void GridView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (!m_deadArea.isValid() || !model())
        return;
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    int bottom = 0;
    if (model()->rowCount() > 0) {
        const int last = model()->rowCount() - 1;
        bottom = rowViewportPosition(last) + rowHeight(last);
    }
    int right = 0;
    for (int c = horizontalHeader()->count() - 1; c >= 0; --c) {
        if (!isColumnHidden(c)) {
            right = columnViewportPosition(c) + columnWidth(c);
            break;
        }
    }
    if (bottom < area.bottom())
        painter.fillRect(QRect(0, std::max(0, bottom), area.width(), area.height()), m_deadArea);
    if (right < area.right())
        painter.fillRect(QRect(std::max(0, right), 0, area.width(), std::min(area.height(), bottom)), m_deadArea);
}

// ---------------------------------------------------------------------------------------------------
// Cell editors: the maximum input length and the drop-down value lists

namespace {

class GridDelegate final : public QStyledItemDelegate
{
public:
    GridDelegate(GridModel *model, const Grid *grid, const GridKeyFilter *filter, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model), m_grid(grid), m_filter(filter)
    {
    }

    // The cell with the grid's marquee (the current row's look).
    void paintMarquee(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        const auto *view = qobject_cast<const QTableView *>(option.widget);
        const GridMarqueeStyle style = m_grid->marqueeStyle();
        if (style == GridMarqueeStyle::Default || !view) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        opt.state &= ~QStyle::State_HasFocus;
        const QModelIndex current = view->currentIndex();
        const bool onCurrentRow = current.isValid() && current.row() == index.row();
        // A lit cell is painted selected on the highlight; any other one without the view's selection.
        const auto paintLit = [&](bool lit) {
            if (lit) {
                opt.state |= QStyle::State_Selected;
                painter->fillRect(opt.rect, opt.palette.highlight());
            } else {
                clearSelection(painter, opt);
            }
            QStyledItemDelegate::paint(painter, opt, index);
        };
        if (style == GridMarqueeStyle::HighlightRow || style == GridMarqueeStyle::HighlightCell) {
            paintLit(style == GridMarqueeStyle::HighlightRow ? onCurrentRow || (opt.state & QStyle::State_Selected)
                                                             : onCurrentRow && index.column() == current.column());
            return;
        }
        if (style == GridMarqueeStyle::HighlightRowRaiseCell) {
            if (onCurrentRow && index.column() == current.column())
                paintRaisedCell(painter, opt, index);
            else
                paintLit(onCurrentRow);
            return;
        }
        clearSelection(painter, opt);
        QStyledItemDelegate::paint(painter, opt, index);
        if (onCurrentRow && style == GridMarqueeStyle::DottedRowBorder)
            paintDottedRowBorder(painter, opt.rect, view, index.column());
    }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && m_filter && *m_filter) {
            auto *edit = qobject_cast<QLineEdit *>(object);
            const QString typed = static_cast<QKeyEvent *>(event)->text();
            const bool typing = !typed.isEmpty() && (typed.at(0).isPrint() || typed == QStringLiteral("\b"));
            if (edit && typing) {
                const QString replacement = (*m_filter)(m_grid->currentRow(), m_grid->currentColumn(), typed);
                if (replacement != typed) {
                    if (replacement == QStringLiteral("\b"))
                        edit->backspace();
                    else if (!replacement.isEmpty())
                        edit->insert(replacement);
                    return true;
                }
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QImage picture = index.data(Qt::DecorationRole).value<QImage>();
        if (picture.isNull()) {
            paintMarquee(painter, option, index);
        } else {
            // The cell's background and selection as usual, then the picture, scaled down to fit when the
            // cell is smaller, at the cell's alignment.
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            opt.features &= ~QStyleOptionViewItem::HasDecoration;
            opt.icon = QIcon();
            opt.text.clear();
            const QWidget *widget = option.widget;
            QStyle *style = widget ? widget->style() : QApplication::style();
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
            const QRect area = option.rect.adjusted(1, 1, -1, -1);
            QSize size = picture.size();
            if (size.width() > area.width() || size.height() > area.height())
                size.scale(area.size(), Qt::KeepAspectRatio);
            const auto alignment = Qt::Alignment::fromInt(index.data(Qt::TextAlignmentRole).toInt());
            const QRect target = QStyle::alignedRect(Qt::LeftToRight, alignment, size, area);
            painter->drawImage(target, picture);
        }
        const int column = index.column();
        if (column < 0 || column >= m_model->columns().size())
            return;
        const GridDividerStyle divider = m_model->columns()[column].divider;
        if (const auto *view = qobject_cast<const QTableView *>(option.widget); view && !view->showGrid())
            paintOwnLines(painter, option, view, divider);
        if (divider == GridDividerStyle::Standard || divider == GridDividerStyle::None)
            return;
        // The plain divider is a thin dark grey line; the group end is a broad black one.
        painter->save();
        const QRect r = option.rect;
        if (divider == GridDividerStyle::Plain)
            painter->fillRect(QRect(r.right(), r.top(), 1, r.height() + 1), QColor(64, 64, 64));
        else
            painter->fillRect(QRect(r.right() - 2, r.top(), 3, r.height() + 1), Qt::black);
        painter->restore();
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const GridColumn &c = m_model->columns()[index.column()];
        if (c.valueListStyle != GridValueListStyle::None) {
            auto *combo = new QComboBox(parent);
            combo->setEditable(c.valueListStyle == GridValueListStyle::DropDownCombo);
            for (const GridValueItem &item : c.valueItems)
                combo->addItem(c.translateValues ? item.display : gridValueText(item.value), item.value);
            if (combo->lineEdit() && c.dataWidth > 0)
                combo->lineEdit()->setMaxLength(c.dataWidth);
            return combo;
        }
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (qobject_cast<QAbstractSpinBox *>(editor)) {
            // A number cell is typed like any other (it may be emptied, a text is refused by its field),
            // not spun: the same line editor whether the cell holds a number or nothing yet.
            delete editor;
            editor = new QLineEdit(parent);
        }
        if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && c.dataWidth > 0)
            edit->setMaxLength(c.dataWidth);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            const QString stored = gridValueText(index.data(Qt::EditRole));
            int found = -1;
            for (int i = 0; i < combo->count(); ++i) {
                if (gridValueText(combo->itemData(i)) == stored) {
                    found = i;
                    break;
                }
            }
            combo->setCurrentIndex(found);
            if (found < 0 && combo->isEditable())
                combo->setEditText(stored);
            return;
        }
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            edit->setText(gridValueText(index.data(Qt::EditRole)));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            if (combo->isEditable()) {
                // Free text is taken as typed unless it is the text of an item.
                const QString text = combo->currentText();
                const int i = combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
                model->setData(index, i >= 0 ? combo->itemData(i) : QVariant(text), Qt::EditRole);
            } else if (combo->currentIndex() >= 0) {
                model->setData(index, combo->currentData(), Qt::EditRole);
            }
            return;
        }
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            model->setData(index, edit->text(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // The view has already filled a selected row with the highlight before the cell is painted.
    static void clearSelection(QPainter *painter, QStyleOptionViewItem &opt)
    {
        if (!(opt.state & QStyle::State_Selected))
            return;
        opt.state &= ~QStyle::State_Selected;
        const bool alternate = opt.features & QStyleOptionViewItem::Alternate;
        painter->fillRect(opt.rect, alternate ? opt.palette.alternateBase() : opt.palette.base());
    }

    void paintRaisedCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        painter->save();
        painter->fillRect(opt.rect, opt.palette.button());
        qDrawShadePanel(painter, opt.rect, opt.palette, false, 1);
        painter->setPen(opt.palette.color(QPalette::ButtonText));
        painter->setFont(opt.font);
        painter->drawText(opt.rect.adjusted(3, 0, -3, 0), int(opt.displayAlignment), opt.text);
        painter->restore();
    }

    static void paintDottedRowBorder(QPainter *painter, const QRect &rect, const QTableView *view, int column)
    {
        int first = -1;
        int last = -1;
        const QHeaderView *header = view->horizontalHeader();
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            if (view->isColumnHidden(logical))
                continue;
            if (first < 0)
                first = logical;
            last = logical;
        }
        painter->save();
        painter->setPen(QPen(textColour(view), 1, Qt::DotLine));
        const QRect r = rect.adjusted(0, 0, -1, -1);
        painter->drawLine(r.topLeft(), r.topRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        if (column == first)
            painter->drawLine(r.topLeft(), r.bottomLeft());
        if (column == last)
            painter->drawLine(r.topRight(), r.bottomRight());
        painter->restore();
    }

    static QColor textColour(const QTableView *view) { return view->palette().color(QPalette::Text); }

    // The cell lines the grid draws itself: the row line at the bottom in the grid's row colour, the
    // column line at the right unless the column has none (the other dividers are drawn over it).
    void paintOwnLines(QPainter *painter, const QStyleOptionViewItem &option, const QTableView *view,
                       GridDividerStyle divider) const
    {
        const QColor standard = QColor::fromRgba(
            QRgb(view->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, view)));
        const QColor rowColour = m_grid->rowDividerColor().isValid() ? m_grid->rowDividerColor() : standard;
        const QRect r = option.rect;
        painter->save();
        painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), rowColour);
        if (divider == GridDividerStyle::Standard)
            painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), standard);
        painter->restore();
    }

    GridModel *m_model;
    const Grid *m_grid;
    const GridKeyFilter *m_filter;
};

// The footer line: a heading row under the rows whose texts are the columns' footer texts.
class FooterModel final : public QAbstractTableModel
{
public:
    explicit FooterModel(GridModel *grid, QObject *parent) : QAbstractTableModel(parent), m_grid(grid)
    {
        connect(grid, &QAbstractItemModel::modelReset, this, [this] { beginResetModel(); endResetModel(); });
        connect(grid, &QAbstractItemModel::headerDataChanged, this, &FooterModel::headerDataChanged);
    }
    void refresh(int column) { emit headerDataChanged(Qt::Horizontal, column, column); }
    int rowCount(const QModelIndex & = {}) const override { return 0; }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_grid->columns().size());
    }
    QVariant data(const QModelIndex &, int) const override { return {}; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= m_grid->columns().size())
            return {};
        const GridColumn &c = m_grid->columns()[section];
        if (role == Qt::DisplayRole)
            return c.footerText;
        if (role == Qt::TextAlignmentRole)
            return int(c.alignment);
        return {};
    }

private:
    GridModel *m_grid;
};

// The footer line is one line of text high. A header view asks a layout for at least the room of a
// scroll area with both bars, which is three lines and more.
class FooterView final : public QHeaderView
{
public:
    explicit FooterView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
};

} // namespace

// ---------------------------------------------------------------------------------------------------
// Grid

struct Grid::Pane
{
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

    connect(m_model, &GridModel::editFailed, this,
            [this](int number, const QString &description) { report(AppError(number, description)); });
    connect(m_model, &GridModel::rowAdded, this, [this](int row) {
        // The row typed into the add-new line becomes the current record.
        if (currentRow() == row && m_source && !m_syncing) {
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
                m_reportedRow = row;
                emit rowColChange(row, currentColumn());
            }
        }
    });
    connect(m_model, &GridModel::resetDone, this, &Grid::onModelReset);
    connect(m_model, &GridModel::cellEdited, this, &Grid::afterColEdit);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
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
    buildPane(0);
    setFocusProxy(view(0));
    setArray(std::make_shared<GridArray>());
}

Grid::~Grid()
{
    // The views go with the widget; nothing may reach them while the sources are taken down.
    disconnect(m_model, nullptr, this, nullptr);
    disconnect(m_selection, nullptr, this, nullptr);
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

void Grid::report(const AppError &error)
{
    emit this->error(error.number(), error.description());
    if (m_errorHandler)
        m_errorHandler(error);
    else
        reportError(error);
}

Grid::Pane &Grid::pane(int split) const
{
    return *m_panes[split];
}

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
    delete own;
    p->view->setItemDelegate(new GridDelegate(m_model, this, &m_keyFilter, p->view));
    p->view->setEditCheck(&m_editCheck);
    p->view->gridHeader()->setHeadLines(m_headLines);
    p->view->gridHeader()->setPicture(m_pictureColumn, m_picture);
    if (split > 0) {
        // The second pane takes the first pane's settings.
        p->view->setAlternatingRowColors(view(0)->alternatingRowColors());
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
        connect(a, &QScrollBar::valueChanged, b, &QScrollBar::setValue);
        connect(b, &QScrollBar::valueChanged, a, &QScrollBar::setValue);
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
        if (index.isValid() && !m_model->isAddNewRow(index.row()))
            emit doubleClicked(index.row());
    });
    connect(view, &GridView::rightButtonPressed, this, [this](const QPoint &pos, int) { emit rightButton(pos); });
    connect(view, &GridView::deleteKeyPressed, this, [this] {
        if (!m_allowDelete)
            return;
        QList<int> rows = selectedRows();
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

void Grid::setSource(GridRowSource *source)
{
    // What is typed into a cell is stored in the rows it was typed into, before they go.
    commitEdit();
    disconnect(m_sourceCurrent);
    m_source = source;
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
    std::unique_ptr<GridRowSource> old = std::move(m_ownedSource);
    m_ownedSource = std::move(source);
    if (!qobject_cast<ArrayRowSource *>(raw))
        m_array.reset();
    setSource(raw);
}

GridRowSource *Grid::source() const
{
    return m_source;
}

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

bool Grid::paneShows(int split, int column) const
{
    if (m_splitColumns <= 0 || !m_panes[1])
        return true;
    return split == 0 ? column < m_splitColumns : column >= m_splitColumns;
}

void Grid::applyColumnToViews(int column)
{
    const GridColumn &c = m_model->columns().at(column);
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
        edit->end(false);
    }
}

// --- Appearance

void Grid::setRecordSelectors(bool on)
{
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
    if (row < 0 || row >= m_model->rowCount()) {
        m_selection->clearCurrentIndex();
        return;
    }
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
    if (row + 1 < m_model->rowCount())
        moveCurrent(row + 1, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void Grid::onCurrentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    const int row = current.isValid() ? current.row() : -1;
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
    leftColumns = std::clamp(leftColumns, 0, columnCount());
    if (leftColumns == 0) {
        if (m_panes[1]) {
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
    QVector<PrintColumn> result;
    for (int c = 0; c < columnCount(); ++c) {
        const GridColumn &col = column(c);
        if (col.visible)
            result.append({c, col.caption, col.widthTwips, col.field});
    }
    return result;
}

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
