// The pieces the detail sheets share: cutting a remark into print lines, a picture's printed size,
// and the drawing steps' fonts.

#include "kit/detail_sheet.h"
#include "platform/printer.h"

#include "support/recording_printers.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestDetailSheet final : public QObject
{
    Q_OBJECT

private slots:
    // The result always has exactly three entries, padded with empty strings or cut after the
    // third line. CR LF counts as one break, while a lone CR or LF each count as one.
    void separateLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        const QString e;
        QTest::newRow("empty") << e << QStringList{e, e, e};
        QTest::newRow("one line") << u"nur eine Zeile"_s << QStringList{u"nur eine Zeile"_s, e, e};
        QTest::newRow("CR LF") << u"a\r\nb"_s << QStringList{u"a"_s, u"b"_s, e};
        QTest::newRow("LF alone") << u"a\nb"_s << QStringList{u"a"_s, u"b"_s, e};
        QTest::newRow("CR alone") << u"a\rb"_s << QStringList{u"a"_s, u"b"_s, e};
        QTest::newRow("empty inner line keeps its place") << u"a\r\n\r\nc"_s << QStringList{u"a"_s, e, u"c"_s};
        QTest::newRow("more lines than wanted") << u"1\n2\r3\r\n4\n5"_s << QStringList{u"1"_s, u"2"_s, u"3"_s};
        QTest::newRow("trailing break") << u"a\r\n"_s << QStringList{u"a"_s, e, e};
    }

    void separateLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(subSeparateLines(3, text), lines);
    }

    // Millimetres come from pixels and dots per metre. 300 px at 300 dpi is one inch, 25.4 mm, and
    // 600 px is 50.8 mm. 3780 dots per metre is about 96 dpi, so 96 px is again about 25.4 mm.
    void pictureSize()
    {
        QImage plain(96, 48, QImage::Format_RGB32);
        plain.setDotsPerMeterX(0);
        QImage at300(300, 600, QImage::Format_RGB32);
        at300.setDotsPerMeterX(qRound(300 / 0.0254));
        at300.setDotsPerMeterY(qRound(300 / 0.0254));
        QVERIFY(std::abs(pictureSizeMm(at300).width() - 25.4) < 0.01);
        QVERIFY(std::abs(pictureSizeMm(at300).height() - 50.8) < 0.01);
        QImage at96(96, 48, QImage::Format_RGB32);
        at96.setDotsPerMeterX(3780);
        at96.setDotsPerMeterY(3780);
        QVERIFY(std::abs(pictureSizeMm(at96).width() - 25.4) < 0.01);
    }

    // Bold is switched per text and the other font's name given back; the remark size stays.
    void fonts()
    {
        PrinterWithLog p;
        p.printer->setFontName(u"Courier New"_s);
        DetailSheet sheet(*p.printer);
        QCOMPARE(p.printer->scaleMode(), ScaleMode::Millimeters);
        sheet.text(15, 12, u"fett"_s, true);
        sheet.valueInFont(110, 24, u"IV"_s, u"Roman"_s);
        sheet.value(70, 24, QVariant());
        // The # places print no leading zero, so 0.5 prints as ",50" with the comma decimal.
        sheet.value(70, 30, 0.5, u"###,###.00"_s);
        sheet.lines(15, 257, 4, {u"a"_s, QString(), u"c"_s}, 9);
        const auto texts = p.ops(PrintOp::Text);
        // Five texts: the bold text, the Roman value, ",50", "a" and "c". The Null value and the
        // empty line print nothing.
        QCOMPARE(texts.size(), size_t(5));
        QVERIFY(texts[0].font.bold);
        QCOMPARE(texts[1].font.name, u"Roman"_s);
        QVERIFY(texts[1].font.bold);
        QCOMPARE(texts[2].text, u",50"_s);
        QVERIFY(!texts[2].font.bold);
        QCOMPARE(texts[2].font.name, u"Courier New"_s);
        QCOMPARE(texts[4].text, u"c"_s);
        QCOMPARE(texts[4].font.size, 9.0);
        // Positions are in twips, 1440 per inch. "c" is the third line, so it sits at 257 + 2 × 4
        // = 265 mm; the empty line still takes its 4 mm.
        QVERIFY(std::abs(texts[4].at.y() / 1440 * 25.4 - 265) < 0.01);
        // After drawing, the printer is back on its own font and not bold.
        QCOMPARE(p.printer->fontName(), u"Courier New"_s);
        QVERIFY(!p.printer->fontBold());
    }
};

QTEST_MAIN(TestDetailSheet)
#include "tst_detail_sheet.moc"
