#pragma once

#include "app/registry.h"
#include "support/window_fixture.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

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
