/*
 * Supplies the item delegate that paints and edits the grid's cells, created through
 * newGridDelegate. Painting draws either a picture cell or the text cell under the grid's marquee
 * style, then the grid's own row and column lines and the column's divider, all read from the
 * model's column list and the grid on each call. Editing gives value-list columns a combo box and
 * every other column a line editor limited to the column's data width; setEditorData and
 * setModelData move values between model and editor, matching list items by their text form. A key
 * filter, when set, is applied to keys typed into a line editor before it sees them.
 */
#include "platform/grid_cells.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <qdrawutil.h>

#include <algorithm>

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------------------------------------------
// Cell editors: the maximum input length and the drop-down value lists

namespace {

// Keeps pointers to the model, grid and key filter without owning them, so all three must outlive
// the delegate; only the filter may be null.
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
        // The cast fails when the cell is not painted for a QTableView, and the style's own
        // painting is then used unchanged.
        const auto *view = qobject_cast<const QTableView *>(option.widget);
        const GridMarqueeStyle style = m_grid->marqueeStyle();
        if (style == GridMarqueeStyle::Default || !view) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        // The focus frame is removed for every marquee style other than Default.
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
            // HighlightRow lights the whole current row plus any row the view has selected;
            // HighlightCell lights only the current cell. With the current index at row 3, column
            // 2, HighlightCell lights cell (3, 2) alone.
            paintLit(style == GridMarqueeStyle::HighlightRow ? onCurrentRow || (opt.state & QStyle::State_Selected)
                                                             : onCurrentRow && index.column() == current.column());
            return;
        }
        if (style == GridMarqueeStyle::HighlightRowRaiseCell) {
            // The current cell is drawn as a raised button, the rest of the current row lit, every
            // other row cleared of the selection.
            if (onCurrentRow && index.column() == current.column())
                paintRaisedCell(painter, opt, index);
            else
                paintLit(onCurrentRow);
            return;
        }
        // Any remaining style paints cells unselected; only DottedRowBorder then outlines the
        // current row.
        clearSelection(painter, opt);
        QStyledItemDelegate::paint(painter, opt, index);
        if (onCurrentRow && style == GridMarqueeStyle::DottedRowBorder)
            paintDottedRowBorder(painter, opt.rect, view, index.column());
    }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Only key presses reach the filter, and only when a filter is present and holds a
        // callable.
        if (event->type() == QEvent::KeyPress && m_filter && *m_filter) {
            auto *edit = qobject_cast<QLineEdit *>(object);
            const QString typed = static_cast<QKeyEvent *>(event)->text();
            // A printable character or a backspace counts as typing; navigation and other keys
            // with empty or control text pass on untouched.
            const bool typing = !typed.isEmpty() && (typed.at(0).isPrint() || typed == QStringLiteral("\b"));
            if (edit && typing) {
                const QString replacement = (*m_filter)(m_grid->currentRow(), m_grid->currentColumn(), typed);
                // The same text lets the editor handle the key itself; a backspace deletes one
                // character, another non-empty text is inserted, and an empty replacement drops
                // the key. In each of these cases the original key is consumed.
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
        // A QImage in the decoration role selects picture painting; every other cell goes through
        // the marquee path.
        const QImage picture = index.data(Qt::DecorationRole).value<QImage>();
        if (picture.isNull()) {
            paintMarquee(painter, option, index);
        } else {
            // The cell's background and selection as usual, then the picture, scaled down to fit when the
            // cell is smaller, at the cell's alignment.
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            // Icon, decoration and text are stripped so the style draws only the background and
            // selection.
            opt.features &= ~QStyleOptionViewItem::HasDecoration;
            opt.icon = QIcon();
            opt.text.clear();
            const QWidget *widget = option.widget;
            QStyle *style = widget ? widget->style() : QApplication::style();
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
            // The picture is only ever shrunk: a 200x100 image in a cell whose inner area is 50x20
            // is drawn at 40x20, while a smaller image keeps its own size.
            const QRect area = option.rect.adjusted(1, 1, -1, -1);
            QSize size = picture.size();
            if (size.width() > area.width() || size.height() > area.height())
                size.scale(area.size(), Qt::KeepAspectRatio);
            const auto alignment = Qt::Alignment::fromInt(index.data(Qt::TextAlignmentRole).toInt());
            const QRect target = QStyle::alignedRect(Qt::LeftToRight, alignment, size, area);
            painter->drawImage(target, picture);
        }
        const int column = index.column();
        // Guards against a view column with no entry in the model's column list.
        if (column < 0 || column >= m_model->columns().size())
            return;
        const GridDividerStyle divider = m_model->columns()[column].divider;
        // The view's own grid, when shown, already draws the lines, so the delegate draws them
        // only when it is off.
        if (const auto *view = qobject_cast<const QTableView *>(option.widget); view && !view->showGrid())
            paintOwnLines(painter, option, view, divider);
        if (divider == GridDividerStyle::Standard || divider == GridDividerStyle::None)
            return;
        // The plain divider is a thin dark grey line; the group end is a broad black one.
        painter->save();
        const QRect r = option.rect;
        // The plain divider is one pixel at the right edge; every other divider is three pixels
        // ending there. Both reach one pixel past the cell's height, over the row line below.
        if (divider == GridDividerStyle::Plain)
            painter->fillRect(QRect(r.right(), r.top(), 1, r.height() + 1), QColor(64, 64, 64));
        else
            painter->fillRect(QRect(r.right() - 2, r.top(), 3, r.height() + 1), Qt::black);
        painter->restore();
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const GridColumn &c = m_model->columns()[index.column()];
        // Editable only for DropDownCombo, otherwise a fixed list; each item shows its display
        // text when the column translates values, else its stored value as text, and always
        // carries the stored value as data.
        if (c.valueListStyle != GridValueListStyle::None) {
            auto *combo = new QComboBox(parent);
            combo->setEditable(c.valueListStyle == GridValueListStyle::DropDownCombo);
            for (const GridValueItem &item : c.valueItems)
                combo->addItem(c.translateValues ? item.display : gridValueText(item.value), item.value);
            // Only an editable combo has a line edit; a data width of zero or less sets no limit.
            if (combo->lineEdit() && c.dataWidth > 0)
                combo->lineEdit()->setMaxLength(c.dataWidth);
            return combo;
        }
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The spin box the base class picks for numbers is replaced by a line editor.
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
            // Both sides go through gridValueText, so the stored value and the item data match by
            // their text form rather than by variant type.
            const QString stored = gridValueText(index.data(Qt::EditRole));
            int found = -1;
            for (int i = 0; i < combo->count(); ++i) {
                if (gridValueText(combo->itemData(i)) == stored) {
                    found = i;
                    break;
                }
            }
            combo->setCurrentIndex(found);
            // With no match the combo shows no item, and an editable one shows the stored text
            // instead.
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
                // Typing an item's exact text stores that item's value: with an item shown as
                // "Yes" holding 1, "Yes" stores 1 but "yes" stores the text "yes".
                const int i = combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
                model->setData(index, i >= 0 ? combo->itemData(i) : QVariant(text), Qt::EditRole);
            } else if (combo->currentIndex() >= 0) {
                model->setData(index, combo->currentData(), Qt::EditRole);
            }
            return;
        }
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            // The text is passed as a string; turning it into the column's type is left to the
            // model.
            model->setData(index, edit->text(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // The view has already filled a selected row with the highlight before the cell is painted.
    static void clearSelection(QPainter *painter, QStyleOptionViewItem &opt)
    {
        // Cells that are not selected keep their background; a selected one is refilled with the
        // base or alternate base colour so the view's highlight disappears.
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
        // A one-pixel panel drawn raised, not sunken, on the button colour, with the text inset
        // three pixels on each side.
        qDrawShadePanel(painter, opt.rect, opt.palette, false, 1);
        painter->setPen(opt.palette.color(QPalette::ButtonText));
        painter->setFont(opt.font);
        painter->drawText(opt.rect.adjusted(3, 0, -3, 0), int(opt.displayAlignment), opt.text);
        painter->restore();
    }

    static void paintDottedRowBorder(QPainter *painter, const QRect &rect, const QTableView *view, int column)
    {
        // The first and last columns in visual order, skipping hidden ones and following moved
        // columns through logicalIndex, so only the outer cells of the row get the side lines.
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
        // Shrunk by one pixel so the bottom and right lines fall inside the cell rather than on
        // its neighbours.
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
        // An invalid row divider colour falls back to the style's grid line colour.
        const QColor rowColour = m_grid->rowDividerColor().isValid() ? m_grid->rowDividerColor() : standard;
        const QRect r = option.rect;
        painter->save();
        painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), rowColour);
        // Only a Standard column gets its own line here; the other dividers are drawn over this
        // spot afterwards or not at all.
        if (divider == GridDividerStyle::Standard)
            painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), standard);
        painter->restore();
    }

    GridModel *m_model;
    const Grid *m_grid;
    const GridKeyFilter *m_filter;
};

} // namespace

// The parent QObject owns the returned delegate and deletes it with itself.
QStyledItemDelegate *newGridDelegate(GridModel *model, const Grid *grid, const GridKeyFilter *filter, QObject *parent)
{
    return new GridDelegate(model, grid, filter, parent);
}
