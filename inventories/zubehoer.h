#pragma once

#include <QDialog>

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

inline const QString kZubehoer = QStringLiteral("frmZubehoer");

// The accessories, edited in a bound grid with whole-table sums, filters, searches, marks, the
// picture of the current row and the spreadsheet export.
class Zubehoer final : public QDialog
{
    Q_OBJECT
public:
    explicit Zubehoer(QWidget *parent = nullptr);
    ~Zubehoer() override;

private:
    void buildControls(QWidget *client);
    void buildMenus();
    void load();
    void DBTabelle_AfterColUpdate(int row);
    void DBTabelle_RowColChange();
    void mnuPopUp_Copy_Click();
    void switchOffNewRows();

    QMenuBar *m_menuBar = nullptr;
    Grid *m_DBTabelle = nullptr;
    DataBinding *m_Data = nullptr;
    ListCommands *m_list = nullptr;
    FilterMenus *m_filterMenus = nullptr;
    QProgressBar *m_pgbStatus = nullptr;
    QLabel *m_imgAbbildung = nullptr;
    QPlainTextEdit *m_txtAnmerkungen = nullptr;
    QAction *m_mnuSuchen_inSpalten = nullptr;
    QAction *m_mnuPopUp_Copy = nullptr;
    QMenu *m_mnuPopUp = nullptr;
    bool m_writingTotal = false;
};
