// The logic every list window configures: filter menus, record sources of filter, sort and search with
// caption, strFilter and the status panel, delete marks with their dependent rows, pictures and export.
// Driven on a bare grid, binding and two labels, as a list window wires them.

#include "app/config.h"
#include "kit/list_commands.h"
#include "app/registry.h"
#include "app/state.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/grid.h"

#include "support/scripted_dialogs.h"
#include "support/shell_recorder.h"
#include "support/workbook_fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kMarkQuestion = u"Sollen auch die zugehörigen Reparaturen zum Löschen markiert werden ?          "_s;
const QString kClearQuestion =
    u"Sollen die Löschmarkierungen der zugehörigen Reparaturen auch entfernt werden ?          "_s;
const QString kMarkTitle = u" Datensatz löschen..."_s;

ListConfig locomotiveList()
{
    ListConfig config;
    config.queries = {u"Lokomotiven"_s, u"lfdnr"_s, u"lfdNr"_s, u"Preis"_s, u"Anmerkung"_s};
    config.layoutTable = u"Feldnamen"_s;
    config.fieldFormats = {{u"Preis"_s, GridFieldFormat{u"Standard"_s}}};
    config.exportSheet = u"Lokomotiven"_s;
    config.markQuestions = MarkQuestions{kMarkQuestion, kClearQuestion, kMarkTitle, u"Reparaturen"_s};
    return config;
}

const FilterMenuDefinition kAchsfolge{u"mnuFilter_Achsfolge"_s, u"nach &Achsfolge"_s, u"Achsfolge"_s, u"Achsfolge 0"_s,
                                u"Filter: Achsfolge = "_s};

} // namespace

class TestListCommands final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_window;
    Grid *m_grid = nullptr;
    DataBinding *m_binding = nullptr;
    QLabel *m_records = nullptr;
    QLabel *m_amount = nullptr;
    ListCommands *m_list = nullptr;

    Database &db() { return *Datenbank; }

    // lfdNr of the listed rows, in list order.
    QList<int> listed()
    {
        QList<int> numbers;
        const auto rows = m_binding->recordset();
        for (int row = 0; row < rows->recordCount(); ++row)
            numbers << rows->valueAt(row, rows->fieldIndex(u"lfdNr"_s)).toInt();
        return numbers;
    }

    QVariant markOf(const QString &table, const QString &where)
    {
        return db().scalar(u"SELECT DelMark FROM "_s + table + u" WHERE "_s + where);
    }

    void makeList(ListConfig config = locomotiveList())
    {
        m_window = std::make_unique<QWidget>();
        m_grid = new Grid(m_window.get());
        QVector<GridColumn> columns;
        for (const QString &field : {u"ID"_s, u"lfdNr"_s, u"Bezeichnung"_s, u"Preis"_s, u"Achsfolge"_s})
            columns << makeGridColumn(field, field);
        m_grid->setColumns(columns);
        m_binding = new DataBinding(m_window.get());
        m_grid->setBinding(m_binding);
        m_records = new QLabel(u"0"_s, m_window.get());
        m_amount = new QLabel(u"0"_s, m_window.get());
        m_list = new ListCommands(std::move(config), m_grid, m_binding, m_records, m_amount, m_window.get());
        m_window->resize(800, 600);
        m_window->show();
        m_list->showOpening();
    }

private slots:
    void init()
    {
        resetProcessState();
        konfiguration() = Konfiguration();
        m_dir = std::make_unique<QTemporaryDir>();
        konfiguration().DatenbankPfad = m_dir->path();
        const QString path = m_dir->filePath(u"Trassenhof.mdb"_s);
        QVERIFY(QFile::copy(QDir(qEnvironmentVariable("TRASSENHOF_BIN_DIR")).filePath(u"RefDB.mdb"_s), path));
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        Datenbank = Database::open(path);
        db().execute(u"DELETE FROM Lokomotiven"_s);
        db().execute(u"DELETE FROM Reparaturen"_s);
        db().execute(u"INSERT INTO Lokomotiven (ID, lfdNr, Bezeichnung, Achsfolge, Preis, Anmerkung, Abbildung) VALUES "
                     "(11, 1, 'E 94', 'Bo''Bo''', 1000, 'Lok von O''Neil', 'Lok1.JPG'), "
                     "(12, 2, 'E 10', 'Bo''Bo''', 234.5, '100% *original*', NULL), "
                     "(13, 3, 'BR 89', 'C', NULL, 'Achse a_b neu', ''), "
                     "(14, 4, 'V 60', NULL, 99, NULL, NULL), "
                     "(15, 5, 'Köf', '', 1, 'ohne Befund', NULL)"_s);
        // A Null mark, as older files may still hold, shows that clearing writes False.
        db().execute(u"INSERT INTO Reparaturen (ID, Fehlerbeschreibung, DelMark) VALUES "
                     "(11, 'Motor', NULL), (11, 'Licht', 0), (12, 'Haftreifen', NULL)"_s);
        strFilter = u"WHERE Epoche = 'II'"_s; // left over from an earlier opening
        makeList();
    }

    void cleanup()
    {
        m_window.reset();
        WindowRegistry::instance().clear();
        ExportRecordset.reset();
        Datenbank.reset();
    }

    // All fields read in one pass give each field exactly what its own SELECT DISTINCT gives: the same
    // values in the same order, duplicates judged by the text collation (variants of a value that only
    // differ in case collapse into the first one met; an umlaut makes a value of its own).
    void distinctValuesOfSeveralFieldsMatchOneQueryPerField()
    {
        db().execute(u"INSERT INTO Lokomotiven (ID, lfdNr, Bezeichnung, Achsfolge, Anmerkung) VALUES "
                     "(16, 6, 'köf', 'c', 'Ohne Befund'), (17, 7, 'Kof', 'BO''BO''', 'ohne befund'), "
                     "(18, 8, 'KÖF', 'Bö''Bö''', 'A&B')"_s);
        const QStringList fields{u"Achsfolge"_s, u"Bezeichnung"_s, u"Anmerkung"_s};
        const QHash<QString, QStringList> together = m_list->queries().distinctValues(db(), fields);
        for (const QString &field : fields) {
            QStringList alone;
            const auto rs = db().openRecordset(u"SELECT DISTINCT "_s + field + u" FROM Lokomotiven"_s);
            for (rs->moveFirst(); !rs->eof(); rs->moveNext())
                if (!rs->value(0).toString().isEmpty())
                    alone << rs->value(0).toString();
            QCOMPARE(together.value(field), alone);
        }
        QCOMPARE(together.value(u"Achsfolge"_s), (QStringList{u"Bo'Bo'"_s, u"C"_s, u"Bö'Bö'"_s}));
        QCOMPARE(together.value(u"Bezeichnung"_s),
                 (QStringList{u"E 94"_s, u"E 10"_s, u"BR 89"_s, u"V 60"_s, u"Köf"_s, u"Kof"_s}));
        QVERIFY(m_list->queries().distinctValues(db(), {u"KeinFeld"_s}).isEmpty());
    }

    // Each submenu lists its field's values once, without Null and empty; a field without values leaves
    // its submenu disabled with only the placeholder; reading that fails part-way leaves the submenus not
    // yet reached disabled.
    void filterMenusOfferTheValues()
    {
        QMenu filter;
        const FilterMenuDefinition epoche{u"mnuFilter_Epoche"_s, u"nach &Epoche"_s, u"Epoche"_s, u"Epoche 0"_s,
                                    u"Filter: Epoche = "_s};
        const FilterMenuDefinition unknown{u"mnuFilter_X"_s, u"nach &X"_s, u"KeinFeld"_s, u"X 0"_s, u"Filter: X = "_s};
        FilterMenus menus(&filter, {kAchsfolge, epoche, unknown});
        const QHash<QString, QStringList> values =
            m_list->queries().distinctValues(db(), {u"Achsfolge"_s, u"Epoche"_s, u"KeinFeld"_s});
        QVERIFY(!values.contains(u"KeinFeld"_s));
        menus.fill([&values](const QString &field) -> std::optional<QStringList> {
            if (!values.contains(field))
                return std::nullopt;
            return values.value(field);
        });

        QStringList achsfolge;
        for (QAction *item : menus.items(0))
            if (item->isVisible())
                achsfolge << item->text();
        achsfolge.sort();
        QCOMPARE(achsfolge, (QStringList{u"Bo'Bo'"_s, u"C"_s}));
        QVERIFY(menus.submenu(0)->isEnabled());
        QCOMPARE(menus.items(0).first()->objectName(), u"mnuFilter_Achsfolge_0_0"_s);
        for (int i : {1, 2}) {
            QVERIFY(!menus.submenu(i)->isEnabled());
            QCOMPARE(menus.items(i).size(), 1);
            QVERIFY(menus.items(i).first()->isVisible());
        }
        QCOMPARE(menus.items(1).first()->text(), u"Epoche 0"_s);

        QString chosen;
        connect(&menus, &FilterMenus::chosen, this, [&](const FilterMenuDefinition &definition, const QString &value) {
            chosen = definition.field + u'=' + value;
        });
        menus.items(0).at(1)->trigger();
        QVERIFY(chosen.startsWith(u"Achsfolge="_s));

        int calls = 0;
        QVERIFY_THROWS_EXCEPTION(AppError, menus.fill([&](const QString &) -> std::optional<QStringList> {
            if (++calls == 2)
                throw AppError(3000, u"Lesefehler"_s);
            return QStringList{u"A"_s};
        }));
        QVERIFY(menus.submenu(0)->isEnabled());
        QVERIFY(!menus.submenu(1)->isEnabled());
        QVERIFY(!menus.submenu(2)->isEnabled());
        QCOMPARE(menus.items(2).size(), 1);
    }

    // A filter by value: its rows, caption, clause with the apostrophes doubled, count and sum; a value
    // without prices sums to "0,00"; a heading click then sorts the filter's rows and keeps the rest.
    void filterByValueAndSort()
    {
        QCOMPARE(strFilter, QString());
        QCOMPARE(m_list->source().sql, u"SELECT * FROM Lokomotiven ORDER BY lfdnr"_s);

        m_list->filterByValue(kAchsfolge, u"Bo'Bo'"_s);
        QCOMPARE(listed().size(), 2);
        QCOMPARE(m_grid->caption(), u"Filter: Achsfolge = Bo'Bo'"_s);
        QCOMPARE(strFilter, u"WHERE Achsfolge = 'Bo''Bo'''"_s);
        QCOMPARE(m_records->text(), u"2"_s);
        QCOMPARE(m_amount->text(), u"1.234,50"_s);
        QVERIFY(!m_list->source().sql.contains(u"Bo'"_s));

        m_list->sortByColumn(3); // Preis
        QCOMPARE(listed(), (QList<int>{2, 1}));
        QCOMPARE(m_grid->caption(), u"Filter: Achsfolge = Bo'Bo'"_s);
        QCOMPARE(strFilter, u"WHERE Achsfolge = 'Bo''Bo'''"_s);
        QCOMPARE(m_records->text(), u"2"_s);

        m_list->filterByValue(kAchsfolge, u"C"_s);
        QCOMPARE(listed(), QList<int>{3});
        QCOMPARE(m_records->text(), u"1"_s);
        QCOMPARE(m_amount->text(), u"0,00"_s);

        // A value no row holds any longer lists nothing and counts 0.
        m_list->filterByValue(kAchsfolge, u"1'D1'"_s);
        QCOMPARE(listed(), QList<int>{});
        QCOMPARE(m_records->text(), u"0"_s);
    }

    void filterBarTakesTextLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("found");
        QTest::newRow("asterisk") << u"A*"_s << QList<int>{6};
        QTest::newRow("question mark") << u"A?"_s << QList<int>{8};
        QTest::newRow("hash") << u"A#"_s << QList<int>{9};
        QTest::newRow("bracket") << u"A[B"_s << QList<int>{10};
        QTest::newRow("percent and underscore") << u"A%_"_s << QList<int>{11};
        QTest::newRow("plain prefix, other case") << u"ab"_s << QList<int>{7};
        QTest::newRow("no wildcard at all") << u"A"_s << QList<int>{6, 7, 8, 9, 10, 11};
    }

    // A text typed into the filter bar is a prefix taken as it stands: "A*" lists "A*1", not "AB1".
    void filterBarTakesTextLiterally()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, found);
        db().execute(u"INSERT INTO Lokomotiven (ID, lfdNr, Bezeichnung) VALUES (16, 6, 'A*1'), (17, 7, 'AB1'), "
                     "(18, 8, 'A?1'), (19, 9, 'A#1'), (20, 10, 'A[B]'), (21, 11, 'A%_1')"_s);
        m_list->filterByPrefix(2, text); // Bezeichnung
        QList<int> hits = listed();
        std::sort(hits.begin(), hits.end());
        QCOMPARE(hits, found);
    }

    // The marked rows and "Filter aufheben" give the sources and clauses as written, fill the panel, and a
    // heading click keeps their rows; a field the table lacks sorts nothing.
    void markedAndAllRows()
    {
        db().execute(u"UPDATE Lokomotiven SET DelMark = True WHERE lfdNr IN (2, 4)"_s);
        m_list->showMarked(u"Filter: zum Löschen vorgesehen"_s);
        QCOMPARE(m_list->source().sql, u"SELECT * FROM Lokomotiven WHERE DelMark = True"_s);
        QCOMPARE(strFilter, u"WHERE DelMark = True"_s);
        QCOMPARE(m_grid->caption(), u"Filter: zum Löschen vorgesehen"_s);
        QCOMPARE(m_records->text(), u"2"_s);
        QCOMPARE(m_amount->text(), u"333,50"_s);
        m_list->sortByColumn(2); // Bezeichnung
        QCOMPARE(listed(), (QList<int>{2, 4}));

        const ListSource before = m_list->source();
        GridColumn odd = m_grid->column(2);
        odd.field = u"KeinFeld"_s;
        m_grid->setColumn(2, odd);
        m_list->sortByColumn(2);
        QCOMPARE(m_list->source(), before);

        m_list->showAll();
        QCOMPARE(m_list->source().sql, u"SELECT * FROM Lokomotiven ORDER BY lfdNr"_s);
        QCOMPARE(strFilter, QString());
        QCOMPARE(m_grid->caption(), QString());
        QCOMPARE(m_records->text(), u"5"_s);
        QCOMPARE(m_amount->text(), u"1.334,50"_s);
        QCOMPARE(listed(), (QList<int>{1, 2, 3, 4, 5}));
    }

    // A heading click sorts the rows the list holds, under its filter, without a second copy of them;
    // what was written since they were read (here, or by another window) is read anew with the sort.
    void sortKeepsTheHeldRowsUnlessTheFileChanged()
    {
        m_list->filterByValue(kAchsfolge, u"Bo'Bo'"_s);
        const Recordset *held = m_binding->recordset().get();
        m_list->sortByColumn(2); // Bezeichnung
        QCOMPARE(listed(), (QList<int>{2, 1}));
        QCOMPARE(m_binding->recordset().get(), held);
        QCOMPARE(m_binding->recordset()->absolutePosition(), 0);

        db().execute(u"INSERT INTO Lokomotiven (ID, lfdNr, Bezeichnung, Achsfolge) VALUES (16, 6, 'Adler', 'Bo''Bo''')"_s);
        db().execute(u"UPDATE Lokomotiven SET Bezeichnung = 'Z' WHERE lfdNr = 2"_s);
        m_list->sortByColumn(2);
        QCOMPARE(listed(), (QList<int>{6, 1, 2}));
        QCOMPARE(m_grid->caption(), u"Filter: Achsfolge = Bo'Bo'"_s);
        m_list->sortByColumn(1); // lfdNr: nothing written since, the rows stay
        held = m_binding->recordset().get();
        m_list->sortByColumn(2);
        QCOMPARE(m_binding->recordset().get(), held);
        QCOMPARE(listed(), (QList<int>{6, 1, 2}));
    }

    void remarkSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("found");
        QTest::newRow("apostrophe, other case") << u"o'neil"_s << QList<int>{1};
        QTest::newRow("asterisk literally") << u"*"_s << QList<int>{2};
        QTest::newRow("percent literally") << u"%"_s << QList<int>{2};
        QTest::newRow("underscore literally") << u"_"_s << QList<int>{3};
        QTest::newRow("no hit") << u"Rheingold"_s << QList<int>{};
    }

    // The search finds the text literally over the whole table and leaves caption, panel and strFilter;
    // the next heading click lists the filter's rows again.
    void remarkSearch()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, found);
        m_list->filterByValue(kAchsfolge, u"Bo'Bo'"_s);
        ScriptedDialogs boxes;
        boxes.answerInputs({text});
        m_list->searchRemarks();
        QCOMPARE(boxes.inputs().size(), 1);
        QCOMPARE(boxes.inputs().first().prompt, u"Bitte geben Sie den gesuchten Text ein:"_s);
        QCOMPARE(boxes.inputs().first().title, u"  in 'Anmerkungen' suchen"_s);
        QList<int> hits = listed();
        std::sort(hits.begin(), hits.end());
        QCOMPARE(hits, found);
        QCOMPARE(m_grid->caption(), u"Filter: Achsfolge = Bo'Bo'"_s);
        QCOMPARE(strFilter, u"WHERE Achsfolge = 'Bo''Bo'''"_s);
        QCOMPARE(m_records->text(), u"2"_s);
        QCOMPARE(m_amount->text(), u"1.234,50"_s);

        m_list->sortByColumn(1);
        QCOMPARE(listed(), (QList<int>{1, 2}));
    }

    // Cancel (an empty answer) changes nothing.
    void remarkSearchCancelled()
    {
        const ListSource before = m_list->source();
        ScriptedDialogs boxes;
        boxes.answerInputs({QString()});
        m_list->searchRemarks();
        QCOMPARE(m_list->source(), before);
        QCOMPARE(listed().size(), 5);
    }

    void marks_data()
    {
        QTest::addColumn<bool>("mark");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QVariant>("locomotive");
        QTest::addColumn<QVariant>("repairs"); // both repairs of the locomotive
        const QVariant null;
        QTest::newRow("mark, Yes") << true << Mb::Yes << QVariant(-1) << QVariant(-1);
        QTest::newRow("mark, No") << true << Mb::No << QVariant(-1) << null;
        QTest::newRow("mark, Cancel") << true << Mb::Cancel << QVariant(0) << null;
        QTest::newRow("clear, Yes") << false << Mb::Yes << QVariant(0) << QVariant(0);
        QTest::newRow("clear, No") << false << Mb::No << QVariant(0) << null;
        QTest::newRow("clear, Cancel") << false << Mb::Cancel << QVariant(0) << null;
    }

    // One question with its text, buttons and title; Yes changes exactly the locomotive's repairs, and
    // clearing writes False also over Null. The row stays current and is drawn white on red when marked.
    void marks()
    {
        QFETCH(bool, mark);
        QFETCH(int, answer);
        QFETCH(QVariant, locomotive);
        QFETCH(QVariant, repairs);
        m_grid->setRowStyleCallback([](const GridRowRef &row, GridRowStyle &style) {
            if (row.value(u"DelMark"_s).toInt() != 0) {
                style.foreground = Qt::white;
                style.background = QColor(255, 0, 0);
            }
        });
        ScriptedDialogs boxes;
        boxes.answerMessages({answer});
        m_grid->setCurrentRow(0);
        QCOMPARE(m_list->markCurrent(mark), answer != Mb::Cancel);

        QCOMPARE(boxes.messages().size(), 1);
        QCOMPARE(boxes.messages().first().text, mark ? kMarkQuestion : kClearQuestion);
        QCOMPARE(boxes.messages().first().flags, Mb::YesNoCancel | Mb::Question);
        QCOMPARE(boxes.messages().first().title, kMarkTitle);

        QCOMPARE(markOf(u"Lokomotiven"_s, u"ID = 11"_s), locomotive);
        QCOMPARE(markOf(u"Reparaturen"_s, u"Fehlerbeschreibung = 'Motor'"_s), repairs);
        if (repairs.isNull())
            QCOMPARE(markOf(u"Reparaturen"_s, u"Fehlerbeschreibung = 'Licht'"_s), QVariant(0));
        else
            QCOMPARE(markOf(u"Reparaturen"_s, u"Fehlerbeschreibung = 'Licht'"_s), repairs);
        QCOMPARE(markOf(u"Reparaturen"_s, u"ID = 12"_s), QVariant()); // another locomotive's repair
        QCOMPARE(m_grid->currentRow(), 0);
        QCOMPARE(m_grid->rowStyle(0).background == QColor(255, 0, 0), locomotive == QVariant(-1));
    }

    // Three selected rows answered Yes, Cancel, Yes: three questions, the first and third marked, and
    // the row after them current.
    void markSelectedRows()
    {
        ScriptedDialogs boxes;
        boxes.answerMessages({Mb::Yes, Mb::Cancel, Mb::Yes});
        m_grid->setCurrentRow(0);
        m_grid->selectRow(0, false);
        m_grid->selectRow(1);
        m_grid->selectRow(2);
        m_list->markSelected(true);
        QCOMPARE(boxes.messages().size(), 3);
        QCOMPARE(markOf(u"Lokomotiven"_s, u"lfdNr = 1"_s), QVariant(-1));
        QCOMPARE(markOf(u"Lokomotiven"_s, u"lfdNr = 2"_s), QVariant(0));
        QCOMPARE(markOf(u"Lokomotiven"_s, u"lfdNr = 3"_s), QVariant(-1));
        QCOMPARE(markOf(u"Reparaturen"_s, u"ID = 12"_s), QVariant());
        QCOMPARE(m_grid->currentRow(), 3);
    }

    // A write that fails after the repairs were marked changes no mark at all and is reported.
    void failedMarkChangesNothing()
    {
        db().execute(u"CREATE TRIGGER refuse BEFORE UPDATE OF DelMark ON Lokomotiven "
                     "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"_s);
        ScriptedDialogs boxes;
        boxes.answerMessages({Mb::Yes});
        m_grid->setCurrentRow(0);
        QVERIFY_THROWS_EXCEPTION(AppError, m_list->markCurrent(true));
        QCOMPARE(markOf(u"Lokomotiven"_s, u"ID = 11"_s), QVariant(0));
        QCOMPARE(markOf(u"Reparaturen"_s, u"Fehlerbeschreibung = 'Motor'"_s), QVariant());
        QCOMPARE(markOf(u"Reparaturen"_s, u"Fehlerbeschreibung = 'Licht'"_s), QVariant(0));
        QCOMPARE(m_binding->recordset()->value(u"DelMark"_s), QVariant(0));
    }

    // Without a current row the row commands do nothing and ask nothing.
    void noCurrentRow()
    {
        ScriptedDialogs boxes;
        ShellRecorder shell;
        m_list->filterByValue(kAchsfolge, u"1'D1'"_s);
        QVERIFY(!m_list->hasCurrent());
        QVERIFY(!m_list->markCurrent(true));
        QCOMPARE(m_list->currentKey(), std::nullopt);
        m_list->editPicture();
        m_list->showLargePicture(nullptr);
        QVERIFY(boxes.messages().isEmpty());
        QVERIFY(shell.requests().isEmpty());
    }

    // The pictures are found without regard to the name's case; the editor gets the path as one argument.
    void pictures()
    {
        QDir(m_dir->path()).mkpath(u"Bilder mit Blank"_s);
        QDir(m_dir->path()).mkpath(u"XL"_s);
        konfiguration().PfadAbbildungen = m_dir->filePath(u"Bilder mit Blank"_s);
        konfiguration().PfadAbbildungenXL = m_dir->filePath(u"XL"_s);
        konfiguration().PfadBildbearbeitung = u"/opt/bild"_s;
        konfiguration().Bildbearbeitungsprogramm = u"gimp"_s;
        QFile(m_dir->filePath(u"Bilder mit Blank/lok1.jpg"_s)).open(QIODevice::WriteOnly);

        m_grid->setCurrentRow(0);
        QCOMPARE(m_list->picturePath(), m_dir->filePath(u"Bilder mit Blank/lok1.jpg"_s));
        QCOMPARE(m_list->largePicturePath(), std::nullopt);
        QStringList opened;
        WindowRegistry::instance().setObserver([&](const QString &name, bool modal) {
            opened << name + (modal ? u" modal "_s : u" "_s) + Uebergabe[1].toString();
            return true;
        });
        m_list->showLargePicture(nullptr);
        QVERIFY(opened.isEmpty());
        QFile(m_dir->filePath(u"XL/LOK1.jpg"_s)).open(QIODevice::WriteOnly);
        QCOMPARE(m_list->largePicturePath(), m_dir->filePath(u"XL/LOK1.jpg"_s));
        m_list->showLargePicture(nullptr);
        QCOMPARE(opened, QStringList{u"frmAbbildung modal "_s + m_dir->filePath(u"XL/LOK1.jpg"_s)});

        ShellRecorder shell;
        m_list->editPicture();
        QCOMPARE(shell.requests().size(), 1);
        QCOMPARE(shell.requests().first().program, u"/opt/bild/gimp"_s);
        QCOMPARE(shell.requests().first().arguments,
                 QStringList{m_dir->filePath(u"Bilder mit Blank"_s) + u"/Lok1.JPG"_s});

        m_grid->setCurrentRow(2); // an empty picture name
        QCOMPARE(m_list->picturePath(), std::nullopt);
        QCOMPARE(m_list->largePicturePath(), std::nullopt);
    }

    // The export after a filter and after a search holds the field names and exactly the listed rows in
    // list order, as an independent reader sees the workbook.
    void exportHoldsTheListedRows()
    {
        using namespace workbook_fixture;
        const QString workbook = m_dir->filePath(u"Trassenhof.xls"_s);
        writeArchive(workbook, templateParts());
        ScriptedDialogs boxes;

        m_list->filterByValue(kAchsfolge, u"Bo'Bo'"_s);
        m_list->sortByColumn(3);
        m_list->exportList();
        QList<QStringList> rows = readBack(workbook, u"Lokomotiven"_s);
        QCOMPARE(rows.size(), 3);
        const int lfdNr = rows.first().indexOf(u"lfdNr"_s);
        QVERIFY(lfdNr >= 0);
        QCOMPARE(rows.first().size(), db().tableDef(u"Lokomotiven"_s).fields.size());
        QCOMPARE(rows[1][lfdNr], u"2"_s);
        QCOMPARE(rows[2][lfdNr], u"1"_s);

        boxes.answerInputs({u"o'neil"_s});
        m_list->searchRemarks();
        m_list->exportList();
        rows = readBack(workbook, u"Lokomotiven"_s);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1][lfdNr], u"1"_s);
        QVERIFY(boxes.messages().isEmpty());

        QFile::remove(workbook);
        m_list->exportList();
        QCOMPARE(boxes.messages().size(), 1);
        QCOMPARE(boxes.messages().first().text,
                 u"Die Datei <Trassenhof.xls> wurde nicht im Datenbankverzeichnis gefunden !         "_s);
    }

    // Without its layout table the list opens with no column shown and says nothing; the widths go back
    // into every layout row of a shown field.
    void layoutTable()
    {
        db().execute(u"DELETE FROM Feldnamen"_s);
        db().execute(u"INSERT INTO Feldnamen (Name, Titel, Breite, X) VALUES ('Bezeichnung', 'Name', 2000, 2), "
                     "('Preis', 'Preis', 1100, 3), ('Bezeichnung', 'Name', 900, 0)"_s);
        m_list->buildLayout();
        QVERIFY(m_grid->column(2).visible);
        QCOMPARE(m_grid->column(3).numberFormat, u"Standard"_s);
        m_grid->setColumnWidthTwips(2, 3000);
        m_list->storeWidths();
        const auto widths = db().openRecordset(u"SELECT Breite FROM Feldnamen"_s);
        QList<int> stored;
        for (widths->moveFirst(); !widths->eof(); widths->moveNext())
            stored << widths->value(0).toInt();
        QCOMPARE(stored, (QList<int>{3000, 1100, 3000}));

        db().execute(u"DROP TABLE Feldnamen"_s);
        ScriptedDialogs boxes;
        m_list->buildLayout();
        QCOMPARE(m_grid->firstVisibleColumn(), -1);
        m_list->storeWidths();
        QVERIFY(boxes.messages().isEmpty());
    }
};

QTEST_MAIN(TestListCommands)
#include "tst_list_commands.moc"
