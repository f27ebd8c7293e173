#include "platform/grid.h"

#include "platform/error.h"
#include "platform/error_sink.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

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
