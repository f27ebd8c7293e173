#pragma once

#include "app/window_names.h"

#include <QMainWindow>
#include <QString>
#include <array>
#include <memory>

class DataBinding;
class Panel;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class Recordset;
class VorbildPicture;

// The card of one real-world vehicle class (table Vorbilder): opened on the cards matching a key a
// locomotive, a wagon or the prototype list hands over, or on all cards from the main menu.
class VorbildDetails final : public QMainWindow
{
    Q_OBJECT
public:
    explicit VorbildDetails(QWidget *parent = nullptr);
    ~VorbildDetails() override;

    // The two views of all cards the menu offers.
    enum class View { StoredOrder, KeyOrder };
    void showView(View view);
    // Shows kind `kind` (0..6) and writes its word into the card, as its button does.
    void selectKind(int kind);
    // subLoadAbbildung
    void subLoadAbbildung();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildGeneralArea();
    void buildKindPanels();
    void buildPictureArea();
    void buildMenus();
    void load();
    void openKeyView(const QString &key);
    void subLadeListen();
    void display(); // Data_Reposition
    // The panels and the word of kind `kind`, as the card's display shows them; the card is not written.
    void showKind(int kind);
    void placePictureName();
    QLabel *caption(QWidget *parent, const QString &text, int left, int top, int width);
    QLineEdit *box(QWidget *parent, const QString &field, int maxLength, int left, int top, int width,
                   bool centred = false);
    QComboBox *choice(QWidget *parent, const QString &name, const QString &field, int left, int top,
                      int width);

    DataBinding *m_Data = nullptr;
    QWidget *m_navigator = nullptr;
    std::shared_ptr<Recordset> m_rs; // the window's own record set of the key view
    int m_label = 0;

    Panel *m_pnlPanel = nullptr;
    Panel *m_pnlLok = nullptr;
    QLabel *m_lblTyp = nullptr;
    QLabel *m_lblTraktion = nullptr;
    QLineEdit *m_txtTraktion = nullptr;
    QLabel *m_lblAbbildung = nullptr;
    QLineEdit *m_txtAbbildung = nullptr;
    QToolButton *m_btnAbbildungRefresh = nullptr;
    bool m_refreshIsDefault = false;
    std::array<QToolButton *, 7> m_rbnTyp{};
    std::array<Panel *, 7> m_pnlTyp{};
    QButtonGroup *m_kinds = nullptr;
    QComboBox *m_cmbAntrieb = nullptr;
    QComboBox *m_cmbSteuerung = nullptr;
    QComboBox *m_cmbMotorbauart = nullptr;
    QComboBox *m_cmbLeistungsuebertragung = nullptr;
    VorbildPicture *m_picture = nullptr;
};
