// Every window of the application, opened on a filled collection the way its road opens it: an editable
// combo box that the keyboard is not in shows its text from the start, whether the window put the text
// in (a decoder maker's long name in the detail windows) or anything else did later; a check box or option
// button has room for its text, and no control the window placed is cut off by its frame or client area;
// an editable box the user types into keeps the cursor where the typing goes, however often it paints
// between two keys.

#include "window_roads.h"

#include "platform/database.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace windowRoads;

namespace {

const QString kLongName = u"Decoderhersteller mit einem recht langen Namen"_s;

// "<box>: <cursor position> of <text>" for each visible editable box without the keyboard that does not
// show its text from the start.
QStringList boxesShowingTheirEnd(QWidget *window)
{
    QStringList found;
    for (QComboBox *box : window->findChildren<QComboBox *>()) {
        if (!box->isEditable() || !box->isVisible() || box->hasFocus() || box->currentText().isEmpty())
            continue;
        // As the box paints itself: the part of its text in view follows the cursor.
        box->lineEdit()->grab();
        if (box->lineEdit()->cursorPosition() != 0)
            found << box->objectName() + u": "_s + QString::number(box->lineEdit()->cursorPosition()) + u" of "_s
                         + box->currentText();
    }
    return found;
}

// "<control>: <what>" for each visible control of the window that does not stand whole.
QStringList controlsNotWhole(QWidget *window)
{
    QStringList found;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        const QString name = control->objectName();
        if (!control->isVisible() || name.isEmpty() || name.startsWith(u"qt_"))
            continue;
        auto *button = qobject_cast<QAbstractButton *>(control);
        if ((qobject_cast<QCheckBox *>(control) || qobject_cast<QRadioButton *>(control)) && !button->text().isEmpty()
            && control->sizeHint().width() > control->width())
            found << name + u": its text is cut by its own box"_s;
        // The window's client area and the frames it placed its controls on; what a scroll area or a tab
        // shows of its insides is theirs to decide.
        QWidget *parent = control->parentWidget();
        const bool placedOn = parent->objectName() == u"client"
                              || qobject_cast<QGroupBox *>(parent)
                              || (qobject_cast<QFrame *>(parent) && !qobject_cast<QAbstractScrollArea *>(parent)
                                  && !qobject_cast<QLabel *>(parent));
        // A client area may hold controls beyond its right edge until the window widens to show them.
        const QRect room = parent->objectName() == u"client"
                               ? QRect(control->x(), 0, control->width(), parent->height())
                               : parent->rect();
        if (placedOn && parent != window && !parent->isWindow() && !room.contains(control->geometry()))
            found << name + u": cut off by "_s + parent->objectName();
    }
    return found;
}

// The same on every page of the window's tabs, each shown in turn.
QStringList controlsNotWholeOnAnyPage(QWidget *window)
{
    QStringList found = controlsNotWhole(window);
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        if (!tabs->isVisible())
            continue;
        const int shown = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page) {
            if (page == shown || !tabs->isTabEnabled(page))
                continue;
            tabs->setCurrentIndex(page);
            for (const QString &entry : controlsNotWhole(window))
                if (!found.contains(entry))
                    found << entry;
        }
        tabs->setCurrentIndex(shown);
    }
    return found;
}

// What typing `keys` into `box` leaves in it, the box painting itself after every key when `paint` is set.
QString typed(QComboBox *box, const QString &keys, bool paint)
{
    QLineEdit *edit = box->lineEdit();
    edit->clear();
    for (const QChar key : keys) {
        QTest::keyClick(edit, key.toLatin1());
        if (paint)
            edit->grab();
    }
    return edit->text();
}

// "<box>: <text typed with paints> instead of <text typed without>" for each visible editable box where
// painting between keys changes what the typing leaves.
QStringList boxesTypingAstray(QWidget *window)
{
    QStringList found;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return {u"window not active"_s};
    for (QComboBox *box : window->findChildren<QComboBox *>()) {
        if (!box->isEditable() || !box->isVisible() || !box->isEnabled())
            continue;
        const QString before = box->currentText();
        box->setFocus();
        if (!box->lineEdit()->hasFocus())
            continue;
        // Digits and blanks pass the boxes that take numbers only; no list entry begins with this.
        const QString keys = u"9 1 2"_s;
        const QString plain = typed(box, keys, false);
        const QString painted = typed(box, keys, true);
        if (painted != plain)
            found << box->objectName() + u": "_s + painted + u" instead of "_s + plain;
        box->setEditText(before);
    }
    return found;
}

// The margin left below the controls of a window the kit grew to hold them, against the margin above
// them: "<below> below, <above> above", or nothing when the window did not grow.
QString marginsOfAGrownWindow(QWidget *window)
{
    const QObject *hold = window->findChild<QObject *>(u"HoldControls"_s, Qt::FindDirectChildrenOnly);
    const auto *client = window->findChild<QWidget *>(u"client"_s, Qt::FindDirectChildrenOnly);
    if (!hold || !client || hold->property("grown").toInt() <= 0)
        return {};
    const QRect held = client->childrenRect();
    return QString::number(client->height() - held.bottom() - 1) + u" below, "_s + QString::number(held.top())
           + u" above"_s;
}

} // namespace

class TestWholeTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void editableBoxesShowTheStart_data();
    void editableBoxesShowTheStart();
    void controlsStandWhole_data();
    void controlsStandWhole();
    void typingIntoABoxThatPaints_data();
    void typingIntoABoxThatPaints();
    void grownWindowsKeepTheirMargin_data();
    void grownWindowsKeepTheirMargin();
};

void TestWholeTexts::editableBoxesShowTheStart_data()
{
    const QStringList names = registeredWindowNames();
    addRoadRows(names);
}

void TestWholeTexts::editableBoxesShowTheStart()
{
    QFETCH(QString, window);
    QFETCH(int, road);
    Sweep sweep;
    sweep.fixture.db().execute(u"UPDATE Lokomotiven SET Hersteller_Decoder = 'Decoderhersteller 01', Typ_Decoder = 'Typ 1';"
                               "UPDATE Wagen SET Hersteller_Decoder = 'Decoderhersteller 01', Typ_Decoder = 'Typ 1'"_s);
    QStringList asShown;
    QStringList afterwards;
    const Closer closer(window, [&](QWidget *shown) {
        asShown = boxesShowingTheirEnd(shown);
        for (QComboBox *box : shown->findChildren<QComboBox *>())
            if (box->isEditable() && box->isVisible() && !box->hasFocus())
                box->setEditText(kLongName);
        afterwards = boxesShowingTheirEnd(shown);
    });
    sweep.openAndClose(window, road, closer);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(asShown.isEmpty(), qPrintable(u"as the window showed them:\n"_s + asShown.join(u'\n')));
    QVERIFY2(afterwards.isEmpty(), qPrintable(u"after a long name was put in:\n"_s + afterwards.join(u'\n')));
}

void TestWholeTexts::controlsStandWhole_data() { addRoadRows(registeredWindowNames()); }

void TestWholeTexts::controlsStandWhole()
{
    QFETCH(QString, window);
    QFETCH(int, road);
    Sweep sweep;
    QStringList found;
    const Closer closer(window, [&](QWidget *shown) { found = controlsNotWholeOnAnyPage(shown); });
    sweep.openAndClose(window, road, closer);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

void TestWholeTexts::typingIntoABoxThatPaints_data() { addRoadRows(registeredWindowNames()); }

void TestWholeTexts::typingIntoABoxThatPaints()
{
    QFETCH(QString, window);
    QFETCH(int, road);
    Sweep sweep;
    QStringList astray;
    const Closer closer(window, [&](QWidget *shown) { astray = boxesTypingAstray(shown); });
    sweep.openAndClose(window, road, closer);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(astray.isEmpty(), qPrintable(astray.join(u'\n')));
}

void TestWholeTexts::grownWindowsKeepTheirMargin_data() { addRoadRows(registeredWindowNames()); }

// A window of fixed size grown to hold its controls leaves below them the margin it has above them, no
// empty band; the CV table is one that grows.
void TestWholeTexts::grownWindowsKeepTheirMargin()
{
    QFETCH(QString, window);
    QFETCH(int, road);
    Sweep sweep;
    QString margins;
    const Closer closer(window, [&](QWidget *shown) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        margins = marginsOfAGrownWindow(shown);
    });
    sweep.openAndClose(window, road, closer);
    if (QTest::currentTestFailed())
        return;
    if (window == u"frmLokomotiven_Decoder"_s)
        QVERIFY2(!margins.isEmpty(), "the CV table did not grow");
    if (!margins.isEmpty()) {
        const QStringList parts = margins.split(u' ');
        QVERIFY2(parts.at(0) == parts.at(2), qPrintable(margins));
    }
}

QTEST_MAIN(TestWholeTexts)
#include "tst_whole_texts.moc"
