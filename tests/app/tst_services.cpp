/*
 * Tests application services: the central error handler, the help display, the right alignment of
 * menus and the font substitution in effect after installGermanLocale. Message boxes are caught by
 * ScriptedDialogs. Help requests go either to a HelpRecorder or, as program starts and file opens,
 * to a ShellRecorder, depending on what the PATH holds. The menu tests never ask the code where it
 * put the split. Instead, rightEnd reads it back from the on-screen geometry of the bar, so the
 * tests need a shown, exposed window of fixed width.
 */
#include "app/errors.h"
#include "app/launch.h"
#include "app/services.h"
#include "platform/error.h"
#include "platform/help.h"
#include "support/help_recorder.h"
#include "support/scripted_dialogs.h"
#include "support/shell_recorder.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QTranslator>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The menus of a bar that stand at its right end: those after the one wide gap, when the last menu
// ends at the bar's right edge.
QStringList rightEnd(QMenuBar *bar)
{
    // Only visible non-separator items take a place, so the hidden menu and any separator are left
    // out.
    QList<QAction *> shown;
    for (QAction *a : bar->actions())
        if (a->isVisible() && !a->isSeparator())
            shown.append(a);
    // The items are sorted by their left edge, so the walk below follows screen order rather than
    // list order.
    std::sort(shown.begin(), shown.end(), [bar](QAction *a, QAction *b) {
        return bar->actionGeometry(a).left() < bar->actionGeometry(b).left();
    });
    // If the rightmost item ends more than 30 px short of the bar's right edge, nothing is treated
    // as right-aligned.
    if (shown.isEmpty() || bar->actionGeometry(shown.last()).right() < bar->width() - 30)
        return {};
    QStringList right;
    // The walk goes from right to left and prepends, so the result keeps screen order. It stops at
    // the first gap wider than 60 px. For the first item the gap is measured from the bar's left
    // edge, so a whole bar pushed right is returned entire.
    for (qsizetype i = shown.size() - 1; i >= 0; --i) {
        right.prepend(shown.at(i)->text());
        const int before = i > 0 ? bar->actionGeometry(shown.at(i - 1)).right() : 0;
        if (bar->actionGeometry(shown.at(i)).left() - before > 60)
            return right;
    }
    // No wide gap anywhere means the items are packed from the left, and an empty list is
    // returned.
    return {};
}

// The main window's bar: "&Datenbank", a hidden menu, "E&xtras", "&Konfiguration", "&Statistik",
// "&?", "b&eenden".
struct MenuWindow
{
    QMainWindow window;
    QMenuBar *bar = nullptr;
    QAction *hidden = nullptr;

    MenuWindow()
    {
        bar = window.menuBar();
        bar->addMenu(u"&Datenbank"_s)->addAction(u"x"_s);
        // The hidden menu sits between "&Datenbank" and "E&xtras" to show that it neither counts
        // nor becomes visible.
        hidden = bar->addMenu(u"Versteckt"_s)->menuAction();
        hidden->setVisible(false);
        for (const QString &title : {u"E&xtras"_s, u"&Konfiguration"_s, u"&Statistik"_s, u"&?"_s})
            bar->addMenu(title)->addAction(u"x"_s);
        // "b&eenden" is a plain action on the bar, not a menu.
        bar->addAction(u"b&eenden"_s);
        // 900 px leaves room for the wide gap that rightEnd looks for.
        window.resize(900, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace

class TestServices : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The forms name the classic Windows faces; each must land on the Liberation face of its metrics.
    void classicFacesResolveToLiberation()
    {
        // The comparisons read the substitutions in effect once installGermanLocale has run with
        // this translator.
        QTranslator translator;
        installGermanLocale(*qobject_cast<QApplication *>(QCoreApplication::instance()), translator);
        const QStringList sans{u"Arial"_s, u"MS Sans Serif"_s, u"Microsoft Sans Serif"_s};
        const QStringList serif{u"MS Serif"_s, u"Roman"_s, u"Times New Roman"_s};
        for (const QString &face : sans)
            QCOMPARE(QFont::substitute(face).toLower(), u"liberation sans"_s); // Qt keeps family names folded
        for (const QString &face : serif)
            QCOMPARE(QFont::substitute(face).toLower(), u"liberation serif"_s);
    }

    void centralErrorMessage_data();
    void centralErrorMessage();
    void otherExceptionsAreShownToo();
    void helpReachesTheSeam_data();
    void helpReachesTheSeam();
    void helpStartsAViewerFromThePath();
    void helpWithoutViewerOpensTheFile();
    void menuRightEnd_data();
    void menuRightEnd();
    void menuRightEndMovesOnSecondCall();
    void menuRightEndKeepsKeyboardWalk();
    void menuRightEndWithoutMenuBar();
};

void TestServices::centralErrorMessage_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("text"); // empty: no message at all
    // The two port errors have fixed texts that ignore the description. The other texts wrap the
    // description in angle brackets, and the trailing spaces are part of the expected text.
    QTest::newRow("port missing") << 8002 << u"egal"_s
                                  << u"Fehler 8002:  Der angegebene Anschluß (COM-Port ?) existiert nicht !    "_s;
    QTest::newRow("port busy") << 8005 << u"egal"_s
                               << u"Fehler 8005:  Der Anschluß wird bereits von einer anderen Anwendung benutzt !   "_s;
    QTest::newRow("ordinary") << 3021 << u"Kein aktueller Datensatz."_s
                              << u"Fehler 3021:  <Kein aktueller Datensatz.> aufgetreten      "_s;
    // An empty description still yields "<>".
    QTest::newRow("empty description") << 13 << QString() << u"Fehler 13:  <> aufgetreten      "_s;
    // These two numbers must produce no message box at all.
    QTest::newRow("automation") << 429 << u"Objekterstellung durch ActiveX-Komponente nicht möglich"_s << QString();
    QTest::newRow("cancelled dialog") << 32755 << u"Abbrechen ausgewählt."_s << QString();
}

void TestServices::centralErrorMessage()
{
    QFETCH(int, number);
    QFETCH(QString, description);
    QFETCH(QString, text);
    ScriptedDialogs dialogs;
    zentraleFehlerbehandlung(AppError(number, description));
    if (text.isEmpty()) {
        QVERIFY(dialogs.messages().isEmpty());
        return;
    }
    QCOMPARE(dialogs.messages().size(), 1);
    const MessageBoxRequest &box = dialogs.messages().constFirst();
    QCOMPARE(box.text, text);
    QCOMPARE(box.title, kCentralErrorCaption);
    // Every shown message uses the same caption and the flags for OK-only and critical.
    QCOMPARE(box.flags, Mb::OkOnly | Mb::Critical);
}

void TestServices::otherExceptionsAreShownToo()
{
    ScriptedDialogs dialogs;
    const std::runtime_error failure("kaputt");
    // The cast selects the std::exception overload. A plain runtime_error is shown with number 440
    // and the text of what().
    zentraleFehlerbehandlung(static_cast<const std::exception &>(failure));
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(dialogs.messages().constFirst().text, u"Fehler 440:  <kaputt> aufgetreten      "_s);
    // An AppError seen as std::exception keeps its own number and silence.
    dialogs.clear();
    const AppError cancelled(32755, u"Abbrechen"_s);
    zentraleFehlerbehandlung(static_cast<const std::exception &>(cancelled));
    QVERIFY(dialogs.messages().isEmpty());
}

void TestServices::helpReachesTheSeam_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("recordedTopic");
    // A topic is passed on with its anchor intact.
    QTest::newRow("topic with anchor") << 0 << u"Konfiguration.htm#Verzeichnisse"_s
                                       << u"Konfiguration.htm#Verzeichnisse"_s;
    // For the contents and index commands the topic is not passed on and is recorded as empty.
    QTest::newRow("contents") << 1 << u"ignored.htm"_s << QString();
    QTest::newRow("index") << 2 << QString() << QString();
}

void TestServices::helpReachesTheSeam()
{
    QFETCH(int, command);
    QFETCH(QString, topic);
    QFETCH(QString, recordedTopic);
    HelpRecorder recorder;
    HilfeAnzeigen(u"/opt/th/Trassenhof.chm"_s, command, topic);
    QCOMPARE(recorder.requests().size(), 1);
    QCOMPARE(recorder.requests().constFirst().file, u"/opt/th/Trassenhof.chm"_s);
    QCOMPARE(recorder.requests().constFirst().command, command);
    QCOMPARE(recorder.requests().constFirst().topic, recordedTopic);
}

void TestServices::helpStartsAViewerFromThePath()
{
    // A dummy "kchmviewer" is placed in a temporary folder, and PATH is set to that folder alone,
    // so this file is the viewer that is found.
    QTemporaryDir bin;
    const QString viewer = bin.filePath(u"kchmviewer"_s);
    QFile file(viewer);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    // The owner-execute bit is set so the file counts as a program.
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));

    ShellRecorder shell;
    HilfeAnzeigen(u"/opt/th/Trassenhof.chm"_s, help::DisplayTopic, u"Wagen.htm#Details"_s);
    HilfeAnzeigen(u"/opt/th/Trassenhof.chm"_s, help::DisplayIndex, QString());
    // PATH is restored before any comparison, so a failing compare does not leave it changed.
    qputenv("PATH", oldPath);

    QCOMPARE(shell.requests().size(), 2);
    const shell::Request &topic = shell.requests().at(0);
    QCOMPARE(topic.kind, shell::Request::Kind::StartProgram);
    QCOMPARE(topic.program, viewer);
    // A topic request passes -showPage, then the topic, then the file. The index request below
    // passes the file alone.
    QCOMPARE(topic.arguments, (QStringList{u"-showPage"_s, u"Wagen.htm#Details"_s, u"/opt/th/Trassenhof.chm"_s}));
    QCOMPARE(shell.requests().at(1).arguments, QStringList{u"/opt/th/Trassenhof.chm"_s});
}

void TestServices::helpWithoutViewerOpensTheFile()
{
    QTemporaryDir folder;
    const QString chm = folder.filePath(u"Trassenhof.chm"_s);
    QFile file(chm);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The help file is given eight bytes of content so it exists on disk.
    file.write("ITSF\x03\x00\x00\x00", 8);
    file.close();
    const QByteArray oldPath = qgetenv("PATH");
    // This PATH holds no viewer, so the help display falls back to opening the file itself.
    qputenv("PATH", QFile::encodeName(folder.path()));

    ShellRecorder shell;
    HilfeAnzeigen(chm, help::DisplayTopic, u"Neues.htm"_s);
    // A missing help file is passed over in silence.
    HilfeAnzeigen(folder.filePath(u"fehlt.chm"_s), help::DisplayTopic, u"Neues.htm"_s);
    qputenv("PATH", oldPath);
    // The opened path is compared in canonical form. Only one request in total means the missing
    // file produced none.
    QCOMPARE(shell.openedFiles(), QStringList{QFileInfo(chm).canonicalFilePath()});
    QCOMPARE(shell.requests().size(), 1);
}

void TestServices::menuRightEnd_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QStringList>("right");
    // n counts visible menus from 1, skipping the hidden one. The fifth is "&?", so it and
    // "b&eenden" go to the right end.
    QTest::newRow("main window, 5") << 5 << QStringList{u"&?"_s, u"b&eenden"_s};
    QTest::newRow("4") << 4 << QStringList{u"&Statistik"_s, u"&?"_s, u"b&eenden"_s};
    QTest::newRow("last") << -1 << QStringList{u"b&eenden"_s};
    QTest::newRow("first") << 1
                           << QStringList{u"&Datenbank"_s, u"E&xtras"_s, u"&Konfiguration"_s, u"&Statistik"_s,
                                          u"&?"_s, u"b&eenden"_s};
    // Seven is beyond the six visible items, and it leaves the bar unaligned, as 0 does.
    QTest::newRow("beyond") << 7 << QStringList{};
    QTest::newRow("zero") << 0 << QStringList{};
}

void TestServices::menuRightEnd()
{
    QFETCH(int, n);
    QFETCH(QStringList, right);
    MenuWindow w;
    MenueRechtsbuendig(&w.window, n);
    QCOMPARE(rightEnd(w.bar), right);
    // The hidden menu took no position and is still hidden.
    QVERIFY(!w.hidden->isVisible());
}

void TestServices::menuRightEndMovesOnSecondCall()
{
    MenuWindow w;
    MenueRechtsbuendig(&w.window, 2);
    // The second call moves the split from the second to the fifth item.
    MenueRechtsbuendig(&w.window, 5);
    QCOMPARE(rightEnd(w.bar), (QStringList{u"&?"_s, u"b&eenden"_s}));
    qsizetype separators = 0;
    for (QAction *a : w.bar->actions())
        separators += a->isSeparator();
    // Exactly one separator remains, so repeated calls do not stack separators.
    QCOMPARE(separators, 1);
}

void TestServices::menuRightEndKeepsKeyboardWalk()
{
    MenuWindow w;
    MenueRechtsbuendig(&w.window, 5);
    QAction *statistics = nullptr;
    for (QAction *a : w.bar->actions())
        if (a->text() == u"&Statistik")
            statistics = a;
    QVERIFY(statistics);
    w.bar->setActiveAction(statistics);
    // The Right key goes from "&Statistik" straight to "&?" across the gap, so the separator is no
    // stop for keyboard navigation.
    QTest::keyClick(w.bar, Qt::Key_Right);
    QVERIFY(w.bar->activeAction());
    QCOMPARE(w.bar->activeAction()->text(), u"&?"_s);
    w.bar->setActiveAction(nullptr);
}

void TestServices::menuRightEndWithoutMenuBar()
{
    QMainWindow bare;
    MenueRechtsbuendig(&bare, 2);
    // QMainWindow::menuBar() would create a bar, so a null menuWidget shows the call never asked
    // for one.
    QVERIFY(!bare.menuWidget()); // no bar was made up
    QWidget plain;
    MenueRechtsbuendig(&plain, 2);
    // A plain widget and a null pointer are both accepted without a bar appearing.
    MenueRechtsbuendig(nullptr, 2);
    QVERIFY(plain.findChildren<QMenuBar *>().isEmpty());
}

QTEST_MAIN(TestServices)
#include "tst_services.moc"
