// Every window of the application, opened on a filled collection the way its road opens it: an editable
// combo box that the keyboard is not in shows its text from the start, whether the window put the text
// in (a decoder maker's long name in the detail windows) or anything else did later.

#include "window_roads.h"

#include "all_windows.h"
#include "app/registry.h"
#include "platform/database.h"
#include "support/recording_printers.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"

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
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("road"); // index into roads(), -1 for the plain opening
    WindowRegistry::instance().clear();
    registerAllWindows(WindowRegistry::instance());
    const QStringList names = WindowRegistry::instance().names();
    WindowRegistry::instance().clear();
    for (const QString &name : names) {
        bool own = false;
        for (int i = 0; i < roads().size(); ++i) {
            if (roads()[i].window != name)
                continue;
            own = true;
            QTest::newRow(qPrintable(name + u" from "_s + roads()[i].name)) << name << i;
        }
        if (!own)
            QTest::newRow(qPrintable(name)) << name << -1;
    }
}

void TestWholeTexts::editableBoxesShowTheStart()
{
    QFETCH(QString, window);
    QFETCH(int, road);
    WindowFixture fixture;
    ScriptedDialogs boxes;
    RecordingPrinterSystem printers;
    generateCollection(fixture.db(), collection());
    fixture.db().execute(u"UPDATE Lokomotiven SET Hersteller_Decoder = 'Decoderhersteller 01', Typ_Decoder = 'Typ 1';"
                         "UPDATE Wagen SET Hersteller_Decoder = 'Decoderhersteller 01', Typ_Decoder = 'Typ 1'"_s);
    const Firsts firsts = firstsOf(fixture.db());
    registerAllWindows(WindowRegistry::instance());

    QStringList asShown;
    QStringList afterwards;
    Closer closer(window, [&](QWidget *shown) {
        asShown = boxesShowingTheirEnd(shown);
        for (QComboBox *box : shown->findChildren<QComboBox *>())
            if (box->isEditable() && box->isVisible() && !box->hasFocus())
                box->setEditText(kLongName);
        afterwards = boxesShowingTheirEnd(shown);
    });
    openByRoad(window, road, firsts);
    QTRY_VERIFY_WITH_TIMEOUT(closer.done(), 15000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(closer.shown(), qPrintable(u"did not open: "_s + fixture.errors().join(u'\n')));
    QVERIFY2(asShown.isEmpty(), qPrintable(u"as the window showed them:\n"_s + asShown.join(u'\n')));
    QVERIFY2(afterwards.isEmpty(), qPrintable(u"after a long name was put in:\n"_s + afterwards.join(u'\n')));
    WindowRegistry::instance().clear();
}

QTEST_MAIN(TestWholeTexts)
#include "tst_whole_texts.moc"
