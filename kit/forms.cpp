#include "kit/forms.h"

#include "kit/menus.h"
#include "kit/outer_geometry.h"
#include "kit/shell_seam.h"
#include "platform/whole_entries.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QFont>
#include <QFontMetrics>
#include <QPalette>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The keys a window answers itself once no control took them on their way up. Escape presses the window's
// cancel button, or nothing happens. Enter presses the push button that has the focus; a button the window
// made its default is pressed by the dialog itself. No other button is ever pressed by Enter: a dialog would
// otherwise promote the first button after the focused text box to default when it is shown, and Enter typed
// there would press whatever button that happens to be (a delete or close button as often as not).
class WindowKeys final : public QObject
{
public:
    explicit WindowKeys(QWidget &window) : QObject(&window) { window.installEventFilter(this); }

    static WindowKeys &of(QWidget &window)
    {
        // Not findChild: without a meta-object of its own it would take any child object for this one
        // (a main window's layout, say) and write into it.
        for (QObject *child : window.children())
            if (auto *keys = dynamic_cast<WindowKeys *>(child))
                return *keys;
        return *new WindowKeys(window);
    }

    QPointer<QAbstractButton> cancelButton;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent())
            return false;
        auto &window = *static_cast<QWidget *>(watched);
        // The Show event comes before the dialog picks its default button, so the pick finds none to take.
        if (event->type() == QEvent::Show) {
            withdrawAutoDefault(window);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Cancel)) {
            if (cancelButton)
                cancelButton->click();
            return true;
        }
        return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && pressFocusedButton(window, *key);
    }

private:
    static void withdrawAutoDefault(QWidget &window)
    {
        for (QPushButton *button : window.findChildren<QPushButton *>())
            if (button->window() == &window && !button->isDefault())
                button->setAutoDefault(false);
    }

    // Without autoDefault a focused button lets Enter pass to its window; it is pressed here instead.
    static bool pressFocusedButton(QWidget &window, const QKeyEvent &key)
    {
        const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
        auto *button = qobject_cast<QPushButton *>(window.focusWidget());
        if (modifiers != Qt::NoModifier || !button || !button->isVisible() || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
};

// Grows a window of fixed size whose client area cuts off a control it holds at the bottom: the designed outer height
// counts a bar and a frame of the design's own heights, and where this system's are taller the client is
// short of the controls placed on it. The window keeps its designed size wherever its controls fit, and grows
// by no more than they need: when its bar settles lower than it first stood, the growth shrinks with it.
class HoldControls final : public QObject
{
public:
    HoldControls(QWidget &window, QWidget &client) : QObject(&window), m_window(window), m_client(client)
    {
        // The client takes its size from the window's layout, once shown and after every change.
        client.installEventFilter(this);
        // Named, with the growth as a property: what a window grew by can be looked at from outside.
        setObjectName(u"HoldControls"_s);
        setProperty("grown", 0);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_client && event->type() == QEvent::Resize)
            grow();
        return false;
    }

private:
    void grow()
    {
        // Only a window of fixed size, which the user cannot enlarge, and only downwards: a window may keep
        // controls beyond its right edge until it widens to show them.
        const QRect held = m_client.childrenRect();
        if (m_window.minimumSize() != m_window.maximumSize() || held.isEmpty())
            return;
        // A height other than the one set here is a placement's: the growth starts anew from it, and the
        // window is not grown at all unless its controls need it there.
        if (m_window.height() != m_grownTo) {
            m_grown = 0;
            setProperty("grown", 0);
        }
        // The controls' margin at the top is left below them too.
        const int needed = held.bottom() + 1 + held.top();
        // The bar may take another height at the new size, and a client in the middle of being shown is
        // told of its new size only later: each new size is looked at here until the growth holds.
        for (int pass = 0; pass < 3; ++pass) {
            const int grown = std::max(0, needed - (m_client.height() - m_grown));
            if (grown == m_grown)
                return;
            m_grownTo = m_window.height() - m_grown + grown;
            m_grown = grown;
            setProperty("grown", m_grown);
            m_window.setFixedSize(m_window.width(), m_grownTo);
        }
    }

    QWidget &m_window;
    QWidget &m_client;
    int m_grown = 0;    // pixels the window was grown by beyond its placed height
    int m_grownTo = -1; // the height it was grown to
};

} // namespace

void initForm(QWidget &window, const QString &name, const QString &caption, const QRect &twips,
              FormOptions options)
{
    window.setObjectName(name);
    window.setWindowTitle(caption);
    showEntriesWhole();
    window.setFont(formFont(options.face));
    if (window.isWindow()) {
        Qt::WindowFlags flags = window.windowFlags() | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        flags.setFlag(Qt::WindowSystemMenuHint, options.controlBox);
        flags.setFlag(Qt::WindowCloseButtonHint, options.controlBox);
        flags.setFlag(Qt::WindowMinMaxButtonsHint, options.minMax && options.controlBox);
        flags.setFlag(Qt::WindowContextHelpButtonHint, false);
        window.setWindowFlags(options.windowFlags ? options.windowFlags : flags);
        WindowKeys::of(window);
    }
    if (options.windowColour && shellSeam().windowColour)
        fillBackground(&window, shellSeam().windowColour());
    if (options.mainIcon)
        window.setWindowIcon(shellSeam().mainIcon ? shellSeam().mainIcon() : QApplication::windowIcon());
    const QRect outer = twipRect(twips.left(), twips.top(), twips.width(), twips.height());
    if (options.setPosition)
        setOuterGeometry(&window, outer);
    else
        setOuterSize(&window, outer.size());
    // The placement keeps a fixed size fixed, also once the frame is known.
    if (options.fixedSize)
        window.setFixedSize(window.size());
}

MenuFrame addMenuFrame(QWidget &window)
{
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MenuFrame frame;
    frame.menuBar = windowMenuBar(&window);
    layout->setMenuBar(frame.menuBar);
    frame.client = new QWidget(&window);
    frame.client->setObjectName(u"client"_s);
    layout->addWidget(frame.client);
    new HoldControls(window, *frame.client);
    return frame;
}

MenuFrame initMenuForm(QWidget &window, const QString &name, const QString &caption, const QRect &twips,
                       FormOptions options)
{
    initForm(window, name, caption, twips, options);
    return addMenuFrame(window);
}

void setCancelButton(QWidget &window, QAbstractButton *button) { WindowKeys::of(window).cancelButton = button; }

QString arrayName(const QString &name, int index) { return name + u'_' + QString::number(index); }

QFont formFont(FormFace face)
{
    if (face == FormFace::Arial) {
        QFont arial(u"Arial"_s);
        arial.setPointSizeF(9.75);
        return arial;
    }
    return QFont(u"MS Sans Serif"_s, 8);
}

QLabel *placeLabel(QWidget *parent, const QString &name, const QString &text, int left, int top, int width, int height,
                   LabelWeight weight)
{
    auto *label = place<QLabel>(parent, name, left, top, width, height);
    label->setText(text);
    if (weight == LabelWeight::Bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

void fillBackground(QWidget *widget, const QColor &colour, FillRoles roles)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    if (roles == FillRoles::WindowAndButton)
        palette.setColor(QPalette::Button, colour);
    widget->setPalette(palette);
}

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

QWidget *clientArea(QMainWindow &window)
{
    auto *client = new QWidget(&window);
    window.setCentralWidget(client);
    return client;
}

namespace {

// How much wider the control's text is than the room its box gives it, in pixels; 0 or less: it fits.
int textOverhang(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        const QFontMetrics metrics(label->font());
        int widest = 0;
        for (QString line : label->text().split(u'\n')) {
            // Blanks at a line's end never break it.
            while (line.endsWith(u' '))
                line.chop(1);
            widest = std::max(widest, metrics.horizontalAdvance(line));
        }
        return widest - label->contentsRect().width() + 2 * label->margin();
    }
    return control->sizeHint().width() - control->width();
}

} // namespace

void keepTextWhole(QWidget *control)
{
    // Closer than four fifths the letters no longer read as words; the text is cut there after all.
    QFont font = control->font();
    for (int percent = 99; percent >= 80 && textOverhang(control) > 0; --percent) {
        font.setLetterSpacing(QFont::PercentageSpacing, percent);
        control->setFont(font);
    }
}
