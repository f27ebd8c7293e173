// The busy pointer of a wait over the whole window: text boxes, controls shown or changing their pointer
// while it lasts, each control's own pointer back afterwards, and the normal pointers while a box asks.
// The screen's hourglass an opener sets is the same pointer and stands aside for a box the same way.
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

#include <functional>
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
// The pointer the screen's hourglass puts over every window, kNone while nothing overrides their own.
constexpr int kNone = -1;
int screenPointer()
{
    const QCursor *cursor = QApplication::overrideCursor();
    return cursor ? int(cursor->shape()) : kNone;
}

// After a box during which the button took a pointer of its own.
const QList<Qt::CursorShape> kButtonChanged{Qt::ArrowCursor, Qt::IBeamCursor, Qt::IBeamCursor, Qt::SplitHCursor,
                                            Qt::PointingHandCursor};

// Answers the boxes a test shows, looking at the pointers while each stands (`look(last)`, last for the
// outermost): the message "Ende" (with "Frage" shown inside it when `boxInBox`), an input box, or, for
// `box` "shown", a message box really on the screen. The handlers it replaced come back afterwards.
class BoxesAnswered final
{
public:
    BoxesAnswered(const QString &box, bool boxInBox, QObject &context, std::function<void(bool)> look)
        : m_messages(messageBoxHandler()), m_inputs(inputBoxHandler())
    {
        setMessageBoxHandler([look, boxInBox](const MessageBoxRequest &request) {
            const bool outer = request.text == u"Ende"_s;
            if (outer && boxInBox)
                messageBox(u"Frage"_s);
            look(outer);
            return Mb::Ok;
        });
        setInputBoxHandler([look](const InputBoxRequest &) {
            look(true);
            return QString();
        });
        if (box == u"shown"_s) {
            setMessageBoxHandler({});
            QTimer::singleShot(0, &context, [look] {
                look(true);
                auto *shownBox = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                QVERIFY(shownBox);
                shownBox->buttons().constFirst()->click();
            });
        }
    }
    ~BoxesAnswered()
    {
        setMessageBoxHandler(m_messages);
        setInputBoxHandler(m_inputs);
    }
    BoxesAnswered(const BoxesAnswered &) = delete;
    BoxesAnswered &operator=(const BoxesAnswered &) = delete;

private:
    MessageBoxHandler m_messages;
    InputBoxHandler m_inputs;
};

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
    void screenHourglass_data();
    void screenHourglass();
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
    const BoxesAnswered answered(box, boxInBox, w.window, look);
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

void TestBusyPointer::screenHourglass_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("boxInBox");
    QTest::addColumn<QString>("inBox"); // what the code behind the box does to the screen's pointer
    QTest::addColumn<bool>("windowWaits");
    QTest::addColumn<bool>("standsAfter");
    QTest::newRow("message, scripted") << u"message"_s << false << QString() << false << true;
    QTest::newRow("message, shown") << u"shown"_s << false << QString() << false << true;
    QTest::newRow("input box") << u"input"_s << false << QString() << false << true;
    QTest::newRow("a box asked from a box") << u"message"_s << true << QString() << false << true;
    QTest::newRow("with the window's own wait") << u"message"_s << false << QString() << true << true;
    QTest::newRow("reset while the box asks") << u"message"_s << false << u"reset"_s << false << false;
    QTest::newRow("set again while the box asks") << u"message"_s << false << u"set"_s << false << true;
    QTest::newRow("reset and set while the box asks") << u"message"_s << false << u"reset set"_s << false << true;
}

// The hourglass an opener sets before a window loads is the arrow with hourglass over every window. A box
// asked while it stands (a window refused for want of the database, a question of its load) shows the
// normal pointers, over the box and the windows behind it; the hourglass is back once the box is gone,
// unless the pointer was reset meanwhile.
void TestBusyPointer::screenHourglass()
{
    QFETCH(QString, box);
    QFETCH(bool, boxInBox);
    QFETCH(QString, inBox);
    QFETCH(bool, windowWaits);
    QFETCH(bool, standsAfter);
    Window w;
    const auto cleanup = qScopeGuard([] { resetPointer(); });
    QList<int> during;
    QList<QList<Qt::CursorShape>> windowDuring;
    const auto look = [&](bool outer) {
        during << screenPointer();
        windowDuring << pointers(w);
        if (!outer)
            return;
        for (const QString &step : inBox.split(u' ', Qt::SkipEmptyParts)) {
            if (step == u"reset"_s)
                resetPointer();
            else
                setHourglass();
            // Still behind the box: nothing covers it.
            during << screenPointer();
        }
    };
    const BoxesAnswered answered(box, boxInBox, w.window, look);

    setHourglass();
    QCOMPARE(screenPointer(), int(Qt::BusyCursor));
    QVERIFY(hourglassShown());
    // Set twice, it is still one override: one reset takes it away.
    setHourglass();
    {
        std::optional<BusyPointer> wait;
        if (windowWaits)
            wait.emplace(&w.window);
        if (box == u"input"_s)
            inputBox(u"Wert"_s);
        else
            messageBox(u"Ende"_s);
        QCOMPARE(screenPointer(), standsAfter ? int(Qt::BusyCursor) : kNone);
        QCOMPARE(hourglassShown(), standsAfter);
    }
    QCOMPARE(during, QList<int>(during.size(), kNone));
    QCOMPARE(during.size(), (boxInBox ? 2 : 1) + int(inBox.split(u' ', Qt::SkipEmptyParts).size()));
    QCOMPARE(windowDuring, QList<QList<Qt::CursorShape>>(boxInBox ? 2 : 1, kNormal));
    resetPointer();
    QCOMPARE(screenPointer(), kNone);
    QVERIFY(!hourglassShown());
}

QTEST_MAIN(TestBusyPointer)
#include "tst_busy_pointer.moc"
