#pragma once

#include "app/window_names.h"

#include <QString>
#include <QWidget>
#include <array>

class AppearanceSettings;
class FolderTab;
class LayoutTab;
class PrintTab;
class QAction;
class QMenu;
class QMenuBar;
class QTabWidget;
class SelectionListsTab;
class SerialFrame;

// frmKonfiguration: the one window for the application's settings, in six tabs. The tabs are built by
// their own classes; the window holds the menu, the help, the opening and closing sequence, and the
// database folder's special case (a new database switches the lists and layouts to it).
class Konfiguration final : public QWidget
{
    Q_OBJECT
public:
    explicit Konfiguration(QWidget *parent = nullptr);
    ~Konfiguration() override;

    QString helpAnchor() const { return m_strHilfeAnker; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildControls();
    void load();
    void subLeseTabellenEin();
    bool assignDatabaseFolder(const QString &folder);
    void SSTab_Click(int tab);
    void mnuDatei_Delete_Click(int index);
    void mnuHilfe_Click();
    void applyWindowColour();
    void unload();

    QMenuBar *m_menuBar = nullptr;
    QMenu *m_mnuDatei = nullptr;
    std::array<QAction *, 2> m_mnuDatei_Delete{};
    QAction *m_mnuDatei_beenden = nullptr;
    QAction *m_mnuHilfe = nullptr;
    QAction *m_mnuBeenden = nullptr;
    QTabWidget *m_SSTab = nullptr;
    FolderTab *m_folders = nullptr;
    SelectionListsTab *m_lists = nullptr;
    LayoutTab *m_lokLayout = nullptr;
    LayoutTab *m_wagenLayout = nullptr;
    PrintTab *m_print = nullptr;
    AppearanceSettings *m_appearance = nullptr;
    SerialFrame *m_serial = nullptr;
    QString m_strHilfeAnker;
    bool m_unloaded = false;
};
