/*
 * Tests the shared common dialog and the message and input boxes built on it. Classic
 * bar-separated filter strings are turned into Qt name filters, and a ScriptedCommonDialog answers
 * each show call and records the request it received, so a test can check what the dialog was
 * opened with. The shared dialog keeps its file name, filter and flags from one caller to the
 * next. A cancel throws a numbered AppError unless cancel errors are switched off, and a printer
 * choice is passed on to the application's printer. Message text is shown as plain text, and
 * registered bystanders are told, in nested order, when a box opens and when it closes.
 */
#include "platform/box_bystander.h"
#include "platform/common_dialog.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/printer.h"
#include "support/recording_printers.h"
#include "support/scripted_common_dialog.h"

#include <QApplication>
#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A bystander that writes down what it is told.
class RecordingBystander final : public BoxBystander
{
public:
    // Holds the log by reference, so the log must outlive the bystander. In bystandersAroundABox
    // the log is declared before the bystanders and is therefore destroyed after them.
    RecordingBystander(QString name, QStringList &log) : m_name(std::move(name)), m_log(log) {}
    void boxOpens() override { m_log << m_name + u" opens"_s; }
    void boxClosed() override { m_log << m_name + u" closed"_s; }

private:
    QString m_name;
    QStringList &m_log;
};

} // namespace

class TestCommonDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void filters_data();
    void filters();
    void keepsPropertiesBetweenUses();
    void cancelThrowsWhenAsked();
    void cancelWithoutCancelErrorChangesNothing();
    void colourChoice();
    void printerChoice();
    void messageTextAsWritten();
    void bystandersAroundABox_data();
    void bystandersAroundABox();
};

// In each row, description and pattern alternate, separated by |. Blanks around a bar are dropped,
// a ; between patterns becomes a space, a description that already names its pattern is kept
// unchanged, and a description without a pattern gets (*).
void TestCommonDialog::filters_data()
{
    QTest::addColumn<QString>("classic");
    QTest::addColumn<QStringList>("qt");
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("pairs") << u"Text|*.txt|Alle|*.*"_s << QStringList{u"Text (*.txt)"_s, u"Alle (*.*)"_s};
    QTest::newRow("description names pattern") << u"Textdatei (*.txt)|*.txt"_s
                                               << QStringList{u"Textdatei (*.txt)"_s};
    QTest::newRow("blanks around bar") << u"Assembler-Dateien (*.asm) | *.asm"_s
                                       << QStringList{u"Assembler-Dateien (*.asm)"_s};
    QTest::newRow("several patterns") << u"Bilder|*.jpg;*.bmp"_s << QStringList{u"Bilder (*.jpg *.bmp)"_s};
    QTest::newRow("missing pattern") << u"Alles"_s << QStringList{u"Alles (*)"_s};
}

void TestCommonDialog::filters()
{
    QFETCH(QString, classic);
    QFETCH(QStringList, qt);
    QCOMPARE(qtNameFilters(classic), qt);
}

void TestCommonDialog::keepsPropertiesBetweenUses()
{
    ScriptedCommonDialog script;
    CommonDialog &dialog = CommonDialog::shared();
    dialog.setFilter(u"Textdateien (*.txt)|*.txt"_s);
    dialog.setFlags(CommonDialog::OverwritePrompt);
    dialog.setFileName(u"CV.txt"_s);
    script.acceptFile(u"/tmp/a/Lok.txt"_s);
    // Accepting writes the chosen path back into the shared dialog, and fileTitle returns its last
    // path part.
    QVERIFY(dialog.showSave());
    QCOMPARE(dialog.fileName(), u"/tmp/a/Lok.txt"_s);
    QCOMPARE(dialog.fileTitle(), u"Lok.txt"_s);

    // A second user sets nothing: the dialog shows what the first left there.
    script.acceptFile(u"/tmp/b/x.txt"_s, 1);
    QVERIFY(CommonDialog::shared().showOpen());
    // The second request carries the path, filter and flags the first use left behind, while the
    // first request still shows the CV.txt set before it.
    QCOMPARE(script.requests().size(), 2);
    const CommonDialogRequest &second = script.requests().at(1);
    QCOMPARE(second.kind, CommonDialog::Kind::Open);
    QCOMPARE(second.fileName, u"/tmp/a/Lok.txt"_s);
    QCOMPARE(second.filter, u"Textdateien (*.txt)|*.txt"_s);
    QCOMPARE(second.flags, CommonDialog::OverwritePrompt);
    QCOMPARE(script.requests().at(0).kind, CommonDialog::Kind::Save);
    QCOMPARE(script.requests().at(0).fileName, u"CV.txt"_s);
}

// The shared dialog was not switched to setCancelError(false), so a cancel throws DialogCancelled
// and keeps the file name set earlier.
void TestCommonDialog::cancelThrowsWhenAsked()
{
    ScriptedCommonDialog script;
    CommonDialog &dialog = CommonDialog::shared();
    dialog.setFileName(u"vorher.kvd"_s);
    script.cancel();
    try {
        dialog.showSave();
        QFAIL("cancel did not throw");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), ErrorNumber::DialogCancelled);
    }
    QCOMPARE(dialog.fileName(), u"vorher.kvd"_s);
}

void TestCommonDialog::cancelWithoutCancelErrorChangesNothing()
{
    ScriptedCommonDialog script;
    // A dialog of its own instead of the shared one, so turning cancel errors off does not carry
    // over into the other tests.
    CommonDialog dialog;
    dialog.setCancelError(false);
    dialog.setColor(0x123456);
    script.cancel();
    QVERIFY(!dialog.showColor());
    QCOMPARE(dialog.color(), qint64(0x123456));
}

void TestCommonDialog::colourChoice()
{
    ScriptedCommonDialog script;
    CommonDialog &dialog = CommonDialog::shared();
    dialog.setFileName(u"bleibt.txt"_s);
    // Choosing a colour leaves the file name that was set before untouched.
    script.acceptColor(0x00FF8080);
    QVERIFY(dialog.showColor());
    QCOMPARE(dialog.color(), qint64(0x00FF8080));
    QCOMPARE(dialog.fileName(), u"bleibt.txt"_s);
    QCOMPARE(script.requests().constFirst().kind, CommonDialog::Kind::Color);
}


void TestCommonDialog::printerChoice()
{
    RecordingPrinterSystem printers;
    ScriptedCommonDialog script;
    CommonDialog &dialog = CommonDialog::shared();
    const int flags = CommonDialog::PrintNoSelection | CommonDialog::PrintUseDevModeCopies
                      | CommonDialog::PrintDisablePrintToFile;
    // The three flags OR-ed together; the recorded request must carry exactly this value.
    QCOMPARE(flags, 0xC0004);
    dialog.setFlags(flags);

    // The dialog opens on the application's printer; OK makes the chosen one the application's.
    script.acceptPrinter(u"Laser Büro"_s, 3);
    QVERIFY(dialog.showPrinter());
    QCOMPARE(script.requests().constLast().kind, CommonDialog::Kind::Printer);
    QCOMPARE(script.requests().constLast().flags, 0xC0004);
    // The request names the printer that was current before the dialog opened, not the one that
    // was chosen.
    QCOMPARE(script.requests().constLast().printerName, u"Tinte Keller"_s);
    QCOMPARE(appPrinter().deviceName(), u"Laser Büro"_s);
    QCOMPARE(appPrinter().copies(), 3);

    // A printer the system does not know leaves the printer as it was.
    script.acceptPrinter(u"Datei"_s);
    QVERIFY(dialog.showPrinter());
    QCOMPARE(appPrinter().deviceName(), u"Laser Büro"_s);
    QCOMPARE(appPrinter().copies(), 3);

    // Cancel is the numbered cancel error and changes nothing.
    script.cancel();
    try {
        dialog.showPrinter();
        QFAIL("a cancelled printer dialog must throw");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), 32755);
    }
    QCOMPARE(appPrinter().deviceName(), u"Laser Büro"_s);
}

// A message naming a value in angle brackets ("<BR 1>") shows the brackets and the value; read as
// markup, the value would vanish as a line break.
void TestCommonDialog::messageTextAsWritten()
{
    // The text uses carriage returns, and the check below expects each one to be shown as a
    // newline.
    const QString text = u"Ein Vorbild für <BR 1> wurde noch nicht angelegt !\r\rDatensatz jetzt anlegen ?"_s;
    QString shown;
    // Queued with zero delay, so it runs inside the modal box's own event loop after messageBox
    // has opened it, reads the label and answers No.
    QTimer::singleShot(0, [&shown] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Only a label in PlainText format counts, so a rich-text rendering of the same message
        // leaves shown empty and the comparison fails.
        for (const QLabel *label : box->findChildren<QLabel *>())
            if (label->text().contains(u"Vorbild"_s) && label->textFormat() == Qt::PlainText)
                shown = label->text();
        for (QAbstractButton *button : box->buttons())
            if (button->text() == u"Nein"_s)
                button->click();
    });
    QCOMPARE(messageBox(text, Mb::YesNo | Mb::Question, u" Vorbild anzeigen..."_s), int(Mb::No));
    QCOMPARE(shown, u"Ein Vorbild für <BR 1> wurde noch nicht angelegt !\n\nDatensatz jetzt anlegen ?"_s);
}

void TestCommonDialog::bystandersAroundABox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QStringList>("told");
    // Bystanders hear "opens" in reverse join order and "closed" in join order, around the box.
    // innerGone lacks "inner closed" because inner left while the box was open.
    const QStringList all{u"inner opens"_s, u"outer opens"_s, u"box"_s, u"outer closed"_s, u"inner closed"_s};
    const QStringList innerGone{u"inner opens"_s, u"outer opens"_s, u"box"_s, u"outer closed"_s};
    QTest::newRow("message, scripted") << u"scripted"_s << QString() << all;
    QTest::newRow("message, scripted, one leaves") << u"scripted"_s << u"leaves"_s << innerGone;
    QTest::newRow("message, shown, one leaves") << u"shown"_s << u"leaves"_s << innerGone;
    QTest::newRow("input box, one leaves") << u"input"_s << u"leaves"_s << innerGone;
    QTest::newRow("message, scripted, one joins") << u"scripted"_s << u"joins"_s << all;
}

// The last bystander to join is told first that a box opens and last that it closed. One that leaves
// while the box is open (a wait that ended meanwhile, its object gone) hears no more; one that joins
// meanwhile was not told the box opened and is not told it closed.
void TestCommonDialog::bystandersAroundABox()
{
    QFETCH(QString, box);
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, told);
    QStringList log;
    RecordingBystander outer(u"outer"_s, log);
    RecordingBystander inner(u"inner"_s, log);
    RecordingBystander late(u"late"_s, log);
    // The current handlers are saved so that the scope guard can put them back, whatever handler
    // the case installs.
    const MessageBoxHandler messagesBefore = messageBoxHandler();
    const InputBoxHandler inputsBefore = inputBoxHandler();
    joinBoxBystanders(&outer);
    joinBoxBystanders(&inner);
    // Runs on every exit, including a failed QCOMPARE, so no local bystander stays registered
    // after the test returns.
    const auto restore = qScopeGuard([&] {
        for (RecordingBystander *bystander : {&outer, &inner, &late})
            leaveBoxBystanders(bystander);
        setMessageBoxHandler(messagesBefore);
        setInputBoxHandler(inputsBefore);
    });
    const auto duringTheBox = [&] {
        log << u"box"_s;
        if (meanwhile == u"leaves"_s)
            leaveBoxBystanders(&inner);
        else if (meanwhile == u"joins"_s)
            joinBoxBystanders(&late);
    };
    if (box == u"shown"_s) {
        // An empty handler makes messageBox show a real QMessageBox. The zero-delay timer then
        // acts inside it and clicks its first button.
        setMessageBoxHandler({});
        QTimer::singleShot(0, [&] {
            duringTheBox();
            if (auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                shown->buttons().constFirst()->click();
        });
        messageBox(u"Ende"_s);
    } else if (box == u"input"_s) {
        setInputBoxHandler([&](const InputBoxRequest &) {
            duringTheBox();
            return QString();
        });
        inputBox(u"Wert"_s);
    } else {
        // The scripted case answers through the handler with Ok and never shows a widget.
        setMessageBoxHandler([&](const MessageBoxRequest &) {
            duringTheBox();
            return int(Mb::Ok);
        });
        messageBox(u"Ende"_s);
    }
    QCOMPARE(log, told);
}

QTEST_MAIN(TestCommonDialog)
#include "tst_common_dialog.moc"
