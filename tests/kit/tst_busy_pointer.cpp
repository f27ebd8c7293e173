// The busy pointer of a wait over the whole window: text boxes, controls shown or changing their pointer
// while it lasts, each control's own pointer back afterwards, and the normal pointers while a box asks.
#include "kit/hourglass.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The pointer a widget shows: its own, or the one it takes from its parents.
Qt::CursorShape shown(const QWidget *widget)
{
    return widget->cursor().shape();
}

struct Window
{
    Window()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(text);
        layout->addWidget(notes);
        layout->addWidget(button);
        layout->addWidget(hand);
        hand->setCursor(Qt::PointingHandCursor);
        window.show();
    }

    QWidget window;
    QLineEdit *text = new QLineEdit;
    QPlainTextEdit *notes = new QPlainTextEdit;
    QPushButton *button = new QPushButton;
    QWidget *hand = new QWidget;
};

// What the window shows over its parts: the window, the text box, the notes, the button and the hand.
QList<Qt::CursorShape> pointers(const Window &w)
{
    return {shown(&w.window), shown(w.text), shown(w.notes->viewport()), shown(w.button), shown(w.hand)};
}

const QList<Qt::CursorShape> kNormal{Qt::ArrowCursor, Qt::IBeamCursor, Qt::IBeamCursor, Qt::ArrowCursor,
                                     Qt::PointingHandCursor};
const QList<Qt::CursorShape> kBusy(5, Qt::BusyCursor);
// After a box during which the button took a pointer of its own.
const QList<Qt::CursorShape> kButtonChanged{Qt::ArrowCursor, Qt::IBeamCursor, Qt::IBeamCursor, Qt::SplitHCursor,
                                            Qt::PointingHandCursor};

} // namespace

class TestBusyPointer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void coversTheWholeWindow();
    void coversWhatComesMeanwhile();
    void otherWindowsKeepTheirs();
    void nestedWaits();
    void boxesShowTheNormalPointers_data();
    void boxesShowTheNormalPointers();
};

void TestBusyPointer::coversTheWholeWindow()
{
    Window w;
    QCOMPARE(shown(w.text), Qt::IBeamCursor);
    {
        const BusyPointer busy(&w.window);
        for (const QWidget *widget : {&w.window, static_cast<QWidget *>(w.text), w.notes->viewport(),
                                      static_cast<QWidget *>(w.button), w.hand})
            QCOMPARE(shown(widget), Qt::BusyCursor);
    }
    QCOMPARE(shown(&w.window), Qt::ArrowCursor);
    QCOMPARE(shown(w.text), Qt::IBeamCursor);
    QCOMPARE(shown(w.notes->viewport()), Qt::IBeamCursor);
    QCOMPARE(shown(w.button), Qt::ArrowCursor);
    QCOMPARE(shown(w.hand), Qt::PointingHandCursor);
}

// A text box shown during the wait, one that sets a pointer of its own and one that gives its own up:
// each shows the busy pointer, and afterwards the pointer it last asked for.
void TestBusyPointer::coversWhatComesMeanwhile()
{
    Window w;
    auto *later = new QLineEdit;
    later->hide();
    w.window.layout()->addWidget(later);
    {
        const BusyPointer busy(&w.window);
        later->show();
        QCOMPARE(shown(later), Qt::BusyCursor);
        w.button->setCursor(Qt::SplitHCursor);
        QCOMPARE(shown(w.button), Qt::BusyCursor);
        w.hand->unsetCursor();
        QCOMPARE(shown(w.hand), Qt::BusyCursor);
        auto *added = new QLineEdit(&w.window);
        added->show();
        QCOMPARE(shown(added), Qt::BusyCursor);
    }
    QCOMPARE(shown(later), Qt::IBeamCursor);
    QCOMPARE(shown(w.button), Qt::SplitHCursor);
    QCOMPARE(shown(w.hand), Qt::ArrowCursor);
    QCOMPARE(shown(w.window.findChildren<QLineEdit *>().constLast()), Qt::IBeamCursor);
}

void TestBusyPointer::otherWindowsKeepTheirs()
{
    Window w;
    Window other;
    const BusyPointer busy(&w.window);
    QCOMPARE(shown(other.text), Qt::IBeamCursor);
    QCOMPARE(shown(&other.window), Qt::ArrowCursor);
}

void TestBusyPointer::nestedWaits()
{
    Window w;
    {
        const BusyPointer outer(&w.window);
        {
            const BusyPointer inner(&w.window);
            QCOMPARE(shown(w.text), Qt::BusyCursor);
        }
        QCOMPARE(shown(w.text), Qt::BusyCursor);
        QCOMPARE(shown(&w.window), Qt::BusyCursor);
    }
    QCOMPARE(shown(w.text), Qt::IBeamCursor);
    QCOMPARE(shown(&w.window), Qt::ArrowCursor);
}

void TestBusyPointer::boxesShowTheNormalPointers_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("waits");
    QTest::addColumn<bool>("boxInBox");
    QTest::newRow("message, scripted") << u"message"_s << 1 << false;
    QTest::newRow("message, shown") << u"shown"_s << 1 << false;
    QTest::newRow("input box") << u"input"_s << 1 << false;
    QTest::newRow("two waits") << u"message"_s << 2 << false;
    QTest::newRow("a box asked from a box") << u"message"_s << 1 << true;
}

// A box asked while the wait lasts, as the message that ends a transfer is: behind it the window shows its
// normal pointers; once it is gone the wait shows the busy one again, also over the button that took a
// pointer of its own meanwhile, and after the wait every control has the pointer it last asked for.
void TestBusyPointer::boxesShowTheNormalPointers()
{
    QFETCH(QString, box);
    QFETCH(int, waits);
    QFETCH(bool, boxInBox);
    Window w;
    QList<QList<Qt::CursorShape>> during;
    const auto look = [&](bool last) {
        during << pointers(w);
        if (last)
            w.button->setCursor(Qt::SplitHCursor);
    };
    const MessageBoxHandler messagesBefore = messageBoxHandler();
    const InputBoxHandler inputsBefore = inputBoxHandler();
    const auto restore = qScopeGuard([&] {
        setMessageBoxHandler(messagesBefore);
        setInputBoxHandler(inputsBefore);
    });
    setMessageBoxHandler([&](const MessageBoxRequest &request) {
        const bool outer = request.text == u"Ende"_s;
        if (outer && boxInBox)
            messageBox(u"Frage"_s);
        look(outer);
        return Mb::Ok;
    });
    setInputBoxHandler([&](const InputBoxRequest &) {
        look(true);
        return QString();
    });
    if (box == u"shown"_s) {
        setMessageBoxHandler({});
        QTimer::singleShot(0, &w.window, [&] {
            look(true);
            auto *shownBox = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(shownBox);
            shownBox->buttons().constFirst()->click();
        });
    }
    {
        std::optional<BusyPointer> outer;
        if (waits == 2)
            outer.emplace(&w.window);
        {
            const BusyPointer busy(&w.window);
            QCOMPARE(pointers(w), kBusy);
            if (box == u"input"_s)
                inputBox(u"Wert"_s);
            else
                messageBox(u"Ende"_s);
            QCOMPARE(pointers(w), kBusy);
        }
        QCOMPARE(pointers(w), waits == 2 ? kBusy : kButtonChanged);
    }
    QCOMPARE(during, QList<QList<Qt::CursorShape>>(boxInBox ? 2 : 1, kNormal));
    QCOMPARE(pointers(w), kButtonChanged);
}

QTEST_MAIN(TestBusyPointer)
#include "tst_busy_pointer.moc"
