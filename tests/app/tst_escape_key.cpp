// Escape in the application's windows: a window without a cancel button stays open (a dialog that hid
// itself would skip what its close does: stored protocol, written-back widths, aborted transfers); a
// window with one runs that button's command.

#include "administration/register.h"
#include "app/forms.h"
#include "app/registry.h"
#include "app/shell_windows.h"
#include "app/state.h"
#include "command_stations/register.h"
#include "decoders/register.h"
#include "inventories/register.h"
#include "locomotives/register.h"
#include "support/recording_printers.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"
#include "wagons/register.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

void registerAllWindows()
{
    WindowRegistry &registry = WindowRegistry::instance();
    registerShellWindows(registry);
    registerLocomotiveWindows(registry);
    registerWagonWindows(registry);
    registerDecoderWindows(registry);
    registerAdministrationWindows(registry);
    registerCommandStationWindows(registry);
    registerInventoryWindows(registry);
}

// What the windows that read hand-over slots at load are given, as their openers would.
const std::map<QString, std::function<void()>> kHandOver = {
    {u"frmLokomotiven_Decoder"_s, [] { Uebergabe[1] = 1.0; }},
};

// The windows with a cancel button, and what its command leaves behind.
const std::map<QString, std::function<bool()>> kCancelled = {
    {u"frmPrinters"_s, [] { return DruckAbgebrochen; }},
};

// A dialog with a line edit, a cancel button and a close step of its own.
class Probe final : public QDialog
{
public:
    Probe()
    {
        initForm(*this, u"frmProbe"_s, u" Probe"_s, twipsRect(0, 0, 4500, 3000));
        edit = place<QLineEdit>(this, u"txtProbe"_s, 120, 120, 2000, 285);
        cancel = place<QPushButton>(this, u"cmdAbbrechen"_s, 120, 600, 1200, 375);
        connect(cancel, &QPushButton::clicked, this, [this] { ++cancelClicks; });
    }
    QLineEdit *edit = nullptr;
    QPushButton *cancel = nullptr;
    int cancelClicks = 0;
    int closeSteps = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++closeSteps;
        QDialog::closeEvent(event);
    }
};

} // namespace

class TestEscapeKey : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyRegisteredWindow_data();
    void everyRegisteredWindow();
    void cancelButtonTakesEscape();
};

void TestEscapeKey::everyRegisteredWindow_data()
{
    QTest::addColumn<QString>("name");
    WindowRegistry::instance().clear();
    registerAllWindows();
    const QStringList names = WindowRegistry::instance().names();
    WindowRegistry::instance().clear();
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << name;
}

void TestEscapeKey::everyRegisteredWindow()
{
    QFETCH(QString, name);
    WindowFixture fixture;
    ScriptedDialogs boxes;
    RecordingPrinterSystem printers;
    registerAllWindows();
    if (const auto handOver = kHandOver.find(name); handOver != kHandOver.end())
        handOver->second();

    QVERIFY2(WindowRegistry::instance().open(name, false), qPrintable(fixture.errors().join(u'\n')));
    QPointer<QWidget> window = WindowRegistry::instance().openWindow(name);
    QVERIFY(window);
    QVERIFY(window->isVisible());
    DruckAbgebrochen = false;

    // The key goes where the user's would: to the control that has the focus, up to the window.
    QWidget *target = window->focusWidget() ? window->focusWidget() : window.data();
    QTest::keyClick(target, Qt::Key_Escape);
    QCoreApplication::processEvents();

    if (const auto cancel = kCancelled.find(name); cancel != kCancelled.end()) {
        QVERIFY(cancel->second());
        QVERIFY(!window || !window->isVisible());
    } else {
        QVERIFY(window && window->isVisible());
        QCOMPARE(WindowRegistry::instance().openWindow(name), window.data());
    }
    if (window)
        window->close();
    delete window.data();
    WindowRegistry::instance().clear();
}

void TestEscapeKey::cancelButtonTakesEscape()
{
    WindowFixture fixture;
    Probe probe;
    probe.show();
    QVERIFY(QTest::qWaitForWindowExposed(&probe));

    // Without a cancel button Escape does nothing, from a control or from the window itself.
    QTest::keyClick(probe.edit, Qt::Key_Escape);
    QTest::keyClick(&probe, Qt::Key_Escape);
    QVERIFY(probe.isVisible());
    QCOMPARE(probe.cancelClicks, 0);

    setCancelButton(probe, probe.cancel);
    QTest::keyClick(probe.edit, Qt::Key_Escape);
    QCOMPARE(probe.cancelClicks, 1);
    QVERIFY(probe.isVisible());

    // A disabled cancel button is not pressed; the window still stays.
    probe.cancel->setEnabled(false);
    QTest::keyClick(probe.edit, Qt::Key_Escape);
    QCOMPARE(probe.cancelClicks, 1);
    QVERIFY(probe.isVisible());

    // Closing goes through the window's close steps as before.
    QVERIFY(probe.close());
    QCOMPARE(probe.closeSteps, 1);
    QVERIFY(!probe.isVisible());
}

QTEST_MAIN(TestEscapeKey)
#include "tst_escape_key.moc"
