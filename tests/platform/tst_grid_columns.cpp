/*
 * Checks the column-layout helpers on their own, without a grid view. layoutSlot turns a layout
 * row's X value into a column index or none, applyColumnLayout uses it to place layout rows on
 * designed columns and copies title, width, field and format, and writeBackColumnWidths copies the
 * widths of shown columns back into the layout rows. gridFormatValue and gridValueText turn cell
 * values into text. Every expected text assumes the German default locale set once in
 * initTestCase, with a decimal comma and period grouping.
 */
#include "platform/grid_columns.h"

#include <QDate>
#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

class TestGridColumns : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void slot_data();
    void slot();
    void layoutRules();
    void layoutKeepsFormatAndWidth();
    void writeBack();
    void format_data();
    void format();
    void valueText_data();
    void valueText();
};

void TestGridColumns::initTestCase()
{
    // Set before any test runs; expected texts such as 1.234,50, 24.12.2001 and Wahr depend on
    // this locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestGridColumns::slot_data()
{
    QTest::addColumn<QVariant>("x");
    // -99 marks a value that yields no slot at all, as opposed to slot 0.
    QTest::addColumn<int>("slot"); // -99: no column at all
    // Null, empty and blank texts all give slot 0, a valid slot, not "no column".
    QTest::newRow("null") << QVariant() << 0;
    QTest::newRow("empty text") << QVariant(u""_s) << 0;
    QTest::newRow("blank text") << QVariant(u"  "_s) << 0;
    QTest::newRow("number") << QVariant(7) << 7;
    QTest::newRow("text") << QVariant(u"12"_s) << 12;
    QTest::newRow("negative") << QVariant(u"-2"_s) << -2;
    QTest::newRow("rounds up") << QVariant(3.6) << 4;
    // Halves round to the even neighbour: 2.5 gives 2 but 3.5 gives 4, while 3.6 simply rounds to
    // 4.
    QTest::newRow("half to even down") << QVariant(2.5) << 2;
    QTest::newRow("half to even up") << QVariant(3.5) << 4;
    // The text is read with the German decimal comma, so 2,6 is 2.6 and rounds to 3.
    QTest::newRow("german decimal text") << QVariant(u"2,6"_s) << 3;
    // Text that is not a number yields no slot, unlike blank text, which yields 0.
    QTest::newRow("not a number") << QVariant(u"abc"_s) << -99;
}

void TestGridColumns::slot()
{
    QFETCH(QVariant, x);
    QFETCH(int, slot);
    const auto got = layoutSlot(x);
    if (slot == -99)
        QVERIFY(!got.has_value());
    else
        QCOMPARE(got.value_or(-99), slot);
}

namespace {
// Stands for the columns as designed: count columns whose fields are Feld0, Feld1 and so on,
// before any layout is applied.
QVector<GridColumn> designedColumns(int count)
{
    QVector<GridColumn> columns;
    for (int i = 0; i < count; ++i)
        columns.append(makeGridColumn(u"Feld%1"_s.arg(i)));
    return columns;
}
// A layout row in the order field name, title, width in twips, X slot; title, width and X may be
// null or text as well as numbers.
ColumnLayoutRow layoutRow(const QString &name, const QVariant &title, const QVariant &width, const QVariant &x)
{
    return {name, title, width, x};
}
} // namespace

void TestGridColumns::layoutRules()
{
    // 45 columns means slots 0 to 44, so a row at X 45 falls outside.
    QVector<GridColumn> columns = designedColumns(45);
    const QVector<ColumnLayoutRow> rows{
        layoutRow(u"Baureihe"_s, u"Baureihe"_s, 1500, 3),
        layoutRow(u"lfdNr"_s, u"lfd. Nr."_s, 600, 1),
        layoutRow(u"Preis"_s, u"Preis"_s, 1200, 7),
        layoutRow(u"Epoche"_s, u"Epoche"_s, 800, 0),
        layoutRow(u"Antrieb"_s, u"Antrieb"_s, 800, -2),
        layoutRow(u"Spurweite"_s, u"Spur"_s, 800, 45),
        layoutRow(u"Bauzeit"_s, u"Bauzeit"_s, 800, QVariant()),
        layoutRow(u"Bauzeit"_s, u"Bauzeit"_s, 800, u""_s),
        layoutRow(u"Hersteller_Lok"_s, u"Hersteller"_s, 900, 5),
        layoutRow(u"Loknummer"_s, QVariant(), 1100, 5), // same X later: wins, Null title = empty heading
        layoutRow(u"ID"_s, u"ID"_s, 500, 0),
    };
    // Only Preis gets a number format and right alignment from the format list.
    applyColumnLayout(columns, rows, {{u"Preis"_s, {u"Standard"_s, Qt::AlignRight | Qt::AlignVCenter}}});

    QList<int> visible;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].visible)
            visible.append(i);
        // Each column is resizable exactly when it is visible.
        QCOMPARE(columns[i].resizable, columns[i].visible);
    }
    // Only slots 1, 3, 5 and 7 become visible: X 0, -2, 45, null and empty text show no column,
    // and Hersteller and Loknummer share slot 5.
    QCOMPARE(visible, (QList<int>{1, 3, 5, 7}));
    QCOMPARE(columns[1].field, u"lfdNr"_s);
    QCOMPARE(columns[1].caption, u"lfd. Nr."_s);
    QCOMPARE(columns[1].widthTwips, 600.0);
    QCOMPARE(columns[3].field, u"Baureihe"_s);
    QCOMPARE(columns[5].field, u"Loknummer"_s);
    // The null title gives an empty caption rather than keeping the designed one.
    QCOMPARE(columns[5].caption, QString());
    QCOMPARE(columns[5].widthTwips, 1100.0);
    QCOMPARE(columns[7].field, u"Preis"_s);
    QCOMPARE(columns[7].numberFormat, u"Standard"_s);
    QVERIFY(columns[7].alignment & Qt::AlignRight);
    QVERIFY(!(columns[3].alignment & Qt::AlignRight));
    // Column 0 keeps its designed field even though ID and Epoche name X 0.
    QCOMPARE(columns[0].field, u"Feld0"_s); // column 0 is never laid out
}

void TestGridColumns::layoutKeepsFormatAndWidth()
{
    QVector<GridColumn> columns = designedColumns(10);
    // A designed width is set on column 4 so that a layout row with no usable width can be seen to
    // keep it.
    columns[4].widthTwips = 777;
    // The price format goes with the field; a later row in that column does not reset it. A width
    // that is no number keeps the designed width.
    applyColumnLayout(columns,
                      {layoutRow(u"Preis"_s, u"Preis"_s, 1000, 2), layoutRow(u"Baureihe"_s, u"BR"_s, 900, 2),
                       layoutRow(u"Anmerkung"_s, u"Anm."_s, QVariant(), 4)},
                      {{u"Preis"_s, {u"Standard"_s, Qt::AlignRight | Qt::AlignVCenter}}});
    QCOMPARE(columns[2].field, u"Baureihe"_s);
    // Baureihe wins slot 2, yet the Standard format set by Preis earlier in that slot stays.
    QCOMPARE(columns[2].numberFormat, u"Standard"_s);
    QCOMPARE(columns[4].widthTwips, 777.0);
    // A null width still makes the column visible; only the width is left alone.
    QVERIFY(columns[4].visible);

    // A field that gives only alignments keeps the number format the column had; one that gives a
    // heading alignment sets it, the others leave it.
    columns = designedColumns(10);
    // Each format gives an optional number format, a cell alignment and an optional heading
    // alignment.
    const QList<QPair<QString, GridFieldFormat>> formats{
        {u"Preis"_s, {u"Standard"_s, Qt::AlignRight | Qt::AlignVCenter, Qt::AlignCenter}},
        {u"lfdNr"_s, {std::nullopt, Qt::AlignRight | Qt::AlignVCenter, Qt::AlignCenter}},
        {u"Epoche"_s, {std::nullopt, Qt::AlignCenter, std::nullopt}},
    };
    applyColumnLayout(columns,
                      {layoutRow(u"Preis"_s, u"Preis"_s, 1000, 2), layoutRow(u"lfdNr"_s, u"Nr"_s, 900, 2),
                       layoutRow(u"Epoche"_s, u"Ep"_s, 900, 3)},
                      formats);
    QCOMPARE(columns[2].numberFormat, u"Standard"_s);
    // lfdNr comes later in slot 2 but has no number format, so Preis's Standard stays; the centred
    // heading alignment is set.
    QCOMPARE(columns[2].headingAlignment, Qt::Alignment(Qt::AlignCenter));
    QCOMPARE(columns[3].alignment, Qt::Alignment(Qt::AlignCenter));
    // Epoche gives no heading alignment, so column 3 keeps an empty one, and its empty number
    // format stays as designed.
    QCOMPARE(columns[3].headingAlignment, Qt::Alignment());
    QVERIFY(columns[3].numberFormat.isEmpty());
}

void TestGridColumns::writeBack()
{
    QVector<GridColumn> columns = designedColumns(8);
    // All columns start hidden; only columns 2, 3 and 6 are made visible below.
    for (auto &c : columns)
        c.visible = false;
    columns[3].field = u"Baureihe"_s;
    columns[3].widthTwips = 1234.5;
    columns[3].visible = true;
    columns[6].field = u"Baureihe"_s;
    columns[6].widthTwips = 2000;
    columns[6].visible = true;
    columns[2].field = u"Preis"_s;
    columns[2].widthTwips = 1000;
    columns[2].visible = true;
    columns[5].field = u"Epoche"_s; // hidden: writes nothing
    columns[5].widthTwips = 50;

    QVector<ColumnLayoutRow> rows{
        layoutRow(u"Baureihe"_s, u"BR"_s, 900, 3),
        layoutRow(u"Preis"_s, u"Preis"_s, 1000, 2),
        layoutRow(u"baureihe"_s, u"br"_s, 700, 0), // other letter case: untouched
        layoutRow(u"Baureihe"_s, u"BR"_s, 800, 0), // not shown, same name: takes the width too
        layoutRow(u"Epoche"_s, u"Ep"_s, 600, 0),
    };
    const QList<int> written = writeBackColumnWidths(rows, columns);
    // The result lists indices of the layout rows written: 0 and 3 for Baureihe and 1 for Preis; 2
    // and 4 are not written.
    QCOMPARE(written, (QList<int>{0, 1, 3}));
    // Columns 3 and 6 both show Baureihe; column 6's 2000 wins over column 3's 1234.5.
    QCOMPARE(rows[0].width.toDouble(), 2000.0); // the higher-numbered column decides
    // Row 3 is at X 0 and shows nothing, yet it takes the width because its name matches a shown
    // column.
    QCOMPARE(rows[3].width.toDouble(), 2000.0);
    QCOMPARE(rows[1].width.toDouble(), 1000.0);
    // Row 2's name differs only in letter case, so the match fails and 700 stays.
    QCOMPARE(rows[2].width.toInt(), 700);
    // Epoche's column 5 is hidden, so row 4 keeps 600 and not column 5's 50.
    QCOMPARE(rows[4].width.toInt(), 600);

    columns[6].visible = false;
    writeBackColumnWidths(rows, columns);
    // With column 6 hidden, column 3 alone shows Baureihe and its fractional width 1234.5 is
    // written as is.
    QCOMPARE(rows[0].width.toDouble(), 1234.5); // kept exactly, no round trip through pixels
}

void TestGridColumns::format_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    // The pattern groups with periods and keeps two decimals, giving 1.234,50.
    QTest::newRow("price") << QVariant(1234.5) << u"###,##0.00"_s << u"1.234,50"_s;
    // Two decimals round 1234567.891 to 1.234.567,89.
    QTest::newRow("price million") << QVariant(1234567.891) << u"###,##0.00"_s << u"1.234.567,89"_s;
    QTest::newRow("price small") << QVariant(0.5) << u"###,##0.00"_s << u"0,50"_s;
    QTest::newRow("standard") << QVariant(1234.5) << u"Standard"_s << u"1.234,50"_s;
    QTest::newRow("standard negative") << QVariant(-1234.567) << u"Standard"_s << u"-1.234,57"_s;
    // Fixed gives two decimals but no grouping, so 1234.5 becomes 1234,50 and 12 becomes 12,00.
    QTest::newRow("fixed") << QVariant(1234.5) << u"Fixed"_s << u"1234,50"_s;
    QTest::newRow("fixed integer") << QVariant(12) << u"Fixed"_s << u"12,00"_s;
    // Numeric text is parsed whether it uses a decimal point or the German comma, and is then
    // formatted like a number.
    QTest::newRow("number as plain text") << QVariant(u"1234.5"_s) << u"Standard"_s << u"1.234,50"_s;
    QTest::newRow("number as german text") << QVariant(u"1234,5"_s) << u"Standard"_s << u"1.234,50"_s;
    // Text that is not a number passes through unchanged, and null gives an empty string.
    QTest::newRow("not a number") << QVariant(u"abc"_s) << u"Standard"_s << u"abc"_s;
    QTest::newRow("null") << QVariant() << u"Standard"_s << QString();
    // With no format, the number shows in locale form with only the decimals it needs.
    QTest::newRow("no format") << QVariant(234.5) << QString() << u"234,5"_s;
    // In this pattern mm stands for the month: 5 March 2024 gives 05.03.2024.
    QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << u"dd.mm.yyyy"_s << u"05.03.2024"_s;
}

void TestGridColumns::format()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(gridFormatValue(value, format), text);
}

void TestGridColumns::valueText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("null") << QVariant() << QString();
    QTest::newRow("integer") << QVariant(42) << u"42"_s;
    // A whole double prints without decimals, and other numbers print with a decimal comma but no
    // grouping.
    QTest::newRow("whole double") << QVariant(1000.0) << u"1000"_s;
    QTest::newRow("decimal comma, no grouping") << QVariant(1234.5) << u"1234,5"_s;
    // -1 stays a plain number; only a real bool prints as Wahr.
    QTest::newRow("yes/no") << QVariant(-1) << u"-1"_s;
    QTest::newRow("bool") << QVariant(true) << u"Wahr"_s;
    QTest::newRow("date") << QVariant(QDate(2001, 12, 24)) << u"24.12.2001"_s;
    // A date-time at midnight shows as its date alone.
    QTest::newRow("date time at midnight") << QVariant(QDateTime(QDate(2001, 12, 24), QTime(0, 0))) << u"24.12.2001"_s;
    // Text is returned as is, with no trimming of the surrounding spaces.
    QTest::newRow("text kept") << QVariant(u" Bo'Bo' "_s) << u" Bo'Bo' "_s;
}

void TestGridColumns::valueText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(gridValueText(value), text);
}

QTEST_MAIN(TestGridColumns)
#include "tst_grid_columns.moc"
