// The rules of the decoder master data without a window: which F/Fn changes a type takes, and which
// answers make a new CV master table.

#include "decoders/master_data.h"

#include <QTest>

using namespace Qt::StringLiterals;

using masterdata::FunctionRangeCheck;
Q_DECLARE_METATYPE(FunctionRangeCheck)

class TestMasterData : public QObject
{
    Q_OBJECT
private slots:
    void functionRange_data()
    {
        QTest::addColumn<QString>("f");
        QTest::addColumn<QString>("fn");
        QTest::addColumn<int>("decoders");
        QTest::addColumn<FunctionRangeCheck>("expected");
        QTest::newRow("F = Fn") << u"3"_s << u"3"_s << 0 << FunctionRangeCheck::Accept;
        QTest::newRow("Fn above F") << u"0"_s << u"28"_s << 0 << FunctionRangeCheck::Accept;
        QTest::newRow("Fn below F") << u"3"_s << u"2"_s << 0 << FunctionRangeCheck::FnBelowF;
        QTest::newRow("Fn below F, decoders made") << u"3"_s << u"2"_s << 2 << FunctionRangeCheck::FnBelowF;
        QTest::newRow("decoders made") << u"0"_s << u"30"_s << 2 << FunctionRangeCheck::DecodersExist;
        QTest::newRow("one decoder made") << u"1"_s << u"8"_s << 1 << FunctionRangeCheck::DecodersExist;
        QTest::newRow("empty F, decoders made") << QString() << u"8"_s << 2 << FunctionRangeCheck::Accept;
        QTest::newRow("empty Fn") << u"4"_s << u""_s << 0 << FunctionRangeCheck::Accept;
        QTest::newRow("text is no number") << u"viele"_s << u"2"_s << 2 << FunctionRangeCheck::Accept;
        QTest::newRow("half rounds to even: 2.5 is 2") << u"2.5"_s << u"2"_s << 0 << FunctionRangeCheck::Accept;
        QTest::newRow("3.5 is 4, above Fn 3") << u"3.5"_s << u"3"_s << 0 << FunctionRangeCheck::FnBelowF;
        QTest::newRow("beyond 16 bits") << u"0"_s << u"32768"_s << 0 << FunctionRangeCheck::OutOfRange;
        QTest::newRow("below 16 bits") << u"-32769"_s << u"0"_s << 0 << FunctionRangeCheck::OutOfRange;
        QTest::newRow("16-bit limits") << u"-32768"_s << u"32767"_s << 0 << FunctionRangeCheck::Accept;
    }

    void functionRange()
    {
        QFETCH(QString, f);
        QFETCH(QString, fn);
        QFETCH(int, decoders);
        QFETCH(FunctionRangeCheck, expected);
        QCOMPARE(masterdata::checkFunctionRange(f, fn, decoders), expected);
    }

    void messages()
    {
        QCOMPARE(masterdata::decodersExistText(2),
                 u"Es existieren bereits 2 Decoder mir der aktuellen Anzahl Funktionen.           \r\r"
                 u"nachträgliche Änderungen sind nicht möglich !"_s);
        QCOMPARE(masterdata::functionsTitle(u"LokPilot"_s), u" Funktionen des Decoders  <LokPilot>"_s);
        QCOMPARE(masterdata::kInvalidInput, u"ungültige Eingabe        "_s);
    }

    void cvTableSize_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("refused");
        QTest::newRow("3") << u"3"_s << 3 << false;
        QTest::newRow("1") << u"1"_s << 1 << false;
        QTest::newRow("1024") << u"1024"_s << 1024 << false;
        QTest::newRow("blanks around") << u" 12 "_s << 12 << false;
        QTest::newRow("empty or Cancel") << QString() << 0 << false;
        QTest::newRow("0") << u"0"_s << 0 << false;
        QTest::newRow("000") << u"000"_s << 0 << false;
        QTest::newRow("1025") << u"1025"_s << 0 << true;
        QTest::newRow("100000000") << u"100000000"_s << 0 << true;
        QTest::newRow("2,5") << u"2,5"_s << 0 << true;
        QTest::newRow("-3") << u"-3"_s << 0 << true;
        QTest::newRow("3 CVs") << u"3 CVs"_s << 0 << true;
    }

    void cvTableSize()
    {
        QFETCH(QString, answer);
        QFETCH(int, rows);
        QFETCH(bool, refused);
        const masterdata::CvTableSize size = masterdata::cvTableSize(answer);
        QCOMPARE(size.rows, rows);
        QCOMPARE(size.refused, refused);
    }
};

QTEST_MAIN(TestMasterData)
#include "tst_master_data.moc"
