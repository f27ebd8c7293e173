#include "app/registry.h"

#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// An opener that records its activations and whether the window it opened was still open then.
class Opener final : public QWidget, public ActivatableWindow
{
public:
    void activate() override
    {
        ++activations;
        openWhenActivated.append(WindowRegistry::instance().openWindow(u"frmKind"_s) != nullptr);
    }
    int activations = 0;
    QList<bool> openWhenActivated;
};

} // namespace

class TestRegistry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void modalWaitsThenActivatesOpener();
    void modelessReturnsAtOnceAndIsRaisedAgain();
    void unknownNameDoesNothing();
    void observerIntercepts();

private:
    int m_made = 0;
    QPointer<QWidget> m_last;
    // Registers "frmKind"; with `closeSoon` each new window closes itself once the event loop runs.
    void registerChild(bool closeSoon);
};

void TestRegistry::init()
{
    WindowRegistry::instance().clear();
    m_made = 0;
    m_last = nullptr;
}

void TestRegistry::cleanup()
{
    if (m_last)
        delete m_last.data();
    WindowRegistry::instance().clear();
}

void TestRegistry::registerChild(bool closeSoon)
{
    WindowRegistry::instance().add(u"frmKind"_s, [this, closeSoon](QWidget *parent) {
        auto *window = new QWidget(parent);
        window->setObjectName(u"frmKind"_s);
        ++m_made;
        m_last = window;
        if (closeSoon)
            QTimer::singleShot(0, window, [window] { window->close(); });
        return window;
    });
}

void TestRegistry::modalWaitsThenActivatesOpener()
{
    registerChild(true);
    Opener opener;
    QVERIFY(WindowRegistry::instance().has(u"frmKind"_s));
    QVERIFY(WindowRegistry::instance().open(u"frmKind"_s, true, &opener));
    // open() returned only after the window closed and was discarded; then the opener was activated.
    QCOMPARE(m_made, 1);
    QVERIFY(!m_last);
    QCOMPARE(opener.activations, 1);
    QCOMPARE(opener.openWhenActivated, QList<bool>{false});
    QVERIFY(!WindowRegistry::instance().openWindow(u"frmKind"_s));

    // The next request loads the window anew.
    QVERIFY(WindowRegistry::instance().open(u"frmKind"_s, true, &opener));
    QCOMPARE(m_made, 2);
    QCOMPARE(opener.activations, 2);
}

void TestRegistry::modelessReturnsAtOnceAndIsRaisedAgain()
{
    registerChild(false);
    Opener opener;
    QVERIFY(WindowRegistry::instance().open(u"frmKind"_s, false, &opener));
    QVERIFY(m_last);
    QVERIFY(m_last->isVisible());
    QCOMPARE(m_last->windowModality(), Qt::NonModal);
    QCOMPARE(WindowRegistry::instance().openWindow(u"frmKind"_s), m_last.data());
    QCOMPARE(WindowRegistry::instance().openModelessWindows(), QList<QWidget *>{m_last.data()});
    QCOMPARE(opener.activations, 0); // not until the opener becomes active again

    // Asking again shows the same window.
    QVERIFY(WindowRegistry::instance().open(u"frmKind"_s, false, &opener));
    QCOMPARE(m_made, 1);

    // Closing discards it.
    m_last->close();
    QTRY_VERIFY(!m_last);
    QVERIFY(!WindowRegistry::instance().openWindow(u"frmKind"_s));
    QVERIFY(WindowRegistry::instance().openModelessWindows().isEmpty());
}

void TestRegistry::unknownNameDoesNothing()
{
    registerChild(true);
    Opener opener;
    QVERIFY(!WindowRegistry::instance().has(u"frmGibtEsNicht"_s));
    QVERIFY(!WindowRegistry::instance().open(u"frmGibtEsNicht"_s, true, &opener));
    QCOMPARE(m_made, 0);
    QCOMPARE(opener.activations, 0);
}

void TestRegistry::observerIntercepts()
{
    registerChild(true);
    QList<QPair<QString, bool>> seen;
    WindowRegistry::instance().setObserver([&seen](const QString &name, bool modal) {
        seen.append({name, modal});
        return name == u"frmKind"; // handled: not opened
    });
    Opener opener;
    QVERIFY(WindowRegistry::instance().open(u"frmKind"_s, true, &opener));
    QCOMPARE(m_made, 0);
    QVERIFY(!WindowRegistry::instance().open(u"frmAnderes"_s, false, &opener));
    QCOMPARE(seen, (QList<QPair<QString, bool>>{{u"frmKind"_s, true}, {u"frmAnderes"_s, false}}));

    // Without the observer the window opens again.
    WindowRegistry::instance().setObserver({});
    QVERIFY(WindowRegistry::instance().open(u"frmKind"_s, true, &opener));
    QCOMPARE(m_made, 1);
}

QTEST_MAIN(TestRegistry)
#include "tst_registry.moc"
