/*
 * Table-driven checks of the numeric helpers. numericValue reads a leading number leniently and
 * gives 0 for anything it cannot read. numericValueStrict gives an empty optional unless the whole
 * text, blanks aside, is one number. Both read &H hex and &O octal; four hex digits alone read as
 * a signed 16-bit number, and a trailing & makes them 32 bits. The colour helpers convert between
 * stored 0x00BBGGRR numbers and QColor, and holdsDate decides whether a variant holds a real date.
 */
#include "platform/numeric.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QTest>

using namespace Qt::StringLiterals;

class TestNumeric : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lenient_data();
    void lenient();
    void strict_data();
    void strict();
    void colours();
    void dates_data();
    void dates();
};

void TestNumeric::lenient_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "42" << 42.0;
    // Only the leading number counts, and the text after it is dropped.
    QTest::newRow("leading number") << "12 Stück" << 12.0;
    // Blanks between digits are skipped, so " 1 2 3 " joins to 123.
    QTest::newRow("blanks inside") << " 1 2 3 " << 123.0;
    QTest::newRow("sign") << "-7" << -7.0;
    QTest::newRow("plus") << "+7" << 7.0;
    QTest::newRow("decimal point") << "3.25" << 3.25;
    // A comma is not a decimal separator here, so reading stops at it and gives 3.
    QTest::newRow("comma stops") << "3,25" << 3.0;
    QTest::newRow("exponent") << "1.5E3" << 1500.0;
    // An exponent marker with no digits after it is ignored, and the number before it stands.
    QTest::newRow("exponent without digits") << "2E" << 2.0;
    // Without a trailing & the digits read as a signed 16-bit number, so 0xFFFF becomes -1.
    QTest::newRow("hex 16 bit") << "&HFFFF" << -1.0;
    // The trailing & widens the same digits to 32 bits, so they give 65535.
    QTest::newRow("hex long") << "&HFFFF&" << 65535.0;
    QTest::newRow("colour") << "&H00FF8080&" << double(0x00FF8080);
    // Read as a signed 32-bit number, 0x80000005 gives -2147483648 + 5 = -2147483643.
    QTest::newRow("system colour") << "&H80000005&" << -2147483643.0;
    // &O reads octal: 1 * 8 + 7 = 15.
    QTest::newRow("octal") << "&O17" << 15.0;
    // Unreadable, empty or sign-only text gives 0 and never an error.
    QTest::newRow("garbage") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("lone sign") << "-" << 0.0;
}

void TestNumeric::lenient()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(numericValue(text), value);
}

void TestNumeric::strict_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("has");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << " 9600 " << true << 9600.0;
    QTest::newRow("decimal") << "-0.5" << true << -0.5;
    QTest::newRow("hex") << "&H00FF8080&" << true << double(0x00FF8080);
    // Unlike the lenient reader, any trailing text makes the whole value absent.
    QTest::newRow("trailing text") << "12a" << false << 0.0;
    QTest::newRow("garbage") << "ja" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    // Blanks alone count as no number at all.
    QTest::newRow("blanks") << "   " << false << 0.0;
}

void TestNumeric::strict()
{
    QFETCH(QString, text);
    QFETCH(bool, has);
    QFETCH(double, value);
    const auto v = numericValueStrict(text);
    QCOMPARE(v.has_value(), has);
    // The value is compared only when one is expected, because dereferencing an empty optional is
    // undefined.
    if (has)
        QCOMPARE(*v, value);
}

void TestNumeric::colours()
{
    // The stored number is 0x00BBGGRR, so 0x00FF8080 gives red 0x80, green 0x80 and blue 0xFF.
    QCOMPARE(colourFromText(u"&H00FF8080&"_s), QColor(0x80, 0x80, 0xFF));
    // 255 sits in the lowest byte, which is red.
    QCOMPARE(colourFromNumber(255), QColor(255, 0, 0));
    QCOMPARE(colourToNumber(QColor(0x80, 0x80, 0xFF)), qint64(0x00FF8080));
    // A system colour is taken from the palette, never read as a plain BGR number.
    QCOMPARE(colourFromText(u"&H8000000F&"_s), QApplication::palette().color(QPalette::Button));
}

void TestNumeric::dates_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("date");
    QTest::newRow("stored date") << QVariant(QDate(2001, 2, 3)) << true;
    QTest::newRow("stored date and time") << QVariant(QDateTime(QDate(2001, 2, 3), QTime(10, 0))) << true;
    // Surrounding blanks are tolerated, and the day-first form with dots counts as a date.
    QTest::newRow("German text") << QVariant(u" 03.02.2001 "_s) << true;
    QTest::newRow("short German text") << QVariant(u"3.2.2001"_s) << true;
    QTest::newRow("ISO text") << QVariant(u"2001-02-03"_s) << true;
    QTest::newRow("ISO text with time") << QVariant(u"2001-02-03T10:00:00"_s) << true;
    // A well-formed pattern naming an impossible day is still not a date.
    QTest::newRow("no such day") << QVariant(u"31.02.2001"_s) << false;
    QTest::newRow("a remark") << QVariant(u"bald"_s) << false;
    // A number that merely looks like yyyyMMdd is not taken as a date.
    QTest::newRow("a number") << QVariant(20010203) << false;
    QTest::newRow("empty text") << QVariant(QString()) << false;
    QTest::newRow("Null") << QVariant() << false;
}

// The order and auction lists colour and count rows by whether a date field holds a date.
void TestNumeric::dates()
{
    QFETCH(QVariant, value);
    QFETCH(bool, date);
    QCOMPARE(holdsDate(value), date);
}

QTEST_MAIN(TestNumeric)
#include "tst_numeric.moc"
