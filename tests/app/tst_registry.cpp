#include "app/registry.h"
#include "platform/binding.h"
#include "platform/database.h"

#include "support/window_fixture.h"

#include <QLineEdit>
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

// An opener that shows the one locomotive of the fixture's database, named "V 200", through a binding,
// as a detail window shows its record.
class RecordOpener final : public QWidget
{
public:
    explicit RecordOpener(WindowFixture &fixture)
    {
        fixture.db().execute(u"DELETE FROM Lokomotiven; INSERT INTO Lokomotiven (ID, lfdNr, Bezeichnung) VALUES (1, 1, 'V 200')"_s);
        name = new QLineEdit(this);
        binding.setRecordSource(u"SELECT * FROM Lokomotiven WHERE ID = 1"_s);
        binding.bind(name, u"Bezeichnung"_s);
        binding.refresh();
        show();
    }
    QLineEdit *name;
    DataBinding binding;
};

QString storedName(WindowFixture &fixture)
{
    return fixture.db().scalar(u"SELECT Bezeichnung FROM Lokomotiven WHERE ID = 1"_s).toString();
}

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
    void editIsStoredBeforeAnOpenWindowIsRaised();
    void closedModelessWindowLeavesTheRecordAsStored();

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
    }, WindowRegistry::WithoutDatabase::Opens);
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

// The window asked for again may show the record the opener holds an edit of: the edit is stored
// first, also when the window is only raised.
void TestRegistry::editIsStoredBeforeAnOpenWindowIsRaised()
{
    WindowFixture fixture;
    registerChild(false);
    RecordOpener opener(fixture);
    QVERIFY(WindowRegistry::instance().open(u"frmKind"_s, false, &opener));
    opener.name->setFocus();
    opener.name->selectAll();
    typeText(opener.name, u"V 100"_s);
    QCOMPARE(storedName(fixture), u"V 200"_s);

    QVERIFY(WindowRegistry::instance().open(u"frmKind"_s, false, &opener));
    QCOMPARE(m_made, 1);
    QCOMPARE(storedName(fixture), u"V 100"_s);
    QVERIFY(fixture.errors().isEmpty());
}

// What a window opened without waiting stored is what the window below shows once it has closed.
void TestRegistry::closedModelessWindowLeavesTheRecordAsStored()
{
    WindowFixture fixture;
    registerChild(false);
    RecordOpener opener(fixture);
    QVERIFY(WindowRegistry::instance().open(u"frmKind"_s, false, &opener));
    fixture.db().execute(u"UPDATE Lokomotiven SET Bezeichnung = 'V 100' WHERE ID = 1"_s);
    QCOMPARE(opener.name->text(), u"V 200"_s);

    m_last->close();
    QTRY_VERIFY(!m_last);
    QTRY_COMPARE(opener.name->text(), u"V 100"_s);
    // Shown, not typed: closing the opener writes nothing back.
    opener.close();
    QCOMPARE(storedName(fixture), u"V 100"_s);
    QVERIFY(fixture.errors().isEmpty());
}

QTEST_MAIN(TestRegistry)
#include "tst_registry.moc"
