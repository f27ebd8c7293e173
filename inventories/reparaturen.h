#pragma once

#include <QDialog>
#include <QPointer>

class DataBinding;
class Grid;
class ListCommands;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

inline const QString kReparaturen = QStringLiteral("frmReparaturen");

// The repairs of one locomotive (LokID) or of all (LokID 0), edited in a bound grid; beside the list
// the locomotive of the current repair. A one-locomotive window keeps its locomotive in every query.
class Reparaturen final : public QDialog
{
    Q_OBJECT
public:
    explicit Reparaturen(QWidget *parent = nullptr);
    ~Reparaturen() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls(QWidget *client);
    void buildMenus();
    void load();
    void showLocomotive();
    void updateMarkItems();

    void mnuDatei_neuenDatensatz_Click();
    void mnuDatei_ID_Click();
    void mnuSuchen_inSpalten_Click();

    qint32 m_lokId = 0;
    QMenuBar *m_menuBar = nullptr;
    Grid *m_DBTabelle = nullptr;
    DataBinding *m_Data = nullptr;
    ListCommands *m_list = nullptr;
    QPlainTextEdit *m_txtBemerkungen = nullptr;
    QLabel *m_imgAbbildung = nullptr;
    QLabel *m_lblBaureihe = nullptr;
    QLabel *m_lblBezeichnung = nullptr;
    QLabel *m_lblLoknummer = nullptr;
    QAction *m_mnuDatei_neuenDatensatz = nullptr;
    QAction *m_mnuDatei_Delete[2] = {nullptr, nullptr};
    QAction *m_mnuDatei_ID = nullptr;
    QAction *m_mnuSuchen_inSpalten = nullptr;
    QMenu *m_mnuPopUp = nullptr;
    bool m_popupShown = false;
};
