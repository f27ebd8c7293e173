/*
 * Checks that each bound control of a window shows its own field of a stored row and writes what
 * the user enters into that field alone. checkBoundControl locates the control, either by its
 * designed name or as the box beside a caption on a panel, and compares its shown text. It then
 * reads the row through a fresh connection and enters the value with simulated keys or scroll-bar
 * steps, or runs the control's command instead. After calling the caller's leave function, it
 * reads the row again and compares every field. boundRecord builds the shared record and rejects
 * stored values that could hide a swap, and addBoundControlRows turns the controls into
 * data-driven test rows.
 */
#include "support/bound_fields.h"

#include "platform/database.h"
#include "platform/grid.h"
#include "support/database_rows.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QtTest>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Only Int, LongLong and Double count as numbers; any other type, such as a numeric string or
// UInt, is compared by text in holds.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// A stored value equal to what the test expects: numbers by value (money and whole numbers come back
// in the field's type), everything else by its text; Null is never a typed value.
bool holds(const QVariant &actual, const QVariant &expected)
{
    // Invalid and Null values are rejected first, so an expected empty text never matches a Null
    // field.
    if (!actual.isValid() || actual.isNull())
        return false;
    // Numbers compare as doubles within 1e-9: an expected Int 5 matches a stored Double 5.0 or a
    // text "5" that converts, while a value that does not convert fails through ok.
    if (isNumber(expected)) {
        bool ok = false;
        const double number = actual.toDouble(&ok);
        return ok && std::abs(number - expected.toDouble()) < 1e-9;
    }
    return actual.toString() == expected.toString();
}

// Unchanged as the database gives it back: the same value, and Null stays Null.
bool unchanged(const QVariant &before, const QVariant &after)
{
    // A null and an empty QString compare equal under ==, so the isNull test is what catches a
    // field turned to or from Null.
    return before == after && before.isNull() == after.isNull();
}

// Column names and values of one row in the recordset's order, so an index from indexOf addresses
// both lists.
struct Row
{
    QStringList fields;
    QVariantList values;

    // Case-insensitive; the first matching column wins, and -1 means the row has no such field.
    qsizetype indexOf(const QString &field) const
    {
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

// The row as another program instance reads it: its own connection, opened and closed here.
std::optional<Row> readRow(const StoredRecord &record)
{
    // A new connection on each call, so the read goes through the file and not through whatever
    // connection the window uses.
    const std::shared_ptr<Database> db = Database::open(record.databasePath);
    const auto rs = db->openRecordset(u"SELECT * FROM [%1] WHERE _rowid_ = ?"_s.arg(record.table), {record.rowid});
    // No row or several rows both give nullopt, which checkBoundControl reports as a missing row.
    if (rs->recordCount() != 1)
        return std::nullopt;
    Row row;
    for (int c = 0; c < rs->fieldCount(); ++c) {
        row.fields << rs->fieldName(c);
        row.values << rs->valueAt(0, c);
    }
    return row;
}

// The widget kinds that boxBeside accepts as a caption's box; labels and scroll bars are not among
// them.
bool isInput(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w);
}

// The box a caption stands beside: on the same panel, in the caption's row, the nearest to its right.
QWidget *boxBeside(QWidget *panel, const QString &caption, QString *problem)
{
    QLabel *label = nullptr;
    for (QLabel *l : panel->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        // A caption matches by its shown text or its object name; a second match is reported
        // rather than picked, since the box meant would be ambiguous.
        if (l->text() != caption && l->objectName() != caption)
            continue;
        if (label) {
            *problem = u"two captions \"%1\" on %2"_s.arg(caption, panel->objectName());
            return nullptr;
        }
        label = l;
    }
    if (!label) {
        *problem = u"no caption \"%1\" on %2"_s.arg(caption, panel->objectName());
        return nullptr;
    }
    // The caption's vertical centre is the row line: a label centred at y=30 matches a box whose
    // geometry spans y 22 to 41.
    const int row = label->geometry().center().y();
    QWidget *nearest = nullptr;
    for (QWidget *w : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Only boxes whose left edge lies strictly right of the caption's left edge count, and
        // among them the one with the smallest x wins.
        if (!isInput(w) || w->x() <= label->x() || row < w->y() || row > w->geometry().bottom())
            continue;
        if (!nearest || w->x() < nearest->x())
            nearest = w;
    }
    if (!nearest)
        *problem = u"no box beside the caption \"%1\" on %2"_s.arg(caption, panel->objectName());
    return nearest;
}

QWidget *findControl(QWidget *window, const QString &control, QString *problem)
{
    // Without a bar the name is searched recursively under the whole window; with one, only the
    // panel's direct children are searched, through boxBeside.
    const qsizetype bar = control.indexOf(u'|');
    if (bar < 0) {
        QWidget *found = window->findChild<QWidget *>(control);
        if (!found)
            *problem = u"no control "_s + control;
        return found;
    }
    const QString panelName = control.left(bar);
    QWidget *panel = window->findChild<QWidget *>(panelName);
    if (!panel) {
        *problem = u"no panel "_s + panelName;
        return nullptr;
    }
    return boxBeside(panel, control.mid(bar + 1), problem);
}

// The control as a failure names it: its designed name, or the caption it stands beside and the name
// it goes by.
QString describe(const BoundControl &bound, const QWidget *found)
{
    const qsizetype bar = bound.control.indexOf(u'|');
    // A plain designed name is its own description; "?" stands in when no widget was found.
    if (bar < 0)
        return bound.control;
    return u"box beside \"%1\" on %2 (%3)"_s.arg(bound.control.mid(bar + 1), bound.control.left(bar),
                                                 found ? found->objectName() : u"?"_s);
}

QString shownText(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentText();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(w))
        return p->toPlainText();
    if (auto *t = qobject_cast<const QTextEdit *>(w))
        return t->toPlainText();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    // An unsupported widget yields a descriptive text instead of an empty string, so it cannot
    // match an expected empty display.
    return u"(a %1 shows no text)"_s.arg(QString::fromLatin1(w->metaObject()->className()));
}

// What the box held is selected and rubbed out, then the text typed key by key.
void replaceTyped(QWidget *box, const QString &text)
{
    // Focus first so the key events reach the box; selecting everything lets the single Backspace
    // remove all of the old text.
    box->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        edit->selectAll();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        plain->selectAll();
    else if (auto *rich = qobject_cast<QTextEdit *>(box))
        rich->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    typeText(box, text);
}

// Puts `text` into `control` as its user does: types it into a box, picks it from a list with the arrow
// keys, or clicks a scroll bar's arrows until it stands there. Empty when done, else why not.
QString enterAsUser(QWidget *control, const QString &text)
{
    // A non-integer or out-of-range target is refused; otherwise the bar moves one single step per
    // triggerAction, as clicks on its arrows would.
    if (auto *scroll = qobject_cast<QScrollBar *>(control)) {
        bool ok = false;
        const int target = text.toInt(&ok);
        if (!ok || target < scroll->minimum() || target > scroll->maximum())
            return u"%1 cannot step to %2"_s.arg(control->objectName(), text);
        while (scroll->value() != target)
            scroll->triggerAction(scroll->value() < target ? QAbstractSlider::SliderSingleStepAdd
                                                           : QAbstractSlider::SliderSingleStepSub);
        return {};
    }
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // An exact item is reached by arrow keys, one item per press: from index 0 to item 3 takes
        // three Down presses. The press count is capped at count()+1, so a combo that stops moving
        // ends the loop and is reported.
        const int item = combo->findText(text, Qt::MatchExactly);
        if (item >= 0) {
            combo->setFocus();
            for (int presses = 0; combo->currentIndex() != item && presses <= combo->count(); ++presses)
                QTest::keyClick(combo, item > combo->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
            if (combo->currentIndex() != item)
                return u"%1 did not move to \"%2\""_s.arg(control->objectName(), text);
            return {};
        }
        // With no matching item, only an editable combo whose line edit is not read-only takes the
        // text typed in.
        if (!combo->lineEdit() || combo->lineEdit()->isReadOnly())
            return u"%1 takes no typed text and has no item \"%2\""_s.arg(control->objectName(), text);
        replaceTyped(combo->lineEdit(), text);
        return {};
    }
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        // A read-only box can change only through a BoundControl command, so it is reported rather
        // than typed into.
        if (edit->isReadOnly())
            return u"%1 is locked: its row needs the user's command"_s.arg(control->objectName());
        replaceTyped(edit, text);
        return {};
    }
    if (qobject_cast<QPlainTextEdit *>(control) || qobject_cast<QTextEdit *>(control)) {
        replaceTyped(control, text);
        return {};
    }
    return u"%1 (a %2) takes no typing"_s.arg(control->objectName(),
                                              QString::fromLatin1(control->metaObject()->className()));
}

} // namespace

void appendFunctionTexts(QList<BoundControl> &controls, int last)
{
    // last is inclusive: last=2 adds txtF_0 to txtF_2, bound to F0 to F2, each stored and shown as
    // "Funktion i" and entered and expected as "Taste i", distinct for every i.
    for (int i = 0; i <= last; ++i) {
        const QString before = u"Funktion %1"_s.arg(i), after = u"Taste %1"_s.arg(i);
        controls.append({u"txtF_"_s + QString::number(i), u"F"_s + QString::number(i), before, before, after, after});
    }
}

void addBoundControlRows(const QList<BoundControl> &controls)
{
    QTest::addColumn<BoundControl>("bound");
    // Each row is named after the control string, so a failure names the control that failed.
    for (const BoundControl &bound : controls)
        QTest::newRow(qPrintable(bound.control)) << bound;
}

QVariantMap boundRecord(const QList<BoundControl> &controls, const QVariantMap &others)
{
    // Starting from others, a control's field overrides an entry of others under the same key.
    QVariantMap record = others;
    QMap<QString, QString> fieldOfValue;
    for (const BoundControl &bound : controls) {
        const QString text = bound.stored.toString();
        // Values are compared by their text, so a stored 5 and a stored "5" count as the same
        // value.
        if (fieldOfValue.contains(text)) {
            QTest::qFail(qPrintable(u"fields %1 and %2 hold the same value \"%3\": a swap of the two would not show"_s.arg(
                             fieldOfValue.value(text), bound.field, text)),
                         __FILE__, __LINE__);
            return {};
        }
        // Entering the text a control already shows could not reveal whether it is stored; a
        // control with a command is exempt from this check.
        if (bound.entered == bound.shown && !bound.command) {
            QTest::qFail(qPrintable(u"%1: entering \"%2\" changes nothing"_s.arg(bound.control, bound.entered)), __FILE__,
                         __LINE__);
            return {};
        }
        fieldOfValue.insert(text, bound.field);
        record.insert(bound.field, bound.stored);
    }
    return record;
}

qint64 insertRow(Database &db, const QString &table, const QVariantMap &values)
{
    QStringList fields;
    QStringList marks;
    QVariantList params;
    // fields, marks and params are built in the same pass, so each value binds to its own column.
    for (auto it = values.begin(); it != values.end(); ++it) {
        fields << u'[' + it.key() + u']';
        marks << u"?"_s;
        params << it.value();
    }
    db.execute(u"INSERT INTO [%1] (%2) VALUES (%3)"_s.arg(table, fields.join(u", "_s), marks.join(u", "_s)), params);
    // Read on the same connection right after the insert, so it is the rowid of this row.
    return db.scalar(u"SELECT last_insert_rowid()"_s).toLongLong();
}

void leaveByClosing(QWidget *window)
{
    // close() returns false when the window ignores its close event; a QVERIFY2 failure only
    // returns from here, and checkBoundControl checks currentTestFailed after leave.
    QVERIFY2(window->close(), "the window refused to close");
}

void leaveToNextRow(Grid *grid)
{
    const int from = grid->currentRow();
    // Without a next row the Down key could not leave the record.
    QVERIFY2(from + 1 < grid->rowCount(), "the list needs a row after the current one");
    grid->view()->setFocus();
    QTest::keyClick(grid->view(), Qt::Key_Down);
    // The comparison proves that the grid really moved, and so that the record was left.
    QCOMPARE(grid->currentRow(), from + 1);
}

void checkBoundControl(QWidget *window, const BoundControl &bound, const StoredRecord &record,
                       const std::function<void(QWidget *window)> &leave)
{
    QString problem;
    QWidget *control = findControl(window, bound.control, &problem);
    QVERIFY2(control, qPrintable(bound.control + u": "_s + problem));
    const QString name = describe(bound, control);

    // The display is checked before anything changes, which is what reveals a control bound to a
    // neighbour's field.
    QVERIFY2(shownText(control) == bound.shown,
             qPrintable(u"%1 shows \"%2\" where its field %3 holds %4 (to be shown \"%5\")"_s.arg(
                 name, shownText(control), bound.field, valueText(bound.stored), bound.shown)));

    // The row read before the change is the baseline for every other field; its column index is
    // reused on the later read.
    const std::optional<Row> before = readRow(record);
    QVERIFY2(before, qPrintable(u"%1: no row %2 in %3"_s.arg(name).arg(record.rowid).arg(record.table)));
    const qsizetype column = before->indexOf(bound.field);
    QVERIFY2(column >= 0, qPrintable(u"%1: %2 has no field %3"_s.arg(name, record.table, bound.field)));

    if (bound.command) {
        bound.command(window);
        // A QVERIFY inside the command returns only from the command, so the check stops here once
        // the test has failed.
        if (QTest::currentTestFailed())
            return;
    } else {
        QWidget *worked = control;
        // via lets the user work on another control, such as a scroll bar, while the bound control
        // is still the one whose text is checked.
        if (!bound.via.isEmpty())
            worked = findControl(window, bound.via, &problem);
        QVERIFY2(worked, qPrintable(bound.via + u": "_s + problem));
        const QString refused = enterAsUser(worked, bound.entered);
        QVERIFY2(refused.isEmpty(), qPrintable(name + u": "_s + refused));
        // The bound control must show the entered text right after entry, before the record is
        // left.
        QVERIFY2(shownText(control) == bound.entered,
                 qPrintable(u"%1 shows \"%2\" after \"%3\" was entered"_s.arg(name, shownText(control), bound.entered)));
    }
    const QString action = bound.command ? u"its command"_s : u"\"%1\" was entered"_s.arg(bound.entered);

    leave(window);
    if (QTest::currentTestFailed())
        return;

    const std::optional<Row> after = readRow(record);
    QVERIFY2(after, qPrintable(u"%1: row %2 of %3 gone after %4"_s.arg(name).arg(record.rowid).arg(record.table, action)));
    QStringList wrong;
    // value(column) gives an invalid QVariant when the later row has fewer columns, and holds
    // rejects that.
    const QVariant stored = after->values.value(column);
    if (!holds(stored, bound.expected))
        wrong << u"%1 holds %2 instead of %3"_s.arg(bound.field, valueText(stored), valueText(bound.expected));
    // With every other field checked, a swap shows as the bound field wrong plus the neighbouring
    // field changed.
    for (qsizetype c = 0; c < before->fields.size(); ++c) {
        const QString &field = before->fields[c];
        if (c == column)
            continue;
        if (!unchanged(before->values[c], after->values.value(c)))
            wrong << u"%1 changed from %2 to %3"_s.arg(field, valueText(before->values[c]), valueText(after->values.value(c)));
    }
    // All differences are gathered first, so a single failure message names every wrong field.
    QVERIFY2(wrong.isEmpty(), qPrintable(u"%1 (bound to %2), after %3: %4"_s.arg(name, bound.field, action,
                                                                                  wrong.join(u"; "_s))));
}
