#pragma once

#include "app/registry.h"
#include "app/pictogram_layout.h"
#include "app/shell_environment.h"

#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

class QAction;
class SerialPort;
class V24Installation;
class QFrame;
class QMenu;
struct MenuEntry;

// One pictogram picture: reports mouse motion, presses and double-clicks to the main window, which
// decides what they mean (hover frame, dragging, opening a window).
class PictogramImage final : public QLabel
{
    Q_OBJECT
public:
    explicit PictogramImage(int index, QWidget *parent);
    int index() const { return m_index; }

Q_SIGNALS:
    void moved(int index, QPoint pos);
    void pressed(int index, QPoint pos);
    void released(int index, QPoint globalPos);
    void doubleClicked(int index);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int m_index;
};

inline const QString kHauptmenu = QStringLiteral("frmHauptmenu");

// frmHauptmenu: the window the application starts with and ends with. Every other window is opened
// from its menus and pictograms through the window registry; its closing is the shut-down.
class Hauptmenu final : public QMainWindow, public ActivatableWindow
{
    Q_OBJECT
public:
    explicit Hauptmenu(ShellEnvironment &environment, QWidget *parent = nullptr);
    ~Hauptmenu() override;

    // The main window of the process (other windows take its icon, its serial port, its arrows).
    static Hauptmenu *instance();

    // Activation: window colour, pictogram options, release check.
    void activate() override;

    // PiktogrammePositionieren: places from line 84, captions centred beneath.
    void positionPictograms();
    // The three display options and the drag mode.
    void applyPictogramOptions();
    // Releasewechsel.
    void releaseCheck();
    // subDatensicherung from the menu.
    void runBackup();

    // The menu "&Datenbank": enabled while a database is open. The configuration window switches it.
    void setDatabaseMenuEnabled(bool enabled);
    bool databaseMenuEnabled() const;
    // The configuration window assigns a database folder: opens the database there (closing the one
    // open) or, when the folder holds none, says so and disables the menu. True when a database opened.
    bool assignDatabaseFolder(const QString &folder);
    // subKonfigurationSchreiben with this window's placement and the pictograms' places.
    void writeConfiguration();
    WindowPlacement placement() const;
    // Puts the window at a placement in twips (start-up, line 81).
    void setPlacementTwips(const QRect &twips);

    // Runs a menu item's action by the item's control name (also what the pictograms run).
    void runMenuCommand(const QString &control);
    // The two operations that no menu reaches.
    void subWaggonsG10Zeigen();
    void subWaggonsInsiderZeigen();

    QAction *menuAction(const QString &control) const;
    QMenu *menu(const QString &control) const;
    PictogramImage *pictogram(int index) const { return m_imgPiktogramm[static_cast<size_t>(index)]; }
    QLabel *pictogramCaption(int index) const { return m_lblPiktogramm[static_cast<size_t>(index)]; }
    QFrame *pictogramFrame() const { return m_shpPiktogramm; }
    QWidget *workArea() const { return m_workArea; }
    void setPictogramPicture(int index, const QPixmap &pixmap);
    void setReleaseCaption(const QString &text);
    // The file the F1 key opens.
    void setHelpFile(const QString &file) { m_helpFile = file; }
    QString helpFile() const { return m_helpFile; }
    QPixmap forwardPicture() const;
    // V24: the application's one serial port, owned by this window for its lifetime.
    SerialPort &serialPort() const { return *m_serialPort; }
    QPixmap backwardPicture() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildWorkArea();
    void runEntry(const MenuEntry &entry);
    void openWindow(const QString &name, bool modal, bool hourglass);
    void applyResizeRule();
    void centreCaption(int index);
    void pictogramMoved(int index, QPoint pos);
    void pictogramPressed(int index, QPoint pos);
    void pictogramReleased(int index, QPoint globalPos);
    void pictogramDoubleClicked(int index);

    ShellEnvironment &m_env;
    std::unique_ptr<SerialPort> m_serialPort;
    std::unique_ptr<V24Installation> m_v24;
    QMap<QString, QAction *> m_actions;
    QMap<QString, QMenu *> m_menus;
    QWidget *m_workArea = nullptr;
    std::array<PictogramImage *, kPictogramCount> m_imgPiktogramm{};
    std::array<QLabel *, kPictogramCount> m_lblPiktogramm{};
    QFrame *m_shpPiktogramm = nullptr;
    QLabel *m_lblRelease = nullptr;
    QLabel *m_lblCredits = nullptr;
    QLabel *m_imgCredits = nullptr;
    QLabel *m_imgVorwaerts = nullptr;
    QLabel *m_imgRueckwaerts = nullptr;
    // Mouse position within the pictogram last moved over and that pictogram's place, in twips.
    QPoint m_grab;
    QPoint m_lastPicture;
    int m_dragging = -1;
    bool m_lostToModeless = false;
    bool m_shutDown = false;
    QString m_helpFile;
};
