// A failing write in a decoder window, from a grid cell or from a bound box as the window closes, reaches the application's error sink (the central error
// message), as in every other window, and not a message of its own beside it.
#include "app/registry.h"
#include "app/state.h"
#include "decoders/register.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "support/grid_typing.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

class TestDecoderErrorSink : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void refusedWriteIsReported_data();
    void refusedWriteIsReported();
};

void TestDecoderErrorSink::refusedWriteIsReported_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("table");
    // A grid and a column to type into, or an empty grid name: the bound remarks box, then closing.
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("column");
    QTest::newRow("CV-Tabelle, Zelle") << u"frmLokomotiven_Decoder"_s << u"Decoder"_s << u"grdCV"_s << 5;
    QTest::newRow("CV-Tabelle, Anmerkung") << u"frmLokomotiven_Decoder"_s << u"Decoder"_s << QString() << 0;
    QTest::newRow("Decoder-Hersteller, Zelle") << u"frmDecoder_Details"_s << u"Hersteller_Decoder"_s << u"grdHersteller"_s << 2;
    QTest::newRow("CV-Stammdaten, Anmerkung") << u"frmDecoder_Details"_s << u"CV_Stammdaten"_s << QString() << 0;
}

void TestDecoderErrorSink::refusedWriteIsReported()
{
    QFETCH(QString, window);
    QFETCH(QString, table);
    QFETCH(QString, grid);
    QFETCH(int, column);
    WindowFixture fixture;
    ScriptedDialogs boxes;
    Database &db = fixture.db();
    db.execute(u"INSERT INTO Decoder (ID, CV, Beschreibung, aktuell) VALUES (1, 1, 'Adresse', '3')"_s);
    for (const QString &t : {u"Hersteller_Decoder"_s, u"Typ_Decoder"_s, u"CV_Stammdaten"_s})
        db.execute(u"DELETE FROM "_s + t);
    db.execute(u"INSERT INTO Hersteller_Decoder (ID, Name, Internetseite) VALUES (1, 'Zimo', 'www.zimo.at')"_s);
    db.execute(u"INSERT INTO Typ_Decoder (ID, DecID, Name, F, Fn) VALUES (1, 10, 'MX600', 0, 4)"_s);
    db.execute(u"INSERT INTO CV_Stammdaten (ID, CV, Beschreibung) VALUES (10, 1, 'Adresse')"_s);
    // The database refuses every change of the table, as a locked or damaged file would.
    db.execute(u"CREATE TRIGGER gesperrt BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"_s.arg(table));
    registerDecoderWindows(WindowRegistry::instance());
    Uebergabe[1] = 1.0;
    QVERIFY(WindowRegistry::instance().open(window, false));
    QPointer<QWidget> w = WindowRegistry::instance().openWindow(window);
    QVERIFY(w);
    fixture.clearErrors();

    if (grid.isEmpty()) {
        auto *remarks = control<QPlainTextEdit>(w, u"txtBemerkung"_s);
        remarks->setFocus();
        typeText(remarks, u"neu"_s);
        w->close();
    } else {
        auto *g = control<Grid>(w, grid);
        QVERIFY(g->rowCount() > 0);
        QCOMPARE(typeIntoCell(g, 0, column, u"7"_s), u"7"_s);
    }
    QTRY_VERIFY(!fixture.errors().isEmpty());
    QVERIFY2(fixture.errors().join(u'\n').contains(u"gesperrt"_s), qPrintable(fixture.errors().join(u'\n')));

    delete w.data();
    WindowRegistry::instance().clear();
}

QTEST_MAIN(TestDecoderErrorSink)
#include "tst_decoder_error_sink.moc"
