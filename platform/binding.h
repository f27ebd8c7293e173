#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

class AppError;
class Database;
class Recordset;
enum class RowValues;
class QLineEdit;
class QLabel;
class QComboBox;
class QCheckBox;
class QPlainTextEdit;
class QTextEdit;
class QToolButton;

// The data control of a window: a record source (SQL text or table name) on the shared connection
// `Datenbank` unless another database is given, its record set, the controls bound to its fields and
// an optional navigator. Bound controls write back what the user typed or chose, and what the window's
// procedure handed to storeText (a hidden code label, a protocol, a new record's defaults), before the
// current record changes, before the record source is replaced, on request (updateRecord) and when the
// watched window closes. A label's caption is written in the field's type. Nothing else is ever written:
// showing a record, a formatted display, text the window's code puts into a control, filling a combo
// box's list (which shows the stored value again) and closing leave the record as it is.
class DataBinding final : public QObject
{
    Q_OBJECT
public:
    explicit DataBinding(QObject *parent = nullptr);
    ~DataBinding() override;

    // The database this binding reads; empty means the shared connection `Datenbank`.
    void setDatabase(std::shared_ptr<Database> database);
    std::shared_ptr<Database> database() const;

    // The record source; takes effect at refresh(), as the data control's RecordSource does. Values go
    // to the statement's "?" placeholders as bound parameters, never into its text.
    void setRecordSource(const QString &sqlOrTable, const QVariantList &params = {});
    QString recordSource() const;
    QVariantList recordSourceParameters() const;
    // When the record sets this binding opens read their rows' values (database.h); at opening unless set.
    void setRowValues(RowValues values);
    // Writes back pending edits, opens the record source anew and shows its first record.
    void refresh();

    // The record set in use; a record set opened elsewhere can be handed in (pending edits are written
    // back first) and is then shown from its current record.
    std::shared_ptr<Recordset> recordset() const;
    void setRecordset(std::shared_ptr<Recordset> recordset);

    // Writes the user's changes to the current record now (nothing when nothing changed).
    void updateRecord();
    // Whether a bound control holds a change not yet written.
    bool isDirty() const;
    // Shows `text` in the bound control `control` and stores it with the record like a typed edit: for the
    // values a window's procedure fills in to be kept (a protocol, a hidden code label, a new record's
    // defaults). Text put into a bound control any other way is shown, never written.
    void storeText(QWidget *control, const QString &text);

    // Every binding of the process writes its users' edits not yet written, before another window opens
    // on the same records; a failure goes to that binding's error handler and gives false.
    static bool writePendingEdits();
    // Every binding reads its current record again and shows what is stored now, after another window
    // may have changed it; edits not yet written stay as typed. Bindings over a closed connection stay.
    static void showStoredRecords();

    // Navigation with write-back first (what the navigator's buttons do).
    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();
    // Starts a new record in the record set; the bound controls show it empty.
    void addNew();

    // Bound controls. `format` is a display format for numbers ("###,##0.00") or dates ("dd.mm.yyyy");
    // the formatted text is shown, and only a user edit writes back.
    void bind(QLineEdit *edit, const QString &field, const QString &format = {});
    void bind(QLabel *label, const QString &field, const QString &format = {});
    void bind(QComboBox *combo, const QString &field);
    void bind(QCheckBox *check, const QString &field);
    void bind(QPlainTextEdit *edit, const QString &field);
    void bind(QTextEdit *edit, const QString &field); // rich text stored as HTML

    // Writes back when this window closes (its close event), before the window's own handling, and when
    // it is hidden by code (a dialog accepted or rejected). When the write at closing fails, the error goes
    // to the error handler and the window stays open with the edits.
    void watchWindow(QWidget *window);
    // Where errors of write-backs that no caller can catch (window closing, navigator buttons) go.
    // Without a handler of the window's own they go to the application's error sink (error_sink.h).
    void setErrorHandler(std::function<void(const AppError &)> handler);

    // The navigator bar (first, previous, caption, next, last) as the data control shows it; owned by
    // `parent`. Its caption is the control's caption ("Data1").
    QWidget *createNavigator(QWidget *parent, const QString &caption = {});

    // The text a bound control shows for a value in a display format: valueText (value_text.h).
    static QString formatValue(const QVariant &value, const QString &format);

signals:
    // The record set is about to be replaced (refresh or setRecordset), before anything is written
    // back: views of its rows store what is still open in them now, while the old rows are in place.
    void aboutToReplaceRecordset();
    // The current record changed (after a move, refresh, addNew or a new record set).
    void reposition();
    // A new record set is in place (refresh or setRecordset).
    void recordsetChanged();

public:
    struct Bound; // one bound control (internal)

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attach(std::shared_ptr<Recordset> rs);
    void loadControls(bool keepUserEdits = false);
    QVariant storedValue(const Bound &bound) const;
    void show(Bound &bound, const QString &text, const QVariant &value);
    void listChanged(QComboBox *combo);
    void writeBack(bool positionOnNewRow);
    void detach();
    void report(const AppError &error);
    void markDirty(QObject *control);
    Bound *find(QObject *control);
    void updateNavigator();

    std::shared_ptr<Database> m_database;
    QString m_recordSource;
    QVariantList m_recordSourceParams;
    RowValues m_rowValues;
    std::shared_ptr<Recordset> m_recordset;
    QVector<std::shared_ptr<Bound>> m_bound;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_navigator;
    QString m_caption;
    bool m_loading = false;
    bool m_writing = false;
    bool m_addedHere = false; // the binding started the new record (an untouched one is not stored)
    std::function<void(const AppError &)> m_errorHandler;
    QVector<QMetaObject::Connection> m_connections;
};
