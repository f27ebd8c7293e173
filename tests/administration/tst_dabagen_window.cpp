// The database generator's window: its form, the six steps with their colours, the two open dialogs
// and an update, driven as the user drives them.

#include "administration/dabagen_window.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "app/state.h"
#include "platform/clock.h"
#include "platform/common_dialog.h"
#include "platform/database.h"
#include "platform/files.h"
#include "support/file_bytes.h"
#include "support/menu_actions.h"
#include "support/scripted_common_dialog.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Text colour of the step label the user is to act on next.
const QColor kCyan(0, 255, 255);

// Returns the text colour of the lblUpdate label at index step; arrayName builds that indexed
// object name.
QColor textColour(QWidget *window, int step)
{
    return control<QLabel>(window, arrayName(u"lblUpdate"_s, step))->palette().color(QPalette::WindowText);
}

// Texts of all rows in order, so a list can be compared with a QStringList.
QStringList items(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

class TestDaBaGenWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void form_data();
    void form();
    void helpTextAndSteps();
    void choosingAndUpdating();
    void cancelledDialogEndsSilently();

private:
    // Created anew in init and destroyed in cleanup, so each test function gets its own folders,
    // scripted dialogs and queued file dialog answers.
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<ScriptedCommonDialog> m_files;
    // A fixed clock: the backup file name is built from its time, so the test can write the
    // expected name in full.
    ManualClock m_clock{QDateTime(QDate(2026, 3, 5), QTime(18, 30, 7))};
    QString m_reference, m_old;
};

void TestDaBaGenWindow::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_files = std::make_unique<ScriptedCommonDialog>();
    // The window takes its time from this clock until cleanup sets the app clock back to nullptr.
    setAppClock(&m_clock);
    // The backup saves the configuration file beside the database.
    writeFile(joinPath(m_fixture->programFolder(), u"Trassenhof.cfg"_s), "[Datenbank-Pfad]\r\n");
    // A database of an older release beside the configured one: it lacks a field and a table.
    m_reference = joinPath(m_fixture->programFolder(), u"RefDB_neu.mdb"_s);
    m_old = joinPath(m_fixture->programFolder(), u"Alt.mdb"_s);
    QVERIFY(QFile::copy(joinPath(m_fixture->databaseFolder(), u"Trassenhof.mdb"_s), m_reference));
    QVERIFY(QFile::copy(joinPath(m_fixture->databaseFolder(), u"Trassenhof.mdb"_s), m_old));
    // Makes both copies writable for the owner, since the database is altered right after and
    // later by the update.
    for (const QString &f : {m_reference, m_old})
        QFile(f).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Removing a field from Wagen and the whole Lokstatus table gives the update something to
    // create.
    auto old = Database::open(m_old);
    old->execute(u"ALTER TABLE Wagen DROP COLUMN F0"_s);
    old->execute(u"DROP TABLE Lokstatus"_s);
}

void TestDaBaGenWindow::cleanup()
{
    // Resets the members in the reverse of the order in which init created them.
    setAppClock(nullptr);
    m_files.reset();
    m_dialogs.reset();
    m_fixture.reset();
}

void TestDaBaGenWindow::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("caption");
    // Each row gives an object name, its rectangle in twips and its caption; an empty caption is
    // still compared for buttons but skipped for labels.
    QTest::newRow("pnlDBG") << u"pnlDBG"_s << QRect(180, 180, 7725, 8685) << QString();
    QTest::newRow("btnDBneu") << u"btnDBneu"_s << QRect(210, 240, 2700, 435) << u"Releasewechsel-Datenbank"_s;
    QTest::newRow("lblDBneu") << u"lblDBneu"_s << QRect(240, 870, 7245, 345) << QString();
    QTest::newRow("btnDBorg") << u"btnDBorg"_s << QRect(210, 1680, 2700, 435) << u"anzupassende Datenbank"_s;
    QTest::newRow("lblDBorg") << u"lblDBorg"_s << QRect(210, 2280, 7245, 345) << QString();
    QTest::newRow("btnStart") << u"btnStart"_s << QRect(210, 3060, 2700, 420) << u"Update starten"_s;
    QTest::newRow("Label(2)") << u"Label_2"_s << QRect(300, 3960, 2115, 315) << u"neu angelegte Tabellen"_s;
    QTest::newRow("lstTabneu") << u"lstTabneu"_s << QRect(270, 4260, 2895, 4140) << QString();
    QTest::newRow("Label(3)") << u"Label_3"_s << QRect(3570, 3960, 2205, 285) << u"neu angelegte Felder"_s;
    QTest::newRow("lstFeldneu") << u"lstFeldneu"_s << QRect(3510, 4260, 3945, 4140) << QString();
    QTest::newRow("lblHilfe") << u"lblHilfe"_s << QRect(8280, 240, 6705, 2235) << QString();
    const QStringList steps{u"> klicken Sie auf die Taste <Releasewechsel-Datenbank>"_s,
                            u"> öffnen Sie die neue Datenbank"_s,
                            u"> klicken Sie auf die Taste <anzupassende Datenbank>"_s,
                            u"> öffnen Sie Ihre Datenbank"_s,
                            u"> klicken Sie auf die Taste <Update starten>"_s,
                            u"> fertig :-))"_s};
    // The six step labels stand 300 twips apart from y 2490, e.g. step 3 at 3390; step 1 is 6285
    // twips wide, the others 5625.
    for (int i = 0; i < 6; ++i)
        QTest::addRow("lblUpdate(%d)", i) << arrayName(u"lblUpdate"_s, i)
                                          << QRect(8280, 2490 + 300 * i, i == 1 ? 6285 : 5625, 285) << steps[i];
}

void TestDaBaGenWindow::form()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);
    DaBaGen window;
    QWidget *w = control<QWidget>(&window, name);
    // Places are kept on the window, also for the controls on the panel.
    const QWidget *client = window.centralWidget();
    // mapTo the central widget gives positions in the window's client area, so a control on pnlDBG
    // is compared in window coordinates rather than panel ones; twipRect turns the twip values
    // into the pixel rectangle compared here.
    QCOMPARE(QRect(w->mapTo(client, QPoint(0, 0)), w->size()), twipRect(twips.x(), twips.y(), twips.width(), twips.height()));
    if (auto *button = qobject_cast<QPushButton *>(w))
        QCOMPARE(button->text(), caption);
    else if (auto *label = qobject_cast<QLabel *>(w); label && !caption.isEmpty())
        QCOMPARE(label->text(), caption);
}

void TestDaBaGenWindow::helpTextAndSteps()
{
    DaBaGen window;
    QCOMPARE(window.objectName(), u"frmDaBaGen"_s);
    QCOMPARE(window.windowTitle(), u" Datenbankgenerator (Trassenhof)"_s);
    // frameGeometry includes the window frame, so 1024 by 650 is the outer size.
    QCOMPARE(window.frameGeometry().size(), QSize(1024, 650));
    // Passing true makes texts list separators too, each as "-".
    QCOMPARE(texts(window.menuBar(), true), (QStringList{u"Datei"_s, u"-"_s, u"&?"_s, u"s&chließen"_s}));
    QCOMPARE(control<QLabel>(&window, u"lblHilfe"_s)->text().split(u'\n'),
             (QStringList{u"Vorab, dieses Update tastet Ihre vorhandenen Daten nicht an !"_s,
                          u"Der Datenbankgenarator erweitert lediglich Ihre Datenbank um die"_s,
                          u"für die neuen Funktionen benötigte(n) Tabelle(n) oder Felder in bereits vorhandenen Tabellen. "_s,
                          u"Zur Sicherheit wird vor dem Update eine Datensicherung angelegt."_s, QString(),
                          u"Ausführlichere Informationen finden Sie in der Hilfe."_s, QString(),
                          u"Um das Update zu starten, "_s}));
    // Each line of the help stands on a line of its own: the box breaks none of them, whatever the face.
    const QLabel *help = control<QLabel>(&window, u"lblHilfe"_s);
    // The label breaks no line only if its height at its own width equals its height at unlimited
    // width.
    QCOMPARE(help->heightForWidth(help->width()), help->heightForWidth(QWIDGETSIZE_MAX));
    QCOMPARE(control<QPushButton>(&window, u"btnDBneu"_s)->toolTip(), u" neue Datenbank einlesen "_s);
    // At the start only the first button is enabled, and step 0 is the cyan one.
    QVERIFY(control<QPushButton>(&window, u"btnDBneu"_s)->isEnabled());
    QVERIFY(!control<QPushButton>(&window, u"btnDBorg"_s)->isEnabled());
    QVERIFY(!control<QPushButton>(&window, u"btnStart"_s)->isEnabled());
    QCOMPARE(textColour(&window, 0), kCyan);
    // The steps not reached keep the labels' own colour.
    for (int i = 1; i < 6; ++i)
        QCOMPARE(textColour(&window, i), QApplication::palette().color(QPalette::WindowText));
    // The generator keeps its own icon.
    QVERIFY(!window.windowIcon().isNull());
}

void TestDaBaGenWindow::choosingAndUpdating()
{
    DaBaGen window;
    // Two accepted answers are queued, and the two open dialogs take them in order.
    m_files->acceptFile(m_reference);
    m_files->acceptFile(m_old);
    QTest::mouseClick(control<QPushButton>(&window, u"btnDBneu"_s), Qt::LeftButton);
    QCOMPARE(m_files->requests().size(), 1);
    QCOMPARE(m_files->requests()[0].kind, CommonDialog::Kind::Open);
    // The filter is a list of description and pattern pairs separated by pipes.
    QCOMPARE(m_files->requests()[0].filter,
             u"Trassenhof-Datenbank (Trassenhof_Rel_*.mdb)|Trassenhof_Rel_*.mdb|Referenz-Datenbank (RefDB.mdb)|"
             u"RefDB.mdb|alle Datenbanken (*.mdb)|*.mdb|alle Dateien (*.*) | *.*"_s);
    QCOMPARE(control<QLabel>(&window, u"lblDBneu"_s)->text(), m_reference);
    QVERIFY(control<QPushButton>(&window, u"btnDBorg"_s)->isEnabled());
    // After the choice, the finished steps 0 and 1 turn black, not back to the palette colour, and
    // step 2 becomes current.
    QCOMPARE(textColour(&window, 0), QColor(Qt::black));
    QCOMPARE(textColour(&window, 1), QColor(Qt::black));
    QCOMPARE(textColour(&window, 2), kCyan);

    QTest::mouseClick(control<QPushButton>(&window, u"btnDBorg"_s), Qt::LeftButton);
    // The second dialog offers only Trassenhof.mdb patterns.
    QCOMPARE(m_files->requests()[1].filter,
             u"Trassenhof-Datenbank (Trassenhof.mdb)|Trassenhof.mdb|alle Dateien (*.*) | *.*"_s);
    QCOMPARE(control<QLabel>(&window, u"lblDBorg"_s)->text(), m_old);
    QVERIFY(control<QPushButton>(&window, u"btnStart"_s)->isEnabled());
    QCOMPARE(textColour(&window, 3), QColor(Qt::black));
    QCOMPARE(textColour(&window, 4), kCyan);

    QTest::mouseClick(control<QPushButton>(&window, u"btnStart"_s), Qt::LeftButton);
    // The update lists the table missing from m_old and each field it adds as "table - field": F0
    // in Wagen plus the three fields of the new Lokstatus table.
    QCOMPARE(items(control<QListWidget>(&window, u"lstTabneu"_s)), QStringList{u"Lokstatus"_s});
    QCOMPARE(items(control<QListWidget>(&window, u"lstFeldneu"_s)),
             (QStringList{u"Wagen - F0"_s, u"Lokstatus - Name"_s, u"Lokstatus - DelMark"_s, u"Lokstatus - Farbe"_s}));
    QCOMPARE(textColour(&window, 4), QColor(Qt::black));
    QCOMPARE(textColour(&window, 5), kCyan);
    // The backup of the configured database said so; the adapted file was copied beside itself.
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].title, u" Datensicherung..."_s);
    // The backup carries m_old's base name followed by the manual clock's date and time as digits.
    QVERIFY(QFile::exists(joinPath(m_fixture->programFolder(), u"Alt_20260305_183007.mdb"_s)));
    // After the update m_old has the F0 field again.
    QVERIFY(Database::open(m_old)->tableDef(u"Wagen"_s).fieldIndex(u"F0"_s) >= 0);

    // A second update makes another backup and creates nothing.
    QTest::mouseClick(control<QPushButton>(&window, u"btnStart"_s), Qt::LeftButton);
    // Each run shows its own backup message.
    QCOMPARE(m_dialogs->messages().size(), 2);
    // Both lists are empty after the second run, since nothing is missing any more.
    QCOMPARE(control<QListWidget>(&window, u"lstTabneu"_s)->count(), 0);
    QCOMPARE(control<QListWidget>(&window, u"lstFeldneu"_s)->count(), 0);
}

void TestDaBaGenWindow::cancelledDialogEndsSilently()
{
    DaBaGen window;
    // The next file dialog is answered with a cancel.
    m_files->cancel();
    QTest::mouseClick(control<QPushButton>(&window, u"btnDBneu"_s), Qt::LeftButton);
    QVERIFY(m_dialogs->messages().isEmpty());
    // A cancel still moves the current step from 0 to 1, but it shows no message, leaves lblDBneu
    // empty and keeps btnDBorg disabled.
    QCOMPARE(textColour(&window, 0), QColor(Qt::black));
    QCOMPARE(textColour(&window, 1), kCyan);
    QVERIFY(control<QLabel>(&window, u"lblDBneu"_s)->text().isEmpty());
    QVERIFY(!control<QPushButton>(&window, u"btnDBorg"_s)->isEnabled());
}

QTEST_MAIN(TestDaBaGenWindow)
#include "tst_dabagen_window.moc"
