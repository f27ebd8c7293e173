// Pictograms of the detail windows: a strip's cells by number, the code of a record shown, a step of
// the scroll bar carried into the hidden label.

#include "kit/pictogram_stepper.h"

#include <QLabel>
#include <QScrollBar>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestPictogramStepper : public QObject
{
    Q_OBJECT
private slots:
    void cellsAreNumberedRowByRow();
    void showAndStep();
    void headLightShowsWithoutScrollBar();
};

void TestPictogramStepper::cellsAreNumberedRowByRow()
{
    const PictureStrip &licht = lokLichtStrip();
    QCOMPARE(licht.cellCount(), 20);
    QCOMPARE(licht.cellPosition(0), QPoint(0, 0));
    QCOMPARE(licht.cellPosition(3), QPoint(3, 0));
    QCOMPARE(licht.cellPosition(5), QPoint(1, 1));
    QCOMPARE(licht.cellPosition(19), QPoint(3, 4));
    QCOMPARE(lokAufbauStrip().cellCount(), 4);
    QCOMPARE(lokKupplungStrip().cellCount(), 4);
    // Each cell is its own picture; outside the strip there is none.
    const QSize size(44, 33);
    for (const PictureStrip *strip : {&lokAufbauStrip(), &lokKupplungStrip()})
        for (int i = 1; i < strip->cellCount(); ++i)
            QVERIFY(strip->cell(i, size).toImage() != strip->cell(i - 1, size).toImage());
    QVERIFY(licht.cell(20, size).isNull());
    QVERIFY(licht.cell(-1, size).isNull());
}

void TestPictogramStepper::showAndStep()
{
    QLabel image;
    image.resize(44, 33);
    QScrollBar scroll(Qt::Vertical);
    scroll.setRange(0, 3);
    QLabel code;
    PictogramStepper stepper(lokAufbauStrip(), &image, &scroll, &code);
    QObject::connect(&scroll, &QScrollBar::valueChanged, [&](int v) { stepper.stepped(v); });
    auto shows = [&](int cell) { return image.pixmap().toImage() == lokAufbauStrip().cell(cell, QSize(44, 33)).toImage(); };

    // A missing code is 0; the scroll bar stands there already, so the label is not touched.
    stepper.showCode(QVariant());
    QCOMPARE(scroll.value(), 0);
    QCOMPARE(code.text(), QString());
    QCOMPARE(image.toolTip(), u" Kennzeichen 0 "_s);
    QVERIFY(shows(0));

    // A stored code moves the scroll bar, whose change reaction writes the label.
    stepper.showCode(3);
    QCOMPARE(scroll.value(), 3);
    QCOMPARE(code.text(), u"3"_s);
    QCOMPARE(image.toolTip(), u" Kennzeichen 3 "_s);
    QVERIFY(shows(3));

    // A step: the cell, the tool tip with a colon, the code in the label.
    scroll.setValue(2);
    QCOMPARE(image.toolTip(), u" Kennzeichen: 2 "_s);
    QCOMPARE(code.text(), u"2"_s);
    QVERIFY(shows(2));

    // A code outside the strip shows no picture and writes nothing.
    stepper.showCode(u"7"_s);
    QCOMPARE(scroll.value(), 2);
    QCOMPARE(code.text(), u"2"_s);
    QVERIFY(image.pixmap().isNull());
    QCOMPARE(image.toolTip(), u" Kennzeichen 7 "_s);
}

void TestPictogramStepper::headLightShowsWithoutScrollBar()
{
    QLabel image;
    image.resize(44, 33);
    QLabel code;
    PictogramStepper stepper(lokLichtStrip(), &image, nullptr, &code);
    stepper.showCode(12);
    QCOMPARE(code.text(), QString()); // showing a record writes nothing
    QCOMPARE(image.toolTip(), u" Kennzeichen 12 "_s);
    stepper.assign(5, PictogramStepper::displayTip(5));
    QCOMPARE(code.text(), u"5"_s);
    QCOMPARE(image.toolTip(), u" Kennzeichen 5 "_s);
    QVERIFY(image.pixmap().toImage() == lokLichtStrip().cell(5, QSize(44, 33)).toImage());
}

QTEST_MAIN(TestPictogramStepper)
#include "tst_pictogram_stepper.moc"
