#pragma once

#include <QObject>
#include <array>
#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;

// The frames " Layout ", " Hauptmenu ", " Lokomotiven Details " and " Vorgaben " of the configuration
// window's tab "Verschiedenes": window and work-area colours with the bevel, the main window's
// pictogram options, the head-light assignment and the defaults for new vehicles. Colours, bevel,
// pictograms and head-light change their configuration values at once; the defaults are taken over
// when the window closes (takeOver).
class AppearanceSettings final : public QObject
{
    Q_OBJECT
public:
    // `windowColourChanged` recolours the window and its tab control after FarbeFenster changed.
    AppearanceSettings(QWidget *page, std::function<void()> windowColourChanged);

    // Step 5 of the opening (pictograms, head-light), step 7 (defaults) and step 11 (colours, bevel).
    void loadOptions();
    void loadDefaults();
    void loadColours();
    // VorgabeSpurweite, VorgabeHersteller, VorgabeEpoche from their boxes.
    void takeOver();

private:
    void btnColorScreen_Click(int index);
    void btnWorkspace_Click(int index);
    void btnColorStandard_Click();
    void optWorkspaceBevelTyp_Click(int index);
    void scrWorkspaceBevelBreite_Change(int value);
    void chkPiktogramme_Click(bool checked);
    void chkPiktogrammtexte_Click(bool checked);
    void chkPiktogrammrahmen_Click(bool checked);
    void chkMovePiktogramme_Click(bool checked);
    void optLicht_Click(int index);
    void applyWorkspaceColour();
    void applyWindowColour();

    std::function<void()> m_windowColourChanged;
    QGroupBox *m_frmLayout = nullptr;
    QFrame *m_picColorScreen = nullptr;
    std::array<QPushButton *, 4> m_btnColorScreen{};
    QFrame *m_pnlColorPanels = nullptr;
    std::array<QPushButton *, 4> m_btnWorkspace{};
    std::array<QRadioButton *, 3> m_optWorkspaceBevelTyp{};
    QScrollBar *m_scrWorkspaceBevelBreite = nullptr;
    QPushButton *m_btnColorStandard = nullptr;
    QPushButton *m_SSCommand1 = nullptr;
    QCheckBox *m_chkPiktogramme = nullptr;
    QCheckBox *m_chkPiktogrammtexte = nullptr;
    QCheckBox *m_chkPiktogrammrahmen = nullptr;
    QCheckBox *m_chkMovePiktogramme = nullptr;
    QLabel *m_imgPiktogramme = nullptr;
    QLabel *m_lblPiktogrammtexte = nullptr;
    QFrame *m_shpPiktogramm = nullptr;
    std::array<QRadioButton *, 2> m_optLicht{};
    QLineEdit *m_txtVorgabe_Spurweite = nullptr;
    QLineEdit *m_txtVorgabe_Hersteller = nullptr;
    QLineEdit *m_txtVorgabe_Epoche = nullptr;
    QLabel *m_lblVorgabe = nullptr;
};

// Gives a widget a filled background of the colour a configuration text names.
void paintBackground(QWidget *widget, const QString &colourText);
