/*
 * Drives the text editor window through its two modes. With the second hand-over slot empty it
 * edits one formatted description. With the slot set to Informationen it shows the information
 * table beside the editor. Modal editing goes through editFormattedText, so each such test queues
 * its work with whenOpen first and reads the optional result after the call returns. Catalogue
 * tests call openCatalogue to fill the Informationen table and the information folder before
 * building a window, and recorder objects catch help, shell and message requests instead of
 * showing them.
 */
#include "app/config.h"
#include "app/registry.h"
#include "app/state.h"
#include "kit/forms.h"
#include "app/shared_dialogs.h"
#include "app/text_editor.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/files.h"
#include "platform/grid.h"

#include "support/help_recorder.h"
#include "support/menu_actions.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"
#include "support/shell_recorder.h"

#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Anchors at from and moves to to while keeping the anchor, so from..to becomes the selection the
// formatting actions work on; select(edit, 0, 4) covers "fett".
void select(QTextEdit *edit, int from, int to)
{
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
}

// QTextCursor::charFormat gives the format of the character before the cursor, so the cursor goes
// one past position: formatAt(edit, 0) sets position 1 and reads the first character. A fresh
// cursor on the document leaves the editor's own selection untouched.
QTextCharFormat formatAt(QTextEdit *edit, int position)
{
    QTextCursor cursor(edit->document());
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// Runs `work` on the editor once the registry has opened it modally, then closes it.
void whenOpen(std::function<void(TextEditorWindow *)> work)
{
    // The zero-delay timer fires only when an event loop runs, so whenOpen must be called before
    // editFormattedText, whose modal wait lets it fire. A failed lookup or cast leaves the work
    // undone, so the test's later checks fail instead of crashing.
    QTimer::singleShot(0, [work] {
        auto *window = qobject_cast<TextEditorWindow *>(WindowRegistry::instance().openWindow(u"frmText"_s));
        if (!window)
            return;
        work(window);
        // Closing ends the modal wait, so editFormattedText returns with what the editor holds at
        // this point.
        window->close();
    });
}

} // namespace

// Each test gets a fresh WindowFixture from init, destroyed again in cleanup, and the text editor
// is registered anew each time.
class TestTextEditor final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_fixture;

    // Paths for the information folder and its files are built under the fixture's program folder,
    // so every file the tests create lives there.
    QString inProgramFolder(const QString &name) const { return joinPath(m_fixture->programFolder(), name); }

    // Four topics cover each case the file action must handle: a real file with text, a file name
    // of blanks only, a name that climbs out of the folder with "..", and no name. geheim.pdf sits
    // in the program folder just above Info, so the ".." name points at a file that exists and
    // must still not be opened. QVERIFY here returns from this helper only; the calling test
    // records the failure and goes on.
    void openCatalogue()
    {
        Datenbank->execute(u"INSERT INTO Informationen (Thema, Datei, Text) VALUES (?, ?, ?)"_s,
                           {u"Digitalumbau"_s, u"Anleitung.pdf"_s, u"<b>Schritt 1</b>"_s});
        Datenbank->execute(u"INSERT INTO Informationen (Thema, Datei) VALUES (?, ?)"_s, {u"Ohne Datei"_s, u"   "_s});
        Datenbank->execute(u"INSERT INTO Informationen (Thema, Datei) VALUES (?, ?)"_s, {u"Außerhalb"_s, u"../geheim.pdf"_s});
        Datenbank->execute(u"INSERT INTO Informationen (Thema) VALUES (?)"_s, {u"Leer"_s});
        QDir(m_fixture->programFolder()).mkdir(u"Info"_s);
        konfiguration().PfadInformationen = inProgramFolder(u"Info"_s);
        QFile pdf(inProgramFolder(u"Info/Anleitung.pdf"_s));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
        QFile outside(inProgramFolder(u"geheim.pdf"_s));
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.write("%PDF-1.4\n");
        // Setting the second slot to Informationen makes the next window open in catalogue mode.
        Uebergabe[2] = u"Informationen"_s;
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        // Registration under frmText is what lets whenOpen reach the editor through the registry.
        registerTextEditor();
    }
    void cleanup() { m_fixture.reset(); }

    void registersSharedDialogs()
    {
        // Clearing first proves that registerSharedDialogs alone adds both names, not the
        // registration done in init.
        WindowRegistry::instance().clear();
        registerSharedDialogs();
        QVERIFY(WindowRegistry::instance().has(u"frmText"_s));
        QVERIFY(WindowRegistry::instance().has(u"frmAbbildung"_s));
    }

    void sizeTypedAndEnteredAppliesNothing()
    {
        // Only a size chosen from the list applies; Enter after a typed one leaves the text as it was,
        // also when the typed size is one of the list's.
        double typed = 0;
        double chosen = 0;
        whenOpen([&typed, &chosen](TextEditorWindow *window) {
            QTextEdit *edit = window->editor();
            edit->setPlainText(u"Schrift"_s);
            select(edit, 0, 7);
            auto *sizes = window->findChild<QComboBox *>(u"cmbFontsize"_s);
            sizes->setFocus();
            sizes->lineEdit()->selectAll();
            QTest::keyClicks(sizes, u"14"_s);
            QTest::keyClick(sizes, Qt::Key_Return);
            typed = formatAt(edit, 0).fontPointSize();
            // Emitting activated with the index of 18 stands for a pick from the list, the path
            // that does apply a size.
            emit sizes->activated(sizes->findText(u"18"_s));
            chosen = formatAt(edit, 0).fontPointSize();
        });
        editFormattedText(u"E 94"_s, QString());
        QVERIFY(typed != 14.0);
        QCOMPARE(chosen, 18.0);
    }

    void descriptionMode()
    {
        // An empty second slot selects description mode; the first slot supplies the series named
        // in the title.
        Uebergabe[1] = u"BR 01"_s;
        Uebergabe[2] = u""_s;
        TextEditorWindow window;
        QVERIFY(!window.catalogueMode());
        QCOMPARE(window.objectName(), u"frmText"_s);
        QCOMPARE(window.windowTitle(), u" Modell der Baureihe BR 01"_s);
        QVERIFY(window.grid()->isHidden());
        QCOMPARE(window.editor()->objectName(), u"txtText"_s);
        QCOMPARE(window.editor()->geometry(), twipRect(90, 450, 9315, 9855));
        // 9600 x 11100 twips from edge to edge of the frame.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // 640 x 740 pixels are those twips at 15 twips a pixel; the frame is compared, and the
        // next check shows the client area is smaller than the frame.
        QTRY_COMPARE(window.frameGeometry().size(), QSize(640, 740));
        QVERIFY(window.size() != window.frameGeometry().size());
        QCOMPARE(window.findChild<QComboBox *>(u"cmbFonts"_s)->x(), twipsToPixels(105));
        QCOMPARE(window.findChild<QComboBox *>(u"cmbFontsize"_s)->x(), twipsToPixels(105 + 2730));
        // The toolbar panel sits 3750 twips right of the editor's left edge at 90; catalogue mode
        // keeps the same offset from 5850.
        QCOMPARE(window.findChild<QWidget *>(u"pnlToolbar"_s)->x(), twipsToPixels(90 + 3750));
        QCOMPARE(texts(window.fileMenu(), true), QStringList{u"s&chließen"_s});
        QCOMPARE(window.findChild<QComboBox *>(u"cmbFontsize"_s)->currentText(), u"10"_s);
        QCOMPARE(window.findChild<QComboBox *>(u"cmbFontsize"_s)->count(), 9);
        QVERIFY(window.findChild<QComboBox *>(u"cmbFonts"_s)->count() > 0);
        QCOMPARE(texts(window.popupMenu()),
                 (QStringList{u"&fett"_s, u"&kursiv"_s, u"&unterstrichen"_s, u"&durchstrichen"_s, u"-"_s, u"sch&warz"_s, u"&blau"_s, u"r&ot"_s,
                              u"-"_s, u"als Internetseite öffnen"_s}));
        const QStringList names{u"btnFett"_s, u"btnKursiv"_s, u"btnUnderline"_s, u"btnDurchstrichen"_s, u"btnSchwarz"_s, u"btnBlau"_s, u"btnRot"_s};
        // The three colour buttons carry no tooltip, so their entries stay empty.
        const QStringList tips{u" fett "_s, u" kursiv "_s, u" unterstrichen "_s, u" durchstrichen "_s, u""_s, u""_s, u""_s};
        int left = -1;
        for (int i = 0; i < names.size(); ++i) {
            auto *button = window.findChild<QToolButton *>(names[i]);
            QVERIFY2(button, qPrintable(names[i]));
            QCOMPARE(button->toolTip(), tips[i]);
            // Each button must lie right of the previous one, which checks their order along the
            // toolbar.
            QVERIFY(button->x() > left);
            left = button->x();
        }
        QStringList bar;
        for (QAction *a : window.findChild<QMenuBar *>()->actions())
            if (!a->isSeparator())
                bar << a->text();
        // Closing is also a top-level entry of the menu bar, beside the file and help menus.
        QCOMPARE(bar, (QStringList{u"&Datei"_s, u"&?"_s, u"s&chließen"_s}));
    }

    // A formatted description written back through the hand-over slot comes back identical.
    void formattedTextRoundTrip()
    {
        QString stored;
        whenOpen([](TextEditorWindow *window) {
            QTextEdit *edit = window->editor();
            // Offsets follow the words of the sample: fett 0-4, kursiv 5-11, unter 12-17, durch
            // 18-23, blau 24-28, rot 29-32 and Schrift 33-40. Each word is styled through a button
            // or a popup entry, so both paths are used.
            edit->setPlainText(u"fett kursiv unter durch blau rot Schrift"_s);
            select(edit, 0, 4);
            window->findChild<QToolButton *>(u"btnFett"_s)->click();
            select(edit, 5, 11);
            action(window->popupMenu(), u"&kursiv"_s)->trigger();
            select(edit, 12, 17);
            window->findChild<QToolButton *>(u"btnUnderline"_s)->click();
            select(edit, 18, 23);
            window->findChild<QToolButton *>(u"btnDurchstrichen"_s)->click();
            select(edit, 24, 28);
            window->findChild<QToolButton *>(u"btnBlau"_s)->click();
            select(edit, 29, 32);
            action(window->popupMenu(), u"r&ot"_s)->trigger();
            select(edit, 33, 40);
            auto *fonts = window->findChild<QComboBox *>(u"cmbFonts"_s);
            const int liberation = fonts->findText(u"Liberation Serif"_s);
            // Falling back to the first family keeps the test independent of installed fonts;
            // later only a non-empty family is checked.
            fonts->setCurrentIndex(liberation >= 0 ? liberation : 0);
            emit fonts->activated(fonts->currentIndex());
            auto *sizes = window->findChild<QComboBox *>(u"cmbFontsize"_s);
            sizes->setCurrentIndex(sizes->findText(u"14"_s));
            emit sizes->activated(sizes->currentIndex());
        });
        // An empty start text edited into formatted text must come back as a value: the HTML that
        // is handed in again below.
        const std::optional<QString> edited = editFormattedText(u"E 94"_s, u""_s);
        QVERIFY(edited.has_value());
        stored = *edited;

        QString reopened;
        std::optional<QString> again;
        whenOpen([&reopened](TextEditorWindow *window) {
            QTextEdit *edit = window->editor();
            reopened = edit->toHtml();
            QCOMPARE(edit->toPlainText(), u"fett kursiv unter durch blau rot Schrift"_s);
            QVERIFY(formatAt(edit, 0).fontWeight() >= QFont::Bold);
            // Bold must end at the word's end, so the second word is checked for normal weight
            // too.
            QVERIFY(formatAt(edit, 5).fontWeight() < QFont::Bold);
            QVERIFY(formatAt(edit, 5).fontItalic());
            QVERIFY(formatAt(edit, 12).fontUnderline());
            QVERIFY(formatAt(edit, 18).fontStrikeOut());
            QCOMPARE(formatAt(edit, 24).foreground().color(), QColor(0, 0, 255));
            QCOMPARE(formatAt(edit, 29).foreground().color(), QColor(255, 0, 0));
            QCOMPARE(formatAt(edit, 33).fontPointSize(), 14.0);
            QVERIFY(!formatAt(edit, 33).fontFamilies().toStringList().isEmpty());
            // The blue word must not have picked up the italic of an earlier word.
            QVERIFY(!formatAt(edit, 24).fontItalic());
        });
        again = editFormattedText(u"E 94"_s, stored);
        // The HTML the editor produces from the stored text equals that text, so a second pass has
        // nothing new to write.
        QCOMPARE(reopened, stored);
        // Nothing changed: nothing to write back, and the slot holds the text as it was handed in.
        QVERIFY(!again.has_value());
        QCOMPARE(Uebergabe[2].toString(), stored);
    }

    void unchangedTextIsNotWrittenBack_data()
    {
        // The rows cover an empty text, plain text and HTML as start values.
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("plain") << "Umbau 1998";
        QTest::newRow("html") << "<b>fett</b> und normal";
    }
    void unchangedTextIsNotWrittenBack()
    {
        QFETCH(QString, text);
        // An editor closed without edits must yield no value for every kind of start text.
        whenOpen([](TextEditorWindow *) {});
        QVERIFY(!editFormattedText(u"V 200"_s, text).has_value());
        QCOMPARE(Uebergabe[2].toString(), text);

        // One typed character is enough to make the text count as changed.
        whenOpen([](TextEditorWindow *window) { window->editor()->insertPlainText(u"x"_s); });
        const std::optional<QString> edited = editFormattedText(u"V 200"_s, text);
        QVERIFY(edited.has_value());
        QVERIFY(edited->contains(u"x"_s));
    }

    // The editor has no cancel: Escape leaves it open, and what was typed goes back when it closes.
    void escapeKeepsTheEditorOpen()
    {
        bool stillOpen = true;
        QTimer::singleShot(0, [&stillOpen] {
            auto *window = qobject_cast<TextEditorWindow *>(WindowRegistry::instance().openWindow(u"frmText"_s));
            if (!window)
                return;
            window->editor()->insertPlainText(u"neuer Text"_s);
            QTest::keyClick(window->editor(), Qt::Key_Escape);
            stillOpen = window->isVisible();
            // Closing only when still open keeps a window that Escape did close from being closed
            // twice; the flag records that failure.
            if (stillOpen)
                window->close();
        });
        const std::optional<QString> edited = editFormattedText(u"BR 18"_s, u""_s);
        QVERIFY(stillOpen);
        QVERIFY(edited.has_value());
        QVERIFY(edited->contains(u"neuer Text"_s));
    }

    void catalogueMode()
    {
        // openCatalogue puts four rows into the table, which the row count below expects.
        openCatalogue();
        HelpRecorder help;
        HilfeDatei = u"Trassenhof.chm"_s;
        TextEditorWindow window;
        QVERIFY(window.catalogueMode());
        QCOMPARE(window.windowTitle(), u" Informationen"_s);
        QVERIFY(!window.grid()->isHidden());
        QCOMPARE(window.grid()->objectName(), u"DBTabelle"_s);
        QCOMPARE(window.grid()->geometry(), twipRect(120, 465, 5595, 9840));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The wider 1024-pixel frame holds the table to the left of the editor.
        QTRY_COMPARE(window.frameGeometry().size(), QSize(1024, 740));
        QCOMPARE(window.grid()->columnCount(), 2);
        QCOMPARE(window.grid()->column(0).caption, u"Thema"_s);
        QCOMPARE(window.grid()->column(1).caption, u"Datei"_s);
        QCOMPARE(window.editor()->x(), twipsToPixels(5850));
        QCOMPARE(window.findChild<QWidget *>(u"pnlToolbar"_s)->x(), twipsToPixels(5850 + 3750));
        QCOMPARE(texts(window.fileMenu(), true),
                 (QStringList{u"neue Information eintragen"_s, u"-"_s, u"Datei &öffnen"_s, u"-"_s, u"Information zum Löschen markieren"_s,
                              u"Löschmarkierung entfernen"_s, u"-"_s, u"s&chließen"_s}));
        QCOMPARE(window.grid()->rowCount(), 4);
        // Right after opening, the editor shows the text of Digitalumbau, the only topic with
        // text.
        QVERIFY(window.editor()->toPlainText().contains(u"Schritt 1"_s));

        // The help action asks for the topic page of the information table; the recorder catches
        // the request instead of opening help.
        window.findChild<QAction *>(u"mnuHilfe"_s)->trigger();
        QCOMPARE(help.requests().size(), 1);
        QCOMPARE(help.requests().at(0).topic, u"Informationen.htm"_s);
    }

    // Marked rows stay in the list, white on red, until the mark is removed.
    void marksAndUnmarks()
    {
        openCatalogue();
        TextEditorWindow window;
        Grid *grid = window.grid();
        // Row 1 is the topic with a blank file name.
        grid->setCurrentRow(1);
        // The entry ending in _0 marks and the one ending in _1 unmarks; a mark is stored as -1 in
        // DelMark and cleared to 0.
        window.findChild<QAction *>(u"mnuMarkieren_0"_s)->trigger();
        QCOMPARE(grid->rowCount(), 4);
        QCOMPARE(grid->rowStyle(1).foreground, QColor(Qt::white));
        QCOMPARE(grid->rowStyle(1).background, QColor(Qt::red));
        // Only the marked row changes colour.
        QVERIFY(grid->rowStyle(0).background != QColor(Qt::red));
        QCOMPARE(Datenbank->scalar(u"SELECT DelMark FROM Informationen WHERE Thema = 'Ohne Datei'"_s).toInt(), -1);

        window.findChild<QAction *>(u"mnuMarkieren_1"_s)->trigger();
        QVERIFY(grid->rowStyle(1).background != QColor(Qt::red));
        QCOMPARE(Datenbank->scalar(u"SELECT DelMark FROM Informationen WHERE Thema = 'Ohne Datei'"_s).toInt(), 0);
    }

    // A new information is stored at once, becomes the last row and its topic cell is open for typing.
    void addsInformation()
    {
        openCatalogue();
        TextEditorWindow window;
        window.show();
        // The row is inserted in the database at once, so the count goes from four to five before
        // any typing.
        window.findChild<QAction *>(u"mnuNeu"_s)->trigger();
        QCOMPARE(Datenbank->scalar(u"SELECT COUNT(*) FROM Informationen"_s).toInt(), 5);
        QCOMPARE(window.grid()->rowCount(), 5);
        // Row 4 is the fifth and last row, counted from zero.
        QCOMPARE(window.grid()->currentRow(), 4);
        QCOMPARE(window.grid()->currentColumn(), 0);
        // The cell editor sits on the view's viewport.
        bool editing = false;
        // Any visible child of the viewport counts as the open cell editor.
        for (QWidget *child : window.grid()->view()->viewport()->findChildren<QWidget *>())
            editing = editing || !child->isHidden();
        QVERIFY(editing);
    }

    // The document text is bound: an edit is stored when the row changes.
    void storesEditedDocument()
    {
        openCatalogue();
        TextEditorWindow window;
        // Row 0 is Digitalumbau, whose text holds <b>Schritt 1</b>.
        window.grid()->setCurrentRow(0);
        window.editor()->selectAll();
        // Bolding the whole text makes the stored HTML carry font-weight, which proves formatting
        // and not only plain text is written.
        window.findChild<QToolButton *>(u"btnFett"_s)->click();
        window.editor()->moveCursor(QTextCursor::End);
        window.editor()->insertPlainText(u" neu"_s);
        // Moving to another row is what writes the edited text back.
        window.grid()->setCurrentRow(3);
        const QString stored = Datenbank->scalar(u"SELECT Text FROM Informationen WHERE Thema = 'Digitalumbau'"_s).toString();
        QVERIFY(stored.contains(u"Schritt 1 neu"_s));
        QVERIFY(stored.contains(u"font-weight"_s));
    }

    // "Datei &öffnen" follows the row's file name and opens only a file inside the information folder.
    void opensFilesOfTheInformationFolder_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("opened");
        // Blank and missing names disable the action, and a double-click then opens the
        // information folder itself. A name that leaves the folder keeps the action enabled but
        // opens nothing and shows no message.
        QTest::newRow("document") << 0 << true << QStringList{u"Info/Anleitung.pdf"_s};
        QTest::newRow("blank name") << 1 << false << QStringList{u"Info"_s};
        QTest::newRow("outside the folder") << 2 << true << QStringList();
        QTest::newRow("no name") << 3 << false << QStringList{u"Info"_s};
    }
    void opensFilesOfTheInformationFolder()
    {
        QFETCH(int, row);
        QFETCH(bool, enabled);
        QFETCH(QStringList, opened);
        openCatalogue();
        ShellRecorder shell;
        ScriptedDialogs boxes;
        TextEditorWindow window;
        window.grid()->setCurrentRow(row);
        QAction *open = window.findChild<QAction *>(u"mnuDateiOeffnen"_s);
        QCOMPARE(open->isEnabled(), enabled);
        // The double-click on the row is where the recorded shell requests come from.
        emit window.grid()->doubleClicked(row);
        QStringList expected;
        for (const QString &name : opened)
            expected << QFileInfo(inProgramFolder(name)).canonicalFilePath();
        QStringList got;
        for (const QString &file : shell.openedFiles())
            got << QFileInfo(file).canonicalFilePath();
        QCOMPARE(got, expected);
        // No case, the refused one included, may show a message box.
        QVERIFY(boxes.messages().isEmpty());
    }

    void selectionAsWebAddress()
    {
        ShellRecorder shell;
        Uebergabe[2] = u""_s;
        TextEditorWindow window;
        window.editor()->setPlainText(u"siehe www.example.org/lok und mehr"_s);
        select(window.editor(), 6, 26);
        action(window.popupMenu(), u"als Internetseite öffnen"_s)->trigger();
        QCOMPARE(shell.requests().size(), 1);
        QCOMPARE(shell.requests().at(0).url, QUrl(u"http://www.example.org/lok"_s));
    }
};

QTEST_MAIN(TestTextEditor)
#include "tst_text_editor.moc"
