/*
 * Binds the controls of a form to the fields of a recordset. Each bound control is filled from the
 * current row and its user edits are tracked as pending. writeBack stores these edits before a
 * move, before the recordset is replaced, and when the watched window closes or is hidden. Every
 * binding registers itself in a static list, so writePendingEdits and showStoredRecords act across
 * all open windows. m_loading keeps the binding's own fills from counting as edits, m_writing
 * keeps it from reacting to its own updates, and m_addedHere marks a new row this binding began so
 * that an untouched one can be dropped.
 */
#include "platform/binding.h"

#include "platform/current_database.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/error_sink.h"
#include "platform/record_order.h"
#include "platform/shared_database.h"
#include "platform/value_text.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>
#include <QtDebug>

struct DataBinding::Bound
{
    enum Kind { LineEdit, Label, Combo, Check, PlainText, RichText } kind;
    QPointer<QObject> control;
    QString field;
    QString format;
    // Set by the user signals connected in bind and by storeText. For the two text box kinds, the
    // document's modified flag counts as well.
    bool dirty = false;
    // What the control showed when the binding last filled it: a different text now was put there by the
    // window's code for display, and a change of the record by code leaves it alone.
    QString shown;
    // The text of the pending change, shown again when a combo box's list is filled over it.
    QString edited;

    // A text box counts its document's modification: typing sets it, text put in by code (setPlainText,
    // setHtml) leaves it unset once the text is in, although its change signals come while it is set.
    bool pending() const
    {
        // A control that has been destroyed (its QPointer is null) never counts as pending.
        if (!control)
            return false;
        if (kind == PlainText)
            return dirty || static_cast<QPlainTextEdit *>(control.data())->document()->isModified();
        if (kind == RichText)
            return dirty || static_cast<QTextEdit *>(control.data())->document()->isModified();
        return dirty;
    }
    void setPending(bool on)
    {
        // Clearing the flag also clears the document's modified flag, so the text box reads as
        // unchanged after a fill or a store.
        dirty = on;
        if (kind == PlainText && control)
            static_cast<QPlainTextEdit *>(control.data())->document()->setModified(on);
        else if (kind == RichText && control)
            static_cast<QTextEdit *>(control.data())->document()->setModified(on);
    }
};

namespace {
// Every binding alive, for the edits written before another window opens and the records read again
// after one closed.
QList<DataBinding *> &liveBindings()
{
    // A function-local static, so the list exists before the first binding registers.
    static QList<DataBinding *> bindings;
    return bindings;
}
} // namespace

// Rows are read with RowValues::AtOpening until setRowValues changes it.
DataBinding::DataBinding(QObject *parent) : QObject(parent), m_rowValues(RowValues::AtOpening)
{
    liveBindings().append(this);
}

DataBinding::~DataBinding()
{
    // The binding leaves the live list before detaching, so the static loops no longer reach it.
    liveBindings().removeOne(this);
    detach();
}

void DataBinding::setDatabase(std::shared_ptr<Database> database) { m_database = std::move(database); }

// A binding without a database of its own uses sharedDatabase.
std::shared_ptr<Database> DataBinding::database() const { return m_database ? m_database : sharedDatabase; }

void DataBinding::setRecordSource(const QString &sqlOrTable, const QVariantList &params)
{
    m_recordSource = sqlOrTable;
    m_recordSourceParams = params;
}
QString DataBinding::recordSource() const { return m_recordSource; }
QVariantList DataBinding::recordSourceParameters() const { return m_recordSourceParams; }
void DataBinding::setRowValues(RowValues values) { m_rowValues = values; }

void DataBinding::refresh()
{
    // Listeners hear of the replacement before pending edits go to the old recordset.
    // writeBack(false) neither moves the position nor reloads the controls.
    emit aboutToReplaceRecordset();
    writeBack(false);
    const std::shared_ptr<Database> db = database();
    openDatabase(db);
    // A new order of the same rows, unchanged since they were read, is put on the rows already held.
    std::shared_ptr<Recordset> rs = m_recordset && reorderRows(*db, *m_recordset, m_recordSource, m_recordSourceParams)
                                        ? m_recordset
                                        : db->openRecordset(m_recordSource, m_recordSourceParams, m_rowValues);
    attach(std::move(rs));
}

std::shared_ptr<Recordset> DataBinding::recordset() const { return m_recordset; }

void DataBinding::setRecordset(std::shared_ptr<Recordset> recordset)
{
    emit aboutToReplaceRecordset();
    writeBack(false);
    attach(std::move(recordset));
}

void DataBinding::detach()
{
    // Only the three recordset connections made in attach are kept here. Cutting them and clearing
    // the move guard stops the old recordset from calling back into this binding.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (m_recordset)
        m_recordset->setMoveGuard({});
}

void DataBinding::attach(std::shared_ptr<Recordset> rs)
{
    detach();
    m_recordset = std::move(rs);
    // A new recordset starts without a new row of this binding's own.
    m_addedHere = false;
    if (m_recordset) {
        Recordset *r = m_recordset.get();
        // The move guard stores pending edits without repositioning.
        r->setMoveGuard([this] { writeBack(false); });
        m_connections << connect(r, &Recordset::currentChanged, this, [this] {
            // m_addedHere survives a position change only while the recordset is still adding.
            // After that, every control shows the new row.
            m_addedHere = m_addedHere && m_recordset && m_recordset->editMode() == Recordset::EditAdd;
            loadControls();
            updateNavigator();
            emit reposition();
        });
        m_connections << connect(r, &Recordset::rowChanged, this, [this](int row) {
            // A change made by code (or through a clone) shows at once; what the user is typing stays.
            if (!m_writing && m_recordset && m_recordset->absolutePosition() == row
                && m_recordset->editMode() == Recordset::EditNone)
                loadControls(true);
        });
        m_connections << connect(r, &Recordset::rowsReset, this, [this] { loadControls(); });
    }
    // The recordset may be null. Then storedValue gives no value for every control, and the
    // navigator buttons are disabled.
    loadControls();
    updateNavigator();
    emit recordsetChanged();
    emit reposition();
}

bool DataBinding::isDirty() const
{
    // The binding is dirty when any bound control has a pending edit.
    for (const auto &b : m_bound)
        if (b->pending())
            return true;
    return false;
}

// Stores pending edits, then moves to a row that was just inserted, or else refills the controls
// of the current row, keeping the window's own display texts.
void DataBinding::updateRecord() { writeBack(true); }

namespace {
QVariant controlValue(const DataBinding::Bound &, const FieldDef &);
QString shownText(const DataBinding::Bound &);
}

void DataBinding::writeBack(bool positionOnNewRow)
{
    // Nothing is stored while a write is already running, or when the recordset is missing or
    // closed.
    if (m_writing || !m_recordset || !m_recordset->isOpen())
        return;
    Recordset &rs = *m_recordset;
    QVector<Bound *> dirty;
    for (const auto &b : std::as_const(m_bound))
        if (b->pending())
            dirty << b.get();
    const bool adding = rs.editMode() == Recordset::EditAdd;
    if (dirty.isEmpty()) {
        if (adding && m_addedHere) {
            rs.cancelUpdate(); // an untouched new record is not stored
            m_addedHere = false;
        } else if (rs.editMode() != Recordset::EditNone && !m_addedHere) {
            // an edit the window's code began through this binding is stored with the record
            m_writing = true;
            // m_writing is cleared on failure too; otherwise every later writeBack would return at
            // once.
            try {
                rs.update();
            } catch (...) {
                m_writing = false;
                throw;
            }
            m_writing = false;
        }
        return;
    }
    // With pending edits and no edit under way, edits made without a current row are dropped
    // (their flags cleared), and otherwise editing begins.
    if (rs.editMode() == Recordset::EditNone) {
        if (!rs.hasCurrent()) {
            for (Bound *b : dirty)
                b->setPending(false);
            return;
        }
        rs.edit();
    }
    // m_writing keeps the rowChanged handler from refilling the controls while the values are set.
    m_writing = true;
    try {
        for (Bound *b : dirty) {
            const int ordinal = rs.fieldIndex(b->field);
            // A control bound to a field the recordset lacks is skipped, yet its pending flag is
            // still cleared after the update.
            if (ordinal < 0)
                continue;
            const FieldDef &f = rs.fieldDef(ordinal);
            rs.setValue(ordinal, controlValue(*b, f));
        }
        // The mode is read before update so that it is still known afterwards whether the row was
        // new.
        const bool inserted = rs.editMode() == Recordset::EditAdd;
        rs.update();
        m_addedHere = false;
        for (Bound *b : dirty) {
            b->setPending(false);
            // Recording the stored text lets loadControls(true) tell this value apart from a text
            // the window's code puts in later.
            b->shown = shownText(*b);
        }
        m_writing = false;
        // An inserted row is taken to be the last one, so the position goes to recordCount() - 1.
        if (inserted && positionOnNewRow)
            rs.setAbsolutePosition(rs.recordCount() - 1);
        else if (positionOnNewRow)
            loadControls(true); // what the window shows of its own stays, as after a change by code
    } catch (...) {
        // On failure, an edit still in progress is cancelled and the error passes on. The pending
        // flags stay set, so the user's text is kept.
        m_writing = false;
        if (rs.editMode() == Recordset::EditInProgress)
            rs.cancelUpdate();
        throw;
    }
}

void DataBinding::moveFirst()
{
    if (m_recordset)
        m_recordset->moveFirst();
}
void DataBinding::movePrevious()
{
    // A step before the first row goes back to the first row when rows exist, so the recordset
    // does not stay before the first row. moveNext does the same at the end.
    if (m_recordset && !m_recordset->bof()) {
        m_recordset->movePrevious();
        if (m_recordset->bof() && m_recordset->recordCount() > 0)
            m_recordset->moveFirst();
    }
}
void DataBinding::moveNext()
{
    if (m_recordset && !m_recordset->eof()) {
        m_recordset->moveNext();
        if (m_recordset->eof() && m_recordset->recordCount() > 0)
            m_recordset->moveLast();
    }
}
void DataBinding::moveLast()
{
    if (m_recordset)
        m_recordset->moveLast();
}

void DataBinding::addNew()
{
    if (!m_recordset)
        return;
    // Pending edits go to the current row first. The new row is flagged as this binding's own, so
    // writeBack cancels it if nothing is entered.
    writeBack(false);
    m_recordset->addNew();
    m_addedHere = true;
    loadControls();
    updateNavigator();
    emit reposition();
}

// ---- controls ---------------------------------------------------------------------------------------

namespace {


QVariant controlValue(const DataBinding::Bound &b, const FieldDef &f)
{
    QString text;
    switch (b.kind) {
    case DataBinding::Bound::LineEdit: text = static_cast<QLineEdit *>(b.control.data())->text(); break;
    case DataBinding::Bound::Combo: text = static_cast<QComboBox *>(b.control.data())->currentText(); break;
    case DataBinding::Bound::Check:
        // A checked box stores -1 and an unchecked one stores 0.
        return static_cast<QCheckBox *>(b.control.data())->isChecked() ? -1 : 0;
    case DataBinding::Bound::PlainText: text = static_cast<QPlainTextEdit *>(b.control.data())->toPlainText(); break;
    case DataBinding::Bound::RichText: text = static_cast<QTextEdit *>(b.control.data())->toHtml(); break;
    case DataBinding::Bound::Label: text = static_cast<QLabel *>(b.control.data())->text(); break;
    }
    // An emptied box of a number, date or Yes/No field holds no value.
    if (!f.isText() && text.trimmed().isEmpty())
        return {};
    return text;
}


QString shownText(const DataBinding::Bound &b)
{
    switch (b.kind) {
    case DataBinding::Bound::LineEdit: return static_cast<QLineEdit *>(b.control.data())->text();
    case DataBinding::Bound::Label: return static_cast<QLabel *>(b.control.data())->text();
    case DataBinding::Bound::Combo: return static_cast<QComboBox *>(b.control.data())->currentText();
    case DataBinding::Bound::Check:
        // Gives the same -1 and 0 as controlValue, so a check box's recorded text can be compared
        // with its later text.
        return static_cast<QCheckBox *>(b.control.data())->isChecked() ? QStringLiteral("-1") : QStringLiteral("0");
    case DataBinding::Bound::PlainText: return static_cast<QPlainTextEdit *>(b.control.data())->toPlainText();
    case DataBinding::Bound::RichText: return static_cast<QTextEdit *>(b.control.data())->toHtml();
    }
    return {};
}

} // namespace

QString DataBinding::formatValue(const QVariant &value, const QString &format)
{
    return valueText(value, format);
}

DataBinding::Bound *DataBinding::find(QObject *control)
{
    for (const auto &b : std::as_const(m_bound))
        if (b->control == control)
            return b.get();
    return nullptr;
}

void DataBinding::markDirty(QObject *control)
{
    // Changes signalled while the binding fills the controls are not edits.
    if (m_loading)
        return;
    if (Bound *b = find(control)) {
        b->dirty = true;
        // The edited text is kept so that listChanged can put it back over a refilled list.
        b->edited = shownText(*b);
    }
}

void DataBinding::storeText(QWidget *control, const QString &text)
{
    Bound *b = find(control);
    if (!b)
        return;
    // The text goes in while loading, so its change signals do not mark the control. If nothing
    // was pending and the text equals the record's formatted value, nothing changed; otherwise it
    // becomes a pending edit.
    m_loading = true;
    show(*b, text, text);
    m_loading = false;
    // The record's own value (an empty text where it holds nothing) changes nothing.
    if (!b->pending() && shownText(*b) == formatValue(storedValue(*b), b->format)) {
        b->setPending(false);
        return;
    }
    b->setPending(true);
    b->edited = shownText(*b);
}

bool DataBinding::writePendingEdits()
{
    bool written = true;
    // The loop runs over a copy of the live list held as QPointer, so bindings destroyed or
    // created during the updates do not disturb it. A failing binding is reported, and the others
    // are still written.
    for (const QPointer<DataBinding> &binding : QList<QPointer<DataBinding>>(liveBindings().begin(), liveBindings().end())) {
        if (!binding || !binding->isDirty())
            continue;
        try {
            binding->updateRecord();
        } catch (const std::exception &e) {
            binding->report(asAppError(e));
            written = false;
        }
    }
    return written;
}

void DataBinding::showStoredRecords()
{
    for (const QPointer<DataBinding> &binding : QList<QPointer<DataBinding>>(liveBindings().begin(), liveBindings().end())) {
        if (!binding || !binding->m_recordset || !binding->m_recordset->isOpen())
            continue;
        try {
            // Each open recordset rereads its current row. A failure is reported for that binding
            // and does not stop the rest.
            binding->m_recordset->rereadCurrent();
        } catch (const std::exception &e) {
            binding->report(asAppError(e));
        }
    }
}

void DataBinding::bind(QLineEdit *edit, const QString &field, const QString &format)
{
    // Only textEdited marks a line edit; Qt does not emit it for setText, so text set by code is
    // not an edit.
    auto b = std::make_shared<Bound>(Bound{Bound::LineEdit, edit, field, format, false, {}});
    m_bound << b;
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { markDirty(edit); });
    loadControls();
}

void DataBinding::bind(QLabel *label, const QString &field, const QString &format)
{
    // No signal is connected: a label changes only through loading or storeText.
    m_bound << std::make_shared<Bound>(Bound{Bound::Label, label, field, format, false, {}});
    loadControls();
}

void DataBinding::bind(QComboBox *combo, const QString &field)
{
    m_bound << std::make_shared<Bound>(Bound{Bound::Combo, combo, field, {}, false, {}});
    // activated comes from a user's choice, not from setCurrentIndex called by code.
    connect(combo, &QComboBox::activated, this, [this, combo] { markDirty(combo); });
    // An editable combo box also marks typed text, through its line edit.
    if (combo->lineEdit())
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, combo] { markDirty(combo); });
    // Filling the list selects its first entry when the box was empty: the box shows the record again.
    QAbstractItemModel *model = combo->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, [this, combo] { listChanged(combo); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this, combo] { listChanged(combo); });
    connect(model, &QAbstractItemModel::modelReset, this, [this, combo] { listChanged(combo); });
    loadControls();
}

void DataBinding::bind(QCheckBox *check, const QString &field)
{
    m_bound << std::make_shared<Bound>(Bound{Bound::Check, check, field, {}, false, {}});
    // clicked comes from the user, not from setChecked called by code.
    connect(check, &QCheckBox::clicked, this, [this, check] { markDirty(check); });
    loadControls();
}

void DataBinding::bind(QPlainTextEdit *edit, const QString &field)
{
    // No signal is connected: typing sets the document's modified flag, and that makes the edit
    // pending. The same holds for the rich text box.
    m_bound << std::make_shared<Bound>(Bound{Bound::PlainText, edit, field, {}, false, {}});
    loadControls();
}

void DataBinding::bind(QTextEdit *edit, const QString &field)
{
    m_bound << std::make_shared<Bound>(Bound{Bound::RichText, edit, field, {}, false, {}});
    loadControls();
}

void DataBinding::loadControls(bool keepUserEdits)
{
    m_loading = true;
    for (const auto &b : std::as_const(m_bound)) {
        // With keepUserEdits, a control is skipped if it holds a pending edit or if its text
        // differs from what the binding last put there, that is, a display text set by the
        // window's code.
        if (!b->control || (keepUserEdits && (b->pending() || shownText(*b) != b->shown)))
            continue;
        const QVariant value = storedValue(*b);
        show(*b, formatValue(value, b->format), value);
        // The fill itself is not an edit. Pending is cleared, and the shown text is recorded for
        // the next keepUserEdits check.
        b->setPending(false);
        b->shown = shownText(*b);
    }
    m_loading = false;
}

QVariant DataBinding::storedValue(const Bound &b) const
{
    const Recordset *rs = m_recordset.get();
    // There is no value without an open recordset, or without a current row unless an edit or a
    // new row is under way.
    if (!rs || !rs->isOpen() || (!rs->hasCurrent() && rs->editMode() == Recordset::EditNone))
        return {};
    const int ordinal = rs->fieldIndex(b.field);
    return ordinal >= 0 ? rs->value(ordinal) : QVariant();
}

void DataBinding::show(Bound &b, const QString &text, const QVariant &value)
{
    switch (b.kind) {
    case Bound::LineEdit: {
        auto *e = static_cast<QLineEdit *>(b.control.data());
        e->setText(text);
        // The cursor goes to the start, so a long text shows its beginning.
        e->setCursorPosition(0);
        break;
    }
    case Bound::Label: static_cast<QLabel *>(b.control.data())->setText(text); break;
    case Bound::Combo: {
        auto *c = static_cast<QComboBox *>(b.control.data());
        // A fixed list selects the matching entry. findText gives -1 for a text not in the list,
        // which leaves the box with no selection.
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(c->findText(text));
        break;
    }
    case Bound::Check: {
        bool isTrue = false;
        // A text counts as true when it parses as a non-zero locale number, such as "-1". Other
        // values count as true when they are valid, non-null and non-zero. An unparsable text is
        // false.
        if (value.typeId() == QMetaType::QString)
            isTrue = parseLocaleNumber(value.toString()).value_or(0) != 0;
        else
            isTrue = value.isValid() && !value.isNull() && value.toDouble() != 0;
        static_cast<QCheckBox *>(b.control.data())->setChecked(isTrue);
        break;
    }
    case Bound::PlainText: static_cast<QPlainTextEdit *>(b.control.data())->setPlainText(text); break;
    case Bound::RichText: {
        auto *e = static_cast<QTextEdit *>(b.control.data());
        // Qt::mightBeRichText decides whether the text goes in as HTML or as plain text.
        if (Qt::mightBeRichText(text))
            e->setHtml(text);
        else
            e->setPlainText(text);
        break;
    }
    }
}

void DataBinding::listChanged(QComboBox *combo)
{
    Bound *b = find(combo);
    if (!b || m_loading)
        return;
    m_loading = true;
    // A pending edit is put back over the refilled list. Otherwise the record's value is shown
    // again and recorded as shown.
    if (b->dirty) {
        show(*b, b->edited, b->edited);
    } else {
        const QVariant value = storedValue(*b);
        show(*b, formatValue(value, b->format), value);
        b->shown = shownText(*b);
    }
    m_loading = false;
}

// ---- window and navigator ----------------------------------------------------------------------------

void DataBinding::watchWindow(QWidget *window)
{
    // When the binding moves to another window, the filter is removed from the old one first.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
}

void DataBinding::setErrorHandler(std::function<void(const AppError &)> handler)
{
    m_errorHandler = std::move(handler);
}

void DataBinding::report(const AppError &error)
{
    // Without a handler, errors go to reportError.
    if (m_errorHandler)
        m_errorHandler(error);
    else
        reportError(error);
}

bool DataBinding::eventFilter(QObject *watched, QEvent *event)
{
    // Closing stores pending edits first. If the store fails, the error is reported and the close
    // is refused.
    if (watched == m_window && event->type() == QEvent::Close) {
        try {
            writeBack(false);
        } catch (const std::exception &e) {
            report(asAppError(e));
            event->ignore();
            return true; // the window stays open with the user's edits
        }
    } else if (watched == m_window && event->type() == QEvent::Hide && !event->spontaneous()) {
        // A dialog that is accepted or rejected is hidden without a close event.
        try {
            // Hides caused by the window system are not included. A failed store cannot stop the
            // hide, so it is only reported.
            writeBack(false);
        } catch (const std::exception &e) {
            report(asAppError(e));
        }
    }
    // The event passes on in every case except a refused close.
    return QObject::eventFilter(watched, event);
}

QWidget *DataBinding::createNavigator(QWidget *parent, const QString &caption)
{
    m_caption = caption;
    auto *bar = new QWidget(parent);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Each button calls one move method through a member pointer. A failure of the move, including
    // a write on leaving the row, is reported instead of escaping the click handler.
    auto button = [&](const QString &name, const QString &text, void (DataBinding::*move)()) {
        auto *b = new QToolButton(bar);
        b->setObjectName(name);
        b->setText(text);
        b->setAutoRaise(false);
        connect(b, &QToolButton::clicked, this, [this, move] {
            try {
                (this->*move)();
            } catch (const std::exception &e) {
                report(asAppError(e));
            }
        });
        layout->addWidget(b);
        return b;
    };
    // From left to right: first, previous, the stretching caption, next, last.
    button(QStringLiteral("btnErster"), QStringLiteral("|◀"), &DataBinding::moveFirst);
    button(QStringLiteral("btnVoriger"), QStringLiteral("◀"), &DataBinding::movePrevious);
    auto *label = new QLabel(caption, bar);
    label->setObjectName(QStringLiteral("lblCaption"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 1);
    button(QStringLiteral("btnNaechster"), QStringLiteral("▶"), &DataBinding::moveNext);
    button(QStringLiteral("btnLetzter"), QStringLiteral("▶|"), &DataBinding::moveLast);
    m_navigator = bar;
    updateNavigator();
    return bar;
}

void DataBinding::updateNavigator()
{
    if (!m_navigator)
        return;
    // All four buttons share one state: enabled only when the recordset is open and holds at least
    // one row.
    const bool any = m_recordset && m_recordset->isOpen() && m_recordset->recordCount() > 0;
    const auto buttons = m_navigator->findChildren<QToolButton *>();
    for (QToolButton *b : buttons)
        b->setEnabled(any);
}
