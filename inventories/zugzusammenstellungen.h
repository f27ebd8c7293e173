/*
 * Declares the train composition dialog. m_xaZug holds the composition whose table m_grdTab
 * displays. The two picker grids, each bound to its own DataBinding, supply the vehicles.
 * m_blnGespeichert records whether the shown composition matches what is stored.
 */
#pragma once

#include "app/window_names.h"
#include "inventories/zug_komposition.h"

#include <QDialog>
#include <QSize>

class DataBinding;
struct GridColumn;
class Grid;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

// Named trains composed of locomotives and wagons of the collection: chosen from the stored ones or
// created, coupled from the two picker grids, measured, saved, deleted and printed.
class Zugzusammenstellungen final : public QDialog
{
    Q_OBJECT
public:
    explicit Zugzusammenstellungen(QWidget *parent = nullptr);
    ~Zugzusammenstellungen() override;

    bool saved() const { return m_blnGespeichert; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Selects which picker a command works on: its grid, binding, picture box and name field.
    enum class Picker { Locos, Wagen };

    void buildControls(QWidget *client);
    void buildMenus();
    void load();
    void fillTrainList();
    void addToTrainList(const QString &name);
    QString trainName() const;
    void ladeZug(const QString &name);
    void loescheTabelle();
    void schreibeTitel();
    void ladeBilder(int position);
    void ermittleLaenge();
    void showComposition();
    void setAppendCaptions(bool coupled);
    void append(Picker picker);
    void insert(Picker picker);
    void mnuTab_delete_Click();
    void mnuDatei_neu_Click();
    void mnuDatei_Delete_Click();
    void mnuDatei_drucken_Click();
    void btnSpeichern_Click();
    void askToSave();
    void showVehiclePicture(Picker picker);
    std::optional<TrainVehicle> currentVehicle(Picker picker) const;
    GridColumn positionColumn() const;

    QMenuBar *m_menuBar = nullptr;
    QComboBox *m_lstZzSt = nullptr;
    QLabel *m_lblLaenge = nullptr;
    QLabel *m_lblStck = nullptr;
    QPushButton *m_btnSpeichern = nullptr;
    Grid *m_grdTab = nullptr;
    Grid *m_grdLoks = nullptr;
    Grid *m_grdWagen = nullptr;
    DataBinding *m_dataLoks = nullptr;
    DataBinding *m_dataWagen = nullptr;
    QLabel *m_imgLok = nullptr;
    QLabel *m_imgWagen = nullptr;
    // Hidden; it holds the pictogram loaded last.
    QLabel *m_imgZzSt = nullptr;
    QMenu *m_mnuLoks = nullptr;
    QMenu *m_mnuWagen = nullptr;
    QMenu *m_mnuTab = nullptr;
    // Their captions change once the train has vehicles.
    QAction *m_mnuLoks_append = nullptr;
    QAction *m_mnuWagen_append = nullptr;

    // Its table is shared with m_grdTab. Grid columns must be added and removed in step with its
    // positions.
    TrainComposition m_xaZug;
    QSize m_pictogramTwips{0, 375}; // the picture holder's size: that of the pictogram loaded last
    // Cleared by every coupling, insert, removal and new train; set by loading, saving and
    // deleting. Read through saved().
    bool m_blnGespeichert = true;
};
