// Escape in the application's windows: a window without a cancel button stays open (a dialog that hid
// itself would skip what its close does: stored protocol, written-back widths, aborted transfers); a
// window with one runs that button's command. Enter presses the focused button or the button the window
// made its default, never one the dialog picked on its own.

#include "all_windows.h"
#include "kit/forms.h"
#include "app/registry.h"
#include "app/state.h"
#include "support/recording_printers.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// What the windows that read hand-over slots at load are given, as their openers would.
const std::map<QString, std::function<void()>> kHandOver = {
    {u"frmLokomotiven_Decoder"_s, [] { Uebergabe[1] = 1.0; }},
};

// The windows with a cancel button, and what its command leaves behind.
const std::map<QString, std::function<bool()>> kCancelled = {
    {u"frmPrinters"_s, [] { return DruckAbgebrochen; }},
};

// The windows that make a button their default as they open.
const std::map<QString, QString> kDefaultButton = {
    {u"frmPrinters"_s, u"cmdDrucken"_s},
};

// The first text box a user could type Enter into, in tab order.
QLineEdit *firstLineEdit(QWidget &window)
{
    for (QWidget *w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain()) {
        auto *edit = qobject_cast<QLineEdit *>(w);
        if (edit && edit->window() == &window && edit->isVisible() && edit->isEnabled() && !edit->isReadOnly())
            return edit;
    }
    return nullptr;
}

// A window with a line edit, a cancel button and a close step of its own; a dialog, or a main window
// (which holds a layout object of its own before the form adds anything).
template <class Base>
class ProbeOf final : public Base
{
public:
    ProbeOf()
    {
        initForm(*this, u"frmProbe"_s, u" Probe"_s, twipsRect(0, 0, 4500, 3000));
        edit = place<QLineEdit>(this, u"txtProbe"_s, 120, 120, 2000, 285);
        cancel = place<QPushButton>(this, u"cmdAbbrechen"_s, 120, 600, 1200, 375);
        QObject::connect(cancel, &QPushButton::clicked, this, [this] { ++cancelClicks; });
        ok = place<QPushButton>(this, u"cmdOK"_s, 1440, 600, 1200, 375);
        QObject::connect(ok, &QPushButton::clicked, this, [this] { ++okClicks; });
    }
    QLineEdit *edit = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *ok = nullptr;
    int cancelClicks = 0;
    int okClicks = 0;
    int closeSteps = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++closeSteps;
        Base::closeEvent(event);
    }
};
using Probe = ProbeOf<QDialog>;

} // namespace

class TestEscapeKey : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyRegisteredWindow_data();
    void everyRegisteredWindow();
    void cancelButtonTakesEscape_data();
    void cancelButtonTakesEscape();
    void enterInEveryRegisteredWindow_data() { everyRegisteredWindow_data(); }
    void enterInEveryRegisteredWindow();
    void enterPressesFocusedOrDefaultButton();

private:
    void openRegistered(const QString &name, const WindowFixture &fixture, QPointer<QWidget> &window);
    void closeRegistered(QPointer<QWidget> &window);
};

void TestEscapeKey::everyRegisteredWindow_data()
{
    QTest::addColumn<QString>("name");
    WindowRegistry::instance().clear();
    registerAllWindows(WindowRegistry::instance());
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
    QPointer<QWidget> window;
    openRegistered(name, fixture, window);
    if (QTest::currentTestFailed())
        return;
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
    closeRegistered(window);
}

void TestEscapeKey::openRegistered(const QString &name, const WindowFixture &fixture, QPointer<QWidget> &window)
{
    registerAllWindows(WindowRegistry::instance());
    if (const auto handOver = kHandOver.find(name); handOver != kHandOver.end())
        handOver->second();
    QVERIFY2(WindowRegistry::instance().open(name, false), qPrintable(fixture.errors().join(u'\n')));
    window = WindowRegistry::instance().openWindow(name);
    QVERIFY(window);
    QVERIFY(window->isVisible());
}

void TestEscapeKey::closeRegistered(QPointer<QWidget> &window)
{
    if (window)
        window->close();
    delete window.data();
    WindowRegistry::instance().clear();
}

void TestEscapeKey::enterInEveryRegisteredWindow()
{
    QFETCH(QString, name);
    WindowFixture fixture;
    ScriptedDialogs boxes;
    RecordingPrinterSystem printers;
    QPointer<QWidget> window;
    openRegistered(name, fixture, window);
    if (QTest::currentTestFailed())
        return;

    const auto made = kDefaultButton.find(name);
    QLineEdit *edit = firstLineEdit(*window);
    if (!edit && made == kDefaultButton.end()) {
        closeRegistered(window);
        return;
    }
    QStringList clicked;
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        connect(button, &QAbstractButton::clicked, window, [&clicked, button] { clicked << button->objectName(); });

    QWidget *target = edit ? edit : window->focusWidget() ? window->focusWidget() : window.data();
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Return);
    QCoreApplication::processEvents();

    if (made != kDefaultButton.end()) {
        QCOMPARE(clicked, QStringList{made->second});
    } else {
        QCOMPARE(clicked, QStringList());
        QVERIFY(window && window->isVisible());
        QCOMPARE(WindowRegistry::instance().openWindow(name), window.data());
    }
    closeRegistered(window);
}

void TestEscapeKey::enterPressesFocusedOrDefaultButton()
{
    WindowFixture fixture;
    Probe probe;
    probe.show();
    QVERIFY(QTest::qWaitForWindowExposed(&probe));

    // Neither button is the default: Enter in the text box presses nothing, Enter on a button presses it.
    probe.edit->setFocus();
    QTest::keyClick(probe.edit, Qt::Key_Return);
    QTest::keyClick(probe.edit, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(probe.cancelClicks + probe.okClicks, 0);
    probe.ok->setFocus();
    QTest::keyClick(probe.ok, Qt::Key_Return);
    QCOMPARE(probe.okClicks, 1);

    // A default made by the window is pressed from the text box; a focused button still wins over it.
    probe.ok->setDefault(true);
    probe.edit->setFocus();
    QTest::keyClick(probe.edit, Qt::Key_Return);
    QCOMPARE(probe.okClicks, 2);
    probe.cancel->setFocus();
    QTest::keyClick(probe.cancel, Qt::Key_Return);
    QCOMPARE(probe.cancelClicks, 1);
    QCOMPARE(probe.okClicks, 2);
    QVERIFY(probe.isVisible());
}

void TestEscapeKey::cancelButtonTakesEscape_data()
{
    QTest::addColumn<bool>("mainWindow");
    QTest::newRow("dialog") << false;
    QTest::newRow("main window") << true;
}

template <class Base>
static void escapeInProbe()
{
    WindowFixture fixture;
    ProbeOf<Base> probe;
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

void TestEscapeKey::cancelButtonTakesEscape()
{
    QFETCH(bool, mainWindow);
    if (mainWindow)
        escapeInProbe<QMainWindow>();
    else
        escapeInProbe<QDialog>();
}

QTEST_MAIN(TestEscapeKey)
#include "tst_escape_key.moc"
