// The prototype card on a copy of the reference database: its form, the key view with the question
// for a missing card, the two views of all cards, the kinds, the picture, the key filters, what is
// written back, the opener and the road from the main menu.

#include "app/main_window.h"
#include "app/openers.h"
#include "kit/panel.h"
#include "app/registry.h"
#include "app/state.h"
#include "inventories/register.h"
#include "inventories/vorbild_details.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/twips.h"
#include "support/bound_fields.h"
#include "support/database_rows.h"
#include "support/main_window_on_fixture.h"
#include "support/menu_actions.h"
#include "support/recording_environment.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/stand_in_windows.h"
#include "support/window_fixture.h"
#include "support/window_under_test.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The kinds of card in the order of their buttons and panels.
const QStringList kKinds{u"Dampf"_s,         u"Elektro"_s,    u"Diesel"_s,  u"Akku"_s,
                         u"Personenwagen"_s, u"Güterwagen"_s, u"Triebzug"_s};

// Builds the key of the card of one kind from its index into kKinds, so kind 2 gives "Vorbild
// Diesel". The index must lie in 0..6.
QString keyOfCard(int kind) { return u"Vorbild "_s + kKinds[kind]; }

// The boxes of the card as its design lists them, by the caption each stands beside on its panel, with a
// value of its own on a steam card, what the user types or picks (an entry of a list is picked, other
// text typed), and what the field then holds. A kind panel's boxes are tried on a card of that kind.
QList<BoundControl> cardControls()
{
    // Builds the row for a numeric field. The field starts at the int before, and the box shows
    // its decimal text. The user types after's text, and the field must then hold after as an int.
    // For example, ("pnlPanel|Anzahl", "Anzahl", 11, 61) stores 11, expects "11" in the box, types
    // "61" and expects 61 in Anzahl.
    auto number = [](const char *control, const char *field, int before, int after) {
        return BoundControl{QString::fromUtf8(control), QString::fromLatin1(field), before, QString::number(before),
                            QString::number(after), after};
    };
    // Builds the row for a text field, where the shown text equals the stored text both before and
    // after. For example, Hersteller starts as "Borsig", the user types "Henschel", and the field
    // must then hold "Henschel".
    auto text = [](const char *control, const char *field, const char *before, const char *after) {
        return BoundControl{QString::fromUtf8(control), QString::fromLatin1(field), QString::fromUtf8(before),
                            QString::fromUtf8(before), QString::fromUtf8(after), QString::fromUtf8(after)};
    };
    // The part before '|' names the panel that holds the box, and kindShowing reads the kind from
    // it. Each before value differs from every other so that a box writing into the wrong field
    // shows up. Rostfläche is given in full because its text uses a decimal comma: 4.5 shows as
    // "4,5", and "3,7" typed is stored as 3.7. The Traktion row clicks the electric kind button
    // instead of typing, and expects "Elektro".
    return {
        text("pnlPanel|lblTyp", "Typ", "Vorbild Dampf", "BR 01.10"),
        text("pnlPanel|Hersteller", "Hersteller", "Borsig", "Henschel"),
        text("pnlPanel|Baujahr(e)", "Bauzeit", "1925-1938", "1939-1940"),
        number("pnlPanel|Anzahl", "Anzahl", 11, 61),
        text("pnlPanel|Ausserdienststellung", "Ausserdienst", "1973", "1977"),
        text("pnlPanel|Nummerierung", "Nummerierung", "01 001-231", "01 1001-1102"),
        text("pnlPanel|Achsfolge", "Achsfolge", "2'C1' h2", "1'D1' h3"),
        number("pnlPanel|LüP", "LueP", 12, 62),
        number("pnlPanel|Geschwindigkeit (max)", "Geschwindigkeit", 13, 63),
        number("pnlPanel|Dienstgewicht", "Dienstgewicht", 14, 64),
        text("pnlPanel|Abbildung", "Abbildung", "br01.png", "br01_2.png"),
        number("pnlLok|Leistung", "Leistung", 15, 65),
        number("pnlLok|Anfahrzugkraft", "Anfahrzugkraft", 16, 66),
        // Locked: the kind buttons alone change the kind.
        {u"pnlLok|lblTraktion"_s, u"Traktion"_s, u"Dampf"_s, u"Dampf"_s, {}, u"Elektro"_s, {},
         [](QWidget *window) { QTest::mouseClick(control<QToolButton>(window, u"rbnTyp_1"_s), Qt::LeftButton); }},
        number("pnlTyp_0|Ø Treibrad", "DmTreibrad", 17, 67),
        number("pnlTyp_0|Ø Laufrad vorne", "DmLaufradVorn", 18, 68),
        number("pnlTyp_0|Ø Laufrad hinten", "DmLaufradHinten", 19, 69),
        number("pnlTyp_0|Zylinder", "Zylinder", 20, 70),
        number("pnlTyp_0|Ø Zylinder", "DmZylinder", 21, 71),
        number("pnlTyp_0|Kolbenhub", "Kolbenhub", 22, 72),
        number("pnlTyp_0|Kesselüberdruck", "Kesselueberdruck", 23, 73),
        {u"pnlTyp_0|Rostfläche"_s, u"Rostflaeche"_s, 4.5, u"4,5"_s, u"3,7"_s, 3.7},
        number("pnlTyp_0|Überhitzerfläche", "Ueberhitzerflaeche", 25, 75),
        number("pnlTyp_0|Wasservorrat", "Wasservorrat", 26, 76),
        number("pnlTyp_0|Verdampfungsheizfläche", "Verdampfung", 27, 77),
        text("pnlTyp_1|Antrieb", "Antrieb", "Tatzlager", "Hohlwellenantrieb"),
        text("pnlTyp_1|Steuerung", "Steuerung", "Nockenschaltwerk", "Thyristorsteuerung"),
        number("pnlTyp_1|Fahrmotoren", "Fahrmotoren", 28, 78),
        text("pnlTyp_2|Motorbauart", "Motorbauart", "MLH 714", "VD 8"),
        text("pnlTyp_2|Leistungsübertragung", "Leistungsuebertragung", "hydraulisch", "Kardanwelle"),
        number("pnlTyp_3|Reichweite", "Reichweite", 29, 79),
        number("pnlTyp_3|Kapazität", "Kapazitaet", 30, 80),
        text("pnlTyp_4|Klasse(n)", "Klasse", "1./2.", "2."),
        number("pnlTyp_4|1. Kl", "SitzplaetzeKL1", 31, 81),
        number("pnlTyp_4|2. Kl", "SitzplaetzeKL2", 32, 82),
        number("pnlTyp_4|3. Kl", "SitzplaetzeKL3", 33, 83),
        number("pnlTyp_4|4. Kl", "SitzplaetzeKL4", 34, 84),
        text("pnlTyp_5|Aufbauten", "Aufbauten", "Kesselaufbau", "Schiebewände"),
        number("pnlTyp_6|Triebköpfe", "Triebkoepfe", 35, 85),
        number("pnlTyp_6|Mittelwagen", "Mittelwagen", 36, 86),
        number("pnlTyp_6|1. Kl", "SitzplaetzeTzKL1", 37, 87),
        number("pnlTyp_6|2. Kl", "SitzplaetzeTzKL2", 38, 88),
        text("pnlTyp_6|Drehgestellbauart", "Drehgestellbauart", "Jakobs", "Görlitz III"),
    };
}

// The kind of card whose panel holds the box: its kind panel's, a steam card for the others.
int kindShowing(const BoundControl &bound)
{
    // Only the single character after "pnlTyp_" is read. So "pnlTyp_4|1. Kl" gives 4, and
    // "pnlLok|Leistung" or "pnlPanel|Typ" give 0, the steam card. This covers only kinds 0 to 9.
    const QString prefix = u"pnlTyp_"_s;
    return bound.control.startsWith(prefix) ? bound.control.mid(prefix.size(), 1).toInt() : 0;
}

} // namespace

// Each test gets a new fixture and a fresh set of eight cards from init, and cleanup drops them
// afterwards. Windows are opened through the Uebergabe hand-over slots, as the program opens them.
class TestVorbildDetails : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void form();
    void keyMatchesAnywhereAndLiterally_data();
    void keyMatchesAnywhereAndLiterally();
    void missingCardAnsweredNo();
    void missingCardAnsweredYes();
    void openingAndClosingKeepsTheCards_data();
    void openingAndClosingKeepsTheCards();
    void kindsFollowTheCard();
    void kindButtonsWriteTheKind();
    void viewsOfAllCards();
    void emptyTable();
    void editStoredOnClosingAndBeforeAViewChanges();
    void boundControlsKeepTheirFields_data();
    void boundControlsKeepTheirFields();
    void keyFilters_data();
    void keyFilters();
    void picture();
    void openerFillsAndEmptiesTheSlots();
    void mainMenuOpensAllCards();

private:
    // Created anew in init and destroyed in cleanup, so no test sees the database or dialog script
    // of another test.
    std::unique_ptr<WindowFixture> m_fixture;
    // Fills hand-over slots 1 to 4 and shows the card window. An empty keyCaption or kind leaves
    // that slot as an empty string.
    VorbildDetails *open(const QString &key, const QString &keyCaption = {}, const QString &kind = {});
    // Reads one value straight from the fixture's database. The tests use it to check what the
    // window actually wrote, rather than what it shows.
    QVariant value(const QString &sql) { return m_fixture->db().scalar(sql); }

    // The picture folder below the program folder. open hands it to the window with a trailing
    // backslash, which the folder label then shows unchanged.
    QString m_pictures;
};

void TestVorbildDetails::init()
{
    // With scripted dialogs, message boxes take their answers from the script and record what they
    // asked, instead of waiting for a user.
    m_fixture = std::make_unique<WindowFixture>(WindowFixture::Options{.scriptedDialogs = true});
    m_pictures = m_fixture->programFolder() + u"/Vorbilder"_s;
    // The folder must exist before the picture test saves e10.png into it.
    QDir().mkpath(m_pictures);
    // The copy's own cards are dropped so that every test starts from the eight cards below, in
    // this stored order.
    m_fixture->db().execute(u"DELETE FROM Vorbilder"_s);
    // The SQL literal 'O''Neil' stores O'Neil. VT 11.5 carries TriebzugAnzeigen -1 while its
    // Traktion says Diesel. Xyz carries a kind word that has no button. E 10 names a picture file,
    // V 218 has an empty name and the rest have NULL.
    m_fixture->db().execute(u"INSERT INTO Vorbilder (Typ, Traktion, Abbildung, TriebzugAnzeigen, Leistung) VALUES "
                  "('V 218', 'Diesel', '', 0, 1840), "
                  "('218.9', 'Elektro', NULL, 0, NULL), "
                  "('E 10', 'Elektro', 'e10.png', 0, NULL), "
                  "('VT 11.5', 'Diesel', NULL, -1, NULL), "
                  "('Xyz', 'Schienenbus', NULL, 0, NULL), "
                  "('Bm 235', 'Personenwagen', NULL, 0, NULL), "
                  "('O''Neil', 'Akku', NULL, 0, NULL), "
                  "('V 200', 'Diesel', NULL, 0, NULL)"_s);
}

void TestVorbildDetails::cleanup()
{
    // Dropping the fixture here also ends its dialog script and its error record before the next
    // init.
    m_fixture.reset();
}

VorbildDetails *TestVorbildDetails::open(const QString &key, const QString &keyCaption, const QString &kind)
{
    // The slots must be filled before the window is constructed, because the window reads the key,
    // the folder, the key caption and the kind from them as it opens.
    Uebergabe[1] = key;
    Uebergabe[2] = m_pictures + u"\\"_s;
    Uebergabe[3] = keyCaption;
    Uebergabe[4] = kind;
    return showSelfDeleting<VorbildDetails>();
}

void TestVorbildDetails::form()
{
    // The key "Hauptmenu" asks for all cards rather than one key, the same road the main menu
    // takes.
    auto *w = open(u"Hauptmenu"_s);
    QCOMPARE(w->objectName(), u"frmVorbild_Details"_s);
    const QStringList tips{u" Dampflok "_s,      u" Elektrolok "_s, u" Diesellok "_s, u" Akkumulator "_s,
                           u" Personenwagen "_s, u" Güterwagen "_s, u" Triebzug "_s};
    // There are seven kinds, each with a tool button rbnTyp_i and a panel pnlTyp_i of the same
    // index, as kKinds orders them.
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(control<QToolButton>(w, u"rbnTyp_"_s + QString::number(i))->toolTip(), tips[i]);
        QVERIFY(control<Panel>(w, u"pnlTyp_"_s + QString::number(i)));
    }
    const QList<std::pair<QString, int>> lengths{{u"txtTyp"_s, 50},         {u"txtAnzahl"_s, 4},
                                                 {u"txtAchsfolge"_s, 25},   {u"txtLueP"_s, 6},
                                                 {u"txtGeschwindigkeit"_s, 3}, {u"txtDienstgewicht"_s, 3},
                                                 {u"txtAbbildung"_s, 25},   {u"txtLeistung"_s, 5},
                                                 {u"txtTraktion"_s, 25},    {u"txtZylinder"_s, 2},
                                                 {u"txtKlasse"_s, 50},      {u"txtSitzplaetzeKL4"_s, 3},
                                                 {u"txtSitzplaetzeTzKL2"_s, 5}, {u"txtDrehgestellbauart"_s, 50}};
    // Each pair gives a box by name and the most characters it takes. For example, txtTyp accepts
    // 50 characters and txtGeschwindigkeit 3.
    for (const auto &[name, max] : lengths)
        QCOMPARE(control<QLineEdit>(w, name)->maxLength(), max);
    // Centred are the key, the short figures of the general area and the locomotive panel, the steam
    // figures and the number of motors; the remaining boxes align left.
    const QList<std::pair<QString, bool>> centred{
        {u"txtTyp"_s, true},           {u"txtAnzahl"_s, true},        {u"txtLueP"_s, true},
        {u"txtDienstgewicht"_s, true}, {u"txtLeistung"_s, true},      {u"txtAnfahrzugkraft"_s, true},
        {u"txtDmTreibrad"_s, true},    {u"txtVerdampfung"_s, true},   {u"txtFahrmotoren"_s, true},
        {u"txtHersteller"_s, false},   {u"txtTraktion"_s, false},     {u"txtAbbildung"_s, false},
        {u"txtReichweite"_s, false},   {u"txtKapazitaet"_s, false},   {u"txtSitzplaetzeKL1"_s, false},
        {u"txtTriebkoepfe"_s, false},  {u"txtSitzplaetzeTzKL2"_s, false}};
    // Only the horizontal centre bit is tested, so vertical alignment flags do not affect the
    // result.
    for (const auto &[name, yes] : centred)
        QVERIFY2(bool(control<QLineEdit>(w, name)->alignment() & Qt::AlignHCenter) == yes, qPrintable(name));
    // The expected outer size is given in twips and converted by the platform's twipRect, so the
    // check follows the screen's resolution.
    QCOMPARE(w->frameGeometry(), twipRect(0, 0, 15360, 11100));
    QCOMPARE(w->palette().color(QPalette::Window), QColor(128, 128, 255));
    QCOMPARE(control<QLabel>(w, u"lblBildgroesse"_s)->text(), u"empfohlene Größe:\n450 x 300 Pixel\nbis\n990 x 300 Pixel"_s);
    QVERIFY(control<QLineEdit>(w, u"txtTraktion"_s)->isReadOnly());

    // The choice lists are filled with fixed entries. The motor list holds 22, and entry 17 keeps
    // its double space.
    auto *motor = control<QComboBox>(w, u"cmbMotorbauart"_s);
    QCOMPARE(motor->count(), 22);
    QCOMPARE(motor->itemText(17), u"MAH  914"_s);
    QCOMPARE(control<QComboBox>(w, u"cmbAntrieb"_s)->count(), 7);
    QCOMPARE(control<QComboBox>(w, u"cmbSteuerung"_s)->itemText(2), u"Schuetzsteuerung"_s);
    QCOMPARE(control<QComboBox>(w, u"cmbLeistungsuebertragung"_s)->itemText(3), u"Pressluft"_s);

    // The navigation bar is found by its object name "Data". Its step buttons and caption are
    // looked up inside it.
    QWidget *nav = w->findChild<QWidget *>(u"Data"_s);
    QVERIFY(nav);
    QCOMPARE(nav->toolTip(), u" |< erster   < vorheriger   nächster >   letzter >| "_s);
    QCOMPARE(control<QLabel>(nav, u"lblCaption"_s)->text(), u" Vorbild"_s);
    QCOMPARE(control<QLabel>(w, u"lblAbbildung"_s)->text(), m_pictures + u"\\"_s);
    QCOMPARE(control<QLabel>(w, u"lblAbbildung"_s)->toolTip(), u" Vorgabe aus Konfiguration > Verzeichnisse > Vorbild "_s);
    QCOMPARE(control<QToolButton>(w, u"btnAbbildungRefresh"_s)->toolTip(), u" lädt die Abbildung neu "_s);
    // The file name follows the folder label, the refresh button the file name.
    auto *label = control<QLabel>(w, u"lblAbbildung"_s);
    auto *name = control<QLineEdit>(w, u"txtAbbildung"_s);
    // geometry().right() is the last pixel column, so adding 1 gives the edge just after the
    // label. The name box then starts 4 pixels further on, and the refresh button 8 pixels after
    // the name box.
    QCOMPARE(name->x(), label->geometry().right() + 1 + 4);
    QCOMPARE(control<QToolButton>(w, u"btnAbbildungRefresh"_s)->x(), name->geometry().right() + 1 + 8);
    // The dotted frame has the smallest recommended picture size that the hint states, 450 by 300
    // pixels.
    QCOMPARE(control<DottedFrame>(w, u"shpBildvorschlag"_s)->size(), QSize(450, 300));
    // Help and close stand at the right end, after the split.
    QCOMPARE(texts(w->menuBar()), (QStringList{u"&Datei"_s, u"-"_s, u"&?"_s, u"s&chließen"_s}));
    // Lists the File menu's entries: the two views of all cards, a separator and close.
    QCOMPARE(texts(w->menuBar()->actions()[0]->menu()),
             (QStringList{u"alle Vorbilder chronologisch"_s, u"alle Vorbilder nach Baureihe / Gattung        "_s,
                          u"-"_s, u"s&chließen"_s}));
    w->close();
}

// Each row gives a key and the cards expected in the order the next button steps through them.
void TestVorbildDetails::keyMatchesAnywhereAndLiterally_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("shown");
    // The key matches anywhere in Typ. V 218 comes before 218.9 because that is the order in which
    // init stored them, not key order.
    QTest::newRow("anywhere") << u"218"_s << QStringList{u"V 218"_s, u"218.9"_s};
    QTest::newRow("apostrophe") << u"O'Neil"_s << QStringList{u"O'Neil"_s};
    // The dot is matched as text, and "T 11.5" finds only VT 11.5.
    QTest::newRow("dot is text") << u"T 11.5"_s << QStringList{u"VT 11.5"_s};
}

void TestVorbildDetails::keyMatchesAnywhereAndLiterally()
{
    QFETCH(QString, key);
    QFETCH(QStringList, shown);
    // A key that matches shows its cards without asking. The kind slot is only used when a missing
    // card is added.
    auto *w = open(key, u"Baureihe"_s, u"Diesel"_s);
    // The title is built as " Vorbild " + caption + " " + key. For example, the key "218" gives "
    // Vorbild Baureihe 218".
    QCOMPARE(w->windowTitle(), u" Vorbild Baureihe "_s + key);
    QCOMPARE(control<QLabel>(w, u"lblTyp"_s)->text(), u"Baureihe"_s);
    QVERIFY(m_fixture->dialogs().messages().isEmpty());
    QStringList seen;
    auto *typ = control<QLineEdit>(w, u"txtTyp"_s);
    QWidget *nav = w->findChild<QWidget *>(u"Data"_s);
    seen << typ->text();
    // The test clicks next one time fewer than the expected count, because the first card is read
    // before any click.
    for (int i = 1; i < shown.size(); ++i) {
        control<QToolButton>(nav, u"btnNaechster"_s)->click();
        seen << typ->text();
    }
    QCOMPARE(seen, shown);
    w->close();
}

void TestVorbildDetails::missingCardAnsweredNo()
{
    // One No is queued for the single question the missing key raises.
    m_fixture->dialogs().answerMessages({Mb::No});
    // Taken as text, "V*2" matches no card, so the window asks whether to add one.
    auto *w = open(u"V*2"_s, u"Baureihe"_s, u"Diesel"_s);
    QCOMPARE(m_fixture->dialogs().messages().size(), 1);
    const auto asked = m_fixture->dialogs().messages()[0];
    // The question uses two carriage returns as its line break, and keeps the spaces before them.
    QCOMPARE(asked.text, u"Ein Vorbild für <V*2> wurde noch nicht angelegt !        \r\rDatensatz jetzt anlegen ?"_s);
    QCOMPARE(asked.flags, Mb::YesNo | Mb::Question);
    QCOMPARE(asked.title, u" Vorbild anzeigen..."_s);
    // After No, the window falls back to all cards. The title, the key caption and the first card
    // by key, 218.9, all change to that view.
    QCOMPARE(w->windowTitle(), u" Vorbilder anzeigen"_s);
    QCOMPARE(control<QLabel>(w, u"lblTyp"_s)->text(), u"Baureihe / Gattung"_s);
    QCOMPARE(control<QLineEdit>(w, u"txtTyp"_s)->text(), u"218.9"_s); // first by Typ
    // No card is added on No: the count of eight comes from init.
    QCOMPARE(value(u"SELECT COUNT(*) FROM Vorbilder"_s).toInt(), 8);
    QCOMPARE(control<QComboBox>(w, u"cmbMotorbauart"_s)->count(), 22);
    w->close();
}

void TestVorbildDetails::missingCardAnsweredYes()
{
    // A Yes answer creates the missing card right away, before the window shows it.
    m_fixture->dialogs().answerMessages({Mb::Yes});
    // "*" would match "V 200" as a pattern; as text it matches nothing and a card is added.
    auto *w = open(u"V*2"_s, u"Baureihe"_s, u"Elektro"_s);
    QCOMPARE(m_fixture->dialogs().messages().size(), 1);
    // The new card takes its Traktion from the kind slot and an empty string, not NULL, as its
    // picture name.
    QCOMPARE(value(u"SELECT COUNT(*) FROM Vorbilder WHERE Typ = 'V*2'"_s).toInt(), 1);
    QCOMPARE(value(u"SELECT Traktion FROM Vorbilder WHERE Typ = 'V*2'"_s).toString(), u"Elektro"_s);
    QCOMPARE(value(u"SELECT Abbildung FROM Vorbilder WHERE Typ = 'V*2'"_s), QVariant(u""_s));
    QCOMPARE(control<QLineEdit>(w, u"txtTyp"_s)->text(), u"V*2"_s);
    // Elektro is kind 1, so its panel shows, and the multiple-unit panel stays hidden.
    QVERIFY(control<Panel>(w, u"pnlTyp_1"_s)->isVisible());
    QVERIFY(!control<Panel>(w, u"pnlTyp_6"_s)->isVisible());
    QVERIFY(control<QWidget>(w, u"pnlPanel"_s)->isEnabled());
    w->close();
    // Closing the new card adds no second row with the same key.
    QCOMPARE(value(u"SELECT COUNT(*) FROM Vorbilder WHERE Typ = 'V*2'"_s).toInt(), 1);
    // The new card takes none of the choice lists' entries.
    QCOMPARE(value(u"SELECT COUNT(*) FROM Vorbilder WHERE Typ = 'V*2' AND Antrieb IS NULL AND Steuerung IS NULL "
                   "AND Motorbauart IS NULL AND Leistungsuebertragung IS NULL"_s)
                 .toInt(),
             1);
    QVERIFY(m_fixture->errors().isEmpty());
}

void TestVorbildDetails::openingAndClosingKeepsTheCards_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("keyCaption");
    // These rows open all cards, a key that matches two cards, and a key that matches one card
    // exactly.
    QTest::newRow("all cards from the main menu") << u"Hauptmenu"_s << QString();
    QTest::newRow("a class from a locomotive") << u"218"_s << u"Baureihe"_s;
    QTest::newRow("a card from the prototype list") << u"V 218"_s << QString();
}

// Opened on any road, stepped through, switched between its views and closed without a key typed, the
// card window leaves every card as it was: the choice boxes show the cards' own values although their
// lists are filled after the first card is shown, and a multiple unit keeps its kind word.
void TestVorbildDetails::openingAndClosingKeepsTheCards()
{
    QFETCH(QString, key);
    QFETCH(QString, keyCaption);
    // The two cards that the "218" key finds get a value in each choice box. This lets the test
    // see whether filling the lists later overwrites them.
    m_fixture->db().execute(u"UPDATE Vorbilder SET Antrieb = 'Tatzlager', Steuerung = 'Nockenschaltwerk', "
                  "Motorbauart = 'Eigenbau-Motor', Leistungsuebertragung = 'hydraulisch' WHERE Typ IN ('V 218', '218.9')"_s);
    // The test takes a snapshot of every row before the window opens, and compares it again after
    // the window closes.
    const DatabaseRows before = databaseRows(m_fixture->db());
    auto *w = open(key, keyCaption);
    QCOMPARE(control<QComboBox>(w, u"cmbAntrieb"_s)->currentText(), u"Tatzlager"_s);
    QCOMPARE(control<QComboBox>(w, u"cmbSteuerung"_s)->currentText(), u"Nockenschaltwerk"_s);
    QCOMPARE(control<QComboBox>(w, u"cmbMotorbauart"_s)->currentText(), u"Eigenbau-Motor"_s);
    QCOMPARE(control<QComboBox>(w, u"cmbLeistungsuebertragung"_s)->currentText(), u"hydraulisch"_s);
    QCOMPARE(control<QComboBox>(w, u"cmbMotorbauart"_s)->count(), 22);
    auto *next = control<QToolButton>(w->findChild<QWidget *>(u"Data"_s), u"btnNaechster"_s);
    // Eight clicks step across all eight cards in the by-key view. The clicks are then repeated in
    // the stored-order view.
    for (int card = 0; card < 8; ++card)
        next->click();
    control<QAction>(w, u"mnuDatei_chronologisch"_s)->trigger();
    for (int card = 0; card < 8; ++card)
        next->click();
    control<QAction>(w, u"mnuDatei_Baureihe"_s)->trigger();
    QCOMPARE(control<QComboBox>(w, u"cmbLeistungsuebertragung"_s)->currentText(), u"hydraulisch"_s);
    w->close();
    // rowDifferences lists every row that differs from the snapshot. An empty list means opening,
    // stepping and switching views changed nothing.
    const QStringList changed = rowDifferences(before, databaseRows(m_fixture->db()));
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(u'\n')));
    QVERIFY(m_fixture->errors().isEmpty());
}

void TestVorbildDetails::kindsFollowTheCard()
{
    // Key order: 218.9 (Elektro), Bm 235 (Personenwagen), E 10, O'Neil (Akku), V 200, V 218, VT 11.5, Xyz.
    auto *w = open(u"Hauptmenu"_s);
    QWidget *nav = w->findChild<QWidget *>(u"Data"_s);
    auto *next = control<QToolButton>(nav, u"btnNaechster"_s);
    auto *kind = control<QLabel>(w, u"lblTraktion"_s);
    // Returns the index of the first visible kind panel, or -1 if none shows.
    auto visiblePanel = [&] {
        for (int i = 0; i < 7; ++i)
            if (control<Panel>(w, u"pnlTyp_"_s + QString::number(i))->isVisible())
                return i;
        return -1;
    };
    // The first card by key is 218.9, an Elektro card. It shows panel 1 and keeps the locomotive
    // caption "Traktion".
    QCOMPARE(visiblePanel(), 1);
    QCOMPARE(kind->text(), u"Traktion"_s);
    next->click(); // a coach: no locomotive data
    // A Personenwagen card shows panel 4, and the kind caption changes to "Wagenart".
    QCOMPARE(visiblePanel(), 4);
    QCOMPARE(kind->text(), u"Wagenart"_s);
    QVERIFY(!control<Panel>(w, u"pnlLok"_s)->isVisible());
    // Two steps pass E 10 and reach O'Neil. Its Akku kind shows panel 3.
    next->click();
    next->click();
    QCOMPARE(visiblePanel(), 3);
    // Three steps pass V 200 and V 218 and reach VT 11.5. Its TriebzugAnzeigen of -1 decides the
    // panel over its Traktion.
    next->click();
    next->click();
    next->click(); // VT 11.5 is shown as a multiple unit whatever its Traktion says
    QCOMPARE(visiblePanel(), 6);
    QVERIFY(control<Panel>(w, u"pnlLok"_s)->isVisible());
    next->click(); // an unknown word keeps what was shown and stays as stored
    QCOMPARE(visiblePanel(), 6);
    QCOMPARE(control<QLineEdit>(w, u"txtTraktion"_s)->text(), u"Schienenbus"_s);
    w->close();
    // Shown as a multiple unit, not made one: only a kind button changes the stored word.
    QCOMPARE(value(u"SELECT Traktion FROM Vorbilder WHERE Typ = 'VT 11.5'"_s).toString(), u"Diesel"_s);
    QCOMPARE(value(u"SELECT Traktion FROM Vorbilder WHERE Typ = 'Xyz'"_s).toString(), u"Schienenbus"_s);
    QCOMPARE(value(u"SELECT Traktion FROM Vorbilder WHERE Typ = 'V 218'"_s).toString(), u"Diesel"_s);
}

void TestVorbildDetails::kindButtonsWriteTheKind()
{
    // V 218 is stored as Diesel, so panel 2 shows before any button is pressed.
    auto *w = open(u"V 218"_s, u"Baureihe"_s);
    QVERIFY(control<Panel>(w, u"pnlTyp_2"_s)->isVisible());
    // The kind buttons act as one group. Pressing the coach button unchecks the diesel button,
    // hides the locomotive panel and swaps the kind panel.
    control<QToolButton>(w, u"rbnTyp_4"_s)->click();
    QVERIFY(!control<Panel>(w, u"pnlLok"_s)->isVisible());
    QVERIFY(control<Panel>(w, u"pnlTyp_4"_s)->isVisible());
    QVERIFY(!control<Panel>(w, u"pnlTyp_2"_s)->isVisible());
    QVERIFY(control<QToolButton>(w, u"rbnTyp_4"_s)->isChecked());
    QVERIFY(!control<QToolButton>(w, u"rbnTyp_2"_s)->isChecked());
    // The multiple-unit button brings the locomotive panel back.
    control<QToolButton>(w, u"rbnTyp_6"_s)->click();
    QVERIFY(control<Panel>(w, u"pnlLok"_s)->isVisible());
    // Only the last button pressed counts, so the stored word becomes Personenwagen.
    control<QToolButton>(w, u"rbnTyp_4"_s)->click();
    w->close();
    QCOMPARE(value(u"SELECT Traktion FROM Vorbilder WHERE Typ = 'V 218'"_s).toString(), u"Personenwagen"_s);
}

void TestVorbildDetails::viewsOfAllCards()
{
    // The key "218" finds two cards. The chronological entry then leaves that key and shows all
    // eight cards.
    auto *w = open(u"218"_s, u"Baureihe"_s);
    QWidget *nav = w->findChild<QWidget *>(u"Data"_s);
    control<QAction>(w, u"mnuDatei_chronologisch"_s)->trigger();
    QCOMPARE(w->windowTitle(), u" Vorbilder anzeigen"_s);
    QCOMPARE(control<QLabel>(w, u"lblTyp"_s)->text(), u"Baureihe / Gattung"_s);
    // In stored order the first card is V 218, and the navigation bar turns yellow.
    QCOMPARE(control<QLineEdit>(w, u"txtTyp"_s)->text(), u"V 218"_s); // stored order
    QCOMPARE(nav->palette().color(QPalette::Window), QColor(255, 255, 128));
    // In key order the first card is 218.9, and the bar turns green.
    control<QAction>(w, u"mnuDatei_Baureihe"_s)->trigger();
    QCOMPARE(control<QLineEdit>(w, u"txtTyp"_s)->text(), u"218.9"_s);
    QCOMPARE(nav->palette().color(QPalette::Window), QColor(128, 255, 128));
    w->close();
}

void TestVorbildDetails::emptyTable()
{
    // The table is emptied so that the window opens with no card at all.
    m_fixture->db().execute(u"DELETE FROM Vorbilder"_s);
    auto *w = open(u"Hauptmenu"_s);
    // With nothing to show, the general panel is disabled, so no box can be edited.
    QVERIFY(!control<QWidget>(w, u"pnlPanel"_s)->isEnabled());
    // The guard becomes null if the window is deleted when closed, so the check below holds
    // whether the window was hidden or deleted.
    QPointer<QWidget> guard(w);
    control<QAction>(w, u"mnuSchliessen"_s)->trigger();
    QVERIFY(!guard || !guard->isVisible());
    QVERIFY(m_fixture->errors().isEmpty());
    QVERIFY(m_fixture->dialogs().messages().isEmpty());
    QCOMPARE(value(u"SELECT COUNT(*) FROM Vorbilder"_s).toInt(), 0);
}

void TestVorbildDetails::editStoredOnClosingAndBeforeAViewChanges()
{
    // V 218 is opened so that its own row can be read back after each edit.
    auto *w = open(u"V 218"_s, u"Baureihe"_s);
    auto *hersteller = control<QLineEdit>(w, u"txtHersteller"_s);
    // The box takes focus first, as a user would click into it, before the text is typed.
    hersteller->setFocus();
    typeText(hersteller, u"Krupp"_s);
    // A change of view writes the edit right away, before the window closes.
    control<QAction>(w, u"mnuDatei_chronologisch"_s)->trigger();
    QCOMPARE(value(u"SELECT Hersteller FROM Vorbilder WHERE Typ = 'V 218'"_s).toString(), u"Krupp"_s);
    auto *anzahl = control<QLineEdit>(w, u"txtAnzahl"_s);
    anzahl->setFocus();
    typeText(anzahl, u"12"_s);
    // The File menu's close entry also writes the pending edit in Anzahl.
    control<QAction>(w, u"mnuDatei_schliessen"_s)->trigger();
    QCOMPARE(value(u"SELECT Anzahl FROM Vorbilder WHERE Typ = 'V 218'"_s).toInt(), 12);
    QVERIFY(m_fixture->errors().isEmpty());
}

// Each box of the card shows its own field and stores what its user enters there, and nowhere else in
// the card, once the card closes. One card of each kind, alike but for key and kind, lets every kind
// panel show on a card of its own.
void TestVorbildDetails::boundControlsKeepTheirFields_data() { addBoundControlRows(cardControls()); }

void TestVorbildDetails::boundControlsKeepTheirFields()
{
    QFETCH(BoundControl, bound);
    Database &db = m_fixture->db();
    // The reference cards are dropped so that only the seven cards built here exist.
    db.execute(u"DELETE FROM Vorbilder"_s);
    // One record carries every box's before value, plus the three listed fields. The test stops
    // here if building that record failed a check.
    QVariantMap card = boundRecord(cardControls(),
                                   {{u"Sitzplaetze"_s, u"nicht gezeigt"_s}, {u"TriebzugAnzeigen"_s, 0}, {u"DelMark"_s, 0}});
    if (QTest::currentTestFailed())
        return;
    const int kind = kindShowing(bound);
    qint64 rowid = 0;
    // Seven cards are inserted, alike except for their key and kind. The row id of the card whose
    // panel holds this box is kept for the check.
    for (int k = 0; k < kKinds.size(); ++k) {
        card.insert(u"Typ"_s, keyOfCard(k));
        card.insert(u"Traktion"_s, kKinds[k]);
        const qint64 inserted = insertRow(db, u"Vorbilder"_s, card);
        if (k == kind)
            rowid = inserted;
    }
    // The card opens by its own key, so the kind panel of the box under test is the one shown.
    VorbildDetails *w = open(keyOfCard(kind), u"Baureihe"_s);
    QVERIFY(control<QWidget>(w, u"pnlTyp_"_s + QString::number(kind))->isVisible());
    // checkBoundControl enters the new value, closes the window, and then checks this one row in
    // the database file.
    checkBoundControl(w, bound, {db.path(), u"Vorbilder"_s, rowid}, leaveByClosing);
}

void TestVorbildDetails::keyFilters_data()
{
    // Each row names a box, the keys typed one by one, and the text that the box's key filter
    // keeps.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // The decimal box keeps digits, comma and dot, and drops the letter: "1,5.x" becomes "1,5.".
    QTest::newRow("decimal box") << u"txtRostflaeche"_s << u"1,5.x"_s << u"1,5."_s;
    // The digit box keeps digits only: "6,6a0" becomes "660".
    QTest::newRow("digit box") << u"txtKolbenhub"_s << u"6,6a0"_s << u"660"_s;
    QTest::newRow("seats") << u"txtSitzplaetzeTzKL1"_s << u"1-2 3"_s << u"123"_s;
    // Leistung has no filter, so every key typed stays.
    QTest::newRow("unfiltered") << u"txtLeistung"_s << u"1,5a"_s << u"1,5a"_s;
}

void TestVorbildDetails::keyFilters()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    auto *w = open(u"Hauptmenu"_s);
    auto *edit = control<QLineEdit>(w, box);
    edit->clear();
    typeText(edit, typed);
    QCOMPARE(edit->text(), kept);
    // Backspace passes the filter and removes one character. For example, "660" becomes "66".
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), kept.chopped(1));
    w->close();
}

void TestVorbildDetails::picture()
{
    // The image is 900 by 360 pixels, a size the label must take on once the picture loads.
    QImage image(900, 360, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(m_pictures + u"/e10.png"_s));
    auto *w = open(u"218"_s, u"Baureihe"_s); // V 218 has no file name
    auto *pic = control<QLabel>(w, u"picAbbildung"_s);
    auto *hint = control<QLabel>(w, u"lblBildgroesse"_s);
    auto *frame = control<DottedFrame>(w, u"shpBildvorschlag"_s);
    // With no file name, the label stays at 160 by 80, and the hint and the dotted frame show.
    QVERIFY(hint->isVisible());
    QVERIFY(frame->isVisible());
    QCOMPARE(pic->size(), QSize(160, 80));
    QCOMPARE(hint->text(), u"empfohlene Größe:\n450 x 300 Pixel\nbis\n990 x 300 Pixel"_s);

    auto *name = control<QLineEdit>(w, u"txtAbbildung"_s);
    name->setFocus();
    typeText(name, u"E10.PNG"_s); // the name matched without regard to case
    // Return in the name box loads the named file. The label then takes the image's own size, and
    // the hint and frame hide.
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(pic->size(), QSize(900, 360));
    QVERIFY(!hint->isVisible());
    QVERIFY(!frame->isVisible());

    // A missing file says nothing and keeps the picture.
    name->clear();
    typeText(name, u"fehlt.png"_s);
    // The refresh button looks for the file again. When it finds nothing, the picture shown before
    // stays.
    control<QToolButton>(w, u"btnAbbildungRefresh"_s)->click();
    QCOMPARE(pic->size(), QSize(900, 360));
    QVERIFY(!hint->isVisible());
    QVERIFY(m_fixture->dialogs().messages().isEmpty());
    QVERIFY(m_fixture->errors().isEmpty());
    w->close();
}

void TestVorbildDetails::openerFillsAndEmptiesTheSlots()
{
    QVariantList seen;
    // The observer sees the window's name, whether it opens modally, and the four hand-over slots
    // at the moment the opener shows it.
    WindowRegistry::instance().setObserver([&](const QString &name, bool modal) {
        seen << name << modal << Uebergabe[1] << Uebergabe[2] << Uebergabe[3] << Uebergabe[4];
        return true;
    });
    // The test calls the opener with no parent window.
    QVERIFY(openVorbildDetails(u"218"_s, u"/daten/vorbilder\\"_s, u"Baureihe"_s, u"Diesel"_s, nullptr));
    // The window opens modally, and each argument sits in its own slot while the window is shown.
    QCOMPARE(seen, (QVariantList{u"frmVorbild_Details"_s, true, u"218"_s, u"/daten/vorbilder\\"_s, u"Baureihe"_s,
                                 u"Diesel"_s}));
    // Once the window has been shown, the opener empties all four slots.
    for (int slot = 1; slot <= 4; ++slot)
        QCOMPARE(Uebergabe[slot], QVariant(QString()));
}

void TestVorbildDetails::mainMenuOpensAllCards()
{
    // The picture folder reaches the main window through the recorded configuration.
    const auto pictures = [&](RecordingEnvironment &e) { e.config.PfadVorbildzeichnung = m_pictures; };
    // The main window stays hidden. Only its menu entry is triggered.
    MainWindowOnFixture main(*m_fixture, pictures, MainWindowOnFixture::Shown::No);
    main->setDatabaseMenuEnabled(true);
    // The card windows are registered so that the menu entry can open them by name.
    registerInventoryWindows(WindowRegistry::instance());
    QString caption;
    QVariant slot1;
    // Once the card window shows, the test records its title, first key and picture folder, along
    // with slot 1 as it stood then, and closes the window.
    const WhenShown<> poll(u"frmVorbild_Details"_s, [&](QWidget *w) {
        caption = w->windowTitle() + u'|' + control<QLineEdit>(w, u"txtTyp"_s)->text() + u'|'
                  + control<QLabel>(w, u"lblAbbildung"_s)->text();
        slot1 = Uebergabe[1];
        w->close();
    }, 10);
    QAction *entry = main->menuAction(u"mnuDatenbank_Vorbilder_Details"_s);
    QVERIFY(entry && entry->isEnabled());
    QCOMPARE(entry->text(), u"Details"_s);
    entry->trigger();
    // From the main menu the window shows all cards by key, starting with 218.9. The folder is the
    // configured one with a backslash added.
    QCOMPARE(caption, u" Vorbilder anzeigen|218.9|"_s + m_pictures + u"\\"_s);
    QCOMPARE(slot1, QVariant(u"Hauptmenu"_s));
    QVERIFY(m_fixture->errors().isEmpty());
}

QTEST_MAIN(TestVorbildDetails)
#include "tst_vorbild_details.moc"
