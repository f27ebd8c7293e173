#pragma once

#include "kit/forms.h"

#include <QDialog>
#include <QRect>
#include <QVector>

#include <functional>
#include <optional>

class DataBinding;
class FilterMenus;
class Grid;
class ListCommands;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
struct FilterMenuDefinition;
struct GridColumn;
struct ListConfig;

// The frame every list window of the collection shares: the face, the menu bar above the client area,
// the grid bound to the table with marked rows drawn white on red, the shared list logic and its
// filter submenus. A window places its own controls and menus around this and configures it; the
// commands themselves are ListCommands'.
class ListWindow : public QDialog
{
    Q_OBJECT
public:
    ~ListWindow() override;

    ListCommands *list() const { return m_list; }
    FilterMenus *filterMenus() const { return m_filterMenus; }

protected:
    ListWindow(QWidget *parent, const QString &name, const QString &caption, const QRect &twips,
               FormOptions options = {}, bool listFace = true);

    // DBTabelle and its binding Data (both report to the error sink, the central error message); a
    // heading click sorts, a filter-bar entry filters.
    void placeGrid(int left, int top, int width, int height, const QVector<GridColumn> &columns);
    // The list logic over the grid; the inventories ask for the row styles again on every new source.
    void createList(ListConfig config, QLabel *records = nullptr, QLabel *amount = nullptr,
                    bool restyleOnNewSource = false);
    // The submenus of `menu` from `definitions`; a chosen value filters the list.
    void addFilterMenus(QMenu *menu, const QVector<FilterMenuDefinition> &definitions);
    // The submenus' values from the table; throws what the database throws.
    void fillFilterMenus();
    // The drop-down of `column` lists the names of a selection list, marked entries included.
    void fillValueList(int column, const QString &selectionTable);
    // A menu command that runs guarded: whatever fails is shown centrally and the window stays usable.
    void onTriggered(QAction *action, std::function<void()> handler);
    // "in Spalten": clears what was typed into the filter bar and shows or hides it with the item's tick.
    void toggleFilterBar(QAction *item);
    // A picture box shows the file or, when there is none or it cannot be read, nothing.
    static void showPicture(QLabel *box, const std::optional<QString> &path);

    QMenuBar *m_menuBar = nullptr;
    QWidget *m_client = nullptr;
    Grid *m_DBTabelle = nullptr;
    DataBinding *m_Data = nullptr;
    ListCommands *m_list = nullptr;
    FilterMenus *m_filterMenus = nullptr;
};

// Where an overview places what it shows beside its grid, in twips of the client area.
struct OverviewPlaces
{
    QRect progress;
    QPoint pictureCaption;
    QRect picture;
    QRect panel;
    int remarksCaptionIndex = 0; // Label(n) of the remarks caption
    QPoint remarksCaption;
    QRect remarks;
    QString remarksField;
};

// The locomotive and wagon overviews: the grid laid out by the layout table, the current row's picture
// and remarks, the count and value panel; the widths written back on closing. Each overview builds its
// own menus and says how it opens the details of a row.
class OverviewWindow : public ListWindow
{
    Q_OBJECT
public:
    ~OverviewWindow() override;

    QMenu *popupMenu() const { return m_mnuPopUp; }

protected:
    OverviewWindow(QWidget *parent, const QString &name, const QString &caption, const QRect &twips,
                   const QVector<GridColumn> &columns, const OverviewPlaces &places);

    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The opening: layout, rows, filter submenus and the first row's picture, each step best effort.
    void load(bool sortMark);
    // Opens the detail window on the current row (double-click, "Details").
    virtual void openDetails() = 0;
    // What else follows the current row.
    virtual void currentRowChanged() {}

    QLabel *m_imgAbbildung = nullptr;
    QLabel *m_lblRecords = nullptr;
    QLabel *m_lblBetrag = nullptr;
    QPlainTextEdit *m_txtAnmerkung = nullptr;
    QProgressBar *m_pgbStatus = nullptr;
    QMenu *m_mnuPopUp = nullptr;

private:
    void DBTabelle_RowColChange();
};
