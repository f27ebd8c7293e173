#include "kit/menu_bar.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

using namespace Qt::StringLiterals;

namespace {

const char *const kSplitProperty = "trassenhofRightSplit";

// QMenuBar puts everything after a separator at its right end when the style asks for it. The
// proxy asks for it on the bars it is given; one instance serves every window.
class RightAlignedMenuStyle final : public QProxyStyle
{
public:
    explicit RightAlignedMenuStyle(QStyle *base) : QProxyStyle(base) {}

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_DrawMenuBarSeparator)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle *rightAlignedMenuStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        QStyle *base = QStyleFactory::create(QApplication::style()->name());
        style = new RightAlignedMenuStyle(base);
        style->setParent(qApp);
    }
    return style;
}

} // namespace

QMenuBar *menuBarOf(QWidget *window)
{
    if (!window)
        return nullptr;
    if (auto *main = qobject_cast<QMainWindow *>(window))
        // menuWidget() does not create a bar the window never had.
        return qobject_cast<QMenuBar *>(main->menuWidget());
    return window->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly);
}

void MenueRechtsbuendig(QWidget *window, int n)
{
    QMenuBar *bar = menuBarOf(window);
    if (!bar)
        return;

    // Only the split this function made is removed; the window's own items stay.
    for (QAction *action : bar->actions()) {
        if (action->property(kSplitProperty).toBool()) {
            bar->removeAction(action);
            delete action;
        }
    }

    QList<QAction *> visible;
    for (QAction *action : bar->actions())
        if (action->isVisible() && !action->isSeparator())
            visible.append(action);
    const qsizetype index = n == -1 ? visible.size() - 1 : qsizetype(n) - 1;
    if (index < 0 || index >= visible.size())
        return;

    auto *split = new QAction(bar);
    split->setSeparator(true);
    split->setProperty(kSplitProperty, true);
    bar->insertAction(visible.at(index), split);
    if (bar->style() != rightAlignedMenuStyle())
        bar->setStyle(rightAlignedMenuStyle());
    bar->update();
}
