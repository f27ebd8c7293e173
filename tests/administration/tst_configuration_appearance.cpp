// The configuration window's appearance settings: colours, the work area's bevel, the pictograms, the
// locomotive detail window's head light and the print settings.
#include "configuration_window_helpers.h"

using namespace Qt::StringLiterals;
using namespace configuration_window_test;

// Each test builds its own WindowFixture and opens the window only after setting the configuration
// values it wants the window to load; checks read konfiguration() right after each click, so a
// setting that the code under test stores later fails at that step.
class TestConfigurationAppearance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void colours();
    void bevelAndPictograms();
    void headLightAndPrint();
};

void TestConfigurationAppearance::init()
{
    // Any port number probed counts as missing, so opening the window does not depend on which
    // serial ports the test machine has.
    setPortProbe([](qint16) { return PortAvailability::Missing; });
}

void TestConfigurationAppearance::cleanup()
{
    // QtTest calls cleanup after every test function, also a failed one, so the probe and the
    // pointer are put back for the next test.
    setPortProbe({});
    resetPointer();
}

void TestConfigurationAppearance::colours()
{
    WindowFixture fixture;
    ScriptedCommonDialog dialog;
    auto window = openWindow();
    const QList<QPair<QString, QString>> screen{
        {u"btnColorScreen_1"_s, u"&H00800000&"_s}, {u"btnColorScreen_2"_s, u"&H00808030&"_s},
        {u"btnColorScreen_3"_s, u"&H0036B1E0&"_s}};
    // Each fixed button stores its colour text as it stands; the last pressed, _3, is the one the
    // palette check below expects.
    for (const auto &[button, colour] : screen) {
        control<QPushButton>(window.get(), button)->click();
        QCOMPARE(konfiguration().FarbeFenster, colour);
    }
    // The window's background follows the stored text: "&H0036B1E0&" read back through
    // colourFromText must give the same colour.
    QCOMPARE(window->palette().color(QPalette::Window), colourFromText(u"&H0036B1E0&"_s));
    const QList<QPair<QString, QString>> workspace{
        {u"btnWorkspace_1"_s, u"&H00FFC0C0&"_s}, {u"btnWorkspace_2"_s, u"&H00a0a000&"_s},
        {u"btnWorkspace_3"_s, u"&H005EDEF4&"_s}};
    for (const auto &[button, colour] : workspace) {
        control<QPushButton>(window.get(), button)->click();
        QCOMPARE(konfiguration().FarbeArbeitsflaeche, colour);
    }
    // The work area colour goes to the panel pnlColorPanels, not to the window itself.
    QCOMPARE(control<QWidget>(window.get(), u"pnlColorPanels"_s)->palette().color(QPalette::Window),
             colourFromText(u"&H005EDEF4&"_s));

    // The colour dialog: a cancel changes nothing, a choice is stored as a decimal number.
    dialog.cancel();
    control<QPushButton>(window.get(), u"btnColorScreen_0"_s)->click();
    // After the cancel the last fixed colour stays.
    QCOMPARE(konfiguration().FarbeFenster, u"&H0036B1E0&"_s);
    dialog.acceptColor(0x112233);
    control<QPushButton>(window.get(), u"btnWorkspace_0"_s)->click();
    // An accepted colour goes in as a plain decimal number, not in the "&H...&" form: 0x112233
    // becomes "1122867".
    QCOMPARE(konfiguration().FarbeArbeitsflaeche, QString::number(0x112233));
    // The cancelled and the accepted request both count, so two.
    QCOMPARE(dialog.requests().size(), 2);
    QCOMPARE(dialog.requests().last().kind, CommonDialog::Kind::Color);
    QVERIFY(fixture.errors().isEmpty());

    // The standard button resets both colours and also the bevel, to type "2" and width "1", and
    // checks the matching radio button.
    control<QPushButton>(window.get(), u"btnColorStandard"_s)->click();
    QCOMPARE(konfiguration().FarbeFenster, u"&H00FF8080&"_s);
    QCOMPARE(konfiguration().FarbeArbeitsflaeche, u"&H8000000F&"_s);
    QCOMPARE(konfiguration().ArbeitsflaecheRandTyp, u"2"_s);
    QCOMPARE(konfiguration().ArbeitsflaecheRandBreite, u"1"_s);
    QVERIFY(control<QRadioButton>(window.get(), u"optWorkspaceBevelTyp_2"_s)->isChecked());
}

void TestConfigurationAppearance::bevelAndPictograms()
{
    WindowFixture fixture;
    // Bevel type "0" means no bevel: the width scroll bar opens disabled, yet still showing the
    // stored 3.
    konfiguration().ArbeitsflaecheRandTyp = u"0"_s;
    konfiguration().ArbeitsflaecheRandBreite = u"3"_s;
    konfiguration().PiktogrammeAnzeigen = u"ja"_s;
    konfiguration().PiktogrammtexteAnzeigen = u"ja"_s;
    konfiguration().PiktogrammrahmenAnzeigen = u"ja"_s;
    PiktogrammDragMode = 1;
    auto window = openWindow();
    auto *width = control<QScrollBar>(window.get(), u"scrWorkspaceBevelBreite"_s);
    QVERIFY(control<QRadioButton>(window.get(), u"optWorkspaceBevelTyp_0"_s)->isChecked());
    QVERIFY(!width->isEnabled());
    QCOMPARE(width->value(), 3);
    // A bevel type with a border enables the width, and each width change is stored at once as
    // text.
    control<QRadioButton>(window.get(), u"optWorkspaceBevelTyp_1"_s)->click();
    QCOMPARE(konfiguration().ArbeitsflaecheRandTyp, u"1"_s);
    QVERIFY(width->isEnabled());
    width->setValue(5);
    QCOMPARE(konfiguration().ArbeitsflaecheRandBreite, u"5"_s);
    control<QRadioButton>(window.get(), u"optWorkspaceBevelTyp_0"_s)->click();
    QVERIFY(!width->isEnabled());

    auto *pictograms = control<QCheckBox>(window.get(), u"chkPiktogramme"_s);
    auto *texts = control<QCheckBox>(window.get(), u"chkPiktogrammtexte"_s);
    auto *frame = control<QCheckBox>(window.get(), u"chkPiktogrammrahmen"_s);
    auto *move = control<QCheckBox>(window.get(), u"chkMovePiktogramme"_s);
    QVERIFY(pictograms->isChecked() && texts->isChecked() && frame->isChecked() && move->isChecked());
    QVERIFY(!control<QLabel>(window.get(), u"lblPiktogrammtexte"_s)->isHidden());
    // Switching the pictograms off also switches off texts, frame and dragging (drag mode 0),
    // disables their check boxes and hides the sample image.
    pictograms->click();
    QCOMPARE(konfiguration().PiktogrammeAnzeigen, u"nein"_s);
    QCOMPARE(konfiguration().PiktogrammtexteAnzeigen, u"nein"_s);
    QCOMPARE(konfiguration().PiktogrammrahmenAnzeigen, u"nein"_s);
    QCOMPARE(PiktogrammDragMode, qint16(0));
    QVERIFY(!texts->isEnabled() && !frame->isEnabled() && !move->isEnabled());
    QVERIFY(control<QLabel>(window.get(), u"imgPiktogramme"_s)->isHidden());
    // Switching them back on enables the three but does not restore them: each stays unchecked
    // until clicked.
    pictograms->click();
    QCOMPARE(konfiguration().PiktogrammeAnzeigen, u"ja"_s);
    QVERIFY(!texts->isChecked() && !frame->isChecked() && !move->isChecked());
    QVERIFY(texts->isEnabled() && frame->isEnabled() && move->isEnabled());
    texts->click();
    QCOMPARE(konfiguration().PiktogrammtexteAnzeigen, u"ja"_s);
    frame->click();
    QCOMPARE(konfiguration().PiktogrammrahmenAnzeigen, u"ja"_s);
    // With the frame on, the sample frame shpPiktogramm is shown.
    QVERIFY(!control<QFrame>(window.get(), u"shpPiktogramm"_s)->isHidden());
    move->click();
    QCOMPARE(PiktogrammDragMode, qint16(1));

    // Opened with the pictograms off: the three dependants are off and disabled.
    window.reset();
    // The first window is destroyed before the values change, so the new window loads them at its
    // opening.
    konfiguration().PiktogrammeAnzeigen = u"nein"_s;
    PiktogrammDragMode = 0;
    window = openWindow();
    QVERIFY(!control<QCheckBox>(window.get(), u"chkPiktogrammtexte"_s)->isEnabled());
    QVERIFY(!control<QCheckBox>(window.get(), u"chkMovePiktogramme"_s)->isChecked());
}

void TestConfigurationAppearance::headLightAndPrint()
{
    WindowFixture fixture;
    // Not one of the known values: opening the window selects the first option and writes
    // "Doppelklick" back into the configuration.
    konfiguration().SpitzenlichtZuweisung = u"irgendwas"_s;
    konfiguration().DruckWagenDetailsDatenfeld = u"Gattung"_s;
    konfiguration().DruckLokDetailsDatenfeld = u"Baureihe"_s;
    konfiguration().DruckDecoderGitternetz = u"ja"_s;
    konfiguration().DruckLokUeGitternetz = u"nein"_s;
    auto window = openWindow();
    QVERIFY(control<QRadioButton>(window.get(), u"optLicht_0"_s)->isChecked());
    QCOMPARE(konfiguration().SpitzenlichtZuweisung, u"Doppelklick"_s);
    control<QRadioButton>(window.get(), u"optLicht_1"_s)->click();
    QCOMPARE(konfiguration().SpitzenlichtZuweisung, u"ziehen"_s);

    auto *title = control<QLineEdit>(window.get(), u"txtDruckLokUeTitel"_s);
    // The length limits keep what the fields take within 50, 4, 10 and 25 characters.
    QCOMPARE(title->maxLength(), 50);
    QCOMPARE(control<QLineEdit>(window.get(), u"txtVorgabe_Epoche"_s)->maxLength(), 4);
    QCOMPARE(control<QLineEdit>(window.get(), u"txtVorgabe_Spurweite"_s)->maxLength(), 10);
    QCOMPARE(control<QLineEdit>(window.get(), u"txtVorgabe_Hersteller"_s)->maxLength(), 25);

    // The locomotive field is chosen from its list (an empty first entry), typing does nothing there.
    auto *lokField = control<QComboBox>(window.get(), u"cmbDruckLokDetailsDatenfeld"_s);
    QVERIFY(!lokField->isEditable());
    QCOMPARE(lokField->itemText(0), QString());
    QCOMPARE(lokField->currentText(), u"Baureihe"_s);
    // The locomotive list is not editable, so a typed "P" leaves "Baureihe" selected.
    typeText(lokField, u"P"_s);
    QCOMPARE(lokField->currentText(), u"Baureihe"_s);
    auto *wagenField = control<QComboBox>(window.get(), u"cmbDruckWagenDetailsDatenfeld"_s);
    // The wagon field, by contrast, takes free text, and its first entry is not empty.
    QVERIFY(wagenField->isEditable());
    QCOMPARE(wagenField->currentText(), u"Gattung"_s);
    QVERIFY(wagenField->itemText(0) != QString());

    // The print values and defaults are taken over when the window closes, not before.
    title->setText(u"Meine Loks"_s);
    // Index 0 is the empty first entry, which closing stores as an empty DruckLokDetailsDatenfeld.
    lokField->setCurrentIndex(0);
    wagenField->setEditText(u"Aufbau"_s);
    control<QCheckBox>(window.get(), u"chkDruckLokUeGitternetz"_s)->setChecked(true);
    control<QCheckBox>(window.get(), u"chkDruckDecoderGitternetz"_s)->setChecked(false);
    control<QLineEdit>(window.get(), u"txtVorgabe_Epoche"_s)->setText(u"III"_s);
    // Before the close the stored title still has its empty starting value.
    QCOMPARE(konfiguration().DruckLokUeTitel, QString());
    window->close();
    QCOMPARE(konfiguration().DruckLokUeTitel, u"Meine Loks"_s);
    QCOMPARE(konfiguration().DruckLokDetailsDatenfeld, QString());
    QCOMPARE(konfiguration().DruckWagenDetailsDatenfeld, u"Aufbau"_s);
    QCOMPARE(konfiguration().DruckLokUeGitternetz, u"ja"_s);
    QCOMPARE(konfiguration().DruckDecoderGitternetz, u"nein"_s);
    QCOMPARE(konfiguration().VorgabeEpoche, u"III"_s);
}

QTEST_MAIN(TestConfigurationAppearance)
#include "tst_configuration_appearance.moc"
