// One transfer at a time per station window, and a close during a transfer waits for its end.
#include "kit/transfer_gate.h"

#include <QCloseEvent>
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
};

QTEST_MAIN(TestTransferGate)
#include "tst_transfer_gate.moc"
