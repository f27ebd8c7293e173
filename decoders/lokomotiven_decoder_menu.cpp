// The menus of the CV table of one decoder. The "&Datei" menu is also the grid's context menu.
#include "decoders/lokomotiven_decoder.h"

#include "app/errors.h"
#include "kit/forms.h"
#include "kit/menus.h"
#include "app/services.h"
#include "app/state.h"
#include "decoders/cv_uebertragung.h"
#include "platform/grid.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

using namespace Qt::StringLiterals;

void LokomotivenDecoder::buildMenus()
{
    // Every command runs guarded: whatever fails is shown centrally and the window stays usable.
    const auto on = [this](QAction *action, std::function<void()> handler) {
        connect(action, &QAction::triggered, this, guarded(std::move(handler)));
        return action;
    };
    const auto changesRows = [this](QAction *action) { m_rowCommands.append(action); };

    m_mnuDatei = barMenu(m_menuBar, u"mnuDatei"_s, u"&Datei"_s);
    QMenu *datei = m_mnuDatei;
    changesRows(on(menuItem(datei, u"mnuDatei_neu"_s, u"CV hinzufügen"_s), [this] { mnuDatei_neu_Click(); }));
    changesRows(on(menuItem(datei, u"mnuDatei_sortieren"_s, u"Tabelle nach CV sortieren"_s), [this] { reload(); }));
    menuSeparator(datei, u"mnuDatei_L1"_s);
    on(withShortcut(menuItem(datei, u"mnuDatei_drucken"_s, u"Decocder-Parameter drucken         "_s), u"Ctrl+D"_s),
       [this] { mnuDatei_drucken_Click(); });
    menuSeparator(datei, u"mnuDatei_L2"_s);
    changesRows(on(menuItem(datei, arrayName(u"mnuDatei_Delete"_s, 0), u"CV zum Löschen markieren"_s),
                   [this] { mnuDatei_Delete_Click(0); }));
    changesRows(on(menuItem(datei, arrayName(u"mnuDatei_Delete"_s, 1), u"Löschmarkierung entfernen"_s),
                   [this] { mnuDatei_Delete_Click(1); }));
    menuSeparator(datei, u"mnuDatei_L3"_s);
    // Export and import of the table as a text file are wired in their own file.
    m_mnuDatei_Export = menuItem(datei, u"mnuDatei_Export"_s, u"CV-Tabelle e&xportieren"_s);
    m_mnuDatei_Import = menuItem(datei, u"mnuDatei_Import"_s, u"CV-Tabelle &importieren"_s);
    changesRows(m_mnuDatei_Import);
    menuSeparator(datei, u"mnuDatei_L4"_s);
    closeItem(datei, this);

    m_mnuIB = barMenu(m_menuBar, u"mnuIB"_s, u"IntelliBox"_s);
    connect(m_mnuIB, &QMenu::aboutToShow, this, [this] { mnuIB_Opened(); });
    // A transfer needs the line to itself: the gate holds these off while one of the table's transfers
    // runs and while the line waits for any window (the table opened during another window's transfer).
    const auto transfer = [this](QAction *action, void (CvTransfer::*command)()) {
        connect(action, &QAction::triggered, this, [this, command] { runTransfer(command); });
        m_gate.holdWhileBusy(action);
    };
    transfer(menuItem(m_mnuIB, u"mnuIB_aktCVeinlesen"_s, u"aktuelle CV einlesen"_s), &CvTransfer::readCurrentCv);
    transfer(menuItem(m_mnuIB, u"mnuIB_aktCVschreiben"_s, u"aktuelle CV schreiben"_s),
             &CvTransfer::writeCurrentCv);
    menuSeparator(m_mnuIB, u"mnuIB_L1"_s);
    transfer(menuItem(m_mnuIB, u"mnuIB_alleLesen"_s, u"alle CVs einlesen"_s), &CvTransfer::readAllCvs);
    transfer(menuItem(m_mnuIB, u"mnuIB_alleSchreiben"_s, u"alls CVs schreiben"_s), &CvTransfer::writeAllCvs);
    menuSeparator(m_mnuIB, u"mnuIB_L2"_s);
    connect(menuItem(m_mnuIB, u"mnuIB_Abbrechen"_s, u"Übertragung abbrechen          "_s), &QAction::triggered, this,
            [this] { m_blnAbbruch = true; });

    helpAndCloseCommands(m_menuBar, this, u"CV_kopieren.htm"_s);

    connect(m_grdCV, &Grid::rightButton, this, [this](const QPoint &pos) { m_mnuDatei->popup(pos); });
}
