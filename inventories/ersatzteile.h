#pragma once

#include <QDialog>

class DataBinding;
class FilterMenus;
class Grid;
class ListCommands;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;

inline const QString kErsatzteile = QStringLiteral("frmErsatzteile");

// The spare-parts catalogue: all parts editable, or the look-up of one order number handed over as
// "ET<number>" in Uebergabe(1), read-only when it finds parts.
class Ersatzteile final : public QDialog
{
    Q_OBJECT
public:
    explicit Ersatzteile(QWidget *parent = nullptr);
    ~Ersatzteile() override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls(QWidget *client);
    void buildMenus();
    void load();
    void showDrawing();
    void picAbbildung_Click();

    QMenuBar *m_menuBar = nullptr;
    Grid *m_DBTabelle = nullptr;
    DataBinding *m_Data = nullptr;
    ListCommands *m_list = nullptr;
    FilterMenus *m_filterMenus = nullptr;
    QLabel *m_picAbbildung = nullptr;
    QLineEdit *m_txtAnmerkungen = nullptr;
    QAction *m_mnuSuchen_inSpalten = nullptr;
    QMenu *m_mnuPopUpTabelle = nullptr;
};
