/*
 * Builds the colour, pictogram, head-light and default-value controls on one settings page and
 * keeps them in step with the shared configuration. The constructor places every widget and only
 * then connects their signals to the *_Click handlers. Each handler writes its value into
 * currentConfiguration() at once and updates the sample widgets. The three load methods copy
 * configuration values into the controls. Because setChecked and setValue raise the same signals a
 * user does, loading also runs those handlers, which write the values back. The default-vehicle
 * text boxes reach the configuration only through takeOver.
 */
#include "administration/appearance_settings.h"

#include "app/config.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "app/pictogram_layout.h"
#include "app/pictures.h"
#include "app/services.h"
#include "app/state.h"
#include "platform/common_dialog.h"
#include "platform/error.h"
#include "platform/numeric.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The proposals of the "..." buttons, as the classic colour numbers (red in the low byte).
const QString kScreenProposals[] = {u"&H00800000&"_s, u"&H00808030&"_s, u"&H0036B1E0&"_s};
const QString kWorkspaceProposals[] = {u"&H00FFC0C0&"_s, u"&H00a0a000&"_s, u"&H005EDEF4&"_s};
const QString kDefaultWindow = u"&H00FF8080&"_s;
const QString kDefaultWorkArea = u"&H8000000F&"_s;

QString yesNo(bool on)
{
    // Turns a box's checked state into the yes/no text the configuration stores for the pictogram
    // options.
    return on ? u"ja"_s : u"nein"_s;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text, const QString &tip, int left,
                    int top, int width, int height)
{
    // The layout numbers go straight to `place`; the button also gets its object name, caption and
    // tool tip here.
    auto *b = place<QPushButton>(parent, name, left, top, width, height);
    b->setText(text);
    b->setToolTip(tip);
    return b;
}

// The pictogram the preview shows.
int wagenDetailsPictogram()
{
    // Searches the pictogram designs for the caption the preview label shows. Without a match the
    // preview falls back to the first pictogram, index 0.
    for (int i = 0; i < kPictogramCount; ++i) {
        if (pictogramDesigns()[size_t(i)].caption == u"Wagen Details"_s)
            return i;
    }
    return 0;
}

// The colour chosen in the shared colour dialog; none when the user cancelled, which leaves the
// colour as it was.
std::optional<qint64> chosenColour()
{
    CommonDialog &dialog = CommonDialog::shared();
    // The dialog can report a cancel in two ways: showColor returns false, or it throws an
    // AppError numbered DialogCancelled. Both give no colour, while any other error goes on to the
    // caller.
    try {
        if (!dialog.showColor())
            return std::nullopt;
    } catch (const AppError &error) {
        if (error.number() == ErrorNumber::DialogCancelled)
            return std::nullopt;
        throw;
    }
    return dialog.color();
}

} // namespace

void paintBackground(QWidget *widget, const QString &colourText)
{
    // The configuration text is read with colourFromText, and the widget's background is filled
    // with the result.
    fillBackground(widget, colourFromText(colourText));
}

// QObject(page) makes the page the parent, so this object lives as long as the page. The callback
// is kept to recolour the surrounding window whenever FarbeFenster changes.
AppearanceSettings::AppearanceSettings(QWidget *page, std::function<void()> windowColourChanged)
    : QObject(page), m_windowColourChanged(std::move(windowColourChanged))
{
    // " Layout ": a sample window holding a sample work area.
    m_frmLayout = place<QGroupBox>(page, u"frmLayout"_s, 120, 120, 6000, 6360);
    m_frmLayout->setTitle(u" Layout "_s);
    m_picColorScreen = place<QFrame>(m_frmLayout, u"picColorScreen"_s, 240, 360, 5520, 5280);
    m_picColorScreen->setToolTip(u" Fensterhintergrund "_s);
    m_picColorScreen->setFrameShape(QFrame::Box);
    // In each button row, index 0 opens the colour dialog and indexes 1 to 3 are the "..."
    // proposal buttons.
    m_btnColorScreen[0] = button(m_picColorScreen, arrayName(u"btnColorScreen"_s, 0), u"Farbe / Color"_s,
                                 u" Auswahl der Hintergrundfarbe aller Fenster "_s, 240, 240, 1680, 375);
    // The proposals sit right of the "Farbe / Color" button. left = 1560 + i * 480 gives 2040,
    // 2520 and 3000; at 420 wide each, that leaves a gap of 60 between them.
    for (int i = 1; i <= 3; ++i)
        m_btnColorScreen[size_t(i)] =
            button(m_picColorScreen, arrayName(u"btnColorScreen"_s, i), u"..."_s,
                   u" Vorschlag %1 für die Hintergrundfarbe "_s.arg(i), 1560 + i * 480, 240, 420, 375);
    m_pnlColorPanels = place<QFrame>(m_picColorScreen, u"pnlColorPanels"_s, 240, 840, 5040, 4200);
    m_pnlColorPanels->setToolTip(u" Arbeitsfläche "_s);
    QWidget *panel = m_pnlColorPanels;
    auto *locomotiveCaption = placeLabel(panel, QString(), u"Lokomotive"_s, 240, 240, 2400, 255);
    QFont bold = locomotiveCaption->font();
    bold.setBold(true);
    locomotiveCaption->setFont(bold);
    placeLabel(panel, QString(), u"Baureihe | Antrieb"_s, 240, 600, 2000, 255);
    auto *number = placeLabel(panel, QString(), u" 003"_s, 2400, 600, 840, 255);
    number->setFrameShape(QFrame::Box);
    fillBackground(number, Qt::white);
    m_btnWorkspace[0] = button(panel, arrayName(u"btnWorkspace"_s, 0), u"Farbe / Color"_s,
                               u" Auswahl der Hintergrundfarbe der Arbeitsfläche "_s, 240, 1200, 1680, 375);
    for (int i = 1; i <= 3; ++i)
        m_btnWorkspace[size_t(i)] = button(panel, arrayName(u"btnWorkspace"_s, i), u"..."_s,
                                           u" Vorschlag %1 für die Arbeitsfläche "_s.arg(i), 1560 + i * 480, 1200, 420, 375);
    // The bevel options are listed in screen order (raised, none, sunken). Each carries the index
    // under which its type is stored in ArbeitsflaecheRandTyp.
    const struct
    {
        int index;
        QString text;
        QString tip;
    } bevels[] = {{2, u"erhaben"_s, u" Arbeitsfläche über Fenster hervorheben "_s},
                  {0, u"kein Rand"_s, u" Arbeitsfläche auf Fensterniveau "_s},
                  {1, u"abgesenkt"_s, u" Arbeitsfläche hinter Fenster absenken "_s}};
    int top = 1860;
    // Each option is stored at its type index, so m_optWorkspaceBevelTyp[n] is the option for type
    // n. Their tops run 1860, 2190, 2520.
    for (const auto &b : bevels) {
        auto *option = place<QRadioButton>(panel, arrayName(u"optWorkspaceBevelTyp"_s, b.index), 240, top, 2000, 285);
        option->setText(b.text);
        option->setToolTip(b.tip);
        // Auto-fill lets applyWorkspaceColour give each option the colour of the panel it sits on.
        option->setAutoFillBackground(true);
        m_optWorkspaceBevelTyp[size_t(b.index)] = option;
        top += 330;
    }
    placeLabel(panel, QString(), u"Randstärke"_s, 2640, 1860, 1500, 255);
    m_scrWorkspaceBevelBreite = place<QScrollBar>(panel, u"scrWorkspaceBevelBreite"_s, 2640, 2160, 1800, 255);
    m_scrWorkspaceBevelBreite->setOrientation(Qt::Horizontal);
    // Setting the range 1 to 5 also moves the bar's value from 0 to 1. This happens before any
    // signal is connected, so construction stores no bevel width.
    m_scrWorkspaceBevelBreite->setRange(1, 5);
    m_btnColorStandard = button(m_frmLayout, u"btnColorStandard"_s, u"Standard"_s, QString(), 240, 5820, 1500, 375);
    m_SSCommand1 = button(m_frmLayout, u"SSCommand1"_s, u"?"_s, u" Hilfe zur Layoutwahl "_s, 1860, 5820, 420, 375);

    // " Hauptmenu ": the pictogram options with a preview of one pictogram.
    auto *menu = place<QGroupBox>(page, u"frmHauptmenu"_s, 6360, 4260, 4200, 2220);
    menu->setTitle(u" Hauptmenu "_s);
    m_chkPiktogramme = place<QCheckBox>(menu, u"chkPiktogramme"_s, 120, 300, 2760, 285);
    m_chkPiktogramme->setText(u"Piktogramme anzeigen"_s);
    m_chkPiktogrammtexte = place<QCheckBox>(menu, u"chkPiktogrammtexte"_s, 120, 660, 2760, 285);
    m_chkPiktogrammtexte->setText(u"Piktogrammbeschreibung anzeigen"_s);
    keepTextWhole(m_chkPiktogrammtexte);
    m_chkPiktogrammrahmen = place<QCheckBox>(menu, u"chkPiktogrammrahmen"_s, 120, 1020, 2760, 285);
    m_chkPiktogrammrahmen->setText(u"akt. Piktogramm umrahmen"_s);
    m_chkMovePiktogramme = place<QCheckBox>(menu, u"chkMovePiktogramme"_s, 120, 1380, 2760, 285);
    m_chkMovePiktogramme->setText(u"Piktogramme positionieren"_s);
    m_shpPiktogramm = place<QFrame>(menu, u"shpPiktogramm"_s, 2940, 300, 1140, 1260);
    m_shpPiktogramm->setFrameShape(QFrame::Box);
    m_imgPiktogramme = place<QLabel>(menu, u"imgPiktogramme"_s, 3000, 360, 1020, 900);
    // The preview picture is made once, for the label's size at this point.
    m_imgPiktogramme->setPixmap(pictogramPicture(wagenDetailsPictogram(), m_imgPiktogramme->size()));
    m_lblPiktogrammtexte = place<QLabel>(menu, u"lblPiktogrammtexte"_s, 2940, 1620, 1140, 255);
    m_lblPiktogrammtexte->setText(u"Wagen Details"_s);
    m_lblPiktogrammtexte->setAlignment(Qt::AlignCenter);

    // " Lokomotiven Details ": how head-light codes are assigned.
    auto *details = place<QGroupBox>(page, u"frmLokomotivenDetails"_s, 10680, 4260, 4320, 1380);
    details->setTitle(u" Lokomotiven Details "_s);
    placeLabel(details, QString(), u"Spitzenlicht zuweisen"_s, 120, 300, 3000, 255);
    m_optLicht[0] = place<QRadioButton>(details, arrayName(u"optLicht"_s, 0), 240, 600, 3000, 285);
    m_optLicht[0]->setText(u"mit Doppelklick"_s);
    m_optLicht[1] = place<QRadioButton>(details, arrayName(u"optLicht"_s, 1), 240, 930, 3000, 285);
    m_optLicht[1]->setText(u"durch Ziehen"_s);

    // " Vorgaben ": defaults for new vehicles.
    auto *defaults = place<QGroupBox>(page, u"frmVorgaben"_s, 120, 6600, 14880, 1440);
    defaults->setTitle(u" Vorgaben "_s);
    placeLabel(defaults, QString(), u"Spurweite"_s, 240, 300, 1500, 255);
    placeLabel(defaults, QString(), u"Hersteller"_s, 1920, 300, 3000, 255);
    placeLabel(defaults, QString(), u"Epoche"_s, 5100, 300, 1000, 255);
    m_txtVorgabe_Spurweite = place<QLineEdit>(defaults, u"txtVorgabe_Spurweite"_s, 240, 570, 1500, 360);
    m_txtVorgabe_Spurweite->setMaxLength(10);
    m_txtVorgabe_Spurweite->setAlignment(Qt::AlignCenter);
    m_txtVorgabe_Hersteller = place<QLineEdit>(defaults, u"txtVorgabe_Hersteller"_s, 1920, 570, 3000, 360);
    m_txtVorgabe_Hersteller->setMaxLength(25);
    m_txtVorgabe_Epoche = place<QLineEdit>(defaults, u"txtVorgabe_Epoche"_s, 5100, 540, 1000, 420);
    m_txtVorgabe_Epoche->setMaxLength(4);
    m_txtVorgabe_Epoche->setAlignment(Qt::AlignCenter);
    QFont serif(u"MS Serif"_s, 12);
    serif.setBold(true);
    m_txtVorgabe_Epoche->setFont(serif);
    m_lblVorgabe = place<QLabel>(defaults, u"lblVorgabe"_s, 240, 1020, 14400, 255);
    m_lblVorgabe->setText(
        u"... werden bei der Neuanlage einer Lok / eines Wagens autom. in die betr. Felder eingetragen."_s);

    // Signals are connected only after every widget is set up, so none of the setup calls above
    // runs a handler.
    for (int i = 0; i <= 3; ++i) {
        connect(m_btnColorScreen[size_t(i)], &QPushButton::clicked, this, guarded([this, i] { btnColorScreen_Click(i); }));
        connect(m_btnWorkspace[size_t(i)], &QPushButton::clicked, this, guarded([this, i] { btnWorkspace_Click(i); }));
    }
    connect(m_btnColorStandard, &QPushButton::clicked, this, guarded([this] { btnColorStandard_Click(); }));
    connect(m_SSCommand1, &QPushButton::clicked, this,
            guarded([] { HilfeAnzeigen(HilfeDatei, 0, u"Konfiguration.htm#Layout"_s); }));
    // A radio button raises toggled both when it is cleared and when it is set. Acting only on
    // `on` runs the handler once, for the newly selected option.
    for (int i = 0; i <= 2; ++i) {
        connect(m_optWorkspaceBevelTyp[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                runGuarded([this, i] { optWorkspaceBevelTyp_Click(i); });
        });
    }
    // Every value change reaches the handler, including those made by loadColours and
    // btnColorStandard_Click, so those calls store the width too.
    connect(m_scrWorkspaceBevelBreite, &QScrollBar::valueChanged, this,
            [this](int value) { runGuarded([this, value] { scrWorkspaceBevelBreite_Change(value); }); });
    // Toggled also when the window's own code changes a box: its action runs as if the user had clicked.
    connect(m_chkPiktogramme, &QCheckBox::toggled, this, [this](bool on) { runGuarded([this, on] { chkPiktogramme_Click(on); }); });
    connect(m_chkPiktogrammtexte, &QCheckBox::toggled, this,
            [this](bool on) { runGuarded([this, on] { chkPiktogrammtexte_Click(on); }); });
    connect(m_chkPiktogrammrahmen, &QCheckBox::toggled, this,
            [this](bool on) { runGuarded([this, on] { chkPiktogrammrahmen_Click(on); }); });
    connect(m_chkMovePiktogramme, &QCheckBox::toggled, this,
            [this](bool on) { runGuarded([this, on] { chkMovePiktogramme_Click(on); }); });
    for (int i = 0; i <= 1; ++i) {
        connect(m_optLicht[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                runGuarded([this, i] { optLicht_Click(i); });
        });
    }
}

// The main pictogram box is set first. If that turns it from unchecked to checked,
// chkPiktogramme_Click runs and clears the text and frame boxes, so those two can only be set from
// the configuration afterwards.
void AppearanceSettings::loadOptions()
{
    const Configuration &k = currentConfiguration();
    m_chkPiktogramme->setChecked(isYes(k.PiktogrammeAnzeigen));
    m_imgPiktogramme->setVisible(m_chkPiktogramme->isChecked());
    if (m_chkPiktogramme->isChecked()) {
        const bool texts = isYes(k.PiktogrammtexteAnzeigen);
        const bool rahmen = isYes(k.PiktogrammrahmenAnzeigen);
        m_chkPiktogrammtexte->setChecked(texts);
        m_chkPiktogrammrahmen->setChecked(rahmen);
        m_lblPiktogrammtexte->setVisible(m_chkPiktogrammtexte->isChecked());
        m_shpPiktogramm->setVisible(rahmen);
    } else {
        // When the box was already unchecked, setChecked(false) raises no signal and
        // chkPiktogramme_Click does not run. The dependent boxes are therefore disabled and
        // cleared here instead.
        for (QCheckBox *box : {m_chkPiktogrammtexte, m_chkPiktogrammrahmen, m_chkMovePiktogramme}) {
            box->setEnabled(false);
            box->setChecked(false);
        }
        m_lblPiktogrammtexte->setVisible(false);
        m_shpPiktogramm->setVisible(false);
    }
    // Runs after both branches. When the state changes, chkMovePiktogramme_Click stores the same 0
    // or 1 back into PiktogrammDragMode.
    m_chkMovePiktogramme->setChecked(PiktogrammDragMode != 0);

    // Any value other than "ziehen", an empty one included, selects double click. Checking that
    // previously unchecked option runs optLicht_Click, which then stores "Doppelklick" in place of
    // the value read.
    if (k.SpitzenlichtZuweisung == u"ziehen"_s)
        m_optLicht[1]->setChecked(true);
    else
        m_optLicht[0]->setChecked(true);
}

// Only fills the three boxes; their text reaches the configuration in takeOver.
void AppearanceSettings::loadDefaults()
{
    const Configuration &k = currentConfiguration();
    m_txtVorgabe_Spurweite->setText(k.VorgabeSpurweite);
    m_txtVorgabe_Hersteller->setText(k.VorgabeHersteller);
    m_txtVorgabe_Epoche->setText(k.VorgabeEpoche);
}

void AppearanceSettings::loadColours()
{
    const Configuration &k = currentConfiguration();
    // Paints only the sample screen; m_windowColourChanged is not called from here.
    paintBackground(m_picColorScreen, k.FarbeFenster);
    applyWorkspaceColour();
    // The type is stored as text; numericValue turns "2" into 2.0, which selects
    // m_optWorkspaceBevelTyp[2]. Checking it runs optWorkspaceBevelTyp_Click, which sets the
    // panel's frame.
    const double typ = numericValue(k.ArbeitsflaecheRandTyp);
    // A bevel type this window never writes selects no option; the sample then keeps no bevel.
    if (typ == 0 || typ == 1 || typ == 2)
        m_optWorkspaceBevelTyp[size_t(typ)]->setChecked(true);
    // QScrollBar clamps to its range 1 to 5, so a stored "0" shows 1 and "9" shows 5. When the
    // value does not change, for example "1" on a fresh page, no signal fires. The next line
    // therefore sets the line width itself.
    m_scrWorkspaceBevelBreite->setValue(int(numericValue(k.ArbeitsflaecheRandBreite)));
    m_pnlColorPanels->setLineWidth(m_scrWorkspaceBevelBreite->value());
}

// Copies only the default-vehicle boxes; every other control on this page stored its value when it
// changed.
void AppearanceSettings::takeOver()
{
    Configuration &k = currentConfiguration();
    k.VorgabeSpurweite = m_txtVorgabe_Spurweite->text();
    k.VorgabeHersteller = m_txtVorgabe_Hersteller->text();
    k.VorgabeEpoche = m_txtVorgabe_Epoche->text();
}

void AppearanceSettings::applyWindowColour()
{
    // The sample screen is repainted first, then the owner repaints the surrounding window; an
    // empty callback is skipped.
    paintBackground(m_picColorScreen, currentConfiguration().FarbeFenster);
    if (m_windowColourChanged)
        m_windowColourChanged();
}

void AppearanceSettings::applyWorkspaceColour()
{
    // The bevel options get the same colour as the panel they sit on.
    const QString &colour = currentConfiguration().FarbeArbeitsflaeche;
    paintBackground(m_pnlColorPanels, colour);
    for (QRadioButton *option : m_optWorkspaceBevelTyp)
        paintBackground(option, colour);
}

// Index 0 asks the colour dialog and stores the result as decimal text, so 255 becomes "255". A
// cancelled dialog returns before anything changes. Indexes 1 to 3 store kScreenProposals[index -
// 1].
void AppearanceSettings::btnColorScreen_Click(int index)
{
    if (index == 0) {
        const std::optional<qint64> colour = chosenColour();
        if (!colour)
            return;
        currentConfiguration().FarbeFenster = QString::number(*colour);
    } else {
        currentConfiguration().FarbeFenster = kScreenProposals[index - 1];
    }
    applyWindowColour();
}

// Works like btnColorScreen_Click for the work area: for example, index 2 stores
// kWorkspaceProposals[1] before the panel and options are repainted.
void AppearanceSettings::btnWorkspace_Click(int index)
{
    if (index == 0) {
        const std::optional<qint64> colour = chosenColour();
        if (!colour)
            return;
        currentConfiguration().FarbeArbeitsflaeche = QString::number(*colour);
    } else {
        currentConfiguration().FarbeArbeitsflaeche = kWorkspaceProposals[index - 1];
    }
    applyWorkspaceColour();
}

// Resets both colours and the bevel to their standard values. The frame style is set directly
// because checking option 2 raises no signal when it is already selected. When the option does
// change, optWorkspaceBevelTyp_Click repeats the same settings.
void AppearanceSettings::btnColorStandard_Click()
{
    Configuration &k = currentConfiguration();
    k.FarbeFenster = kDefaultWindow;
    applyWindowColour();
    k.FarbeArbeitsflaeche = kDefaultWorkArea;
    k.ArbeitsflaecheRandTyp = u"2"_s;
    m_pnlColorPanels->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_optWorkspaceBevelTyp[2]->setChecked(true);
    applyWorkspaceColour();
    // setValue(1) stores a width of 1 through scrWorkspaceBevelBreite_Change only when the bar
    // stood elsewhere.
    m_scrWorkspaceBevelBreite->setValue(1);
}

// Stores the type as "0", "1" or "2" and restyles the sample at the width the bar shows. Type 0
// removes the frame, 1 draws a sunken panel and 2 a raised one.
void AppearanceSettings::optWorkspaceBevelTyp_Click(int index)
{
    currentConfiguration().ArbeitsflaecheRandTyp = QString::number(index);
    static const int shadows[] = {QFrame::Plain, QFrame::Sunken, QFrame::Raised};
    m_pnlColorPanels->setFrameStyle(index == 0 ? QFrame::NoFrame : QFrame::Panel | shadows[index]);
    m_pnlColorPanels->setLineWidth(m_scrWorkspaceBevelBreite->value());
    // A panel without a frame has no width to set, so the bar is disabled for type 0.
    m_scrWorkspaceBevelBreite->setEnabled(index != 0);
}

void AppearanceSettings::scrWorkspaceBevelBreite_Change(int value)
{
    currentConfiguration().ArbeitsflaecheRandBreite = QString::number(value);
    m_pnlColorPanels->setLineWidth(value);
}

// Checking clears and enables the text and frame boxes. Unchecking disables and clears those two
// and the move box. Each clear that changes a box runs its own handler, which stores its "nein" or
// 0 and hides its part of the preview. The texts' "nein" is also written explicitly below.
void AppearanceSettings::chkPiktogramme_Click(bool checked)
{
    currentConfiguration().PiktogrammeAnzeigen = yesNo(checked);
    m_imgPiktogramme->setVisible(checked);
    if (checked) {
        for (QCheckBox *box : {m_chkPiktogrammtexte, m_chkPiktogrammrahmen}) {
            box->setChecked(false);
            box->setEnabled(true);
        }
        // The text box was just cleared, so this hides the caption below the preview.
        m_lblPiktogrammtexte->setVisible(m_chkPiktogrammtexte->isChecked());
        m_chkMovePiktogramme->setEnabled(true);
    } else {
        for (QCheckBox *box : {m_chkPiktogrammtexte, m_chkPiktogrammrahmen}) {
            box->setEnabled(false);
            box->setChecked(false);
        }
        m_lblPiktogrammtexte->setVisible(false);
        currentConfiguration().PiktogrammtexteAnzeigen = u"nein"_s;
        m_chkMovePiktogramme->setEnabled(false);
        m_chkMovePiktogramme->setChecked(false);
    }
}

// Stores "ja" or "nein" and shows or hides the caption under the preview to match.
void AppearanceSettings::chkPiktogrammtexte_Click(bool checked)
{
    currentConfiguration().PiktogrammtexteAnzeigen = yesNo(checked);
    m_lblPiktogrammtexte->setVisible(checked);
}

// Stores "ja" or "nein" and shows or hides the frame around the preview to match.
void AppearanceSettings::chkPiktogrammrahmen_Click(bool checked)
{
    currentConfiguration().PiktogrammrahmenAnzeigen = yesNo(checked);
    m_shpPiktogramm->setVisible(checked);
}

void AppearanceSettings::chkMovePiktogramme_Click(bool checked)
{
    // Unlike the other options this goes to PiktogrammDragMode rather than the configuration
    // object: 1 when checked, 0 otherwise.
    PiktogrammDragMode = checked ? 1 : 0;
}

void AppearanceSettings::optLicht_Click(int index)
{
    // Index 1 stores "ziehen"; any other index stores "Doppelklick", the value loadOptions falls
    // back to.
    currentConfiguration().SpitzenlichtZuweisung = index == 1 ? u"ziehen"_s : u"Doppelklick"_s;
}
