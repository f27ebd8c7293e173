#pragma once

#include "platform/twips.h"

#include <QRect>
#include <QString>
#include <QWidget>

class QMainWindow;

class QAbstractButton;

// The face a window's controls are drawn in.
enum class FormFace
{
    Standard, // the 8-point sans serif of the system's dialogs
    Arial,    // 9.75-point Arial, the face of the list, detail and decoder windows
};

// The font of that face, for a window or control drawn in it outside initForm.
class QFont;
QFont formFont(FormFace face);

// How a window differs from the usual one.
struct FormOptions
{
    bool windowColour = true; // the configured window colour FarbeFenster as background
    bool mainIcon = true;    // the main window's icon in the title bar
    bool minMax = false;      // minimise and maximise boxes besides the close box
    bool controlBox = true;   // the system menu and close box; without it the window's buttons are the way out
    bool setPosition = true;  // false: only the size is set, the window stands where the system puts it
    FormFace face = FormFace::Standard;
    bool fixedSize = false;   // a fixed border: the user cannot change the window's size
    // The window's flags exactly as given, in place of those minMax and controlBox make; none given: those.
    Qt::WindowFlags windowFlags = {};
};

// The one start of every form: object name (the window's specified name), caption, the outer rectangle
// in twips (frame included, as the windows were designed and as the main window is placed), the
// designed face, the configured window colour and the main window's icon. Escape does nothing in the
// window unless it has a cancel button (setCancelButton): a dialog would otherwise hide itself on Escape,
// past the steps its close runs. Enter presses the focused push button or the one the window made its
// default (setDefault), never a button the dialog would pick as default on its own. Drop-down lists and
// tree views show their entries whole (showEntriesWhole).
void initForm(QWidget &window, const QString &name, const QString &caption, const QRect &twips,
              FormOptions options = {});

// A rectangle kept in twips, for initForm (twipRect gives pixels, for widgets placed directly).
inline QRect twipsRect(int left, int top, int width, int height) { return {left, top, width, height}; }

// Creates a control on `parent` at its twip rectangle and names it, so a form reads one line per
// control and tests find controls by their names.
template <typename T>
T *place(QWidget *parent, const QString &name, int left, int top, int width, int height)
{
    auto *w = new T(parent);
    w->setObjectName(name);
    w->setGeometry(twipRect(left, top, width, height));
    return w;
}

class QLabel;
// The weight of a label's caption: the window's face, or its bold cut for a heading.
enum class LabelWeight
{
    Normal,
    Bold,
};
// A label with its caption, placed as place<QLabel> places it.
QLabel *placeLabel(QWidget *parent, const QString &name, const QString &text, int left, int top, int width, int height,
                   LabelWeight weight = LabelWeight::Normal);

class QColor;
// What a background fill colours: the widget's own background, or the buttons' face as well (a panel
// whose check boxes and buttons stand in the panel's colour).
enum class FillRoles
{
    Window,
    WindowAndButton,
};
// Fills the widget's background with `colour`.
void fillBackground(QWidget *widget, const QColor &colour, FillRoles roles = FillRoles::Window);

// The area of a main window below its menu bar, where its controls are placed (twips from its top left).
QWidget *clientArea(QMainWindow &window);

// The note on a space a window keeps free for later: "for future used" centred and wrapped in large
// bold pale-blue letters.
QLabel *placeFutureUseNote(QWidget *parent, const QString &name, int left, int top, int width, int height);

class QMenuBar;

// A designed window with a menu bar: the bar stands above a client area that holds the controls at
// their designed twip positions, so the positions stay those of the design whatever height the bar takes.
struct MenuFrame
{
    QMenuBar *menuBar = nullptr; // named "menuBar"
    QWidget *client = nullptr;   // named "client"
};
MenuFrame addMenuFrame(QWidget &window);
// initForm and addMenuFrame together: the start of a window with a menu bar.
MenuFrame initMenuForm(QWidget &window, const QString &name, const QString &caption, const QRect &twips,
                       FormOptions options = {});

// Makes `button` the window's cancel button: Escape anywhere in the window presses it (when it is enabled),
// as its click would. A window has at most one; the last one set holds.
void setCancelButton(QWidget &window, QAbstractButton *button);

// Keeps the text of a check box, an option button or a label whole in its designed box where the face
// stands in for a narrower one it was designed in: the letters close up a little at a time until the text
// fits, for a label each of its lines (a word-wrapped label breaks no designed line). A text that fits is
// left as it is.
void keepTextWhole(QWidget *control);

// A control of an array (`Label(3)`) is named "Label_3".
QString arrayName(const QString &name, int index);
