// The busy pointer of a wait over the whole window: text boxes, controls shown or changing their pointer
// while it lasts, and each control's own pointer back afterwards.
#include "kit/hourglass.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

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

} // namespace

class TestBusyPointer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void coversTheWholeWindow();
    void coversWhatComesMeanwhile();
    void otherWindowsKeepTheirs();
    void nestedWaits();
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

QTEST_MAIN(TestBusyPointer)
#include "tst_busy_pointer.moc"
