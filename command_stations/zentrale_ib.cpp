/*
 * Reads and writes decoder CVs through an IntelliBox, either one CV from the text boxes or a list
 * of up to fourteen from a grid, beside an embedded DrivingPanel. Each start button runs its
 * handler through runTransfer, where the TransferGate holds the start buttons and the panel, a
 * busy pointer shows and stationCommand carries the work. The handlers use m_track's read, write
 * and finish, and every completed read or write is shown and appended to the protocol grid by
 * logTransfer. load opens the port and closeEvent gives it back through stationWindowCloses.
 */
#include "command_stations/zentrale_ib.h"

#include "app/config.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "kit/menus.h"
#include "stations/station_line.h"
#include "app/services.h"
#include "app/state.h"
#include "stations/station_commands.h"
#include "command_stations/fahrpult.h"
#include "command_stations/zentrale_common.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/error_sink.h"
#include "platform/grid.h"
#include "platform/numeric.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Rows of the CV list: the grid array is sized to it and both list loops stop at it.
constexpr int kListRows = 14;

QPushButton *button(QWidget *parent, const QString &name, const QString &text, int l, int t, int w, int h)
{
    auto *b = place<QPushButton>(parent, name, l, t, w, h);
    b->setText(text);
    return b;
}

} // namespace

ZentraleIB::ZentraleIB(QWidget *parent) : QDialog(parent)
{
    // Top left, 15360 by 11100 twips, in the configured window colour.
    const MenuFrame frame =
        initMenuForm(*this, kZentraleIB, u" DCC - CVs & IntelliBox"_s, twipsRect(0, 0, 15360, 11100));
    // The controls must exist before load, which colours them and opens the port.
    buildMenus(frame.menuBar);
    buildControls(frame.client);
    load();
}

void ZentraleIB::buildMenus(QMenuBar *bar)
{
    closeItem(barMenu(bar, u"mnuDatei"_s, u"Datei"_s), this, u"mnuDatei_Schliessen"_s);
    helpAndCloseCommands(bar, this, u"Zentrale_IB.htm"_s);
}

void ZentraleIB::buildControls(QWidget *client)
{
    m_pnlEinzeln = place<QFrame>(client, u"pnlEinzeln"_s, 120, 120, 10215, 10080);
    m_pnlEinzeln->setFrameShape(QFrame::Panel);
    m_pnlEinzeln->setFrameShadow(QFrame::Raised);
    QWidget *p = m_pnlEinzeln;
    placeLabel(p, u"lblEinzeln"_s, u"einzelne CV"_s, 120, 90, 2400, 285, LabelWeight::Bold);
    placeLabel(p, u"lblCV"_s, u"CV"_s, 120, 540, 600, 255);
    m_txtEinzelnCV = place<QLineEdit>(p, u"txtEinzelnCV"_s, 720, 510, 975, 315);
    m_txtEinzelnCV->setText(u"1"_s);
    // Five characters for the CV and three for the value keep the boxes short; three digits still
    // allow up to 999, which is why valueTooLarge checks against 255.
    m_txtEinzelnCV->setMaxLength(5);
    m_txtEinzelnCV->setAlignment(Qt::AlignCenter);
    m_txtEinzelnCV->setToolTip(u" zu lesende / zu beschreibende CV "_s);
    m_btnEinzelnLesen = button(p, u"btnEinzelnLesen"_s, u"lesen"_s, 1800, 495, 1215, 345);
    m_btnEinzelnLesen->setToolTip(u" liest die CV aus "_s);
    m_lblEinzelnWert = place<QLabel>(p, u"lblEinzelnWert"_s, 3120, 510, 975, 315);
    m_lblEinzelnWert->setAlignment(Qt::AlignCenter);
    m_lblEinzelnWert->setToolTip(u" aktueller Wert der CV "_s);
    setLabelColours(m_lblEinzelnWert, Qt::cyan, Qt::black);
    placeLabel(p, u"lblWert"_s, u"Wert"_s, 120, 960, 600, 255);
    m_txtEinzelnSchreiben = place<QLineEdit>(p, u"txtEinzelnSchreiben"_s, 720, 930, 975, 315);
    m_txtEinzelnSchreiben->setText(u"0"_s);
    m_txtEinzelnSchreiben->setMaxLength(3);
    m_txtEinzelnSchreiben->setAlignment(Qt::AlignCenter);
    m_txtEinzelnSchreiben->setToolTip(u" in die CV zu schreibender Wert "_s);
    m_btnEinzelnSchreiben = button(p, u"btnEinzelnSchreiben"_s, u"schreiben"_s, 1800, 915, 1215, 345);
    m_btnEinzelnSchreiben->setToolTip(u" schreibt den Wert in die CV "_s);
    m_btnAbbrechen = button(p, u"btnAbbrechen"_s, u"&abbrechen"_s, 3120, 915, 1215, 345);
    m_btnAbbrechen->setToolTip(u" bricht die Übertragung ab "_s);
    placeLabel(p, u"lblAntwort"_s, u"Antwort von der IB"_s, 4560, 240, 5415, 255);
    m_lblEmpfangstext = place<QLabel>(p, u"lblEmpfangstext"_s, 4560, 510, 5415, 750);
    m_lblEmpfangstext->setAlignment(Qt::AlignCenter);
    m_lblEmpfangstext->setFrameShape(QFrame::Panel);
    m_lblEmpfangstext->setFrameShadow(QFrame::Sunken);
    m_lblEmpfangstext->setToolTip(u" von der IB empfangener Text "_s);

    placeLabel(p, u"lblMehrere"_s, u"mehrere CV"_s, 120, 1560, 2400, 285, LabelWeight::Bold);
    m_grdCVs = place<Grid>(p, u"grdCVs"_s, 120, 1890, 6375, 4125);
    m_xaCVs = std::make_shared<GridArray>();
    // Three cells per row: the CV, its value, and the station's reply text.
    m_xaCVs->resize(kListRows, 3);
    m_grdCVs->setArray(m_xaCVs);
    {
        QVector<GridColumn> columns{makeGridColumn({}, u"CV"_s, 1000), makeGridColumn({}, u"Wert"_s, 1000),
                                    makeGridColumn({}, u"Antwort von der IB"_s, 3600)};
        for (GridColumn &column : columns)
            column.alignment = Qt::AlignCenter;
        m_grdCVs->setColumns(columns);
    }
    // The user types CVs and, for writing, values straight into the cells.
    m_grdCVs->setAllowUpdate(true);
    m_grdCVs->setCurrentRow(0);
    m_btnMehrereLesen = button(p, u"btnMehrereLesen"_s, u"lesen"_s, 6615, 1890, 1215, 345);
    m_btnMehrereSchreiben = button(p, arrayName(u"btnMehrereSchreiben"_s, 1), u"schreiben"_s, 6615, 2310, 1215, 345);

    placeLabel(p, u"lblProtokoll"_s, u"Kommunikations-Protokoll"_s, 120, 6240, 4000, 285, LabelWeight::Bold);
    m_grdKP = place<Grid>(p, u"grdKP"_s, 120, 6570, 9975, 3390);
    m_xaProtokoll = std::make_shared<GridArray>();
    // The protocol array starts empty and grows by one row per logged transfer.
    m_grdKP->setArray(m_xaProtokoll);
    m_grdKP->setColumns({makeGridColumn({}, u"Act"_s, 600), makeGridColumn({}, u"CV"_s, 900),
                         makeGridColumn({}, u"Wert"_s, 900), makeGridColumn({}, u"Antwort von der IB"_s, 7000)});
    // Only the acts "L" and "S" get their own colours; any other act keeps the grid's default
    // style.
    m_grdKP->setRowStyleCallback([](const GridRowRef &row, GridRowStyle &style) {
        const QString act = row.value(0).toString();
        if (act == u"L"_s) {
            style.foreground = Qt::black;
            style.background = QColor(136, 255, 136);
        } else if (act == u"S"_s) {
            style.foreground = QColor(0, 0, 255);
            style.background = QColor(221, 169, 49);
        }
    });

    // The panel is given the window's gate and the abort flag m_blnAbbruch, so it shares them with
    // the CV transfers.
    m_pnlFahrpult = new DrivingPanel(DrivingPanel::Variant::IntelliBox, m_gate, m_blnAbbruch, client);
    m_pnlFahrpult->setGeometry(twipRect(10455, 120, 4680, 10080));

    DigitFilter::installOn(m_txtEinzelnCV);
    DigitFilter::installOn(m_txtEinzelnSchreiben);
    // Typing a CV makes "lesen" the default button, so Enter reads it.
    connect(m_txtEinzelnCV, &QLineEdit::textChanged, this, [this] { m_btnEinzelnLesen->setDefault(true); });
    connect(m_txtEinzelnSchreiben, &QLineEdit::textChanged, this, [this](const QString &text) {
        // A blank value switches "schreiben" off through the gate, and any typing makes that
        // button the default.
        m_gate.setEnabled(m_btnEinzelnSchreiben, !text.trimmed().isEmpty());
        m_btnEinzelnSchreiben->setDefault(true);
    });
    // Any edit in the list grid makes the list's "lesen" the default button.
    connect(m_grdCVs->model(), &QAbstractItemModel::dataChanged, this, [this] { m_btnMehrereLesen->setDefault(true); });
    connect(m_btnEinzelnLesen, &QPushButton::clicked, this, [this] { runTransfer([this] { btnEinzelnLesen_Click(); }); });
    connect(m_btnEinzelnSchreiben, &QPushButton::clicked, this,
            [this] { runTransfer([this] { btnEinzelnSchreiben_Click(); }); });
    connect(m_btnMehrereLesen, &QPushButton::clicked, this, [this] { runTransfer([this] { btnMehrereLesen_Click(); }); });
    connect(m_btnMehrereSchreiben, &QPushButton::clicked, this,
            [this] { runTransfer([this] { btnMehrereSchreiben_Click(); }); });
    connect(m_btnAbbrechen, &QPushButton::clicked, this, [this] { btnAbbrechen_Click(); });
    // A transfer needs the line to itself; "abbrechen" stays, and the panel holds itself.
    for (QWidget *start : {m_btnEinzelnLesen, m_btnEinzelnSchreiben, m_btnMehrereLesen, m_btnMehrereSchreiben})
        m_gate.holdWhileBusy(start);
}

void ZentraleIB::load()
{
    const Configuration &k = currentConfiguration();
    const QColor workArea = workAreaColour();
    fillBackground(m_pnlEinzeln, workArea, FillRoles::WindowAndButton);
    fillBackground(m_pnlFahrpult, workArea, FillRoles::WindowAndButton);
    for (QWidget *box : m_pnlFahrpult->findChildren<QCheckBox *>())
        fillBackground(box, workArea, FillRoles::WindowAndButton);
    MenueRechtsbuendig(this, 2);
    m_pnlFahrpult->prepare();
    try {
        StationLine().openFor(*this, {k.ComPort, k.ComSettings, k.ComHandshake});
    } catch (const AppError &error) {
        // Without the port neither side can do anything; they are switched off before the message.
        if (error.number() == ErrorNumber::PortInUse || error.number() == ErrorNumber::PortDoesNotExist) {
            m_pnlEinzeln->setEnabled(false);
            m_gate.setEnabled(m_pnlFahrpult, false);
        }
        reportError(error);
    }
}

ZentraleIB::~ZentraleIB() = default;

void ZentraleIB::closeEvent(QCloseEvent *event)
{
    if (stationWindowCloses(event, m_gate, *this))
        QDialog::closeEvent(event);
}

void ZentraleIB::runTransfer(const std::function<void()> &transfer)
{
    // The start commands and the driving panel are off meanwhile (the gate holds them): a panel command
    // would come between the transfer's command and its reply.
    m_gate.run([this, &transfer] {
        BusyPointer busy(this);
        stationCommand(transfer);
    });
}

void ZentraleIB::logTransfer(const QString &act, const QString &cv, const QString &value, const QString &reply)
{
    // Appends at the end: with three rows logged, row is 3 and the entry becomes the fourth row.
    const int row = int(m_xaProtokoll->rows.size());
    m_xaProtokoll->setValue(row, 0, act);
    m_xaProtokoll->setValue(row, 1, cv);
    m_xaProtokoll->setValue(row, 2, value);
    m_xaProtokoll->setValue(row, 3, reply);
    m_grdKP->rebind();
}

bool ZentraleIB::valueTooLarge(const QString &value)
{
    // "255" passes; "256" brings the message and returns true, and the caller then sends nothing.
    if (leadingWholeNumber(value) <= 255)
        return false;
    messageBox(u"Werte über 255 sind nicht zulässig !         "_s, Mb::Critical, u" in CV schreiben...."_s);
    return true;
}

QString ZentraleIB::cvCell(int row) const
{
    return m_xaCVs->value(row, 0).toString();
}

void ZentraleIB::btnEinzelnLesen_Click()
{
    const QString cvText = m_txtEinzelnCV->text();
    // The CV is the leading whole number of the box; an aborted read, or a finish that returns
    // false, leaves the labels and the protocol as they were.
    const Programmiergleis::TrackReply reply = m_track.read(qint64(leadingWholeNumber(cvText)));
    if (reply.aborted || !m_track.finish())
        return;
    // A reply that is no value is refused before anything shows it.
    Programmiergleis::value(reply.text);
    m_lblEmpfangstext->setText(reply.text);
    m_lblEinzelnWert->setText(Programmiergleis::valueText(reply.text));
    logTransfer(u"L"_s, cvText, m_lblEinzelnWert->text(), reply.text);
}

void ZentraleIB::btnEinzelnSchreiben_Click()
{
    // Cleared first so a refused or aborted write does not leave the previous reply showing.
    m_lblEmpfangstext->clear();
    const QString cvText = m_txtEinzelnCV->text();
    const QString value = m_txtEinzelnSchreiben->text();
    if (valueTooLarge(value)) {
        // Selects the whole value, at most three characters, so the user can type over it.
        m_txtEinzelnSchreiben->setSelection(0, 3);
        m_txtEinzelnSchreiben->setFocus();
        return;
    }
    // Sent only after the range check, with the value as typed.
    const Programmiergleis::TrackReply reply = m_track.write(qint64(leadingWholeNumber(cvText)), value);
    if (reply.aborted || !m_track.finish())
        return;
    m_lblEmpfangstext->setText(reply.text);
    logTransfer(u"S"_s, cvText, value, reply.text);
}

void ZentraleIB::btnMehrereLesen_Click()
{
    // A CV still in its cell editor counts as typed.
    m_grdCVs->commitEdit();
    // The current row only has to hold a positive CV; the loop itself starts at row 0 and stops at
    // the first row without one, so with CVs only in rows 3 and 4 nothing is read before finish.
    if (m_grdCVs->currentRow() < 0 || leadingWholeNumber(cvCell(m_grdCVs->currentRow())) <= 0)
        return;
    m_grdCVs->setCurrentRow(0);
    int row = 0;
    // Example: CVs 1 and 29 with an empty third row give two reads, rows 0 and 1 filled, and the
    // current row left on row 2.
    while (row < kListRows && leadingWholeNumber(cvCell(row)) > 0) {
        const Programmiergleis::TrackReply reply = m_track.read(qint64(leadingWholeNumber(cvCell(row))), true);
        // An aborted read returns without finish; rows already filled keep their values.
        if (reply.aborted)
            return;
        // A reply without a blank, or one that is no value, ends the list on this row.
        const QString valueText = Programmiergleis::valueText(reply.text);
        Programmiergleis::value(reply.text);
        // The reply and value cells and the protocol row are written only after value has accepted
        // the reply.
        m_xaCVs->setValue(row, 2, reply.text);
        m_xaCVs->setValue(row, 1, valueText);
        m_grdCVs->rebind();
        logTransfer(u"L"_s, cvCell(row), valueText, reply.text);
        ++row;
        // The current row follows the list so the user sees its progress; after the fourteenth row
        // it stays on the last one.
        if (row < kListRows)
            m_grdCVs->setCurrentRow(row);
    }
    // finish runs once for the whole list, not after each read.
    m_track.finish();
}

void ZentraleIB::btnMehrereSchreiben_Click()
{
    // A CV still in its cell editor counts as typed.
    m_grdCVs->commitEdit();
    if (m_grdCVs->currentRow() < 0 || leadingWholeNumber(cvCell(m_grdCVs->currentRow())) <= 0)
        return;
    m_grdCVs->setCurrentRow(0);
    int row = 0;
    while (row < kListRows && leadingWholeNumber(cvCell(row)) > 0) {
        // The value to write comes from column 1 of the same row, and its reply lands in column 2.
        const QString value = m_xaCVs->value(row, 1).toString();
        // A value over 255 stops the list after the message; rows before it have already been
        // written and logged.
        if (valueTooLarge(value))
            return;
        const Programmiergleis::TrackReply reply = m_track.write(qint64(leadingWholeNumber(cvCell(row))), value);
        if (reply.aborted)
            return;
        m_xaCVs->setValue(row, 2, reply.text);
        m_grdCVs->rebind();
        logTransfer(u"S"_s, cvCell(row), value, reply.text);
        ++row;
        if (row < kListRows)
            m_grdCVs->setCurrentRow(row);
    }
    // As with reading, finish runs once after the last row written.
    m_track.finish();
}
