// Every window of the application, opened on a filled collection the way its road opens it: an editable
// combo box that the keyboard is not in shows its text from the start, whether the window put the text
// in (a decoder maker's long name in the detail windows) or anything else did later.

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

} // namespace

class TestWholeTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void editableBoxesShowTheStart_data();
    void editableBoxesShowTheStart();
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

QTEST_MAIN(TestWholeTexts)
#include "tst_whole_texts.moc"
