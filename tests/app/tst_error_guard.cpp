// Failures forced at the places where the user starts something: each is shown once with the central
// error message, the window that started it stays usable and the process goes on.

#include "app/about_box.h"
#include "app/backup.h"
#include "app/config.h"
#include "app/errors.h"
#include "kit/hourglass.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "app/state.h"
#include "app/text_editor.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/error_sink.h"
#include "platform/files.h"
#include "platform/grid.h"
#include "platform/shell.h"
#include "support/child_process.h"
#include "support/recording_environment.h"
#include "support/scripted_dialogs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>

#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QString kCentralTitle = u" zentrale Fehlerbehandlung..."_s;

// The central error messages shown so far.
QList<MessageBoxRequest> centralMessages(const ScriptedDialogs &dialogs)
{
    QList<MessageBoxRequest> found;
    for (const MessageBoxRequest &m : dialogs.messages())
        if (m.title == kCentralTitle)
            found.append(m);
    return found;
}

// A desktop that fails with an exception instead of answering.
class ThrowingShell final
{
public:
    ThrowingShell()
    {
        shell::setHandler([this](const shell::Request &) -> bool {
            ++m_calls;
            throw AppError(ErrorNumber::FileNotFound, u"Datei nicht gefunden"_s);
        });
    }
    ~ThrowingShell() { shell::setHandler({}); }
    ThrowingShell(const ThrowingShell &) = delete;
    ThrowingShell &operator=(const ThrowingShell &) = delete;
    int calls() const { return m_calls; }

private:
    int m_calls = 0;
};

} // namespace

class TestErrorGuard final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void guardedCommandReportsOnce_data();
    void guardedCommandReportsOnce();
    void ignoredStepIsSkipped_data();
    void ignoredStepIsSkipped();
    void ignoredStepIsLoggedWhenAsked();
    void windowFailingToLoad_data();
    void windowFailingToLoad();
    void boundWindowOverClosedDatabase();
    void backupThatCannotWrite_data();
    void backupThatCannotWrite();
    void failingDesktopCalls();

private:
    void openCatalogue();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void TestErrorGuard::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    setProgramFolder(m_dir->path());
    resetProcessState();
    currentConfiguration() = Configuration();
    WindowRegistry::instance().clear();
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void TestErrorGuard::cleanup()
{
    WindowRegistry::instance().clear();
    Datenbank.reset();
    setAppClock(nullptr);
    setProgramFolder({});
    m_dialogs.reset();
    resetPointer();
    if (m_dir)
        QFile::setPermissions(m_dir->filePath(u"sicherung"_s),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestErrorGuard::openCatalogue()
{
    Datenbank = Database::createNew(m_dir->filePath(u"Trassenhof.mdb"_s));
    Datenbank->execute(u"CREATE TABLE Informationen (Thema TEXT(255), Datei TEXT(255), Text LONGTEXT, DelMark YESNO)"_s);
    Datenbank->execute(u"INSERT INTO Informationen (Thema, Datei, Text) VALUES (?, ?, ?)"_s,
                       {u"Digitalumbau"_s, u"Anleitung.pdf"_s, u"Schritt 1"_s});
    Datenbank->execute(u"INSERT INTO Informationen (Thema, Datei, Text) VALUES (?, ?, ?)"_s,
                       {u"Gleisplan"_s, u"Plan.pdf"_s, u"Ebene 2"_s});
    Uebergabe[2] = u"Informationen"_s;
}

void TestErrorGuard::guardedCommandReportsOnce_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("application error")
        << 0 << u"Fehler 3021:  <Kein aktueller Datensatz.> aufgetreten      "_s;
    QTest::newRow("library error") << 1 << u"Fehler 440:  <kaputt> aufgetreten      "_s;
    QTest::newRow("anything else") << 2 << u"Fehler 440:  <Unbekannter Fehler> aufgetreten      "_s;
    QTest::newRow("cancelled dialog stays silent") << 3 << QString();
}

void TestErrorGuard::guardedCommandReportsOnce()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    const bool ran = runGuarded([kind] {
        switch (kind) {
        case 0: throw AppError(3021, u"Kein aktueller Datensatz."_s);
        case 1: throw std::runtime_error("kaputt");
        case 2: throw 42;
        default: throw AppError(ErrorNumber::DialogCancelled, u"Abbruch"_s);
        }
    });
    QVERIFY(!ran);
    const auto shown = centralMessages(*m_dialogs);
    if (text.isEmpty()) {
        QVERIFY(m_dialogs->messages().isEmpty());
        return;
    }
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, text);
    QCOMPARE(shown[0].flags, Mb::OkOnly | Mb::Critical);
    QVERIFY(runGuarded([] {}));
    QCOMPARE(m_dialogs->messages().size(), 1);
}

void TestErrorGuard::ignoredStepIsSkipped_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("ran");
    QTest::addColumn<QStringList>("reported");
    const QStringList skipped{u"erster Schritt"_s, u"zweiter Schritt"_s};
    QTest::newRow("application error") << 0 << skipped << QStringList();
    QTest::newRow("library error") << 1 << skipped << QStringList();
    QTest::newRow("cancelled dialog") << 2 << skipped << QStringList();
    QTest::newRow("no failure") << 3
                                << QStringList{u"erster Schritt"_s, u"Ende des ersten Schritts"_s, u"zweiter Schritt"_s}
                                << QStringList();
    // What is no std::exception is not the step's to drop: the command's guard reports it and ends it.
    QTest::newRow("anything else") << 4 << QStringList{u"erster Schritt"_s} << QStringList{u"Unbekannter Fehler"_s};
}

// A step run with errors ignored: a failing one is skipped without a message or a report to the sink,
// and the command goes on with its next step.
void TestErrorGuard::ignoredStepIsSkipped()
{
    QFETCH(int, kind);
    QFETCH(QStringList, ran);
    QFETCH(QStringList, reported);
    QStringList sunk;
    ErrorSinkScope sink([&sunk](const AppError &error) { sunk << error.description(); });
    QStringList steps;
    std::optional<bool> firstEnded;
    const bool whole = runGuarded([&] {
        firstEnded = runIgnoringErrors("a failing step leaves nothing to show", [&] {
            steps << u"erster Schritt"_s;
            switch (kind) {
            case 0: throw AppError(3021, u"Kein aktueller Datensatz."_s);
            case 1: throw std::runtime_error("kaputt");
            case 2: throw AppError(ErrorNumber::DialogCancelled, u"Abbruch"_s);
            case 4: throw 42;
            default: break;
            }
            steps << u"Ende des ersten Schritts"_s;
        });
        runIgnoringErrors("the second step never fails", [&] { steps << u"zweiter Schritt"_s; });
    });
    QCOMPARE(steps, ran);
    QCOMPARE(sunk, reported);
    QCOMPARE(whole, reported.isEmpty());
    if (reported.isEmpty())
        QCOMPARE(firstEnded, std::optional<bool>(kind == 3));
    QVERIFY(m_dialogs->messages().isEmpty());
}

// A skipped step leaves a trace for whoever switches its category on, and none otherwise.
void TestErrorGuard::ignoredStepIsLoggedWhenAsked()
{
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context,
                                                                const QString &message) {
        logged << QString::fromUtf8(context.category) + u" "_s + message;
    });
    const auto failingStep = [] { throw AppError(3021, u"Kein aktueller Datensatz."_s); };
    runIgnoringErrors("the count is shown again with the next row", failingStep);
    QVERIFY2(logged.isEmpty(), qPrintable(logged.join(u'\n')));

    QLoggingCategory::setFilterRules(u"trassenhof.ignored.debug=true"_s);
    runIgnoringErrors("the count is shown again with the next row", failingStep);
    runIgnoringErrors("a step that runs leaves no trace", [] {});
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    QCOMPARE(logged, QStringList{u"trassenhof.ignored the count is shown again with the next row: Fehler 3021: "
                                 u"Kein aktueller Datensatz."_s});
}

void TestErrorGuard::windowFailingToLoad_data()
{
    QTest::addColumn<bool>("applicationError");
    QTest::addColumn<QString>("text");
    QTest::newRow("application error") << true << u"Fehler 3024:  <Datei nicht gefunden> aufgetreten      "_s;
    QTest::newRow("library error") << false << u"Fehler 440:  <bad table> aufgetreten      "_s;
}

// A window whose load fails, opened from the main window's menu, from its pictograms and through the
// shared editor: nothing opens, the message is shown once for each request, the main window goes on.
void TestErrorGuard::windowFailingToLoad()
{
    QFETCH(bool, applicationError);
    QFETCH(QString, text);
    auto failing = [applicationError](QWidget *) -> QWidget * {
        if (applicationError)
            throw AppError(3024, u"Datei nicht gefunden"_s);
        throw std::runtime_error("bad table");
    };
    WindowRegistry &registry = WindowRegistry::instance();
    registry.add(u"frmLokomotiven_Uebersicht"_s, failing, WindowRegistry::WithoutDatabase::Opens);
    registry.add(u"frmText"_s, failing, WindowRegistry::WithoutDatabase::Opens);

    RecordingEnvironment env(m_dir->path());
    Hauptmenu main(env);
    main.setDatabaseMenuEnabled(true);
    main.menuAction(u"mnuDatenbank_Lokomotiven_Uebersicht"_s)->trigger();
    QCOMPARE(centralMessages(*m_dialogs).size(), 1);
    QCOMPARE(centralMessages(*m_dialogs)[0].text, text);
    QVERIFY(!registry.openWindow(u"frmLokomotiven_Uebersicht"_s));
    QVERIFY(!hourglassShown());

    // The pictogram that opens the same window.
    Q_EMIT main.pictogram(0)->doubleClicked(0);
    QCOMPARE(centralMessages(*m_dialogs).size(), 2);

    // The shared editor reports "nothing changed" to its caller.
    QVERIFY(!editFormattedText(u"BR 01"_s, u"alt"_s, &main).has_value());
    QCOMPARE(centralMessages(*m_dialogs).size(), 3);
    QVERIFY(!registry.open(u"frmText"_s, true, &main));
    QCOMPARE(centralMessages(*m_dialogs).size(), 4);

    // The main window still works: another window opens from its menu.
    registry.add(u"frmNotizen"_s, [](QWidget *) { return new QWidget; }, WindowRegistry::WithoutDatabase::Opens);
    main.menuAction(u"Menu_Sonstiges_Notizen"_s)->trigger();
    QWidget *notes = registry.openWindow(u"frmNotizen"_s);
    QVERIFY(notes);
    QVERIFY(notes->isVisible());
    notes->close();
    QCOMPARE(centralMessages(*m_dialogs).size(), 4);
}

// The catalogue is bound to the shared connection, which is closed under it: the edit cannot be written
// when the window closes or when the user moves to another row. Each attempt says so once; the window
// stays open with the edit, on its record.
void TestErrorGuard::boundWindowOverClosedDatabase()
{
    openCatalogue();
    QPointer<Text> window = new Text;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->grid()->rowCount(), 2);
    window->editor()->moveCursor(QTextCursor::End);
    window->editor()->insertPlainText(u" und 2"_s);
    Datenbank->close();

    window->close();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(centralMessages(*m_dialogs).size(), 1);
    QVERIFY(centralMessages(*m_dialogs)[0].text.startsWith(u"Fehler "_s));
    QVERIFY(window->editor()->toPlainText().endsWith(u" und 2"_s));

    m_dialogs->clear();
    window->grid()->setCurrentRow(1);
    QCOMPARE(centralMessages(*m_dialogs).size(), 1);
    // The grid goes back to the record that could not be left.
    QTRY_COMPARE(window->grid()->currentRow(), 0);
    QVERIFY(window->editor()->toPlainText().endsWith(u" und 2"_s));

    // The edit can never be written: the window is discarded without closing.
    delete window.data();
}

void TestErrorGuard::backupThatCannotWrite_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("message");
    QTest::newRow("folder without write permission")
        << u"read-only folder"_s << u"Fehler 70:  <Zugriff verweigert> aufgetreten      "_s;
    QTest::newRow("backup name taken by a folder")
        << u"name taken"_s << u"Fehler 70:  <Zugriff verweigert> aufgetreten      "_s;
    QTest::newRow("disk full") << u"disk full"_s
                               << u"Fehler 61:  <Datenträger voll: %1> aufgetreten      "_s;
}

// The menu's backup into a folder it cannot write: the message comes once and says why, the connection
// is open again, the date of the last backup stays, and the menu can be used again. Permissions and a
// full disk are met where they happen: in a child process that runs as an unprivileged user, or whose
// files may not grow beyond a few kilobytes.
void TestErrorGuard::backupThatCannotWrite()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, message);
    ManualClock clock(QDateTime(QDate(2005, 1, 1), QTime(9, 5, 3)));
    setAppClock(&clock);
    const QString dbFolder = m_dir->filePath(u"daten"_s);
    const QString backupFolder = m_dir->filePath(u"sicherung"_s);
    const QString backup = joinPath(backupFolder, u"TrHo01012005090503.mdb"_s);
    QVERIFY(QDir().mkpath(dbFolder));
    QVERIFY(QDir().mkpath(backupFolder));
    {
        // A database larger than the files the child may write.
        auto db = Database::createNew(joinPath(dbFolder, u"Trassenhof.mdb"_s));
        db->execute(u"CREATE TABLE Lokomotiven (Anmerkung LONGTEXT)"_s);
        db->execute(u"INSERT INTO Lokomotiven VALUES (?)"_s, {QString(64 * 1024, u'x')});
        QFile cfg(m_dir->filePath(u"Trassenhof.cfg"_s));
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        cfg.write("[Datenbank-Pfad]\r\n");
    }
    ChildLimits limits;
    if (obstacle == u"read-only folder") {
        handToUnprivilegedUser(m_dir->path());
        QVERIFY(QFile::setPermissions(backupFolder, QFile::ReadOwner | QFile::ExeOwner));
        limits.unprivileged = true;
    } else if (obstacle == u"name taken") {
        QVERIFY(QDir(backupFolder).mkdir(u"TrHo01012005090503.mdb"_s));
    } else {
        limits.fileSizeLimit = 4096;
        message = message.arg(QDir::toNativeSeparators(backup));
    }

    const auto exercise = [&] {
        RecordingEnvironment env(m_dir->path());
        env.config.DatenbankPfad = dbFolder;
        env.config.DatensicherungsPfad = backupFolder;
        env.openDatabaseFile = joinPath(dbFolder, u"Trassenhof.mdb"_s);
        Hauptmenu main(env);
        main.setDatabaseMenuEnabled(true);
        main.menuAction(u"mnuDatenbank_Datensicherung"_s)->trigger();

        QCOMPARE(m_dialogs->messages().size(), 1);
        QCOMPARE(centralMessages(*m_dialogs).size(), 1);
        QCOMPARE(centralMessages(*m_dialogs)[0].text, message);
        QVERIFY(env.databaseOpen());
        QCOMPARE(env.config.LetzteDatensicherung, u"nicht bekannt"_s);
        QVERIFY(!QFile::exists(backup + u".tmp"_s));
        if (obstacle == u"disk full")
            return;

        // Once the folder can be written, the same menu item succeeds.
        if (obstacle == u"read-only folder")
            QVERIFY(QFile::setPermissions(backupFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        else
            QVERIFY(QDir(backupFolder).rmdir(u"TrHo01012005090503.mdb"_s));
        m_dialogs->clear();
        main.menuAction(u"mnuDatenbank_Datensicherung"_s)->trigger();
        QCOMPARE(centralMessages(*m_dialogs).size(), 0);
        QCOMPARE(env.config.LetzteDatensicherung, u"01. Jan 2005"_s);
    };
    if (obstacle == u"name taken")
        exercise();
    else
        QCOMPARE(runInChild(exercise, limits), 0);
}

// A desktop call that fails with an exception, from a link and from a list's double-click: shown once,
// the window stays.
void TestErrorGuard::failingDesktopCalls()
{
    ThrowingShell desktop;
    Info about;
    about.show();
    auto *link = about.findChild<QLabel *>(u"lblLink"_s);
    QVERIFY(link);
    Q_EMIT link->linkActivated(u"https://trassenhof.example.org/"_s);
    QCOMPARE(desktop.calls(), 1);
    QCOMPARE(centralMessages(*m_dialogs).size(), 1);
    QCOMPARE(centralMessages(*m_dialogs)[0].text, u"Fehler 53:  <Datei nicht gefunden> aufgetreten      "_s);
    QVERIFY(about.isVisible());

    m_dialogs->clear();
    openCatalogue();
    QVERIFY(QDir(m_dir->path()).mkdir(u"Info"_s));
    currentConfiguration().PfadInformationen = m_dir->filePath(u"Info"_s);
    {
        QFile pdf(m_dir->filePath(u"Info/Anleitung.pdf"_s));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4\n");
    }
    QPointer<Text> window = new Text;
    window->show();
    Q_EMIT window->grid()->doubleClicked(0);
    QCOMPARE(desktop.calls(), 2);
    QCOMPARE(centralMessages(*m_dialogs).size(), 1);
    QVERIFY(window->isVisible());
    window->close();
    QTRY_VERIFY(!window);
}

QTEST_MAIN(TestErrorGuard)
#include "tst_error_guard.moc"
