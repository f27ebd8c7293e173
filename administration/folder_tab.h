#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class Grid;
struct GridArray;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QWidget;

// The tab "Verzeichnisse": the grid of the twelve configured folders, the drive and folder lists that
// choose a folder, the preview of the standard folder tree and its creation, the picture-editing
// program, and the help labels whose linked words light up the control they name.
class FolderTab final : public QObject
{
    Q_OBJECT
public:
    // `assignDatabase` is called for the database row with the chosen folder; it opens the database
    // there and returns whether it did.
    FolderTab(QWidget *page, std::function<bool(const QString &folder)> assignDatabase);

    // The grid rows from the configuration (step 3 of the opening).
    void fillGrid();
    // subBildbearbeitungsprogrammeEinlesen, then the configured program in the combo's text.
    void loadPrograms();
    // VerzeichnisstrukturZeichnen for the folder list's current folder.
    void drawTree();

    // The folder list's current folder (the folder opened in it).
    QString currentFolder() const { return m_currentFolder; }
    // Opens a folder in the folder list (what a double click on it does).
    void openFolder(const QString &folder);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btnVerzeichnisse_Click();
    void btnVerzeichnisstruktur_Click();
    void drvDrive_Change();
    void setCell(int row, const QString &text);
    void showFolderList();
    void hover(QObject *label);
    void placeLink(QLabel *link, QLabel *help, int line, const QString &word);

    std::function<bool(const QString &)> m_assignDatabase;
    std::shared_ptr<GridArray> m_arrVerzeichnisse;
    QString m_currentFolder;
    Grid *m_grdVerzeichnisse = nullptr;
    QComboBox *m_drvDrive = nullptr;
    QListWidget *m_dirPath = nullptr;
    QTreeWidget *m_Treeview = nullptr;
    QPushButton *m_btnVerzeichnisse = nullptr;
    QPushButton *m_btnVerzeichnisstruktur = nullptr;
    QLabel *m_lblVerzeichnisHilfe = nullptr;
    QLabel *m_lblStruktur = nullptr;
    QLabel *m_lblBereich = nullptr;
    std::array<QLabel *, 2> m_lblLaufwerk{};
    std::array<QLabel *, 2> m_lblVerzeichnis{};
    QComboBox *m_cmbBildbearbeitungsprogramm = nullptr;
};

// The drives of the drive list: "/" and the volumes mounted under /media, /run/media and /mnt.
QStringList driveList();
// The executable files of a folder, in the order the file system gives them; none for a folder that
// is empty text, relative or unreadable.
QStringList programFiles(const QString &folder);
