#include "platform/whole_entries.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace {

// The entry with the widest text, measured in the list's own font; the delegate adds its margins and
// icon for that one entry only, so a long list costs one metrics call per entry.
int widestEntry(const QComboBox &combo)
{
    QAbstractItemView *view = combo.view();
    const QAbstractItemModel *model = combo.model();
    if (!view || !model)
        return 0;
    const QFontMetrics metrics(view->font());
    QModelIndex widest;
    int widestText = -1;
    for (int row = 0; row < model->rowCount(combo.rootModelIndex()); ++row) {
        const QModelIndex index = model->index(row, combo.modelColumn(), combo.rootModelIndex());
        const int text = metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
        if (text > widestText) {
            widestText = text;
            widest = index;
        }
    }
    if (!widest.isValid())
        return 0;
    return std::max(widestText, view->sizeHintForIndex(widest).width());
}

class WholeEntries final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            showFromStart(watched);
        else if (event->type() == QEvent::Show)
            widenPopup(watched);
        else if (event->type() == QEvent::Polish)
            fitTree(watched);
        return false;
    }

private:
    // The popup of a combo box is a window of its own whose parent is the box; by its Show event the box
    // has given it the box's width.
    static void widenPopup(QObject *watched)
    {
        auto *popup = qobject_cast<QWidget *>(watched);
        if (!popup || !popup->isWindow())
            return;
        auto *combo = qobject_cast<QComboBox *>(popup->parentWidget());
        if (!combo || !combo->view() || combo->view()->window() != popup)
            return;
        QAbstractItemView *view = combo->view();
        view->setMinimumWidth(wholeEntriesWidth(*combo));
        if (QLayout *layout = popup->layout())
            layout->activate();
        const int width = std::max(popup->width(), popup->minimumWidth());
        if (width == popup->width())
            return;
        QRect geometry = popup->geometry();
        geometry.setWidth(width);
        // Widened to the right as far as the screen goes, then to the left.
        if (const QScreen *screen = combo->screen()) {
            const QRect available = screen->availableGeometry();
            if (geometry.right() > available.right())
                geometry.moveRight(available.right());
            if (geometry.left() < available.left())
                geometry.moveLeft(available.left());
        }
        popup->setGeometry(geometry);
    }

    // Setting a line edit's text puts the cursor behind it, and the line edit keeps the cursor in view;
    // the combo box moves it there also without telling (a text put in again). Whatever put the text
    // into the box, it is painted from its start unless the user is there.
    static void showFromStart(QObject *watched)
    {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        auto *combo = edit ? qobject_cast<QComboBox *>(edit->parentWidget()) : nullptr;
        if (combo && combo->lineEdit() == edit && !edit->hasFocus() && edit->cursorPosition() != 0)
            edit->setCursorPosition(0);
    }

    static void fitTree(QObject *watched)
    {
        auto *tree = qobject_cast<QTreeView *>(watched);
        if (!tree || !tree->isHeaderHidden())
            return;
        tree->header()->setStretchLastSection(false);
        tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        tree->setTextElideMode(Qt::ElideNone);
    }
};

} // namespace

int wholeEntriesWidth(const QComboBox &combo)
{
    QAbstractItemView *view = combo.view();
    if (!view)
        return 0;
    int width = widestEntry(combo) + 2 * view->frameWidth();
    const int rows = combo.model() ? combo.model()->rowCount(combo.rootModelIndex()) : 0;
    if (rows > combo.maxVisibleItems() && view->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view->verticalScrollBar());
    return width;
}

void showEntriesWhole()
{
    static QPointer<QObject> installed;
    if (installed || !qApp)
        return;
    installed = new WholeEntries(qApp);
    qApp->installEventFilter(installed);
}
