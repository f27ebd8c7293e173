/*
 * Checks the picture viewer in two layers: the twip arithmetic of PictureViewLayout for window,
 * box, picture and scroll bars, and the Abbildung window that shows a picture and carries out that
 * layout. Every test starts from reset process state and a default Configuration. Pictures are PNG
 * files drawn into a temporary folder and handed to the viewer through Uebergabe[1] before it is
 * constructed. ScriptedDialogs captures message boxes and ShellRecorder captures program starts,
 * so each test checks what was asked for rather than what ran.
 */
#include "app/errors.h"
#include "app/config.h"
#include "app/picture_layout.h"
#include "app/picture_viewer.h"
#include "app/registry.h"
#include "app/state.h"
#include "kit/forms.h"
#include "platform/files.h"

#include "support/fifo_sentinel.h"
#include "support/menu_actions.h"
#include "support/scripted_dialogs.h"
#include "support/shell_recorder.h"

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestPictureViewer final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Writes a plain dark-green PNG of the given pixel size. It returns an empty path if saving
    // fails, for example when a subfolder in name does not exist.
    QString picture(const QString &name, int width, int height)
    {
        const QString path = m_dir.filePath(name);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        if (!image.save(path, "PNG"))
            return {};
        return path;
    }

private slots:
    void init()
    {
        resetProcessState();
        // A fresh Configuration each time, because several tests set paths and program names in
        // it.
        currentConfiguration() = Configuration();
    }

    // The natural-size view of a small, a wide and a tall-and-wide picture.
    void naturalSizeView_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<PictureViewState>("expected");
        // Fields left out keep PictureViewState's defaults, so the small picture expects no bars
        // and every fit command disabled.
        PictureViewState small;
        small.windowWidth = 12210;
        small.windowHeight = 8570;
        small.boxWidth = 12000;
        small.boxHeight = 8000;
        small.pictureWidth = 12000;
        small.pictureHeight = 8000;
        // In every row the horizontal bar's top is the window height less 690: 8570 − 690 = 7880.
        small.hBarWidth = 12000;
        small.hBarTop = 7880;
        // The vertical bar's left here is the box width less 180: 12000 − 180 = 11820.
        small.vBarLeft = 11820;
        QTest::newRow("12000 x 8000") << 12000 << 8000 << small;

        PictureViewState wide;
        // Width is capped: the box stops at 15150 and the window at 15360. The horizontal bar then
        // takes 240 off the box height, from 8000 to 7760.
        wide.windowWidth = 15360;
        wide.windowHeight = 8570;
        wide.boxWidth = 15150;
        wide.boxHeight = 7760;
        wide.pictureWidth = 20000;
        wide.pictureHeight = 8000;
        wide.pictureLeft = 0;
        wide.pictureTop = 0;
        wide.hBarVisible = true;
        wide.hBarWidth = 15150;
        wide.hBarTop = 7880;
        // A scroll range is picture minus box plus 60: 20000 − 15150 + 60 = 4910.
        wide.hRange = 4910;
        wide.vBarLeft = 14970;
        wide.originalEnabled = true;
        wide.fitWidthEnabled = true;
        QTest::newRow("20000 x 8000") << 20000 << 8000 << wide;

        PictureViewState large = wide;
        // Height is capped too, at a window of 11100; with both bars the box also loses width,
        // from 15150 to 14880.
        large.windowHeight = 11100;
        large.boxWidth = 14880;
        large.boxHeight = 10300;
        large.pictureHeight = 30000;
        large.hBarWidth = 14880;
        large.hBarTop = 10410;
        large.vBarVisible = true;
        large.vBarHeight = 10300;
        // 30000 − 10300 + 60 = 19760.
        large.vRange = 19760;
        large.fitHeightEnabled = true;
        QTest::newRow("20000 x 30000") << 20000 << 30000 << large;

        PictureViewState tall = small;
        tall.windowWidth = 12210;
        tall.windowHeight = 11100;
        tall.boxWidth = 11730;
        tall.boxHeight = 10570; // no horizontal bar: the box keeps its full height
        tall.pictureHeight = 20000;
        tall.hBarWidth = 11730;
        tall.hBarTop = 10410;
        tall.vBarVisible = true;
        tall.vBarHeight = 10570;
        // 20000 − 10570 + 60 = 9490; the vertical bar takes the box width from 12000 down to
        // 11730.
        tall.vRange = 9490;
        tall.originalEnabled = true;
        tall.fitHeightEnabled = true;
        QTest::newRow("12000 x 20000") << 12000 << 20000 << tall;
    }
    void naturalSizeView()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(PictureViewState, expected);
        PictureViewLayout layout(width, height);
        // load() returns the warnings it raised, none for a picture within the limits.
        QVERIFY(layout.load().isEmpty());
        const PictureViewState &s = layout.state();
        QCOMPARE(s.windowWidth, expected.windowWidth);
        QCOMPARE(s.windowHeight, expected.windowHeight);
        QCOMPARE(s.boxWidth, expected.boxWidth);
        QCOMPARE(s.boxHeight, expected.boxHeight);
        QCOMPARE(s.hBarVisible, expected.hBarVisible);
        QCOMPARE(s.hRange, expected.hRange);
        QCOMPARE(s.hBarWidth, expected.hBarWidth);
        QCOMPARE(s.hBarTop, expected.hBarTop);
        QCOMPARE(s.vBarVisible, expected.vBarVisible);
        QCOMPARE(s.vRange, expected.vRange);
        QCOMPARE(s.vBarLeft, expected.vBarLeft);
        // The vertical bar's height is compared only where the bar is expected to show.
        if (expected.vBarVisible)
            QCOMPARE(s.vBarHeight, expected.vBarHeight);
        QCOMPARE(s.originalEnabled, expected.originalEnabled);
        QCOMPARE(s.fitHeightEnabled, expected.fitHeightEnabled);
        QCOMPARE(s.fitWidthEnabled, expected.fitWidthEnabled);
        // Without a fit the picture keeps its natural size and stretch stays off.
        QCOMPARE(s.pictureWidth, double(width));
        QCOMPARE(s.pictureHeight, double(height));
        QVERIFY(!s.stretch);
    }

    // Fitting the large picture to the width keeps the window and the vertical bar only; fitting to
    // the height shrinks the window to the picture; the natural size brings both fits back.
    void fitsAndBack()
    {
        // Scrolling moves the picture by the negative offset; a fit then resets both offsets, as
        // the zeros after fitToWidth show.
        PictureViewLayout layout(20000, 30000);
        layout.load();
        layout.scrollHorizontally(1000);
        layout.scrollVertically(500);
        QCOMPARE(layout.state().pictureLeft, -1000);
        QCOMPARE(layout.state().pictureTop, -500);

        layout.fitToWidth();
        PictureViewState s = layout.state();
        // Fit to width scales 20000 × 30000 to the box width 15150, which gives a height of 22725;
        // the vertical range becomes 22725 − 10300 + 60 = 12485.
        QCOMPARE(s.pictureWidth, 15150.0);
        QCOMPARE(s.pictureHeight, 22725.0);
        QVERIFY(s.stretch);
        QCOMPARE(s.windowWidth, 15360);
        QCOMPARE(s.windowHeight, 11100);
        QVERIFY(!s.hBarVisible);
        QVERIFY(s.vBarVisible);
        QCOMPARE(s.vRange, 12485);
        QCOMPARE(s.hValue, 0);
        QCOMPARE(s.vValue, 0);
        QCOMPARE(s.pictureLeft, 0);
        QCOMPARE(s.pictureTop, 0);
        QVERIFY(!s.fitHeightEnabled);
        QVERIFY(s.fitWidthEnabled);

        layout.fitToHeight();
        s = layout.state();
        // Fit to height scales 30000 to 10590 and 20000 to 7060. With no bars the window is 7060 +
        // 180 = 7240 wide, and the horizontal range is just the 60.
        QCOMPARE(s.pictureHeight, 10590.0);
        QCOMPARE(s.pictureWidth, 7060.0);
        QCOMPARE(s.boxWidth, 7060);
        QCOMPARE(s.boxHeight, 10590);
        QCOMPARE(s.windowWidth, 7240);
        QCOMPARE(s.windowHeight, 11100);
        QVERIFY(!s.hBarVisible);
        QVERIFY(!s.vBarVisible);
        QCOMPARE(s.hRange, 60);
        QVERIFY(!s.fitWidthEnabled);

        // original() restores the natural size, both bars and both fit commands.
        layout.original();
        s = layout.state();
        QVERIFY(!s.stretch);
        QCOMPARE(s.pictureWidth, 20000.0);
        QCOMPARE(s.windowWidth, 15360);
        QCOMPARE(s.boxWidth, 14880);
        QVERIFY(s.hBarVisible && s.vBarVisible);
        QVERIFY(s.fitWidthEnabled && s.fitHeightEnabled);
    }

    // A picture too wide to scroll is warned about first; its bar keeps the range it had (0).
    void oversizedPictures_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<int>("hRange");
        QTest::addColumn<int>("vRange");
        QTest::newRow("wide") << 50000 << 8000 << QStringList{PictureViewLayout::widthWarning()} << 0 << 0;
        QTest::newRow("high") << 8000 << 50000
                              << QStringList{PictureViewLayout::heightWarning()} << 0 << 0;
        // 48000 − 15150 + 60 = 32910 lies above MaxRange, so the bar keeps range 0; the row gives
        // the computed figure and the comparison maps it to 0.
        QTest::newRow("both") << 48000 << 48000
                              << QStringList{PictureViewLayout::widthWarning(), PictureViewLayout::heightWarning()}
                              << 32910 << 0;
        // At 47000 no warning comes, and the range 31910 is set.
        QTest::newRow("just scrollable") << 47000 << 8000 << QStringList() << 31910 << 0;
    }
    void oversizedPictures()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QStringList, warnings);
        QFETCH(int, hRange);
        QFETCH(int, vRange);
        PictureViewLayout layout(width, height);
        // Warnings come back in order, width before height.
        QCOMPARE(layout.load(), warnings);
        QCOMPARE(layout.state().hRange, hRange > PictureViewLayout::MaxRange ? 0 : hRange);
        QCOMPARE(layout.state().vRange, vRange);
    }

    void warningTexts()
    {
        // The texts are compared character for character, including the run of spaces and the two
        // carriage returns before the second sentence.
        QCOMPARE(PictureViewLayout::warningTitle(), u" Ungültiges Bildmaß ..."_s);
        QCOMPARE(PictureViewLayout::widthWarning(),
                 u"Die Bildbreite überschreitet das zulässige Maß von 47.000 Pixeln !             \r\r"_s
                 u"Das Bild kann horizontal nicht gescrollt werden."_s);
    }

    // The window shows the layout: a wide picture of 1334 x 534 pixels (20010 x 8010 twips).
    void windowFollowsLayout()
    {
        ScriptedDialogs boxes;
        const QString path = picture(u"Lok 01.png"_s, 1334, 534);
        // The viewer reads its picture path from Uebergabe[1] when constructed, so the path is set
        // first.
        Uebergabe[1] = path;
        Abbildung viewer;
        QVERIFY(boxes.messages().isEmpty());
        QCOMPARE(viewer.objectName(), u"frmAbbildung"_s);
        QCOMPARE(viewer.windowTitle(), u"XL-Bild   "_s + path);
        QVERIFY(viewer.windowFlags().testFlag(Qt::Tool));
        // The layout's window size is the outer size, frame included.
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        // 8580 is 8010 + 570, the same height allowance as in the natural-size rows.
        QTRY_COMPARE(viewer.frameGeometry().size(), QSize(twipsToPixels(15360), twipsToPixels(8580)));
        QVERIFY(viewer.size() != viewer.frameGeometry().size());
        auto *hBar = viewer.findChild<QScrollBar *>(u"scrH"_s);
        auto *vBar = viewer.findChild<QScrollBar *>(u"scrV"_s);
        QVERIFY(hBar && vBar);
        // 20010 − 15150 + 60 = 4920.
        QCOMPARE(hBar->maximum(), 20010 - 15150 + 60);
        QCOMPARE(hBar->singleStep(), 100);
        QCOMPARE(hBar->pageStep(), 3000);
        QCOMPARE(vBar->singleStep(), 100);
        QCOMPARE(vBar->pageStep(), 1500);
        // Only the horizontal bar shows for this wide, low picture.
        QVERIFY(!hBar->isHidden());
        QVERIFY(vBar->isHidden());
        auto *image = viewer.findChild<QLabel *>(u"imgAbbildung"_s);
        QVERIFY(image);
        QCOMPARE(image->parentWidget()->objectName(), u"picAbbildung"_s);
        QVERIFY(viewer.findChild<QLabel *>(u"imgOrg"_s)->isHidden());

        QMenu *menu = viewer.popupMenu();
        QCOMPARE(menu->objectName(), u"mnuPopUp"_s);
        QCOMPARE(texts(menu), (QStringList{u"Originalgröße"_s, u"Bild vertikal trimmen"_s, u"Bild horizontal trimmen"_s, u"-"_s,
                                     u"mit ext. Programm öffnen"_s, u"Bild bearbeiten"_s, u"-"_s, u"s&chließen"_s}));
        QVERIFY(action(menu, u"Originalgröße"_s)->isEnabled());
        QVERIFY(action(menu, u"Bild horizontal trimmen"_s)->isEnabled());
        QVERIFY(!action(menu, u"Bild vertikal trimmen"_s)->isEnabled());

        hBar->setValue(1500);
        // Scrolling 1500 twips moves the image 100 pixels to the left, at 15 twips a pixel.
        QCOMPARE(image->x(), -100);
        // Horizontal trimming stretches the image to the box width and hides its bar; vertical
        // trimming stays disabled, because the picture is not too high.
        action(menu, u"Bild horizontal trimmen"_s)->trigger();
        QVERIFY(hBar->isHidden());
        QCOMPARE(image->width(), twipsToPixels(15150));
        QVERIFY(image->hasScaledContents());
        QVERIFY(!action(menu, u"Bild vertikal trimmen"_s)->isEnabled());
    }

    // "Bild bearbeiten" and a double-click start the configured program with the path as one argument.
    void startsEditingProgram()
    {
        ScriptedDialogs boxes;
        ShellRecorder shell;
        currentConfiguration().PfadBildbearbeitung = u"/opt/Bild Programme/"_s;
        currentConfiguration().Bildbearbeitungsprogramm = u"gimp"_s;
        // The file name holds a semicolon, spaces and a $( ) sequence; each must reach the program
        // unchanged as part of a single argument.
        const QString path = picture(u"BR 01; rm -rf $(x).png"_s, 200, 100);
        Uebergabe[1] = path;
        Abbildung viewer;
        action(viewer.popupMenu(), u"Bild bearbeiten"_s)->trigger();
        // The double-click makes the second request.
        QTest::mouseDClick(viewer.findChild<QLabel *>(u"imgAbbildung"_s), Qt::LeftButton);
        QCOMPARE(shell.requests().size(), 2);
        for (const shell::Request &request : shell.requests()) {
            QCOMPARE(request.kind, shell::Request::Kind::StartProgram);
            // The program is the configured folder and program name joined as given, so the folder
            // keeps its trailing slash.
            QCOMPARE(request.program, u"/opt/Bild Programme/gimp"_s);
            QCOMPARE(request.arguments, QStringList{path});
        }
    }

    // Opened through the registry with a caption of the caller's own; the next opening has its own again.
    void openedWithCallersCaption()
    {
        ScriptedDialogs boxes;
        WindowRegistry::instance().clear();
        registerPictureViewer();
        const QString path = picture(u"Wartung.png"_s, 100, 80);
        QStringList captions;
        // One opening with a caption of its own, then one with an empty caption, which falls back
        // to the viewer's own title.
        for (const QString &caption : {QString(u" Wartung.png"_s), QString()}) {
            // The timer fires inside the event loop that openPictureViewer runs, so the lambda
            // finds the open window, reads its title and closes it.
            QTimer::singleShot(0, [&captions] {
                QWidget *window = WindowRegistry::instance().openWindow(u"frmAbbildung"_s);
                captions << (window ? window->windowTitle() : QString(u"nicht offen"_s));
                if (window)
                    window->close();
            });
            openPictureViewer(path, nullptr, caption);
        }
        QCOMPARE(captions, (QStringList{u" Wartung.png"_s, u"XL-Bild   "_s + path}));
        // The path is still in Uebergabe[1] after both calls.
        QCOMPARE(Uebergabe[1].toString(), path);
        WindowRegistry::instance().clear();
    }

    // Only a picture inside the large-picture or the maintenance-drawing folder goes to the desktop; a
    // path that a record's "..\" leads out of them is refused without a message.
    void opensWithAssociatedProgram_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("opened");
        QTest::newRow("large pictures") << "XL/V 200.png" << true;
        QTest::newRow("maintenance drawings") << "Wartung/V 200.png" << true;
        // The ".." leads back to the temporary folder itself, outside both allowed folders.
        QTest::newRow("led out of the folder") << "XL/../V 200.png" << false;
        QTest::newRow("another folder") << "Sonstiges/V 200.png" << false;
    }
    void opensWithAssociatedProgram()
    {
        QFETCH(QString, name);
        QFETCH(bool, opened);
        ScriptedDialogs boxes;
        ShellRecorder shell;
        for (const char *folder : {"XL", "Wartung", "Sonstiges"})
            QDir(m_dir.path()).mkpath(QString::fromLatin1(folder));
        currentConfiguration().PfadAbbildungenXL = m_dir.filePath(u"XL"_s);
        // One folder is configured without a trailing slash and one with; both are accepted.
        currentConfiguration().PfadWartungszeichnungen = m_dir.filePath(u"Wartung"_s) + u"/"_s;
        const QString path = picture(name, 200, 100);
        QVERIFY(!path.isEmpty());
        Uebergabe[1] = path;
        Abbildung viewer;
        QVERIFY(viewer.layoutModel());
        action(viewer.popupMenu(), u"mit ext. Programm öffnen"_s)->trigger();
        // The file is handed over by its canonical path.
        QCOMPARE(shell.openedFiles(), opened ? QStringList{QFileInfo(path).canonicalFilePath()} : QStringList());
        QVERIFY(boxes.messages().isEmpty());
    }

    // A picture that cannot be loaded is reported centrally; the window opens empty and its commands do
    // nothing. A FIFO or a folder under the name is a missing file, and the FIFO is never opened.
    void loadFailureShowsCentralError_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("number");
        QTest::newRow("missing file") << u"missing"_s << "53";
        QTest::newRow("not a picture") << u"text"_s << "481";
        // A FIFO without a writer would block a reader on opening; the sentinel checks that the
        // viewer never opens it.
        QTest::newRow("fifo") << u"fifo"_s << "53";
        QTest::newRow("fifo with a writer") << u"fifo with a writer"_s << "53";
        QTest::newRow("folder") << u"folder"_s << "53";
    }
    void loadFailureShowsCentralError()
    {
        QFETCH(QString, kind);
        QFETCH(QString, number);
        ScriptedDialogs boxes;
        ShellRecorder shell;
        // The name ends in .jpg whatever lies behind it: a text file, a FIFO, a folder or nothing
        // at all.
        const QString path = m_dir.filePath(u"kaputt_"_s + kind + u".jpg"_s);
        std::optional<FifoSentinel> fifo;
        if (kind == u"text") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kein Bild");
        } else if (kind.startsWith(u"fifo")) {
            fifo.emplace(path, kind == u"fifo" ? FifoSentinel::Writer::None : FifoSentinel::Writer::Waiting);
            QVERIFY(fifo->made());
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkpath(path));
        }
        Uebergabe[1] = path;
        Abbildung viewer;
        // Exactly one message, with the central error caption and the expected error number at its
        // start.
        QCOMPARE(boxes.messages().size(), 1);
        QCOMPARE(boxes.messages().at(0).title, kCentralErrorCaption);
        QVERIFY(boxes.messages().at(0).text.startsWith(u"Fehler "_s + number + u":  <"_s));
        QVERIFY(!viewer.layoutModel());
        // With no layout model, trimming does nothing, and no program is started.
        action(viewer.popupMenu(), u"Bild horizontal trimmen"_s)->trigger();
        QVERIFY(shell.requests().isEmpty());
        if (fifo)
            QVERIFY2(fifo->untouched(), qPrintable(fifo->report()));
    }
};

QTEST_MAIN(TestPictureViewer)
#include "tst_picture_viewer.moc"
