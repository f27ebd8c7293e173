#pragma once

#include "app/window_names.h"
#include "app/registry.h"

#include <QDialog>

class DataBinding;
class Grid;
class Panel;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// frmWaggons_G10: the purchase log of wagons bought at online auctions, edited in the grid, with the
// picture and the remarks of the current row, totals on request, a view of the wagons without picture,
// sorting by any column and a numbered print of the names. Opened modally.
class WaggonsG10 final : public QDialog, public ActivatableWindow
{
    Q_OBJECT
public:
    explicit WaggonsG10(QWidget *parent = nullptr);

    // Each activation: placed at (0, 0) in 15360 x 11080 again, the main window's icon, "b&eenden" at
    // the right end of the bar, no lines between the columns.
    void activate() override;

    void subTabelleLaden(const QString &sql);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Loaded at its designed size, the window takes its full size when it first becomes active.
    void showEvent(QShowEvent *event) override;

private:
    void buildControls(QWidget *client);
    void buildMenus(class QMenuBar *bar);
    void showView(const QString &sql);
    void mnuDatei_drucken_Click();
    void DBTabelle_HeadClick(int column);
    void DBTabelle_RowColChange();
    void Bild_Abbildung_Click();
    void Taste_berechnen_Click();

    DataBinding *m_Data = nullptr;
    Grid *m_DBTabelle = nullptr;
    QLabel *m_Bild_Abbildung = nullptr;
    QPlainTextEdit *m_txtBemerkungen = nullptr;
    Panel *m_Panel = nullptr;
    QLabel *m_Anzeige_Gesamtbetrag = nullptr;
    QLabel *m_Anzeige_Anzahl = nullptr;
    QLabel *m_Anzeige_ersteigert = nullptr;
    QLabel *m_Anzeige_ausstehend = nullptr;
    QPushButton *m_Taste_berechnen = nullptr;
};
