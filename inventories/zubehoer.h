#pragma once

#include "app/window_names.h"
#include "kit/list_window.h"

class QPlainTextEdit;
class QProgressBar;

// The accessories, edited in a bound grid with whole-table sums, filters, searches, marks, the
// picture of the current row and the spreadsheet export.
class Zubehoer final : public ListWindow
{
    Q_OBJECT
public:
    explicit Zubehoer(QWidget *parent = nullptr);
    ~Zubehoer() override;

private:
    void buildControls();
    void buildMenus();
    void load();
    void DBTabelle_AfterColUpdate(int row);
    void DBTabelle_RowColChange();
    void mnuPopUp_Copy_Click();
    void switchOffNewRows();

    QProgressBar *m_pgbStatus = nullptr;
    QLabel *m_imgAbbildung = nullptr;
    QPlainTextEdit *m_txtAnmerkungen = nullptr;
    QAction *m_mnuPopUp_Copy = nullptr;
    QMenu *m_mnuPopUp = nullptr;
    bool m_writingTotal = false;
};
