/*
 * Builds and runs the digital-address dialog. The left panel lists every used address read through
 * DigitalAddresses, tints locomotive or wagon rows while their box is ticked, and checks one typed
 * address. The right panel, shown once the window is widened, lists the free numbers of a range.
 * btnOK_Click stores the used list in m_used, and btnFrei_Click refreshes it and computes the free
 * numbers from it. Both grids read shared GridArray rows that are rebuilt and rebound on every
 * query.
 */
#include "command_stations/adressen.h"

#include "app/config.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "kit/menus.h"
#include "kit/outer_geometry.h"
#include "app/services.h"
#include "app/state.h"
#include "command_stations/zentrale_common.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/grid_model.h"
#include "platform/twips.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Caption of the range error shown by btnFrei_Click.
const QString kFreeCaption = u" freie digitale Adressen suchen ..."_s;

// A centred box that takes at most `length` characters, used for the single address and the range
// bounds.
QLineEdit *numberBox(QWidget *parent, const QString &name, int l, int t, int w, int h, int length)
{
    auto *box = place<QLineEdit>(parent, name, l, t, w, h);
    box->setAlignment(Qt::AlignCenter);
    box->setMaxLength(length);
    box->setToolTip(u" zu prüfende Adresse "_s);
    // The key filter takes digits and Backspace only; a paste still gets through, which is why the
    // address reaches the database only as a parameter.
    DigitFilter::installOn(box);
    return box;
}

// Makes a grid read-only: no edits, no new rows and no record selectors.
void readGrid(Grid *grid)
{
    grid->setAllowUpdate(false);
    grid->setAllowAddNew(false);
    grid->setRecordSelectors(false);
    grid->setAlternatingRows(true);
}

} // namespace

Adressen::Adressen(QWidget *parent) : QDialog(parent)
{
    const MenuFrame frame = initMenuForm(*this, kAdressen, u" Tools"_s, twipsRect(0, 0, 6450, 8760),
                                         {.fixedSize = true});
    buildControls(frame.client);
    buildMenus(frame.menuBar);
    load();
}

void Adressen::buildControls(QWidget *client)
{
    const QColor workArea = workAreaColour();

    m_pnlVerwendet = place<QFrame>(client, u"pnlVerwendet"_s, 60, 60, 6210, 7860);
    fillBackground(m_pnlVerwendet, workArea);
    placeLabel(m_pnlVerwendet, u"lblVerwendet"_s, u"verwendete digitale Adressen"_s, 120, 60, 3600, 255);
    m_grdAdressen = place<Grid>(m_pnlVerwendet, u"grdAdressen"_s, 120, 360, 3600, 7380);
    m_arrVerwendet = std::make_shared<GridArray>();
    m_grdAdressen->setArray(m_arrVerwendet);
    // The hidden third column carries each row's kind ("L", "W", or empty for a check's rows),
    // which the style callback reads as value 2.
    GridColumn choice = makeGridColumn({}, QString(), 0);
    choice.visible = false;
    m_grdAdressen->setColumns(
        {makeGridColumn({}, u"Adresse"_s, 900), makeGridColumn({}, u"Baureihe / Gattung"_s, 2300), choice});
    readGrid(m_grdAdressen);
    // m_chkMark index 0 is "Lokomotiven" and index 1 is "Wagen", in the order the loop below
    // appends them. The boxes exist before any row does, because rows only arrive through
    // showUsed.
    m_grdAdressen->setRowStyleCallback([this](const GridRowRef &row, GridRowStyle &style) {
        const QString kind = row.value(2).toString();
        if ((kind == u"L"_s && m_chkMark.at(0)->isChecked()) || (kind == u"W"_s && m_chkMark.at(1)->isChecked()))
            style.background = QColor(255, 128, 128);
    });

    m_btnOK = place<QPushButton>(m_pnlVerwendet, u"btnOK"_s, 3840, 360, 2250, 405);
    m_btnOK->setText(u"OK"_s);
    m_btnOK->setToolTip(u" ermittelt alle verwendeten digitalen Adressen "_s);
    connect(m_btnOK, &QPushButton::clicked, this, guarded([this] { btnOK_Click(); }));
    const QStringList tables{u"Lokomotiven"_s, u"Wagen"_s};
    for (int i = 1; i <= 2; ++i) {
        auto *mark = place<QCheckBox>(m_pnlVerwendet, arrayName(u"chkMark"_s, i), 3840, 870 + (i - 1) * 315, 2250, 255);
        mark->setText(tables.at(i - 1));
        fillBackground(mark, workArea);
        // Ticking only repaints the row colours; it runs no new query.
        connect(mark, &QCheckBox::clicked, this, [this] { m_grdAdressen->refreshRowStyles(); });
        m_chkMark.append(mark);
    }

    m_fraEinzeln = place<QGroupBox>(m_pnlVerwendet, u"fraEinzeln"_s, 3840, 1620, 2250, 1800);
    m_fraEinzeln->setTitle(u" Adresse prüfen "_s);
    fillBackground(m_fraEinzeln, workArea);
    m_txtDigAdr = numberBox(m_fraEinzeln, u"txtDigAdr"_s, 120, 300, 2010, 315, 6);
    // Index 0 is "-" and index 1 is "+", and that index is passed on to btnPlusMinus_Click.
    for (int i = 0; i < 2; ++i) {
        auto *button = place<QPushButton>(m_fraEinzeln, arrayName(u"btnPlusMinus"_s, i), i == 0 ? 120 : 1530, 720, 600, 375);
        button->setText(i == 0 ? u"-"_s : u"+"_s);
        button->setToolTip(i == 0 ? u" nächstniedere Adresse prüfen "_s : u" nächsthöhere Adresse prüfen "_s);
        connect(button, &QPushButton::clicked, this, guarded([this, i] { btnPlusMinus_Click(i); }));
        m_btnPlusMinus.append(button);
    }
    m_btnPruefen = place<QPushButton>(m_fraEinzeln, u"btnPruefen"_s, 120, 1230, 2010, 405);
    m_btnPruefen->setText(u"prüfen"_s);
    m_btnPruefen->setToolTip(u" eingegebene Adresse prüfen "_s);
    connect(m_btnPruefen, &QPushButton::clicked, this, guarded([this] { btnPruefen_Click(); }));
    // Typing makes "prüfen" the default button, so Enter checks the typed address; the range boxes
    // below do the same for btnFrei.
    connect(m_txtDigAdr, &QLineEdit::textChanged, this, [this] { m_btnPruefen->setDefault(true); });

    m_btnErweitert = place<QPushButton>(m_pnlVerwendet, u"btnErweitert"_s, 3840, 7335, 2250, 405);
    m_btnErweitert->setText(u"erweitert ..."_s);
    m_btnErweitert->setToolTip(u" freie Adress-Range anzeigen "_s);
    // Stays off until btnOK_Click has filled m_used.
    m_btnErweitert->setEnabled(false);
    connect(m_btnErweitert, &QPushButton::clicked, this, guarded([this] { btnErweitert_Click(); }));

    m_pnlFrei = place<QFrame>(client, u"pnlFrei"_s, 6330, 60, 4110, 7860);
    fillBackground(m_pnlFrei, workArea);
    placeLabel(m_pnlFrei, u"lblFrei"_s, u"freie digitale Adressen"_s, 120, 60, 3800, 255);
    m_grdFrei = place<Grid>(m_pnlFrei, u"grdFrei"_s, 120, 360, 1920, 7380);
    m_arrFrei = std::make_shared<GridArray>();
    m_grdFrei->setArray(m_arrFrei);
    m_grdFrei->setColumns({makeGridColumn({}, u"Adresse"_s, 1300)});
    readGrid(m_grdFrei);
    placeLabel(m_pnlFrei, u"lblVon"_s, u"von"_s, 2160, 360, 1800, 255);
    m_txtvon = numberBox(m_pnlFrei, u"txtvon"_s, 2160, 630, 1800, 315, 5);
    m_txtvon->setText(u"1"_s);
    placeLabel(m_pnlFrei, u"lblBis"_s, u"bis"_s, 2160, 1050, 1800, 255);
    m_txtBis = numberBox(m_pnlFrei, u"txtBis"_s, 2160, 1320, 1800, 315, 5);
    m_txtBis->setText(u"1000"_s);
    m_btnFrei = place<QPushButton>(m_pnlFrei, u"btnFrei"_s, 2160, 1800, 1800, 405);
    m_btnFrei->setText(u"OK"_s);
    m_btnFrei->setToolTip(u" ermittelt alle verwendeten digitalen Adressen "_s);
    connect(m_btnFrei, &QPushButton::clicked, this, guarded([this] { btnFrei_Click(); }));
    connect(m_txtvon, &QLineEdit::textChanged, this, [this] { m_btnFrei->setDefault(true); });
    connect(m_txtBis, &QLineEdit::textChanged, this, [this] { m_btnFrei->setDefault(true); });
}

void Adressen::buildMenus(QMenuBar *bar)
{
    closeItem(barMenu(bar, u"mnuDatei"_s, u"&Datei"_s), this, u"mnuDatei_beenden"_s);
    helpAndCloseCommands(bar, this, u"digitaleAdressen.htm"_s, u"mnuBeenden"_s);
}

void Adressen::load()
{
    runGuarded([this] { MenueRechtsbuendig(this, 2); });
}

Adressen::~Adressen() = default;

// Replaces all rows and rebinds. Row styles are refreshed because a mark box may already be
// ticked. The first row is selected only when there is one.
void Adressen::showUsed(const QList<AddressRow> &rows)
{
    m_arrVerwendet->rows.clear();
    for (const AddressRow &row : rows)
        m_arrVerwendet->rows.append({row.address, row.bezeichnung, row.choice});
    m_grdAdressen->rebind();
    m_grdAdressen->refreshRowStyles();
    if (!rows.isEmpty())
        m_grdAdressen->setCurrentRow(0);
}

void Adressen::btnOK_Click()
{
    {
        BusyPointer busy(this);
        // m_used is kept for the free-address list. Processing events after each record keeps the
        // window responsive during a long read.
        m_used = DigitalAddresses::usedAddresses(currentDatabase(), [] { QCoreApplication::processEvents(); });
        showUsed(m_used);
    }
    m_btnErweitert->setEnabled(true);
}

void Adressen::btnPruefen_Click()
{
    const QString address = m_txtDigAdr->text();
    // An empty box sends no query. A check with no match still yields one row holding the address
    // and "frei".
    if (address.isEmpty())
        return;
    BusyPointer busy(this);
    showUsed(DigitalAddresses::findUses(currentDatabase(), address, [] { QCoreApplication::processEvents(); }));
}

void Adressen::btnPlusMinus_Click(int index)
{
    // numberValue reads the leading number, so "12" with "-" becomes 11, and an empty box with "+"
    // becomes 1. "0" with "-" gives "-1", which is then checked as typed.
    const qint64 value = DigitalAddresses::numberValue(m_txtDigAdr->text()) + (index == 0 ? -1 : 1);
    m_txtDigAdr->setText(QString::number(value));
    btnPruefen_Click();
}

void Adressen::btnErweitert_Click()
{
    // Widens to 10680 twips and keeps the height, which brings pnlFrei at 6330 into view.
    setOuterSize(this, QSize(twipsToPixels(10680), frameGeometry().height()));
}

void Adressen::btnFrei_Click()
{
    // The used list is re-read first, so the free numbers match the database as it is now, even
    // without a prior OK.
    btnOK_Click();
    const qint64 from = DigitalAddresses::numberValue(m_txtvon->text());
    const qint64 to = DigitalAddresses::numberValue(m_txtBis->text());
    // Non-numeric bounds read as 0. For example, "von" 1 and "bis" 1000 with 3 and 7 in use give
    // 998 free numbers.
    if (to < from) {
        messageBox(u"Die Adresse \"bis\" darf nicht kleiner als die Adresse \"von\" sein."_s, Mb::Critical, kFreeCaption);
        return;
    }
    BusyPointer busy(this);
    m_arrFrei->rows.clear();
    const QList<qint32> freeAddresses = DigitalAddresses::freeAddresses(m_used, qint32(from), qint32(to));
    m_arrFrei->rows.reserve(freeAddresses.size());
    for (const qint32 number : freeAddresses)
        m_arrFrei->rows.append(QVector<QVariant>{number});
    m_grdFrei->rebind();
    if (!freeAddresses.isEmpty())
        m_grdFrei->setCurrentRow(0);
}
