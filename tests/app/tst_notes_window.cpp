/*
 * Checks the notes window: its layout and colours, the read-only state when the notes database is
 * missing, and that typed text is stored in the Notizen table when the window closes or when the
 * main window shuts down. Each test gets a fresh WindowFixture, which provides the program folder
 * and the notes file, and a ScriptedDialogs that records message boxes instead of showing them.
 * storedNotes() reads the table back straight from NotesWindow::notesFile() so the tests check
 * what was actually written.
 */
#include "kit/forms.h"
#include "kit/hourglass.h"
#include "app/main_window.h"
#include "app/notes_window.h"
#include "app/registry.h"
#include "app/shell_windows.h"
#include "platform/database.h"
#include "platform/files.h"
#include "support/recording_environment.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"
#include "support/window_under_test.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;

class TestNotesWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void layout();
    void openedFromHiddenMenuResetsPointer();
    void missingFileIsSaidAndWindowStaysEmpty();
    void editsAreWrittenWhenTheWindowCloses();
    void mainWindowShutDownWritesPendingNote();

private:
    QStringList storedNotes();

    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void TestNotesWindow::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void TestNotesWindow::cleanup()
{
    // Torn down in reverse order of creation, the dialogs before the fixture they were created
    // after.
    m_dialogs.reset();
    m_fixture.reset();
    resetPointer();
}

QStringList TestNotesWindow::storedNotes()
{
    QStringList notes;
    // Reads the database file directly, not through any window, so only text already written
    // counts.
    auto db = Database::open(NotesWindow::notesFile());
    auto rs = db->openRecordset(u"SELECT Notizen FROM Notizen"_s);
    // Returns the rows in recordset order; an empty table gives an empty list.
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        notes << rs->value(u"Notizen"_s).toString();
    return notes;
}

void TestNotesWindow::layout()
{
    NotesWindow window;
    QCOMPARE(window.objectName(), u"frmNotizen"_s);
    QCOMPARE(window.windowTitle(), u" Notizen "_s);
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(window.windowFlags() & Qt::WindowMinimizeButtonHint));
    // Outer size, frame included: the window fills the screen's height but for 420 twips.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    // screenHeight * 15 turns pixels into twips at 15 twips per pixel: a 1080-pixel screen gives
    // 16200 - 420 = 15780 twips for the outer height.
    const int screenHeight = window.screen()->geometry().height();
    QCOMPARE(window.frameGeometry(), twipRect(6, 6, 12000, screenHeight * 15 - 420));
    auto *text = control<QPlainTextEdit>(&window, u"Textfeld"_s);
    QCOMPARE(text->geometry(), twipRect(300, 330, 11265, 7395));
    QCOMPARE(text->palette().color(QPalette::Base), QColor(255, 255, 192));
    QCOMPARE(text->palette().color(QPalette::Text), QColor(0, 0, 255));
    QVERIFY(control<QWidget>(&window, u"Data"_s));
}

void TestNotesWindow::openedFromHiddenMenuResetsPointer()
{
    RecordingEnvironment env(m_fixture->programFolder());
    registerShellWindows(WindowRegistry::instance());
    MainWindow main(env);
    main.menuAction(u"Menu_Sonstiges_Notizen"_s)->trigger();
    QWidget *notes = WindowRegistry::instance().openWindow(u"frmNotizen"_s);
    QVERIFY(notes);
    QVERIFY(notes->isVisible());
    QVERIFY(!hourglassShown());
    notes->close();
}

void TestNotesWindow::missingFileIsSaidAndWindowStaysEmpty()
{
    // QVERIFY here also proves the fixture had created the file, so the window really starts
    // without it.
    QVERIFY(QFile::remove(NotesWindow::notesFile()));
    NotesWindow window;
    auto *text = control<QPlainTextEdit>(&window, u"Textfeld"_s);
    QVERIFY(text->isReadOnly());
    QVERIFY(text->toPlainText().isEmpty());
    // A missing file is reported in the empty, read-only box itself, not through a message box or
    // an error.
    QVERIFY(text->placeholderText().contains(u"maerklin.mdb"_s));
    QVERIFY(m_dialogs->messages().isEmpty());
    QVERIFY(m_fixture->errors().isEmpty());
}

void TestNotesWindow::editsAreWrittenWhenTheWindowCloses()
{
    {
        // The inner block ends before storedNotes() so the read happens only after the closed
        // window is gone.
        NotesWindow *window = showSelfDeleting<NotesWindow>();
        auto *text = control<QPlainTextEdit>(window, u"Textfeld"_s);
        QVERIFY(!text->isReadOnly());
        typeText(text, u"Weiche 7 prüfen"_s);
        window->close();
    }
    QCOMPARE(storedNotes(), QStringList{u"Weiche 7 prüfen"_s});
    // Opened again, the note is there.
    NotesWindow again;
    // A new window must read the stored note back into the text box.
    QCOMPARE(again.findChild<QPlainTextEdit *>(u"Textfeld"_s)->toPlainText(), u"Weiche 7 prüfen"_s);
}

void TestNotesWindow::mainWindowShutDownWritesPendingNote()
{
    RecordingEnvironment env(m_fixture->programFolder());
    registerShellWindows(WindowRegistry::instance());
    MainWindow main(env);
    main.show();
    main.menuAction(u"Menu_Sonstiges_Notizen"_s)->trigger();
    QWidget *notes = WindowRegistry::instance().openWindow(u"frmNotizen"_s);
    typeText(notes->findChild<QPlainTextEdit *>(u"Textfeld"_s), u"Drehscheibe ölen"_s);
    // The notes window is never closed by the test; triggering "beenden" must still get the typed
    // note written.
    main.menuAction(u"mnuBeenden"_s)->trigger();
    QCOMPARE(storedNotes(), QStringList{u"Drehscheibe ölen"_s});
}

QTEST_MAIN(TestNotesWindow)
#include "tst_notes_window.moc"
