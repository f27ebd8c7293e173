// Every window of the application, opened on a filled collection the way its road opens it: an editable
// combo box that the keyboard is not in shows its text from the start, whether the window put the text
// in (a decoder maker's long name in the detail windows) or anything else did later; one the user types
// into keeps the cursor where the typing goes, however often the box paints between two keys.

#include "window_roads.h"

#include "platform/database.h"

#include <QComboBox>
#include <QLineEdit>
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

} // namespace

class TestWholeTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void editableBoxesShowTheStart_data();
    void editableBoxesShowTheStart();
    void typingIntoABoxThatPaints_data();
    void typingIntoABoxThatPaints();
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

void TestWholeTexts::typingIntoABoxThatPaints_data()
{
    const QStringList names = registeredWindowNames();
    addRoadRows(names);
}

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

QTEST_MAIN(TestWholeTexts)
#include "tst_whole_texts.moc"
