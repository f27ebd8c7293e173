/*
 * Checks the Info window: the colour and weight of the last-backup label by the backup's age, the
 * kilobyte text for file sizes, the caption and value labels, the texts kept when the files are
 * missing, and where the box opens. A ManualClock installed through setAppClock fixes today, and
 * the German locale set once for the whole run fixes the number form. init and cleanup install and
 * remove the clock around each test.
 */
#include "app/about_box.h"
#include "app/config.h"
#include "app/main_window.h"
#include "app/state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "support/file_bytes.h"
#include "support/recording_environment.h"
#include "support/window_fixture.h"

#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAboutBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void backupColour_data();
    void backupColour();
    void kilobytes_data();
    void kilobytes();
    void texts();
    void missingFilesKeepInitialTexts();
    void opensBelowMainWindowTopCentredOnScreen();

private:
    std::unique_ptr<WindowFixture> m_fixture;
    // Starts at noon on 12 December 2026; backupColour moves it to each row's day before building
    // the box.
    ManualClock m_clock{QDateTime(QDate(2026, 12, 12), QTime(12, 0))};
};

void TestAboutBox::initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

void TestAboutBox::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    setAppClock(&m_clock);
}

void TestAboutBox::cleanup()
{
    setAppClock(nullptr);
    m_fixture.reset();
}

void TestAboutBox::backupColour_data()
{
    QTest::addColumn<QString>("lastBackup");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("bold");
    // Ages under 7 days stay black, 7 to 13 days turn yellow and bold, and from 14 days on the
    // label is red without bold; today, future dates and an unreadable text stay black.
    const QDate today(2026, 12, 12);
    const QColor black(0, 0, 0), yellow(255, 255, 0), red(255, 0, 0);
    QTest::newRow("6 days") << formatBackupDate(today.addDays(-6)) << today << black << false;
    QTest::newRow("7 days") << formatBackupDate(today.addDays(-7)) << today << yellow << true;
    QTest::newRow("13 days") << formatBackupDate(today.addDays(-13)) << today << yellow << true;
    QTest::newRow("14 days") << formatBackupDate(today.addDays(-14)) << today << red << false;
    QTest::newRow("today") << formatBackupDate(today) << today << black << false;
    QTest::newRow("in the future") << formatBackupDate(today.addDays(30)) << today << black << false;
    QTest::newRow("nicht bekannt") << u"nicht bekannt"_s << today << black << false;
    // The stored text 05. Mrz 2004 is read as 5 March 2004, so exactly one week later it is
    // yellow.
    QTest::newRow("05. Mrz 2004, 7 days later") << u"05. Mrz 2004"_s << QDate(2004, 3, 12) << yellow << true;
    QTest::newRow("05. Mrz 2004, years later") << u"05. Mrz 2004"_s << today << red << false;
}

void TestAboutBox::backupColour()
{
    QFETCH(QString, lastBackup);
    QFETCH(QDate, today);
    QFETCH(QColor, colour);
    QFETCH(bool, bold);
    m_clock.setNow(QDateTime(today, QTime(8, 0)));
    // The box reads the configuration when it is built, so the value is set first.
    currentConfiguration().LetzteDatensicherung = lastBackup;
    Info box;
    auto *label = control<QLabel>(&box, u"lblLastDatensicherung"_s);
    QCOMPARE(label->text(), lastBackup);
    QCOMPARE(label->palette().color(QPalette::WindowText), colour);
    QCOMPARE(label->font().bold(), bold);
}

void TestAboutBox::kilobytes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<QString>("text");
    // Bytes are divided by 1000 and shown with three decimals: 1234567 gives 1.234,567 with
    // thousands dots when grouped, and a value under one keeps no leading zero.
    QTest::newRow("grouped") << qint64(1234567) << true << u"1.234,567 KB"_s;
    QTest::newRow("plain") << qint64(4200) << false << u"4,200 KB"_s;
    QTest::newRow("below one") << qint64(512) << false << u",512 KB"_s;
    QTest::newRow("millions") << qint64(1234567890) << true << u"1.234.567,890 KB"_s;
}

void TestAboutBox::kilobytes()
{
    QFETCH(qint64, bytes);
    QFETCH(bool, grouped);
    QFETCH(QString, text);
    QCOMPARE(formatKilobytes(bytes, grouped), text);
}

void TestAboutBox::texts()
{
    Datenbank.reset();
    // The database file gets 1234567 bytes and the configuration file 4200, which gives the two
    // kilobyte texts expected below.
    writeFile(datenbankDatei(), QByteArray(1234567, 'x'));
    writeFile(joinPath(m_fixture->programFolder(), u"Trassenhof.cfg"_s), QByteArray(4200, 'y'));
    Info box;
    QCOMPARE(box.windowTitle(), u" Info zu TrassenhofVerwaltung"_s);
    QCOMPARE(control<QLabel>(&box, u"lblVersion"_s)->text(), u"1.6.33"_s);
    QCOMPARE(control<QLabel>(&box, u"lblDbSize"_s)->text(), u"1.234,567 KB"_s);
    QCOMPARE(control<QLabel>(&box, u"lblKonfigSize"_s)->text(), u"4,200 KB"_s);
    QStringList captions;
    for (const QString &name : {u"lblVersionTitel"_s, u"lblDbSizeTitel"_s, u"lblKonfigSizeTitel"_s,
                                u"lblLastDatensicherungTitel"_s}) {
        auto *label = control<QLabel>(&box, name);
        QVERIFY(label->font().bold());
        captions << label->text();
    }
    QCOMPARE(captions, (QStringList{u"Version: "_s, u"Datenbank"_s, u"Konfigurations-Datei"_s,
                                    u"letzte Datensicherung am"_s}));
}

void TestAboutBox::missingFilesKeepInitialTexts()
{
    Datenbank.reset();
    QVERIFY(QFile::remove(datenbankDatei()));
    Info box;
    // With the database file removed, the size label keeps its initial text, and the configuration
    // label shows that same text.
    const QString initial = control<QLabel>(&box, u"lblDbSize"_s)->text();
    QVERIFY(!initial.contains(u"KB"_s));
    QCOMPARE(control<QLabel>(&box, u"lblKonfigSize"_s)->text(), initial);
}

void TestAboutBox::opensBelowMainWindowTopCentredOnScreen()
{
    RecordingEnvironment env(m_fixture->programFolder());
    Hauptmenu main(env);
    main.move(40, 120);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    Info box;
    const int screenWidth = box.screen()->geometry().width();
    // The box is centred horizontally on its screen and placed 60 (900 / 15) below the top of the
    // main window's frame, wherever that window stands.
    QCOMPARE(box.pos().x(), (screenWidth - box.frameGeometry().width()) / 2);
    QCOMPARE(box.pos().y(), main.frameGeometry().top() + 900 / 15);
}

QTEST_MAIN(TestAboutBox)
#include "tst_about_box.moc"
