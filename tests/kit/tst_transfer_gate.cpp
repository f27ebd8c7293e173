// One transfer at a time per station window, a close during a transfer waits for its end, and the
// controls that start a transfer are off while one runs or the line waits.
#include "kit/transfer_gate.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QPushButton>
#include <QPointer>
#include <QSlider>
#include <QTest>
#include <QWidget>

#include <memory>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

class StationWindow final : public QWidget
{
public:
    bool abort = false;
    TransferGate gate{*this, abort};
    int closes = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (gate.mayClose(event))
            ++closes;
    }
};

// A window with a start button, a panel whose slider sends commands, an abort button and a menu item;
// the gate (which may go before the window, as an exchange's does) holds all but the abort button.
struct HeldWindow
{
    HeldWindow()
    {
        start = new QPushButton(&window);
        panel = new QFrame(&window);
        slider = new QSlider(panel);
        abort = new QPushButton(&window);
        item = new QAction(&window);
        gate = std::make_unique<TransferGate>(window, abortFlag);
        gate->holdWhileBusy(start);
        gate->holdWhileBusy(panel);
        gate->holdWhileBusy(item);
    }
    QWidget window;
    bool abortFlag = false;
    QPushButton *start = nullptr;
    QFrame *panel = nullptr;
    QSlider *slider = nullptr;
    QPushButton *abort = nullptr;
    QAction *item = nullptr;
    std::unique_ptr<TransferGate> gate;
};

} // namespace

class TestTransferGate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A check that failed half-way leaves neither a wait of the line nor a queued action to the next.
    void cleanup()
    {
        TransferGate::setLineWaiting(false);
        QCoreApplication::sendPostedEvents();
    }

    void closeDuringTransferFollowsItsEnd()
    {
        StationWindow window;
        window.show();
        bool secondRan = true;
        bool stillShown = false;
        const bool ran = window.gate.run([&] {
            secondRan = window.gate.run([] {});
            // The user closes while the station is still awaited.
            QVERIFY(!window.close());
            stillShown = window.isVisible();
            QVERIFY(window.abort);
            QVERIFY(window.gate.closeRequested());
        });
        QVERIFY(ran);
        QVERIFY(!secondRan);
        QVERIFY(stillShown);
        QCOMPARE(window.closes, 1);
        QVERIFY(!window.isVisible());
        QVERIFY(!window.gate.running());
        QVERIFY(!window.gate.closeRequested());
    }

    // An abort belongs to the transfer it was given in: the next transfer starts without it, and one
    // given during a transfer is still there when that transfer has returned.
    void abortBelongsToItsTransfer()
    {
        StationWindow window;
        window.abort = true;
        bool setAtStart = true;
        QVERIFY(window.gate.run([&] {
            setAtStart = window.abort;
            window.abort = true;
            // A second start, refused while this one runs, does not take its abort away.
            QVERIFY(!window.gate.run([] {}));
        }));
        QVERIFY(!setAtStart);
        QVERIFY(window.abort);
    }

    // The line takes the input between two commands only for a window's running transfer, whichever of
    // the open station windows runs it and however many are open beside it.
    void transferRunsWithTheRunningWindowsFlag()
    {
        StationWindow before;
        StationWindow running;
        StationWindow after;
        QList<bool> during;
        QVERIFY(running.gate.run([&] {
            during = {TransferGate::transferRunsWith(&running.abort), TransferGate::transferRunsWith(&before.abort),
                      TransferGate::transferRunsWith(&after.abort), TransferGate::transferRunsWith(nullptr)};
        }));
        QCOMPARE(during, (QList<bool>{true, false, false, false}));
        QVERIFY(!TransferGate::transferRunsWith(&running.abort));
    }

    void failedTransferFreesTheGate()
    {
        StationWindow window;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 window.gate.run([] { throw std::runtime_error("Zentrale antwortet nicht"); }));
        QVERIFY(!window.gate.running());
        bool ran = false;
        QVERIFY(window.gate.run([&ran] { ran = true; }));
        QVERIFY(ran);
    }

    void startControlsOffWhileBusy_data()
    {
        QTest::addColumn<bool>("lineWait"); // the line waits (else a transfer of the window runs)
        QTest::addColumn<bool>("changed");  // the window changes the controls' states meanwhile
        QTest::newRow("a transfer") << false << false;
        QTest::newRow("a wait of the line") << true << false;
        QTest::newRow("a transfer that changes their states") << false << true;
        QTest::newRow("a wait of the line, the states changed") << true << true;
    }

    // Held controls look off while the window cannot take their command, come back as the window last
    // set them, and a control not named to the gate is left alone; a transfer that fails frees them too.
    void startControlsOffWhileBusy()
    {
        QFETCH(bool, lineWait);
        QFETCH(bool, changed);
        StationWindow window;
        auto *start = new QPushButton(&window);
        auto *later = new QPushButton(&window); // off until the window has something to send
        later->setEnabled(false);
        auto *abort = new QPushButton(&window);
        auto *item = new QAction(&window);
        item->setEnabled(false);
        window.gate.holdWhileBusy(start);
        window.gate.holdWhileBusy(later);
        window.gate.holdWhileBusy(item);
        QList<bool> during;
        const auto busy = [&] {
            during << start->isEnabled() << item->isEnabled() << abort->isEnabled();
            if (changed) {
                window.gate.setEnabled(start, false);
                window.gate.setEnabled(later, true);
                window.gate.setEnabled(item, true);
                during << start->isEnabled() << later->isEnabled() << item->isEnabled();
            }
        };
        if (lineWait) {
            TransferGate::setLineWaiting(true);
            busy();
            TransferGate::setLineWaiting(false);
        } else {
            QVERIFY(window.gate.run(busy));
        }
        QCOMPARE(during.mid(0, 3), (QList<bool>{false, false, true}));
        if (changed)
            QCOMPARE(during.mid(3), (QList<bool>{false, false, false}));
        QCOMPARE(start->isEnabled(), !changed);
        QCOMPARE(later->isEnabled(), changed);
        QCOMPARE(item->isEnabled(), changed);
        QVERIFY(!window.gate.holding());

        QVERIFY_THROWS_EXCEPTION(std::runtime_error, window.gate.run([] { throw std::runtime_error("Fehler"); }));
        QCOMPARE(start->isEnabled(), !changed);
        QCOMPARE(later->isEnabled(), changed);
        QCOMPARE(item->isEnabled(), changed);
    }

    void holdEnds_data()
    {
        QTest::addColumn<QString>("hold"); // a transfer, a wait of the line, or the line's wait outliving the gate
        QTest::addColumn<QString>("focused");
        QTest::newRow("a transfer, the start button focused") << u"transfer"_s << u"start"_s;
        QTest::newRow("a transfer, the panel's slider focused") << u"transfer"_s << u"slider"_s;
        QTest::newRow("a wait of the line, the start button focused") << u"wait"_s << u"start"_s;
        QTest::newRow("a wait of the line, the panel's slider focused") << u"wait"_s << u"slider"_s;
        QTest::newRow("the gate goes while the line waits") << u"gate goes"_s << u"slider"_s;
    }

    // Whatever way the hold ends, the held controls and items are on again, and the user types on where
    // the focus was, also inside a held panel; a gate that goes (its exchange has ended) while the line
    // still waits leaves nothing switched off behind.
    void holdEnds()
    {
        QFETCH(QString, hold);
        QFETCH(QString, focused);
        HeldWindow w;
        w.window.show();
        QApplication::setActiveWindow(&w.window);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QWidget *focus = focused == u"start"_s ? static_cast<QWidget *>(w.start) : w.slider;
        focus->setFocus();
        QCOMPARE(QApplication::focusWidget(), focus);
        QList<bool> during;
        const auto busy = [&] { during << w.start->isEnabled() << w.slider->isEnabled() << w.item->isEnabled(); };
        if (hold == u"transfer"_s) {
            QVERIFY(w.gate->run(busy));
        } else {
            TransferGate::setLineWaiting(true);
            busy();
            if (hold == u"gate goes"_s)
                w.gate.reset();
            TransferGate::setLineWaiting(false);
        }
        QCOMPARE(during, (QList<bool>{false, false, false}));
        QVERIFY(w.start->isEnabled());
        QVERIFY(w.slider->isEnabled());
        QVERIFY(w.item->isEnabled());
        if (hold != u"gate goes"_s)
            QCOMPARE(QApplication::focusWidget(), focus);
    }

    // What waits for the line runs from the event loop once the transfer or wait that held the line has
    // ended, however it ended, and never while a transfer or wait begun since holds the line: the port a
    // closed window owes would otherwise stay open with no window, or be closed under that use.
    void whatWaitsForTheLineRunsOnceItIsFree_data()
    {
        QTest::addColumn<QString>("end");  // how the use that held the line ends
        QTest::addColumn<QString>("next"); // what begins before the event loop's turn, if anything
        QTest::newRow("a transfer that returns") << u"returns"_s << QString();
        QTest::newRow("a transfer that ends by an exception") << u"throws"_s << QString();
        QTest::newRow("a wait of the line") << u"wait"_s << QString();
        QTest::newRow("a wait begun before the turn") << u"returns"_s << u"wait"_s;
        QTest::newRow("another window's transfer, waiting inside, begun before the turn")
            << u"throws"_s << u"transfer"_s;
    }
    void whatWaitsForTheLineRunsOnceItIsFree()
    {
        QFETCH(QString, end);
        QFETCH(QString, next);
        StationWindow window;
        StationWindow other;
        int ran = 0;
        const auto use = [&] { TransferGate::afterLineUse([&ran] { ++ran; }); };
        if (end == u"wait") {
            TransferGate::setLineWaiting(true);
            use();
            TransferGate::setLineWaiting(false);
        } else {
            try {
                window.gate.run([&] {
                    use();
                    if (end == u"throws")
                        throw std::runtime_error("Zentrale antwortet nicht");
                });
            } catch (const std::runtime_error &) {
            }
        }
        // Not from inside the use's caller.
        QCOMPARE(ran, 0);
        if (next == u"wait") {
            TransferGate::setLineWaiting(true);
            QCoreApplication::sendPostedEvents();
            QCOMPARE(ran, 0);
            TransferGate::setLineWaiting(false);
        } else if (next == u"transfer") {
            int during = -1;
            QVERIFY(other.gate.run([&] {
                // The transfer's reply wait turns the event loop.
                QCoreApplication::sendPostedEvents();
                during = ran;
            }));
            QCOMPARE(during, 0);
        }
        QCoreApplication::sendPostedEvents();
        QCOMPARE(ran, 1);
        QVERIFY(!TransferGate::lineInUse());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(ran, 1);
    }

    // A window opened inside a wait (over the window that waits): its start controls are off from the
    // first and come back when the wait ends; no transfer of it begins meanwhile.
    void windowOpenedInsideAWait()
    {
        TransferGate::setLineWaiting(true);
        std::optional<HeldWindow> w(std::in_place);
        QList<bool> during{w->start->isEnabled(), w->slider->isEnabled(), w->item->isEnabled(), w->abort->isEnabled()};
        bool ran = false;
        const bool began = w->gate->run([&ran] { ran = true; });
        TransferGate::setLineWaiting(false);
        QCOMPARE(during, (QList<bool>{false, false, false, true}));
        QVERIFY(!began);
        QVERIFY(!ran);
        QVERIFY(w->start->isEnabled());
        QVERIFY(w->item->isEnabled());
        QVERIFY(w->gate->run([&ran] { ran = true; }));
        QVERIFY(ran);
    }
};

QTEST_MAIN(TestTransferGate)
#include "tst_transfer_gate.moc"
