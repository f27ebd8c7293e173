/*
 * Runs the database generator's window. A panel of three buttons walks the user through choosing a
 * reference database, choosing the database to adapt and starting the update, while six step
 * labels under the help text mark the progress. Each click handler marks its own step done and the
 * next one current through showStep. It then enables the next button once its file dialog gave a
 * non-empty name. The update itself is left to generatorUpdate; the window only shows what it
 * created in the two lists of new tables and new fields.
 */
#include "administration/dabagen_window.h"

#include "administration/database_generator.h"
#include "app/config.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "kit/menus.h"
#include "app/services.h"
#include "app/shell_environment.h"
#include "app/state.h"
#include "platform/common_dialog.h"
#include "platform/numeric.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The six step texts, one per m_lblUpdate label and in the same order; the indices 0 to 5 are the
// ones the click handlers pass to showStep, and buildControls fills exactly six labels from this
// list.
const QStringList kSteps{
    u"> klicken Sie auf die Taste <Releasewechsel-Datenbank>"_s,
    u"> öffnen Sie die neue Datenbank"_s,
    u"> klicken Sie auf die Taste <anzupassende Datenbank>"_s,
    u"> öffnen Sie Ihre Datenbank"_s,
    u"> klicken Sie auf die Taste <Update starten>"_s,
    u"> fertig :-))"_s,
};

// The generator's own icon: two database cylinders with an arrow from the older to the newer one.
QIcon generatorIcon()
{
    // A transparent 32 by 32 pixmap, so only the two cylinders and the arrow are painted.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The body spans y 9 to 25 and the end ellipses y 21 to 27 and 6 to 12; the top ellipse is
    // drawn last so it lies over the body's upper edge and shows as a lid.
    const auto cylinder = [&p](int x, const QColor &colour) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(colour);
        p.drawRect(QRect(x, 9, 11, 16));
        p.drawEllipse(QRect(x, 21, 11, 6));
        p.drawEllipse(QRect(x, 6, 11, 6));
    };
    // Grey cylinder at x 2 to 13, cyan at 19 to 30; the red line runs from 12 to 19 at mid height,
    // and the two short strokes meet at (19, 16) to form the arrow head pointing at the cyan one.
    cylinder(2, QColor(170, 170, 170));
    cylinder(19, QColor(0, 200, 230));
    p.setPen(QPen(QColor(200, 0, 0), 2));
    p.drawLine(12, 16, 19, 16);
    p.drawLine(16, 13, 19, 16);
    p.drawLine(16, 19, 19, 16);
    return QIcon(pixmap);
}

} // namespace

// Built once on first call and returned by reference; Hilfetext joins the lines with newlines, so
// the empty strings become blank lines.
const QStringList &DaBaGen::helpTextLines()
{
    static const QStringList lines{
        u"Vorab, dieses Update tastet Ihre vorhandenen Daten nicht an !"_s,
        u"Der Datenbankgenarator erweitert lediglich Ihre Datenbank um die"_s,
        u"für die neuen Funktionen benötigte(n) Tabelle(n) oder Felder in bereits vorhandenen Tabellen. "_s,
        u"Zur Sicherheit wird vor dem Update eine Datensicherung angelegt."_s,
        QString(),
        u"Ausführlichere Informationen finden Sie in der Hilfe."_s,
        QString(),
        u"Um das Update zu starten, "_s,
    };
    return lines;
}

// Menus and controls must exist before load, which writes the help text and highlights step 0 on
// the labels built here.
DaBaGen::DaBaGen(QWidget *parent) : QMainWindow(parent)
{
    FormOptions options;
    options.mainIcon = false;
    initForm(*this, kDaBaGen, u" Datenbankgenerator (Trassenhof)"_s, twipsRect(0, 0, 15360, 9750), options);
    setWindowIcon(generatorIcon());
    buildMenus(menuBar());
    buildControls(clientArea(*this));
    load();
}

void DaBaGen::buildMenus(QMenuBar *bar)
{
    closeItem(barMenu(bar, u"mnuDatei"_s, u"Datei"_s), this);
    helpAndCloseCommands(bar, this, u"Datenbankgenerator.htm"_s);
    MenueRechtsbuendig(this, 2);
}

// Controls are first placed in client coordinates and then moved onto the panel. For example,
// btnDBneu at 210, 240 with the panel at 180, 180 ends up 30 by 60 twips inside the panel.
void DaBaGen::buildControls(QWidget *client)
{
    m_pnlDBG = place<QFrame>(client, u"pnlDBG"_s, 180, 180, 7725, 8685);
    m_pnlDBG->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_pnlDBG->setLineWidth(2);
    fillBackground(m_pnlDBG, colourFromText(currentConfiguration().FarbeArbeitsflaeche));
    // The panel's controls keep their places on the window, as they were designed.
    const auto onPanel = [this](QWidget *w) {
        // Changing the parent hides a widget in Qt, hence the show() after the move.
        w->setParent(m_pnlDBG);
        w->move(w->pos() - m_pnlDBG->pos());
        w->show();
    };
    m_btnDBneu = place<QPushButton>(client, u"btnDBneu"_s, 210, 240, 2700, 435);
    m_btnDBneu->setText(u"Releasewechsel-Datenbank"_s);
    m_btnDBneu->setToolTip(u" neue Datenbank einlesen "_s);
    m_lblDBneu = place<QLabel>(client, u"lblDBneu"_s, 240, 870, 7245, 345);
    m_btnDBorg = place<QPushButton>(client, u"btnDBorg"_s, 210, 1680, 2700, 435);
    m_btnDBorg->setText(u"anzupassende Datenbank"_s);
    m_btnDBorg->setEnabled(false);
    m_lblDBorg = place<QLabel>(client, u"lblDBorg"_s, 210, 2280, 7245, 345);
    m_btnStart = place<QPushButton>(client, u"btnStart"_s, 210, 3060, 2700, 420);
    m_btnStart->setText(u"Update starten"_s);
    m_btnStart->setEnabled(false);
    m_Label2 = place<QLabel>(client, arrayName(u"Label"_s, 2), 300, 3960, 2115, 315);
    m_Label2->setText(u"neu angelegte Tabellen"_s);
    m_lstTabneu = place<QListWidget>(client, u"lstTabneu"_s, 270, 4260, 2895, 4140);
    m_Label3 = place<QLabel>(client, arrayName(u"Label"_s, 3), 3570, 3960, 2205, 285);
    m_Label3->setText(u"neu angelegte Felder"_s);
    m_lstFeldneu = place<QListWidget>(client, u"lstFeldneu"_s, 3510, 4260, 3945, 4140);
    for (QWidget *w : std::initializer_list<QWidget *>{m_btnDBneu, m_lblDBneu, m_btnDBorg, m_lblDBorg, m_btnStart,
                                                        m_Label2, m_lstTabneu, m_Label3, m_lstFeldneu})
        onPanel(w);
    // Both path labels are boxed and white so an empty path still shows where the chosen file name
    // will appear.
    for (QLabel *path : {m_lblDBneu, m_lblDBorg}) {
        path->setFrameStyle(QFrame::Box | QFrame::Plain);
        path->setLineWidth(1);
        fillBackground(path, Qt::white);
    }
    m_lblHilfe = place<QLabel>(client, u"lblHilfe"_s, 8280, 240, 6705, 2235);
    m_lblHilfe->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblHilfe->setWordWrap(true);
    // The step labels stack 300 twips apart from 2490, so step 3 sits at 3390; only step 1 gets
    // the wider width.
    for (int i = 0; i < 6; ++i) {
        m_lblUpdate[i] = place<QLabel>(client, arrayName(u"lblUpdate"_s, i), 8280, 2490 + 300 * i,
                                       i == 1 ? 6285 : 5625, 285);
        m_lblUpdate[i]->setText(kSteps[i]);
    }

    connect(m_btnDBneu, &QPushButton::clicked, this, guarded([this] { btnDBneu_Click(); }));
    connect(m_btnDBorg, &QPushButton::clicked, this, guarded([this] { btnDBorg_Click(); }));
    connect(m_btnStart, &QPushButton::clicked, this, guarded([this] { btnStart_Click(); }));
}

// Only step 0 is marked; the other labels keep the default text colour, which is what Pending also
// sets.
void DaBaGen::load()
{
    Hilfetext();
    showStep(0, Step::Current);
}

void DaBaGen::Hilfetext()
{
    m_lblHilfe->setText(helpTextLines().join(u'\n'));
    keepTextWhole(m_lblHilfe);
}

// Only the WindowText role changes. Current is cyan and Done is black, and any other state takes
// the application palette's text colour for this label, which undoes an earlier highlight.
void DaBaGen::showStep(int index, Step state)
{
    QLabel *label = m_lblUpdate[index];
    QPalette palette = label->palette();
    const QColor colour = state == Step::Current ? QColor(0, 255, 255)
                          : state == Step::Done ? QColor(Qt::black)
                                                       : QApplication::palette(label).color(QPalette::WindowText);
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// The step labels advance whatever the dialog returns; only the next button's enabled state
// depends on a file name having been chosen. The filter alternates description and pattern,
// separated by "|".
void DaBaGen::btnDBneu_Click()
{
    showStep(0, Step::Done);
    showStep(1, Step::Current);
    CommonDialog &dialog = CommonDialog::shared();
    dialog.setFilter(u"Trassenhof-Datenbank (Trassenhof_Rel_*.mdb)|Trassenhof_Rel_*.mdb|Referenz-Datenbank (RefDB.mdb)|"
                     u"RefDB.mdb|alle Datenbanken (*.mdb)|*.mdb|alle Dateien (*.*) | *.*"_s);
    dialog.showOpen();
    m_lblDBneu->setText(dialog.fileName());
    m_btnDBorg->setEnabled(!m_lblDBneu->text().isEmpty());
    showStep(1, Step::Done);
    showStep(2, Step::Current);
}

// Same sequence as btnDBneu_Click for steps 2 to 4, with Start enabled only while a target name is
// shown.
void DaBaGen::btnDBorg_Click()
{
    showStep(2, Step::Done);
    showStep(3, Step::Current);
    CommonDialog &dialog = CommonDialog::shared();
    dialog.setFilter(u"Trassenhof-Datenbank (Trassenhof.mdb)|Trassenhof.mdb|alle Dateien (*.*) | *.*"_s);
    dialog.showOpen();
    m_lblDBorg->setText(dialog.fileName());
    m_btnStart->setEnabled(!m_lblDBorg->text().isEmpty());
    showStep(3, Step::Done);
    showStep(4, Step::Current);
}

void DaBaGen::btnStart_Click()
{
    GeneratorResult result;
    // The lists are cleared before filling, so a second run replaces the first run's entries
    // instead of adding to them.
    const auto showResult = [this](const GeneratorResult &e) {
        m_lstTabneu->clear();
        m_lstFeldneu->clear();
        m_lstTabneu->addItems(e.tables);
        m_lstFeldneu->addItems(e.fields);
    };
    try {
        if (!generatorUpdate(applicationEnvironment(), m_lblDBneu->text(), m_lblDBorg->text(), result))
            return; // the failed backup has been reported; nothing was changed
    } catch (...) {
        // Nothing was created: the lists say so.
        showResult({});
        // The exception is rethrown after the lists are emptied, leaving its reporting to whatever
        // wraps the click.
        throw;
    }
    // Reached only when generatorUpdate returned true; on a false return the lists keep their
    // earlier contents and the steps do not advance.
    showResult(result);
    showStep(4, Step::Done);
    showStep(5, Step::Current);
}
