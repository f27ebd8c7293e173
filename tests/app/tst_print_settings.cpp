/*
 * Checks how print-settings text becomes printer values. leadingWholeNumberForPrinter turns the
 * leading number of a text into an int, and zoomOfOption and fontColourOfOption map option indices
 * to values. PrintSettings::applyTo copies every field onto a Printer whose device only records,
 * so the values can be read back through the printer's getters. Each test builds its own printer
 * and settings, so no state carries between tests.
 */
#include "app/print_settings.h"
#include "stations/station_types.h"
#include "platform/printer.h"

#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;

class TestPrintSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void leadingWholeNumber_data();
    void leadingWholeNumber();
    void typedFractionIsRounded();
    void optionValues();
    void appliedUnchanged();
};

void TestPrintSettings::leadingWholeNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("digits") << u"200"_s << 200;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("zero") << u"0"_s << 0;
    QTest::newRow("fraction rounded") << u"3.9"_s << 4;
    // Exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Other fractions go to
    // the nearest, so 3.9 gives 4.
    QTest::newRow("half to even down") << u"2.5"_s << 2;
    QTest::newRow("half to even up") << u"3.5"_s << 4;
    // Only the leading number counts. A leading space is accepted, and anything after the number
    // is ignored.
    QTest::newRow("trailing text") << u"12 Stück"_s << 12;
    QTest::newRow("percent") << u" 25 %"_s << 25;
    QTest::newRow("negative") << u"-7"_s << -7;
    // The exponent is read, and 10^12 lies beyond int, so the result is clamped to the largest
    // int.
    QTest::newRow("too large") << u"1E12"_s << std::numeric_limits<int>::max();
    // Text with no leading number yields 0, the same as an empty text.
    QTest::newRow("letters") << u"abc"_s << 0;
}

void TestPrintSettings::leadingWholeNumber()
{
    QFETCH(QString, text);
    QTEST(leadingWholeNumberForPrinter(text), "value");
}

// A typed zoom or copy count is taken to the nearest whole number, as everywhere else in the
// application, and reaches the printer as such.
void TestPrintSettings::typedFractionIsRounded()
{
    Printer printer(std::make_unique<RecordingPrinterDevice>());
    PrintSettings settings;
    settings.zoom = u"99.9"_s;
    settings.copies = u"1.5"_s;
    // 99.9 comes out as 100, and 1.5 as 2 by the half-to-even rule.
    settings.applyTo(printer);
    QCOMPARE(printer.zoom(), 100);
    QCOMPARE(printer.copies(), 2);
}

void TestPrintSettings::optionValues()
{
    const int zooms[] = {25, 50, 60, 75, 80, 90, 100, 110};
    // The test covers indices 0 to 7 only, while font colour options start at 1.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(zoomOfOption(i), zooms[i]);
    QCOMPARE(fontColourOfOption(1), 0x000000);
    QCOMPARE(fontColourOfOption(2), 0xFF0000); // blue in the high byte
    QCOMPARE(fontColourOfOption(3), 0x0000FF);
    QCOMPARE(fontColourOfOption(4), 0x00FF00);
}

void TestPrintSettings::appliedUnchanged()
{
    Printer printer(std::make_unique<RecordingPrinterDevice>());
    PrintSettings settings;
    // An empty copies text comes out as 0 copies, as in the "empty" row.
    settings.copies = QString();
    settings.fontName = u"Courier New"_s;
    settings.size = u"0"_s;
    settings.italic = true;
    settings.zoom = u"200"_s;
    settings.orientation = 2;
    settings.fontColour = 0x0000FF;
    settings.applyTo(printer);
    QCOMPARE(printer.copies(), 0);
    QCOMPARE(printer.fontName(), u"Courier New"_s);
    QCOMPARE(printer.fontSize(), 0.0);
    QVERIFY(printer.fontItalic());
    // Bold is never set here and must come out false.
    QVERIFY(!printer.fontBold());
    QCOMPARE(printer.zoom(), 200);
    QCOMPARE(printer.orientation(), 2);
    QCOMPARE(printer.foreColor(), 0x0000FF);
}

QTEST_MAIN(TestPrintSettings)
#include "tst_print_settings.moc"
