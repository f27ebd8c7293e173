#include "app/forms.h"
#include "app/hourglass.h"
#include "app/main_window.h"
#include "app/notes_window.h"
#include "app/registry.h"
#include "app/shell_windows.h"
#include "platform/database.h"
#include "platform/files.h"
#include "support/recording_environment.h"
#include "support/scripted_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Types text as the keyboard would, umlauts included.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace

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
    void copyNotesFile();
    QStringList storedNotes();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void TestNotesWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    setProgramFolder(m_dir->path());
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void TestNotesWindow::cleanup()
{
    WindowRegistry::instance().clear();
    setProgramFolder({});
    m_dialogs.reset();
    resetPointer();
}

void TestNotesWindow::copyNotesFile()
{
    const QString built = joinPath(qEnvironmentVariable("TRASSENHOF_BIN_DIR"), u"maerklin.mdb"_s);
    QVERIFY2(QFile::exists(built), "the build makes maerklin.mdb");
    QVERIFY(QFile::copy(built, m_dir->filePath(u"maerklin.mdb"_s)));
}

QStringList TestNotesWindow::storedNotes()
{
    QStringList notes;
    auto db = Database::open(m_dir->filePath(u"maerklin.mdb"_s));
    auto rs = db->openRecordset(u"SELECT Notizen FROM Notizen"_s);
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        notes << rs->value(u"Notizen"_s).toString();
    return notes;
}

void TestNotesWindow::layout()
{
    copyNotesFile();
    NotesWindow window;
    QCOMPARE(window.objectName(), u"frmNotizen"_s);
    QCOMPARE(window.windowTitle(), u" Notizen "_s);
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(window.windowFlags() & Qt::WindowMinimizeButtonHint));
    // Outer size, frame included: the window fills the screen's height but for 420 twips.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    const int screenHeight = window.screen()->geometry().height();
    QCOMPARE(window.frameGeometry(), twipRect(6, 6, 12000, screenHeight * 15 - 420));
    auto *text = window.findChild<QPlainTextEdit *>(u"Textfeld"_s);
    QVERIFY(text);
    QCOMPARE(text->geometry(), twipRect(300, 330, 11265, 7395));
    QCOMPARE(text->palette().color(QPalette::Base), QColor(255, 255, 192));
    QCOMPARE(text->palette().color(QPalette::Text), QColor(0, 0, 255));
    QVERIFY(window.findChild<QWidget *>(u"Data"_s));
}

void TestNotesWindow::openedFromHiddenMenuResetsPointer()
{
    copyNotesFile();
    RecordingEnvironment env(m_dir->path());
    registerShellWindows(WindowRegistry::instance(), env);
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
    NotesWindow window;
    auto *text = window.findChild<QPlainTextEdit *>(u"Textfeld"_s);
    QVERIFY(text->isReadOnly());
    QVERIFY(text->toPlainText().isEmpty());
    QVERIFY(text->placeholderText().contains(u"maerklin.mdb"_s));
    QVERIFY(m_dialogs->messages().isEmpty());
}

void TestNotesWindow::editsAreWrittenWhenTheWindowCloses()
{
    copyNotesFile();
    {
        auto *window = new NotesWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        auto *text = window->findChild<QPlainTextEdit *>(u"Textfeld"_s);
        QVERIFY(!text->isReadOnly());
        typeText(text, u"Weiche 7 prüfen"_s);
        window->close();
    }
    QCOMPARE(storedNotes(), QStringList{u"Weiche 7 prüfen"_s});
    // Opened again, the note is there.
    NotesWindow again;
    QCOMPARE(again.findChild<QPlainTextEdit *>(u"Textfeld"_s)->toPlainText(), u"Weiche 7 prüfen"_s);
}

void TestNotesWindow::mainWindowShutDownWritesPendingNote()
{
    copyNotesFile();
    RecordingEnvironment env(m_dir->path());
    registerShellWindows(WindowRegistry::instance(), env);
    MainWindow main(env);
    main.show();
    main.menuAction(u"Menu_Sonstiges_Notizen"_s)->trigger();
    QWidget *notes = WindowRegistry::instance().openWindow(u"frmNotizen"_s);
    typeText(notes->findChild<QPlainTextEdit *>(u"Textfeld"_s), u"Drehscheibe ölen"_s);
    main.menuAction(u"mnuBeenden"_s)->trigger();
    QCOMPARE(storedNotes(), QStringList{u"Drehscheibe ölen"_s});
}

QTEST_MAIN(TestNotesWindow)
#include "tst_notes_window.moc"
