/*
 * Builds the common frame of the application's windows: name, caption, font, title-bar buttons,
 * background colour, icon and twip-based geometry. It also provides an optional layout with a menu
 * bar above a client widget. Escape handling lives in EscapeKey, an event filter owned by each
 * top-level window. It is created on first need and found again by type, so initForm and
 * setCancelButton share one instance in either call order.
 */
#include "app/forms.h"

#include "app/config.h"
#include "app/main_window.h"
#include "app/outer_geometry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QFont>
#include <QPalette>

using namespace Qt::StringLiterals;

namespace {

// Takes Escape when it reaches the window (no control took it on its way up): the window's cancel button
// is pressed, or nothing happens.
class EscapeKey final : public QObject
{
public:
    // Owned by the window, so it is deleted with it; it filters the window's own events.
    explicit EscapeKey(QWidget &window) : QObject(&window) { window.installEventFilter(this); }

    static EscapeKey &of(QWidget &window)
    {
        // Only direct children are searched, so a filter owned by a child window is never reused
        // for its parent.
        auto *keys = window.findChild<EscapeKey *>(QString(), Qt::FindDirectChildrenOnly);
        return keys ? *keys : *new EscapeKey(window);
    }

    QPointer<QAbstractButton> cancelButton;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every other event passes on. Escape is consumed even without a cancel button, so it goes
        // no further up.
        if (watched != parent() || event->type() != QEvent::KeyPress
            || !static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel))
            return false;
        if (cancelButton)
            cancelButton->click();
        return true;
    }
};

} // namespace

void initForm(QWidget &window, const QString &name, const QString &caption, const QRect &twips,
              FormOptions options)
{
    window.setObjectName(name);
    window.setWindowTitle(caption);
    // Arial at 9.75 pt or MS Sans Serif at 8 pt; the launch code maps both faces to Liberation
    // fonts.
    if (options.face == FormFace::Arial) {
        QFont face(u"Arial"_s);
        face.setPointSizeF(9.75);
        window.setFont(face);
    } else {
        window.setFont(QFont(u"MS Sans Serif"_s, 8));
    }
    if (window.isWindow()) {
        // CustomizeWindowHint makes the single button hints take effect. Min/max buttons need
        // controlBox too, and the context-help button is always cleared.
        Qt::WindowFlags flags = window.windowFlags() | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        flags.setFlag(Qt::WindowSystemMenuHint, options.controlBox);
        flags.setFlag(Qt::WindowCloseButtonHint, options.controlBox);
        flags.setFlag(Qt::WindowMinMaxButtonsHint, options.minMax && options.controlBox);
        flags.setFlag(Qt::WindowContextHelpButtonHint, false);
        window.setWindowFlags(flags);
        // Every top-level window gets its Escape filter here, before any cancel button is set.
        EscapeKey::of(window);
    }
    if (options.fensterFarbe) {
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, fensterFarbe());
        window.setPalette(palette);
    }
    if (options.hauptIcon) {
        const MainWindow *main = MainWindow::instance();
        window.setWindowIcon(main ? main->windowIcon() : QApplication::windowIcon());
    }
    // Twips become pixels rounded to nearest: 1500 by 900 twips gives 100 by 60 pixels.
    const QRect outer = twipRect(twips.left(), twips.top(), twips.width(), twips.height());
    // Without setPosition only the size is applied.
    if (options.setPosition)
        setOuterGeometry(&window, outer);
    else
        setOuterSize(&window, outer.size());
}

MenuFrame addMenuFrame(QWidget &window)
{
    // Zero margins and spacing let the menu bar and client widget fill the window; setMenuBar
    // keeps the bar above the client outside the item list.
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MenuFrame frame;
    frame.menuBar = new QMenuBar(&window);
    frame.menuBar->setObjectName(u"menuBar"_s);
    layout->setMenuBar(frame.menuBar);
    frame.client = new QWidget(&window);
    frame.client->setObjectName(u"client"_s);
    layout->addWidget(frame.client);
    return frame;
}

MenuFrame initMenuForm(QWidget &window, const QString &name, const QString &caption, const QRect &twips,
                       FormOptions options)
{
    // The layout is added after initForm, on the named and sized window.
    initForm(window, name, caption, twips, options);
    return addMenuFrame(window);
}

// Creates the filter if the window has none yet. The QPointer clears itself if the button is
// deleted, and Escape then does nothing.
void setCancelButton(QWidget &window, QAbstractButton *button) { EscapeKey::of(window).cancelButton = button; }

QString arrayName(const QString &name, int index) { return name + u'_' + QString::number(index); }

// Placed by twips like any control, with large bold Arial and light blue text.
QLabel *placeFutureUseNote(QWidget *parent, const QString &name, int left, int top, int width, int height)
{
    auto *note = place<QLabel>(parent, name, left, top, width, height);
    note->setText(u"for future used"_s);
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    QFont big(u"Arial"_s);
    big.setPointSize(48);
    big.setBold(true);
    note->setFont(big);
    QPalette palette = note->palette();
    palette.setColor(QPalette::WindowText, QColor(0x90, 0x90, 0xFF));
    note->setPalette(palette);
    return note;
}
