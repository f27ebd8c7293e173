/*
 * Shows modal message and input boxes built from the classic button and icon flags, or hands the
 * request to an installed handler instead. Every box, scripted or shown, tells the joined
 * bystanders that it opens, newest first, and afterwards that it closed. Only a box that is really
 * shown raises the depth that ownBoxOpen reads. Handlers, the bystander list and the depth are
 * file-wide globals shared by all calls.
 */
#include "platform/dialogs.h"

#include "platform/box_bystander.h"

#include <QApplication>
#include <QList>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

MessageBoxHandler g_messageHandler;
InputBoxHandler g_inputHandler;
// Counts nested own boxes, so a box opened from within another keeps ownBoxOpen true until the
// outer one closes as well.
int g_ownBoxDepth = 0;
std::function<void()> g_beepHandler;

// Lowers the depth again when its scope ends, even when the box code throws.
struct OwnBox
{
    OwnBox() { ++g_ownBoxDepth; }
    ~OwnBox() { --g_ownBoxDepth; }
};

QList<BoxBystander *> g_bystanders;

// The bystanders around one box, scripted or shown.
class BystandersAside final
{
public:
    // Copies the bystander list as it is when the box opens and tells them in reverse order of
    // joining.
    BystandersAside() : m_told(g_bystanders)
    {
        for (auto it = m_told.crbegin(); it != m_told.crend(); ++it)
            (*it)->boxOpens();
    }
    // Tells them in joining order, and only those still joined, so a bystander that left during
    // the box gets no closing call.
    ~BystandersAside()
    {
        for (BoxBystander *bystander : std::as_const(m_told))
            if (g_bystanders.contains(bystander))
                bystander->boxClosed();
    }
    BystandersAside(const BystandersAside &) = delete;
    BystandersAside &operator=(const BystandersAside &) = delete;

private:
    const QList<BoxBystander *> m_told;
};

// The icon bits lie under mask 0x70; e.g. flags 36 (YesNo plus Question) gives 36 & 0x70 = 32, a
// question icon.
QMessageBox::Icon iconFor(int flags)
{
    switch (flags & 0x70) {
    case Mb::Critical: return QMessageBox::Critical;
    case Mb::Question: return QMessageBox::Question;
    case Mb::Exclamation: return QMessageBox::Warning;
    case Mb::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

} // namespace

int messageBox(const QString &text, int flags, const QString &title)
{
    const BystandersAside aside;
    // A handler answers in place of a box; the bystanders are still told, but the own-box depth
    // stays unchanged.
    if (g_messageHandler)
        return g_messageHandler({text, flags, title});

    OwnBox own;
    // Texts break their lines with CR, CR LF or LF; a Qt label breaks only at LF.
    QString shown = text;
    shown.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    QMessageBox box(iconFor(flags), title.isEmpty() ? QApplication::applicationName() : title, shown,
                    QMessageBox::NoButton, QApplication::activeWindow());
    // Messages name values in angle brackets ("<BR 1>"); read as markup they would vanish.
    box.setTextFormat(Qt::PlainText);
    struct Button { QString text; int answer; QMessageBox::ButtonRole role; };
    QList<Button> buttons;
    // The low three bits pick the button set; 0 and the unlisted values 6 and 7 give OK alone.
    switch (flags & 0x7) {
    case Mb::OkCancel: buttons = {{u"OK"_s, Mb::Ok, QMessageBox::AcceptRole}, {u"Abbrechen"_s, Mb::Cancel, QMessageBox::RejectRole}}; break;
    case Mb::AbortRetryIgnore: buttons = {{u"Abbrechen"_s, Mb::Abort, QMessageBox::RejectRole}, {u"Wiederholen"_s, Mb::Retry, QMessageBox::AcceptRole}, {u"Ignorieren"_s, Mb::Ignore, QMessageBox::AcceptRole}}; break;
    case Mb::YesNoCancel: buttons = {{u"Ja"_s, Mb::Yes, QMessageBox::YesRole}, {u"Nein"_s, Mb::No, QMessageBox::NoRole}, {u"Abbrechen"_s, Mb::Cancel, QMessageBox::RejectRole}}; break;
    case Mb::YesNo: buttons = {{u"Ja"_s, Mb::Yes, QMessageBox::YesRole}, {u"Nein"_s, Mb::No, QMessageBox::NoRole}}; break;
    case Mb::RetryCancel: buttons = {{u"Wiederholen"_s, Mb::Retry, QMessageBox::AcceptRole}, {u"Abbrechen"_s, Mb::Cancel, QMessageBox::RejectRole}}; break;
    default: buttons = {{u"OK"_s, Mb::Ok, QMessageBox::AcceptRole}}; break;
    }
    QList<QAbstractButton *> made;
    for (const Button &b : buttons)
        made.append(box.addButton(b.text, b.role));
    // DefaultButton3 wins over DefaultButton2. With YesNo, 256 makes Nein the default; 512 points
    // past the two buttons, so no default is set.
    const int defaultIndex = (flags & Mb::DefaultButton3) ? 2 : (flags & Mb::DefaultButton2) ? 1 : 0;
    if (defaultIndex < made.size())
        box.setDefaultButton(qobject_cast<QPushButton *>(made[defaultIndex]));
    // Escape answers Cancel where there is one, else the only button.
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i].answer == Mb::Cancel || buttons.size() == 1)
            box.setEscapeButton(made[i]);
    box.exec();
    for (int i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i])
            return buttons[i].answer;
    // Reached when no listed button was clicked: OK-only boxes answer Ok, all others Cancel.
    return (flags & 0x7) == Mb::OkOnly ? Mb::Ok : Mb::Cancel;
}

QString inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    const BystandersAside aside;
    if (g_inputHandler)
        return g_inputHandler({prompt, title, defaultText});
    OwnBox own;
    bool ok = false;
    const QString answer = QInputDialog::getText(QApplication::activeWindow(),
                                                 title.isEmpty() ? QApplication::applicationName() : title,
                                                 QString(prompt).replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n'),
                                                 QLineEdit::Normal, defaultText, &ok);
    // A cancelled dialog and an empty entry both give the empty text, so callers cannot tell them
    // apart.
    return ok ? answer : QString();
}

void setMessageBoxHandler(MessageBoxHandler handler) { g_messageHandler = std::move(handler); }
MessageBoxHandler messageBoxHandler() { return g_messageHandler; }
InputBoxHandler inputBoxHandler() { return g_inputHandler; }
void setInputBoxHandler(InputBoxHandler handler) { g_inputHandler = std::move(handler); }
bool ownBoxOpen() { return g_ownBoxDepth > 0; }

void joinBoxBystanders(BoxBystander *bystander) { g_bystanders.append(bystander); }
void leaveBoxBystanders(BoxBystander *bystander) { g_bystanders.removeOne(bystander); }

void systemBeep()
{
    if (g_beepHandler)
        g_beepHandler();
    else
        QApplication::beep();
}

void setBeepHandler(std::function<void()> handler) { g_beepHandler = std::move(handler); }
