// The close and help commands the tool windows end their menus with.

#include "kit/menus.h"
#include "app/state.h"
#include "support/help_recorder.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace Qt::StringLiterals;

class TestMenus : public QObject
{
    Q_OBJECT
private slots:
    void closeAndHelpCommands_data();
    void closeAndHelpCommands();
};

void TestMenus::closeAndHelpCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Datei, schließen") << u"mnuDatei_schliessen"_s;
    QTest::newRow("schließen in the bar") << u"mnuSchliessen"_s;
    QTest::newRow("help") << u"mnuHilfe"_s;
}

// Each command sits where the window's design has it, under its name and caption; the close items
// close the window, the help command shows the window's topic and leaves the window open.
void TestMenus::closeAndHelpCommands()
{
    QFETCH(QString, command);
    HelpRecorder help;
    HilfeDatei = u"Trassenhof.chm"_s;
    QMainWindow window;
    QMenu *datei = barMenu(window.menuBar(), u"mnuDatei"_s, u"&Datei"_s);
    closeItem(datei, &window);
    barMenu(window.menuBar(), u"mnuExtras"_s, u"E&xtras"_s);
    helpAndCloseCommands(window.menuBar(), &window, u"Statistik.htm"_s);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QStringList bar;
    for (QAction *action : window.menuBar()->actions())
        bar << action->objectName() + u' ' + action->text();
    QCOMPARE(bar, (QStringList{u"mnuDatei &Datei"_s, u"mnuExtras E&xtras"_s, u"mnuHilfe &?"_s,
                               u"mnuSchliessen s&chließen"_s}));
    QCOMPARE(datei->actions().size(), 1);
    QCOMPARE(datei->actions()[0]->objectName(), u"mnuDatei_schliessen"_s);
    QCOMPARE(datei->actions()[0]->text(), u"s&chließen"_s);

    window.findChild<QAction *>(command)->trigger();
    const bool isHelp = command == u"mnuHilfe"_s;
    QCOMPARE(window.isVisible(), isHelp);
    QCOMPARE(help.requests().size(), isHelp ? 1 : 0);
    if (isHelp) {
        QCOMPARE(help.requests()[0].file, u"Trassenhof.chm"_s);
        QCOMPARE(help.requests()[0].command, 0);
        QCOMPARE(help.requests()[0].topic, u"Statistik.htm"_s);
    }
    resetProcessState();
}

QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
