#pragma once

#include "app/decoder_link.h"
#include "platform/grid.h"

#include <QDialog>

class DataBinding;
class QAction;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

// The decoder master data: makers, the types of the current maker and the CV master table of the
// current type, one grid below the other, each reloaded when the current cell of the one above changes.
class DecoderDetails final : public QDialog
{
    Q_OBJECT
public:
    explicit DecoderDetails(QWidget *parent = nullptr);
    ~DecoderDetails() override;

private:
    void buildControls(QWidget *client);
    void buildMenus();
    void buildPopups();
    void load();

    // The chain
    void makerChanged();
    void typeChanged();

    GridEditVerdict checkFunctionCell(int row, int column, const QString &text);

    // Commands
    void newMaker();
    void newType();
    void newCv();
    void createCvTable();
    void copyTextDown();
    void markCurrentCv(bool mark);
    void markSelectedCvs(bool mark);
    void markCvsToEnd(bool mark);
    void markType(bool mark);
    void markMaker(bool mark);
    void toggleMakerId();
    void toggleTypeIds();
    void openDocument(int number);
    void openWebPage();
    void exportCvTable();
    void importCvTable();

    QVariant currentValue(DataBinding *binding, const QString &field) const;
    qint64 currentTypeKey() const;

    QMenuBar *m_menuBar = nullptr;
    Grid *m_grdHersteller = nullptr;
    Grid *m_grdDecoder = nullptr;
    Grid *m_grdCV = nullptr;
    DataBinding *m_Data = nullptr;
    DataBinding *m_Data2 = nullptr;
    DataBinding *m_Data3 = nullptr;
    QPlainTextEdit *m_txtBemerkung = nullptr;

    QAction *m_mnuDatei_drucken = nullptr;
    QMenu *m_mnuPopUpHersteller = nullptr;
    QMenu *m_mnuPopUpDecoder = nullptr;
    QMenu *m_mnuPopUpCV = nullptr;
    QAction *m_mnuPopUpHersteller_Internetseite = nullptr;
    QAction *m_mnuPopUpHersteller_ID = nullptr;
    QAction *m_mnuPopUpDecoder_CV = nullptr;
    QAction *m_mnuPopUpDecoder_oeffnen1 = nullptr;
    QAction *m_mnuPopUpDecoder_oeffnen2 = nullptr;
    QAction *m_mnuPopUpDecoder_ID = nullptr;
    QVector<QAction *> m_cvRowCommands; // enabled while the current type has CV master rows

    qint64 m_lngAktID = 0;
    bool m_loadingTypes = false;
};
