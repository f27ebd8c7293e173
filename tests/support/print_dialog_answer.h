#pragma once

#include "app/print_dialog.h"
#include "app/registry.h"
#include "support/recording_printers.h"
#include "support/window_fixture.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

// Answers the print dialog the next command shows: "&drucken" or "&abbrechen", clicked once the
// dialog is open (the command shows it modally, so the click comes from the event loop).
inline void answerPrintDialog(bool print)
{
    QTimer::singleShot(0, [print] {
        if (QWidget *dialog = WindowRegistry::instance().openWindow(QStringLiteral("frmPrinters")))
            control<QPushButton>(dialog, print ? QStringLiteral("cmdDrucken") : QStringLiteral("cmdAbbrechen"))->click();
    });
}

// The dialog's two answers as the rows of a data-driven test, in a column "print".
inline void addPrintDialogAnswers()
{
    QTest::addColumn<bool>("print");
    QTest::newRow("drucken") << true;
    QTest::newRow("abbrechen") << false;
}

// What a test of a window's print command sets up: the fixture, the recording printers with the print
// windows registered, and the window, shown once the test has put its record in place.
template <typename W>
struct PrintCommandSetting
{
    PrintCommandSetting() { registerPrintWindows(); }

    // Whether the window came up (exposed).
    bool show()
    {
        window = std::make_unique<W>();
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    // Ctrl+D in the window, the print dialog answered "&drucken" or "&abbrechen".
    void pressCtrlD(bool print)
    {
        answerPrintDialog(print);
        QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);
    }

    WindowFixture fixture;
    RecordingPrinterSystem printers;
    std::unique_ptr<W> window;
};
