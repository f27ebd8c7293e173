// The check a window runs before an edited cell is taken over: what it is told, and its three answers
// (take the text, refuse and keep the typed text in the open editor, refuse and show the old value),
// whichever way the edit ends.

#include "platform/grid.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

// Registered as a metatype so the verdict can be a QTest data column; EndBy below is registered
// for the same reason.
Q_DECLARE_METATYPE(GridEditVerdict)

namespace {

// The three ways an edit ends here: Return in the editor, a commitEdit call, or making a cell of
// another row current.
enum class EndBy { EnterKey, CommitEdit, OtherRow };

// One recorded call of the edit check, holding every argument it was given.
struct Call
{
    int row;
    int column;
    QVariant old;
    QString text;
};

// The open editor; a closed one may linger hidden until it is deleted.
QLineEdit *openEditor(Grid &grid)
{
    // Takes the first visible line edit under the viewport and skips hidden ones left from earlier
    // edits.
    for (QLineEdit *edit : grid.view()->viewport()->findChildren<QLineEdit *>())
        if (edit->isVisible())
            return edit;
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(EndBy)

class TestGridEditCheck : public QObject
{
    Q_OBJECT

private:
    // The window is a member, so it lives across tests; init deletes the old grid and builds a new
    // one in it each time.
    QWidget m_window;
    Grid *m_grid = nullptr;
    std::shared_ptr<GridArray> m_array;
    // m_calls logs every check call; m_verdict is what the check answers, read at call time so
    // each test can set it after init.
    QVector<Call> m_calls;
    GridEditVerdict m_verdict = GridEditVerdict::Accept;

    void typeIntoCell(int row, int column, const QString &text)
    {
        // The cell is made current and the view focused before editCurrentCell, so the editor
        // opens on that cell.
        m_grid->view()->setCurrentIndex(m_grid->model()->index(row, column));
        m_grid->view()->setFocus();
        m_grid->editCurrentCell();
        QLineEdit *editor = openEditor(*m_grid);
        QVERIFY(editor);
        // Selecting all makes the typed text replace the old value instead of being added to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }

private slots:
    void init()
    {
        m_array = std::make_shared<GridArray>();
        m_array->columnNames = {u"Typ"_s, u"F"_s, u"Fn"_s};
        // Cell (0, 2) holds 8 and cell (1, 1) holds 0; the tests below edit these.
        m_array->rows = {{u"LE077"_s, 3, 8}, {u"Lopi"_s, 0, 4}};
        delete m_grid;
        m_grid = new Grid(&m_window);
        m_grid->resize(480, 280);
        m_grid->show();
        m_grid->setColumns({makeGridColumn(u"Typ"_s, u"Typ"_s), makeGridColumn(u"F"_s, u"F"_s),
                            makeGridColumn(u"Fn"_s, u"Fn"_s)});
        m_grid->setArray(m_array);
        // Updates are allowed so an accepted edit is written into the array.
        m_grid->setAllowUpdate(true);
        m_calls.clear();
        m_verdict = GridEditVerdict::Accept;
        // The check only logs its arguments and returns the verdict currently set.
        m_grid->setEditCheck([this](int row, int column, const QVariant &old, const QString &text) {
            m_calls.append({row, column, old, text});
            return m_verdict;
        });
        m_window.resize(500, 300);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    void answers_data()
    {
        QTest::addColumn<GridEditVerdict>("verdict");
        QTest::addColumn<EndBy>("endBy");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("editorOpen");
        // The typed value is text and the old one an int; both are compared through toString, so
        // "2" against "8".
        const QVariant typed = u"2"_s;
        const QVariant old = 8;
        QTest::newRow("accept, Enter") << GridEditVerdict::Accept << EndBy::EnterKey << typed << false;
        QTest::newRow("accept, commit") << GridEditVerdict::Accept << EndBy::CommitEdit << typed << false;
        QTest::newRow("accept, other row") << GridEditVerdict::Accept << EndBy::OtherRow << typed << false;
        // KeepTyped is the only verdict that leaves the editor open, and the array keeps 8
        // whichever way the edit ended.
        QTest::newRow("keep typed, Enter") << GridEditVerdict::KeepTyped << EndBy::EnterKey << old << true;
        QTest::newRow("keep typed, commit") << GridEditVerdict::KeepTyped << EndBy::CommitEdit << old << true;
        QTest::newRow("keep typed, other row") << GridEditVerdict::KeepTyped << EndBy::OtherRow << old << true;
        QTest::newRow("restore, Enter") << GridEditVerdict::RestoreOld << EndBy::EnterKey << old << false;
        QTest::newRow("restore, commit") << GridEditVerdict::RestoreOld << EndBy::CommitEdit << old << false;
        QTest::newRow("restore, other row") << GridEditVerdict::RestoreOld << EndBy::OtherRow << old << false;
    }

    void answers()
    {
        QFETCH(GridEditVerdict, verdict);
        QFETCH(EndBy, endBy);
        QFETCH(QVariant, stored);
        QFETCH(bool, editorOpen);
        m_verdict = verdict;
        typeIntoCell(0, 2, u"2"_s);
        switch (endBy) {
        case EndBy::EnterKey:
            QTest::keyClick(openEditor(*m_grid), Qt::Key_Return);
            break;
        case EndBy::CommitEdit:
            m_grid->commitEdit();
            break;
        case EndBy::OtherRow:
            m_grid->view()->setCurrentIndex(m_grid->model()->index(1, 0));
            break;
        }
        // Lets events posted by the ending be handled before anything is checked.
        QCoreApplication::processEvents();

        // Each ending triggers exactly one check, with row 0, column 2, old value 8 and the typed
        // text 2.
        QCOMPARE(m_calls.size(), 1);
        QCOMPARE(m_calls[0].row, 0);
        QCOMPARE(m_calls[0].column, 2);
        QCOMPARE(m_calls[0].old.toInt(), 8);
        QCOMPARE(m_calls[0].text, u"2"_s);
        QCOMPARE(m_array->value(0, 2).toString(), stored.toString());
        QLineEdit *editor = openEditor(*m_grid);
        QCOMPARE(editor != nullptr, editorOpen);
        if (editorOpen) {
            // The refused cell stays current with the user's text, and Escape abandons the edit.
            QCOMPARE(editor->text(), u"2"_s);
            QCOMPARE(m_grid->currentRow(), 0);
            QCOMPARE(m_grid->currentColumn(), 2);
            QTest::keyClick(editor, Qt::Key_Escape);
            QCoreApplication::processEvents();
            // Escape drops the refused text; the array still holds 8 and no visible editor is
            // left.
            QCOMPARE(m_array->value(0, 2).toInt(), 8);
            QVERIFY(!openEditor(*m_grid));
        }
    }

    // A cell left as it was is not checked; after a refusal the corrected text is checked again.
    void unchangedAndCorrected()
    {
        // Cell (1, 1) already holds 0, so typing 0 changes nothing and the check is not called.
        typeIntoCell(1, 1, u"0"_s);
        m_grid->commitEdit();
        QVERIFY(m_calls.isEmpty());

        m_verdict = GridEditVerdict::KeepTyped;
        // Cell (1, 2) holds 4; typing x and committing is refused with KeepTyped, so the editor
        // stays open on that cell.
        typeIntoCell(1, 2, u"x"_s);
        m_grid->commitEdit();
        QCOMPARE(m_calls.size(), 1);
        // The verdict is switched before the correction, so the second check accepts.
        m_verdict = GridEditVerdict::Accept;
        QLineEdit *editor = openEditor(*m_grid);
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, u"6"_s);
        m_grid->commitEdit();
        QCOMPARE(m_calls.size(), 2);
        QCOMPARE(m_calls[1].text, u"6"_s);
        // The second call carries the corrected text 6, and that value is stored.
        QCOMPARE(m_array->value(1, 2).toString(), u"6"_s);
    }
};

QTEST_MAIN(TestGridEditCheck)
#include "tst_grid_edit_check.moc"
