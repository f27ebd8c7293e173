// One transfer at a time per station window, a close during a transfer waits for its end, and the
// controls that start a transfer are off while one runs or the line waits.
#include "kit/transfer_gate.h"

#include <QAction>
#include <QCloseEvent>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <stdexcept>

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

} // namespace

class TestTransferGate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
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
};

QTEST_MAIN(TestTransferGate)
#include "tst_transfer_gate.moc"
