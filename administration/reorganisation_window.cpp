/*
 * Lists the records marked for deletion and runs the reorganisation from its button. The
 * constructor builds the fixed-size form, its menus and controls, then `load` fills the grid's
 * array, first with what `markedRecords` returns and then with what `skippedAreas` returns. The
 * button hands the whole run to `reorganiseDatabase` and, only if that returns, changes the
 * caption, reports the files and greys the grid. The grid is not read again after the run, so it
 * keeps showing what was listed before the purge.
 */
#include "administration/reorganisation_window.h"

#include "administration/reorganisation.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "kit/menus.h"
#include "app/services.h"
#include "app/shell_environment.h"
#include "app/state.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/grid.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
// The notice beside the grid, one string per line; `load` joins them with line breaks, and the
// empty string gives a blank line before the last one.
const QStringList kNote{
    u"Die Reorganisation wird :"_s,
    u"- die nebenstehenden Datensätze löschen          "_s,
    u"- betr. Relationen zu anderen Tabellen löschen "_s,
    u"- betr. Indizes neu erstellen und "_s,
    u"- die Datenbank komprimieren !"_s,
    QString(),
    u" Eine Rücknahme dieser Aktion ist nicht möglich !              "_s,
};
}

Reorganisation::Reorganisation(QWidget *parent) : QMainWindow(parent)
{
    initForm(*this, kReorganisation, u" Datenbank reorganisieren"_s, twipsRect(0, 0, 13425, 10425),
             {.fixedSize = true});
    buildMenus(menuBar());
    buildControls(clientArea(*this));
    load();
}

void Reorganisation::buildMenus(QMenuBar *bar)
{
    closeItem(barMenu(bar, u"mnuDatei"_s, u"&Datei"_s), this);
    helpAndCloseCommands(bar, this, u"Reorganisation.htm"_s);
    MenueRechtsbuendig(this, 2);
}

void Reorganisation::buildControls(QWidget *client)
{
    m_grdReo = place<Grid>(client, u"grdReo"_s, 120, 120, 8655, 9015);
    m_lblHinweis = place<QLabel>(client, u"lblHinweis"_s, 9000, 240, 4215, 2535);
    m_btnReo = place<QPushButton>(client, u"btnReo"_s, 9000, 8520, 4215, 615);
    m_btnReo->setText(u" Datenbank reorganisieren"_s);
    // A throw from the run leaves `btnReo_Click` before its caption, message and greying, so the
    // window shows the purge as done only after `reorganiseDatabase` has returned.
    connect(m_btnReo, &QPushButton::clicked, this, [this] { runGuarded([this] { btnReo_Click(); }); });

    GridColumn area = makeGridColumn({}, u"Tabelle / Bereich"_s, 2900);
    GridColumn entry = makeGridColumn({}, u"Eintrag"_s, 5300);
    m_grdReo->setColumns({area, entry});
    m_grdReo->setCaption(u" die folgenden Einträge stehen zum Löschen an:"_s);
    // The listing is read-only: no editing and no new row.
    m_grdReo->setAllowUpdate(false);
    m_grdReo->setAllowAddNew(false);
}

// Every marked record, listed while the window stays responsive.
void Reorganisation::load()
{
    // A fresh array on each load, so a second call does not append to the rows of the first.
    m_arrReo = std::make_shared<GridArray>();
    if (!databaseIsOpen())
        throw AppError(91, u"Objektvariable oder With-Blockvariable nicht festgelegt"_s);
    // `processEvents` runs after each listed record, so input and repaints are handled while a
    // large collection is still being read.
    for (const ReoEntry &e : markedRecords(currentDatabase(), [] { QCoreApplication::processEvents(); }))
        m_arrReo->rows.append({e.area, e.entry});
    // What the purge will pass over is named below what it will delete.
    for (const ReoEntry &e : skippedAreas(currentDatabase()))
        m_arrReo->rows.append({e.area, e.entry});
    // The grid gets the array only once it is complete.
    m_grdReo->setArray(m_arrReo);
    m_lblHinweis->setText(kNote.join(u'\n'));
}

void Reorganisation::btnReo_Click()
{
    // On failure this throws, and none of the lines below run.
    reorganiseDatabase(applicationEnvironment());
    m_grdReo->setCaption(u"die folgenden Datensätze wurden gelöscht:"_s);
    messageBox(u"Information: \r"
               u"- Sicherheitskopie <TrassenhofOrg.mdb> angelegt          \r"
               u"- Datenbank reorganisiert \r"
               u"- 2. Kopie <TrassenhofTemp.mdb> angelegt."_s,
               Mb::OkOnly | Mb::Information, u" Datenbank reorganisiert..."_s);
    // The purged rows stay listed, greyed.
    QPalette palette = m_grdReo->palette();
    // The grid is not reloaded; the old rows stay listed in light grey (0xC0 in each channel) as
    // the deleted ones.
    palette.setColor(QPalette::Text, QColor(0xC0, 0xC0, 0xC0));
    palette.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
    m_grdReo->setPalette(palette);
}
