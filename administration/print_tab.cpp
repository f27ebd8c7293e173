/*
 * Builds the "Drucken" tab's frames, title fields, field combos and grid-line boxes, and moves
 * their values between the configuration and the controls. load copies the configuration into the
 * controls, and takeOver copies them back, storing each flag as "ja" or "nein". The locomotive
 * field combo is not editable, and an event filter throws away the characters typed on it; the
 * wagon field combo accepts typed text, which setWagenFields keeps across a refill. load can
 * select a locomotive field only if it is already in the list, so setLokFields has to run before
 * load for the configured field to show.
 */
#include "administration/print_tab.h"

#include "app/config.h"
#include "kit/forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// This is the same 50 that the help text promises as the heading length.
inline constexpr int kTitleLength = 50;

// Every frame is 7200 wide; the two columns of frames start at 120 and 7560.
QGroupBox *frame(QWidget *page, const QString &name, const QString &title, int left, int top, int height)
{
    auto *box = place<QGroupBox>(page, name, left, top, 7200, height);
    box->setTitle(title);
    return box;
}

// The caption sits 270 above the edit at the same left edge, and the edit accepts at most 50
// characters.
QLineEdit *title(QWidget *parent, const QString &name, int width)
{
    placeLabel(parent, QString(), u"Überschrift / Titel"_s, 240, 300, width, 255);
    auto *edit = place<QLineEdit>(parent, name, 240, 570, width, 315);
    edit->setMaxLength(kTitleLength);
    return edit;
}

QCheckBox *gridLines(QWidget *parent, const QString &name, int left, int top)
{
    auto *box = place<QCheckBox>(parent, name, left, top, 2100, 285);
    box->setText(u"Gitternetz drucken"_s);
    return box;
}

// takeOver stores these two words, and load reads them back with isYes.
QString yesNo(const QCheckBox *box)
{
    return box->isChecked() ? u"ja"_s : u"nein"_s;
}

// An editable combo takes the text as it is, even when it is not in the list. A non-editable one
// searches for an exact, case-sensitive match: "baureihe" does not match "Baureihe", findText
// returns -1, and the selection is cleared.
void showField(QComboBox *combo, const QString &field)
{
    if (combo->isEditable()) {
        combo->setEditText(field);
        return;
    }
    combo->setCurrentIndex(combo->findText(field, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace

PrintTab::PrintTab(QWidget *page) : QObject(page)
{
    auto *lokUe = frame(page, u"frmDruckLokUe"_s, u" Lokomotiven Übersicht (Tabelle)"_s, 120, 120, 1380);
    m_txtDruckLokUeTitel = title(lokUe, u"txtDruckLokUeTitel"_s, 4500);
    m_chkDruckLokUeGitternetz = gridLines(lokUe, u"chkDruckLokUeGitternetz"_s, 4920, 570);
    auto *wagenUe = frame(page, u"frmDruckWagenUe"_s, u" Wagen Übersicht (Tabelle)"_s, 7560, 120, 1380);
    m_txtDruckWagenUeTitel = title(wagenUe, u"txtDruckWagenUeTitel"_s, 4500);
    m_chkDruckWagenUeGitternetz = gridLines(wagenUe, u"chkDruckWagenUeGitternetz"_s, 4920, 570);

    // The member pointers are passed by reference, so each call sets the locomotive or the wagon
    // members.
    auto details = [this](QGroupBox *box, const QString &titleName, const QString &fieldName,
                          const QString &gridName, QLineEdit *&titleEdit, QComboBox *&field, QCheckBox *&grid) {
        titleEdit = title(box, titleName, 3840);
        auto *ampersand = place<QLabel>(box, QString(), 4140, 570, 240, 315);
        ampersand->setText(u"&"_s);
        // Plain text format makes the label show the single "&" as it is.
        ampersand->setTextFormat(Qt::PlainText);
        ampersand->setAlignment(Qt::AlignCenter);
        placeLabel(box, QString(), u"Datenfeld"_s, 4440, 300, 2520, 255);
        field = place<QComboBox>(box, fieldName, 4440, 570, 2520, 315);
        grid = gridLines(box, gridName, 240, 1020);
    };
    auto *lokDetails = frame(page, u"frmDruckLokDetails"_s, u" Lokomotiven Details"_s, 120, 1680, 1500);
    details(lokDetails, u"txtDruckLokDetailsTitel"_s, u"cmbDruckLokDetailsDatenfeld"_s,
            u"chkDruckLokDetailsGitternetz"_s, m_txtDruckLokDetailsTitel, m_cmbDruckLokDetailsDatenfeld,
            m_chkDruckLokDetailsGitternetz);
    auto *wagenDetails = frame(page, u"frmDruckWagenDetails"_s, u" Wagen Details"_s, 7560, 1680, 1500);
    details(wagenDetails, u"txtDruckWagenDetailsTitel"_s, u"cmbDruckWagenDetailsDatenfeld"_s,
            u"chkDruckWagenDetailsGitternetz"_s, m_txtDruckWagenDetailsTitel, m_cmbDruckWagenDetailsDatenfeld,
            m_chkDruckWagenDetailsGitternetz);
    // The locomotive field is chosen from its list only; the wagon field also takes typed text.
    m_cmbDruckLokDetailsDatenfeld->setEditable(false);
    // The filter is installed on the locomotive combo only; the wagon combo takes typed input
    // normally.
    m_cmbDruckLokDetailsDatenfeld->installEventFilter(this);
    m_cmbDruckWagenDetailsDatenfeld->setEditable(true);

    auto *decoder = frame(page, u"frmDruckDecoder"_s, u" Decoder Parameter "_s, 120, 3360, 780);
    m_chkDruckDecoderGitternetz = gridLines(decoder, u"chkDruckDecoderGitternetz"_s, 240, 360);
    auto *zubehoer = frame(page, u"frmDruckZubehoer"_s, u" Zubehör Parameter "_s, 7560, 3360, 780);
    m_chkDruckZubehoerGitternetz = gridLines(zubehoer, u"chkDruckZubehoerGitternetz"_s, 240, 360);

    m_lblDrucken = place<QLabel>(page, u"lblDrucken"_s, 120, 4380, 14640, 1800);
    m_lblDrucken->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblDrucken->setText(QStringList{
        u"Sie können Ihre Ausdrucke mit persönlichen Überschriften versehen."_s,
        u"Dafür stehen Ihnen bis zu 50 Stellen zur Verfügung."_s,
        QString(),
        u"Beim Ausdruck der Lokomotiven- und Wagen-Details können Sie zusätzlich den "_s,
        u"Inhalt eines Feldes der Datenbank hinter der Überschrift einfügen."_s,
        u"Wählen Sie dazu das gewünschte Feld aus der Liste."_s,
        u"Trassenhof fügt dann beim Drucken den Text des Feldes an die Überschrift an."_s,
    }.join(u'\n'));
}

void PrintTab::setLokFields(const QStringList &names)
{
    m_cmbDruckLokDetailsDatenfeld->clear();
    // The empty first entry allows "no field" to be chosen, and an empty configured field selects
    // it through showField.
    m_cmbDruckLokDetailsDatenfeld->addItem(QString());
    m_cmbDruckLokDetailsDatenfeld->addItems(names);
}

void PrintTab::setWagenFields(const QStringList &names)
{
    // clear() also empties the edit text, so the typed text is saved first and put back after the
    // refill.
    const QString text = m_cmbDruckWagenDetailsDatenfeld->currentText();
    m_cmbDruckWagenDetailsDatenfeld->clear();
    m_cmbDruckWagenDetailsDatenfeld->addItems(names);
    m_cmbDruckWagenDetailsDatenfeld->setEditText(text);
}

void PrintTab::load()
{
    // Every text field, both field combos and all six grid-line flags are set from the current
    // configuration.
    const Configuration &k = currentConfiguration();
    m_txtDruckLokUeTitel->setText(k.DruckLokUeTitel);
    m_txtDruckLokDetailsTitel->setText(k.DruckLokDetailsTitel);
    m_txtDruckWagenUeTitel->setText(k.DruckWagenUeTitel);
    m_txtDruckWagenDetailsTitel->setText(k.DruckWagenDetailsTitel);
    showField(m_cmbDruckLokDetailsDatenfeld, k.DruckLokDetailsDatenfeld);
    showField(m_cmbDruckWagenDetailsDatenfeld, k.DruckWagenDetailsDatenfeld);
    m_chkDruckLokUeGitternetz->setChecked(isYes(k.DruckLokUeGitternetz));
    m_chkDruckLokDetailsGitternetz->setChecked(isYes(k.DruckLokDetailsGitternetz));
    m_chkDruckWagenUeGitternetz->setChecked(isYes(k.DruckWagenUeGitternetz));
    m_chkDruckWagenDetailsGitternetz->setChecked(isYes(k.DruckWagenDetailsGitternetz));
    m_chkDruckDecoderGitternetz->setChecked(isYes(k.DruckDecoderGitternetz));
    m_chkDruckZubehoerGitternetz->setChecked(isYes(k.DruckZubehoerGitternetz));
}

void PrintTab::takeOver()
{
    Configuration &k = currentConfiguration();
    k.DruckLokDetailsTitel = m_txtDruckLokDetailsTitel->text();
    // The locomotive combo is not editable, so its current text is always a list entry or empty.
    k.DruckLokDetailsDatenfeld = m_cmbDruckLokDetailsDatenfeld->currentText();
    k.DruckLokDetailsGitternetz = yesNo(m_chkDruckLokDetailsGitternetz);
    k.DruckLokUeTitel = m_txtDruckLokUeTitel->text();
    k.DruckLokUeGitternetz = yesNo(m_chkDruckLokUeGitternetz);
    k.DruckWagenDetailsTitel = m_txtDruckWagenDetailsTitel->text();
    k.DruckWagenDetailsDatenfeld = m_cmbDruckWagenDetailsDatenfeld->currentText();
    k.DruckWagenDetailsGitternetz = yesNo(m_chkDruckWagenDetailsGitternetz);
    k.DruckWagenUeTitel = m_txtDruckWagenUeTitel->text();
    k.DruckWagenUeGitternetz = yesNo(m_chkDruckWagenUeGitternetz);
    k.DruckDecoderGitternetz = yesNo(m_chkDruckDecoderGitternetz);
    k.DruckZubehoerGitternetz = yesNo(m_chkDruckZubehoerGitternetz);
}

bool PrintTab::eventFilter(QObject *watched, QEvent *event)
{
    // Every typed character is discarded on the locomotive field (no search by first letters either):
    // its value comes from the list only. Tab still leaves the field.
    if (watched == m_cmbDruckLokDetailsDatenfeld && event->type() == QEvent::KeyPress) {
        // Keys that produce no text, such as the arrow keys, pass through the filter and still
        // move through the list.
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (!text.isEmpty() && text != u"\t"_s)
            return true;
    }
    return QObject::eventFilter(watched, event);
}
