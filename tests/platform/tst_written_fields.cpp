// What a write stores of a record a window read earlier: the field the user changed, and nothing of what
// the window still holds of the others. Since the rows were read, another connection to the file (a
// window with a connection of its own, another program) or another statement may have changed them;
// writing them back as they were read would undo that without a word.

#include "platform/binding.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "support/database_rows.h"
#include "support/grid_typing.h"
#include "support/window_fixture.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// How the window writes the field.
enum class Road {
    CellOfTable,       // a cell of a set over a whole table opened by its name
    CellOfSortedQuery, // a cell of a filtered, sorted set
    CellReadOnDemand,  // the same, its rows' values read when first shown
    CellOfSelectList,  // a cell of a set of some columns in an order of their own
    TypedIntoGrid,     // typed into a grid over a data binding
    EditedRecord,      // edit, setValue and update on the current record, as window code does
    TypedIntoBoundBox, // typed into a text box bound to the field, then stored
};

// Who changes the record between the reading and the write.
enum class Peer {
    OtherConnection, // a second connection to the same file
    SameConnection,  // a statement on the connection the window reads through
};

constexpr int kWritten = 2; // the record the window writes: Krokodil
constexpr int kBeside = 3;  // a record of which only the other side writes the same field

const QString kSorted = u"SELECT * FROM Lokomotiven WHERE lfdNr > 0 ORDER BY lfdNr"_s;

std::shared_ptr<Database> makeFixture(const QString &path)
{
    auto db = Database::createNew(path);
    db->execute(u"CREATE TABLE Lokomotiven (ID INTEGER PRIMARY KEY AUTOINCREMENT, lfdNr LONG, "
                "Bezeichnung TEXT(25) COLLATE JETTEXT, Preis CURRENCY, Kaufdatum DATETIME, DelMark YESNO);"
                "INSERT INTO Lokomotiven (lfdNr, Bezeichnung, Preis, DelMark) VALUES (3, 'BR 01 118', 189.5, 0);"
                "INSERT INTO Lokomotiven (lfdNr, Bezeichnung, Preis, DelMark) VALUES (1, 'Krokodil', 420, 0);"
                "INSERT INTO Lokomotiven (lfdNr, Bezeichnung, Preis, DelMark) VALUES (2, 'V 200', 99.95, 0);"_s);
    return db;
}

// Every field of a locomotive as a record set reads it.
QVariantMap recordOf(Database &db, int id)
{
    auto rs = db.openRecordset(u"SELECT * FROM Lokomotiven WHERE ID = ?"_s, {id});
    QVariantMap record;
    for (int f = 0; f < rs->fieldCount(); ++f)
        record.insert(rs->fieldName(f), rs->value(f));
    return record;
}

int rowOf(Recordset &rs, int id)
{
    const int key = rs.fieldIndex(u"ID"_s);
    for (int row = 0; row < rs.recordCount(); ++row)
        if (rs.valueAt(row, key).toInt() == id)
            return row;
    return -1;
}

const QStringList kGridFields{u"ID"_s, u"lfdNr"_s, u"Bezeichnung"_s, u"Preis"_s};

// A window over the locomotives: it reads them, and later writes one field of one record.
class Window
{
public:
    Window(Road road, std::shared_ptr<Database> db) : m_road(road), m_db(std::move(db)) {}

    void read(int id, const QString &field)
    {
        switch (m_road) {
        case Road::CellOfTable: m_rows = m_db->openRecordset(u"Lokomotiven"_s); break;
        case Road::CellOfSortedQuery:
        case Road::EditedRecord: m_rows = m_db->openRecordset(kSorted); break;
        case Road::CellReadOnDemand: m_rows = m_db->openRecordset(kSorted, {}, RowValues::OnDemand); break;
        case Road::CellOfSelectList:
            m_rows = m_db->openRecordset(u"SELECT Preis, Bezeichnung, ID, DelMark, lfdNr FROM Lokomotiven ORDER BY Bezeichnung"_s);
            break;
        case Road::TypedIntoGrid: {
            m_binding.setDatabase(m_db);
            m_binding.setRecordSource(kSorted);
            m_binding.refresh();
            QVector<GridColumn> columns;
            for (const QString &name : kGridFields)
                columns << makeGridColumn(name, name, 1200);
            m_grid.setColumns(columns);
            m_grid.setBinding(&m_binding);
            m_grid.setAllowUpdate(true);
            m_grid.resize(600, 200);
            m_grid.show();
            QVERIFY(QTest::qWaitForWindowExposed(&m_grid));
            m_rows = m_binding.recordset();
            break;
        }
        case Road::TypedIntoBoundBox:
            m_box = new QLineEdit(&m_form);
            m_binding.setDatabase(m_db);
            m_binding.bind(m_box, field);
            m_binding.setRecordSource(kSorted);
            m_binding.refresh();
            m_form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&m_form));
            m_rows = m_binding.recordset();
            break;
        }
        m_row = rowOf(*m_rows, id);
        QVERIFY(m_row >= 0);
        // The record is shown: every value of its row is read now.
        for (int f = 0; f < m_rows->fieldCount(); ++f)
            m_rows->valueAt(m_row, f);
        if (m_road == Road::EditedRecord || m_road == Road::TypedIntoBoundBox)
            m_rows->setAbsolutePosition(m_row);
    }

    // Writes `typed` into the field as the road does: typed by a user (an empty text empties the cell or
    // box), or handed to the record set, an empty text as a Null.
    void write(const QString &field, const QString &typed)
    {
        const QVariant value = typed.isEmpty() ? QVariant() : QVariant(typed);
        switch (m_road) {
        case Road::CellOfTable:
        case Road::CellOfSortedQuery:
        case Road::CellReadOnDemand:
        case Road::CellOfSelectList: m_rows->setValueAt(m_row, m_rows->fieldIndex(field), value); break;
        case Road::TypedIntoGrid: {
            QSignalSpy refused(&m_grid, &Grid::error);
            QLineEdit *editor = typeWithoutEnding(&m_grid, m_row, int(kGridFields.indexOf(field)), typed);
            QVERIFY(editor);
            if (typed.isEmpty())
                QTest::keyClick(editor, Qt::Key_Backspace);
            m_grid.commitEdit();
            QCOMPARE(refused.size(), 0);
            break;
        }
        case Road::EditedRecord:
            m_rows->edit();
            m_rows->setValue(field, value);
            m_rows->update();
            break;
        case Road::TypedIntoBoundBox:
            m_box->setFocus();
            m_box->selectAll();
            if (typed.isEmpty())
                QTest::keyClick(m_box, Qt::Key_Backspace);
            else
                typeText(m_box, typed);
            QVERIFY(m_binding.isDirty());
            m_binding.updateRecord();
            break;
        }
    }

private:
    Road m_road;
    std::shared_ptr<Database> m_db;
    std::shared_ptr<Recordset> m_rows;
    int m_row = -1;
    DataBinding m_binding;
    Grid m_grid;
    QWidget m_form;
    QLineEdit *m_box = nullptr;
};

} // namespace

Q_DECLARE_METATYPE(Road)
Q_DECLARE_METATYPE(Peer)

class TestWrittenFields : public QObject
{
    Q_OBJECT
private slots:
    void writeKeepsWhatChangedSinceReading_data();
    void writeKeepsWhatChangedSinceReading();
};

void TestWrittenFields::writeKeepsWhatChangedSinceReading_data()
{
    QTest::addColumn<Road>("road");
    QTest::addColumn<Peer>("peer");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");
    const std::pair<const char *, Road> roads[] = {
        {"cell of a table", Road::CellOfTable},
        {"cell of a sorted query", Road::CellOfSortedQuery},
        {"cell read on demand", Road::CellReadOnDemand},
        {"cell of a select list", Road::CellOfSelectList},
        {"typed into a grid", Road::TypedIntoGrid},
        {"record edited", Road::EditedRecord},
        {"typed into a bound box", Road::TypedIntoBoundBox},
    };
    const std::pair<const char *, Peer> peers[] = {
        {"another connection", Peer::OtherConnection},
        {"a statement", Peer::SameConnection},
    };
    struct Written
    {
        const char *name;
        QString field;
        QString typed;
        QVariant stored;
    };
    const Written values[] = {
        {"text", u"Bezeichnung"_s, u"Glaskasten"_s, u"Glaskasten"_s},
        {"number", u"Preis"_s, u"12,5"_s, 12.5},
        {"Null", u"Preis"_s, QString(), QVariant()},
    };
    for (const auto &[roadName, road] : roads)
        for (const auto &[peerName, peer] : peers)
            for (const Written &w : values)
                QTest::addRow("%s, %s, after %s", roadName, w.name, peerName) << road << peer << w.field << w.typed << w.stored;
}

// A window reads the locomotives; then the other side changes every other field of one record and the
// same field of another; then the window writes one field of that record. Read back through a
// connection of its own, the file holds the window's value in that field and the other side's
// everywhere else.
void TestWrittenFields::writeKeepsWhatChangedSinceReading()
{
    QFETCH(Road, road);
    QFETCH(Peer, peer);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Trassenhof.mdb"_s);
    auto db = makeFixture(path);

    Window window(road, db);
    window.read(kWritten, field);
    if (QTest::currentTestFailed())
        return;

    const std::shared_ptr<Database> other = peer == Peer::OtherConnection ? Database::open(path) : db;
    const QList<std::pair<QString, QVariant>> changes{
        {u"lfdNr"_s, 20}, {u"Bezeichnung"_s, u"Krokodil Umbau"_s}, {u"Preis"_s, 455.25},
        {u"Kaufdatum"_s, QDate(2001, 5, 17)}, {u"DelMark"_s, -1}};
    for (const auto &[name, value] : changes)
        if (name != field)
            other->execute(u"UPDATE Lokomotiven SET %1 = ? WHERE ID = ?"_s.arg(name), {value, kWritten});
    other->execute(u"UPDATE Lokomotiven SET %1 = ? WHERE ID = ?"_s.arg(field),
                   {field == u"Preis" ? QVariant(77) : QVariant(u"V 200 Umbau"_s), kBeside});
    const QVariantMap changedElsewhere = recordOf(*other, kWritten);
    const QVariantMap besideElsewhere = recordOf(*other, kBeside);

    window.write(field, typed);
    if (QTest::currentTestFailed())
        return;

    auto reader = Database::open(path);
    const QVariantMap after = recordOf(*reader, kWritten);
    QStringList lost;
    for (auto it = changedElsewhere.cbegin(); it != changedElsewhere.cend(); ++it)
        if (it.key() != field && after.value(it.key()) != it.value())
            lost << u"%1 holds %2 again, not %3"_s.arg(it.key(), valueText(after.value(it.key())), valueText(it.value()));
    const QVariant beside = recordOf(*reader, kBeside).value(field);
    if (beside != besideElsewhere.value(field))
        lost << u"%1 of another record holds %2, not %3"_s.arg(field, valueText(beside), valueText(besideElsewhere.value(field)));
    QVERIFY2(lost.isEmpty(), qPrintable(u"writing %1 undid what was changed since the record was read: %2"_s
                                            .arg(field, lost.join(u"; "_s))));
    if (stored.isValid())
        QCOMPARE(after.value(field), stored);
    else
        QVERIFY2(after.value(field).isNull(), qPrintable(field + u" holds "_s + valueText(after.value(field))));
}

QTEST_MAIN(TestWrittenFields)
#include "tst_written_fields.moc"
