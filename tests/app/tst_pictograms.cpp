/*
 * Drives the main window's pictograms through a RecordingEnvironment in a temporary folder: which
 * pictures and captions show, where the stored parameter line places them, the hover frame, and
 * dragging by mouse. Every test gets a fresh folder, environment and Hauptmenu from init(), and
 * the drag-mode global is reset there and in cleanup(). Places are checked in pixels, but the
 * stored line and the expected values are in twips, fifteen to a pixel, which is why positions are
 * multiplied by 15. The restart test reads the placements recorded on close back into a second
 * window built on the same folder.
 */
#include "app/main_window.h"
#include "app/pictogram_layout.h"
#include "app/registry.h"
#include "app/state.h"
#include "support/recording_environment.h"

#include <QApplication>
#include <QFrame>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestPictograms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void displayOptions_data();
    void displayOptions();
    void storedPlaces_data();
    void storedPlaces();
    void captionsAreCentredBelow();
    void hoverFrame();
    void dragOntoBackground();
    void dragOntoAnotherPicture();
    void dropOnCaptionLeavesPicture();
    void noDraggingWhenFixed();
    void placesSurviveRestart();

private:
    // Shows and exposes the window before placing the pictograms and activating it, so positions
    // and visibility are read from a mapped window.
    void showWindow();
    void drag(int index, QPoint grab, QWidget *target, QPoint at);

    // Holds each test's stored settings; placesSurviveRestart builds a second environment on the
    // same path.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordingEnvironment> m_env;
    std::unique_ptr<Hauptmenu> m_window;
};

void TestPictograms::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_env.reset(); // the previous one first: its error sink ends before this one's begins
    m_env = std::make_unique<RecordingEnvironment>(m_dir->path());
    m_window = std::make_unique<Hauptmenu>(*m_env);
    // Drag mode 0 keeps the pictures fixed; the drag tests switch it to 1 and then activate the
    // window again.
    PiktogrammDragMode = 0;
    // The registry observer returns true for every call it gets.
    WindowRegistry::instance().setObserver([](const QString &, bool) { return true; });
}

void TestPictograms::cleanup()
{
    // Clears the registry, then destroys the window, and sets the drag mode back to fixed for the
    // next test.
    WindowRegistry::instance().clear();
    m_window.reset();
    PiktogrammDragMode = 0;
}

void TestPictograms::showWindow()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->positionPictograms();
    m_window->activate();
}

void TestPictograms::displayOptions_data()
{
    QTest::addColumn<QString>("pictures");
    QTest::addColumn<QString>("captions");
    QTest::addColumn<bool>("picturesShown");
    QTest::addColumn<bool>("captionsShown");
    QTest::newRow("both") << u"ja"_s << u"ja"_s << true << true;
    QTest::newRow("pictures without captions") << u"ja"_s << u"nein"_s << true << false;
    QTest::newRow("no pictures hides captions too") << u"nein"_s << u"ja"_s << false << false;
    QTest::newRow("neither") << u"nein"_s << u"nein"_s << false << false;
    // Case and a trailing space both count as not "ja": "Ja" hides the pictures, and with them the
    // captions, whatever "ja " would do.
    QTest::newRow("only exactly ja counts") << u"Ja"_s << u"ja "_s << false << false;
}

void TestPictograms::displayOptions()
{
    QFETCH(QString, pictures);
    QFETCH(QString, captions);
    QFETCH(bool, picturesShown);
    QFETCH(bool, captionsShown);
    showWindow();
    m_env->config.PiktogrammeAnzeigen = pictures;
    m_env->config.PiktogrammtexteAnzeigen = captions;
    // The options are read when the window is activated, so they are set first and activate() is
    // called again after showWindow().
    m_window->activate();
    for (int i = 0; i < kPictogramCount; ++i) {
        QCOMPARE(m_window->pictogram(i)->isVisible(), picturesShown);
        QCOMPARE(m_window->pictogramCaption(i)->isVisible(), captionsShown);
    }
}

void TestPictograms::storedPlaces_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QPoint>("place5");
    QTest::addColumn<QPoint>("place0");
    // Two six-digit fields per pictogram, left then top, in twips; each field and its bar take
    // seven characters.
    const QString defaults = u"000240|000330|006300|000330|000510|001740|004230|001590|002160|002760|"
                             "006180|002730|000240|004050|008910|000360"_s;
    QTest::newRow("defaults") << defaults << QPoint(6180, 2730) << QPoint(240, 330);
    // Field n starts at 7 × n, so pictogram 5's left (field 10) starts at 70 and its top (field
    // 11) at 77.
    QString letters = defaults;
    letters.replace(70, 6, u"abcdef"_s);  // left of pictogram 5
    letters.replace(77, 6, u"00x100"_s);  // top of pictogram 5
    // With its fields unreadable, pictogram 5 goes back to its design place (7050, 3900) twips,
    // while pictogram 0 keeps its stored (240, 330).
    QTest::newRow("pictogram 5 not numbers keeps design") << letters << QPoint(7050, 3900) << QPoint(240, 330);
    // A line with fewer fields moves only the pictograms it covers; here only pictogram 0 goes to
    // (600, 900).
    QTest::newRow("short line") << u"000600|000900"_s << QPoint(7050, 3900) << QPoint(600, 900);
    QTest::newRow("empty line") << QString() << QPoint(7050, 3900) << QPoint(240, 330);
    // 90000 twips is 6000 pixels; the place is taken as stored and is not clamped to the window.
    QTest::newRow("beyond the window stays as stored")
        << u"090000|000300"_s << QPoint(7050, 3900) << QPoint(90000, 300);
}

// Positioning needs no shown window; the pixel position times 15 is compared with the expected
// twips.
void TestPictograms::storedPlaces()
{
    QFETCH(QString, line);
    QFETCH(QPoint, place5);
    QFETCH(QPoint, place0);
    m_env->config.PiktogrammParameter = line;
    m_window->positionPictograms();
    QCOMPARE(m_window->pictogram(5)->pos() * 15, place5);
    QCOMPARE(m_window->pictogram(0)->pos() * 15, place0);
}

void TestPictograms::captionsAreCentredBelow()
{
    m_window->positionPictograms();
    for (int i = 0; i < kPictogramCount; ++i) {
        const QWidget *p = m_window->pictogram(i);
        const QWidget *c = m_window->pictogramCaption(i);
        // Centres may differ by one pixel, because an odd difference in widths cannot be split
        // evenly.
        QVERIFY(qAbs(c->geometry().center().x() - p->geometry().center().x()) <= 1);
        QCOMPARE(c->y(), p->geometry().bottom() + 1 + 6); // 90 twips
    }
}

void TestPictograms::hoverFrame()
{
    showWindow();
    QFrame *frame = m_window->pictogramFrame();
    QVERIFY(!frame->isVisible());
    // A move over a picture shows the single shared frame on that picture's geometry.
    QTest::mouseMove(m_window->pictogram(2), QPoint(4, 4));
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->geometry(), m_window->pictogram(2)->geometry());
    // Straight onto another picture: the frame stays on the first.
    QTest::mouseMove(m_window->pictogram(3), QPoint(4, 4));
    QCOMPARE(frame->geometry(), m_window->pictogram(2)->geometry());
    // The background hides it.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 250), m_window->workArea()->mapToGlobal(QPointF(2, 250)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // The move goes straight to the work area at a point of empty background, so the work area's
    // own move handling sees it.
    QApplication::sendEvent(m_window->workArea(), &move);
    QVERIFY(!frame->isVisible());
    // Switched off: no frame.
    m_env->config.PiktogrammrahmenAnzeigen = u"nein"_s;
    // With the frame option set to "nein", even a move over a picture leaves the frame hidden.
    QTest::mouseMove(m_window->pictogram(3), QPoint(4, 4));
    QVERIFY(!frame->isVisible());
}

// Presses on one picture and releases over a point in target. The move before the press lets the
// picture note its place under the mouse. The release is delivered to the pressed picture, as a
// real mouse grab would deliver it, with its local position mapped from target's point through
// global coordinates.
void TestPictograms::drag(int index, QPoint grab, QWidget *target, QPoint at)
{
    QWidget *picture = m_window->pictogram(index);
    QTest::mouseMove(picture, grab);
    QTest::mousePress(picture, Qt::LeftButton, {}, grab);
    // The release goes to the pressed picture; where it happens decides the drop.
    const QPoint global = target->mapToGlobal(at);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(picture->mapFromGlobal(global)), QPointF(global),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &release);
}

void TestPictograms::dragOntoBackground()
{
    showWindow();
    PiktogrammDragMode = 1;
    m_window->activate();
    const QPoint grab(10, 7);
    const QPoint drop(300, 250); // empty background
    // The drop point must be bare background; otherwise childAt() would return a picture or
    // caption there.
    QVERIFY(!m_window->workArea()->childAt(drop));
    drag(2, grab, m_window->workArea(), drop);
    // The grab offset is kept: (300, 250) minus (10, 7) puts the picture's corner at (290, 243).
    QCOMPARE(m_window->pictogram(2)->pos(), drop - grab);
    const QWidget *caption = m_window->pictogramCaption(2);
    // The caption follows its picture to the new place, 6 pixels below it and centred.
    QCOMPARE(caption->y(), m_window->pictogram(2)->geometry().bottom() + 1 + 6);
    QVERIFY(qAbs(caption->geometry().center().x() - m_window->pictogram(2)->geometry().center().x()) <= 1);
}

void TestPictograms::dragOntoAnotherPicture()
{
    showWindow();
    PiktogrammDragMode = 1;
    m_window->activate();
    const QPoint start = m_window->pictogram(4)->pos();
    const QPoint grab(5, 5);
    const QPoint inTarget(12, 9);
    // The drop point is in picture 1's own coordinates, so the move follows that local offset and
    // not where picture 1 sits.
    drag(4, grab, m_window->pictogram(1), inTarget);
    // L + x - gx, T + y - gy with L, T the dragged picture's place when the mouse was last over it.
    QCOMPARE(m_window->pictogram(4)->pos(), start + inTarget - grab);
}

void TestPictograms::dropOnCaptionLeavesPicture()
{
    showWindow();
    PiktogrammDragMode = 1;
    m_window->activate();
    const QPoint start = m_window->pictogram(0)->pos();
    // Neither a caption nor the label lblRelease is a drop place; each release leaves picture 0 at
    // its start.
    drag(0, QPoint(3, 3), m_window->pictogramCaption(6), QPoint(2, 2));
    QCOMPARE(m_window->pictogram(0)->pos(), start);
    drag(0, QPoint(3, 3), m_window->findChild<QLabel *>(u"lblRelease"_s), QPoint(2, 2));
    QCOMPARE(m_window->pictogram(0)->pos(), start);
}

// The drag mode stays at the 0 set in init(), so the same drag that moves a picture in
// dragOntoBackground moves nothing here.
void TestPictograms::noDraggingWhenFixed()
{
    showWindow();
    const QPoint start = m_window->pictogram(2)->pos();
    drag(2, QPoint(10, 7), m_window->workArea(), QPoint(300, 250));
    QCOMPARE(m_window->pictogram(2)->pos(), start);
}

void TestPictograms::placesSurviveRestart()
{
    showWindow();
    PiktogrammDragMode = 1;
    m_window->activate();
    drag(7, QPoint(4, 4), m_window->workArea(), QPoint(320, 260));
    const QPoint moved = m_window->pictogram(7)->pos();
    // Closing records the placements exactly once; the next window gets them only through the line
    // rebuilt below.
    m_window->close();
    QCOMPARE(m_env->writtenPlacements.size(), 1);

    // Line 84 as the configuration writer composes it from the places it was given.
    QString line;
    // Each place becomes two zero-padded six-digit decimal fields, each followed by a bar; for
    // example, (240, 330) gives 000240|000330|.
    for (const QPoint &p : m_env->writtenPlacements[0].pictograms)
        line += QStringLiteral("%1|%2|").arg(p.x(), 6, 10, QLatin1Char('0')).arg(p.y(), 6, 10, QLatin1Char('0'));
    // A second environment on the same folder, given this line, stands for the next start of the
    // program.
    RecordingEnvironment next(m_dir->path());
    next.config.PiktogrammParameter = line;
    Hauptmenu restarted(next);
    restarted.positionPictograms();
    QCOMPARE(restarted.pictogram(7)->pos(), moved);
    // The pictograms that were not dragged come back where the first window had them.
    for (int i = 0; i < 7; ++i)
        QCOMPARE(restarted.pictogram(i)->pos(), m_window->pictogram(i)->pos());
}

QTEST_MAIN(TestPictograms)
#include "tst_pictograms.moc"
