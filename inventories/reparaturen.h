#pragma once

#include "app/window_names.h"
#include "kit/list_window.h"

class QPlainTextEdit;

// The repairs of one locomotive (LokID) or of all (LokID 0), edited in a bound grid; beside the list
// the locomotive of the current repair. A one-locomotive window keeps its locomotive in every query.
class Reparaturen final : public ListWindow
{
    Q_OBJECT
public:
    explicit Reparaturen(QWidget *parent = nullptr);
    ~Reparaturen() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void load();
    void showLocomotive();
    void updateMarkItems();

    void mnuDatei_neuenDatensatz_Click();
    void mnuDatei_ID_Click();

    qint32 m_lokId = 0;
    QPlainTextEdit *m_txtBemerkungen = nullptr;
    QLabel *m_imgAbbildung = nullptr;
    QLabel *m_lblBaureihe = nullptr;
    QLabel *m_lblBezeichnung = nullptr;
    QLabel *m_lblLoknummer = nullptr;
    QAction *m_mnuDatei_neuenDatensatz = nullptr;
    QAction *m_mnuDatei_Delete[2] = {nullptr, nullptr};
    QAction *m_mnuDatei_ID = nullptr;
    QMenu *m_mnuPopUp = nullptr;
    bool m_popupShown = false;
};
