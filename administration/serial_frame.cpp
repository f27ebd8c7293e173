/*
 * Builds the group for the serial port. Its bordered labels show the current port field, settings
 * text and handshake letter, its lists offer the available values, and its buttons store, reset or
 * scan. The settings label is also the working state: each value-list double-click reads the label
 * text, replaces one field through `serial_settings::withField`, and writes the result to both the
 * configuration and the label. Double-clicks on the port and handshake lists write the
 * configuration at once as well. "OK" stores the port field, the label text and the current
 * handshake entry, and "Standard" resets all three. `load` must run to show the configuration. The
 * port list stays empty until "frei..." is clicked.
 */
#include "administration/serial_frame.h"

#include "administration/serial_settings.h"
#include "app/config.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "kit/hourglass.h"
#include "app/services.h"
#include "app/state.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;
using serial_settings::Field;

namespace {

// An unnamed caption label that wraps its text.
QLabel *caption(QWidget *parent, const QString &text, int left, int top, int width, int height)
{
    QLabel *label = placeLabel(parent, QString(), text, left, top, width, height);
    label->setWordWrap(true);
    return label;
}

// The framed, centred and filled labels that show the current values.
QLabel *bordered(QWidget *parent, const QString &name, int left, int top, int width, int height)
{
    auto *label = place<QLabel>(parent, name, left, top, width, height);
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    return label;
}

// Every value list has the same top and size; only the left edge and the width differ.
QListWidget *list(QWidget *parent, const QString &name, const QStringList &entries, int left, int width)
{
    auto *widget = place<QListWidget>(parent, name, left, 1560, width, 1800);
    widget->addItems(entries);
    return widget;
}

// Empty when there is no current item or it is not selected, so a double-click passes the empty
// text on.
QString selectedText(const QListWidget *list)
{
    const QListWidgetItem *item = list->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

// Exact match only; when the text is not in the list, the selection stays as it was.
void selectEntry(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    if (!found.isEmpty())
        list->setCurrentItem(found.first());
}

} // namespace

SerialFrame::SerialFrame(QWidget *parent, int left, int top) : QObject(parent)
{
    m_frmRS232 = place<QGroupBox>(parent, u"frmRS232"_s, left, top, 8640, 4020);
    m_frmRS232->setTitle(u" serielle Schnittstelle "_s);
    QWidget *f = m_frmRS232;

    caption(f, u"aktuelle Parameter"_s, 120, 300, 2400, 255);
    caption(f, u"COM"_s, 120, 630, 420, 255);
    m_txtCOM = place<QLineEdit>(f, u"txtCOM"_s, 540, 570, 420, 315);
    m_txtCOM->setAlignment(Qt::AlignCenter);
    // At most two characters, and the event filter admits only digits, so the field holds 0 to 99
    // as text.
    m_txtCOM->setMaxLength(2);
    m_txtCOM->installEventFilter(this);
    m_lblSettings = bordered(f, u"lblSettings"_s, 1080, 570, 1800, 315);
    m_lblHandshake = bordered(f, u"lblHandshake"_s, 3000, 570, 420, 315);
    m_btnHilfe_COM = place<QPushButton>(f, u"btnHilfe_COM"_s, 3540, 570, 315, 315);
    m_btnHilfe_COM->setText(u"?"_s);
    m_btnHilfe_COM->setToolTip(u" Hilfe zur seriellen Schnittstelle "_s);

    caption(f, u" verfügbare Parameter"_s, 120, 1020, 3000, 255);
    caption(f, u"COM         Baud            Parity"_s, 120, 1290, 3000, 255);
    caption(f, u"Daten- bits"_s, 3300, 1110, 600, 435);
    caption(f, u"Stop- bits"_s, 4000, 1110, 600, 435);
    caption(f, u"Handshaking"_s, 4700, 1290, 1800, 255);
    // The port list starts empty; `btnReadFreeCOM_Click` fills it.
    m_lstCOM = list(f, u"lstCOM"_s, {}, 120, 1000);
    m_lstBaudrate = list(f, u"lstBaudrate"_s, serial_settings::kBaudrates, 1200, 1200);
    m_lstParity = list(f, u"lstParity"_s, serial_settings::kParities, 2480, 600);
    m_lstBits = list(f, u"lstBits"_s, serial_settings::kDataBits, 3300, 600);
    m_lstStopBits = list(f, u"lstStopBits"_s, serial_settings::kStopBits, 4000, 600);
    m_lstHandshake = list(f, u"lstHandshake"_s, serial_settings::kHandshakes, 4700, 1800);

    m_btnReadFreeCOM = place<QPushButton>(f, u"btnReadFreeCOM"_s, 120, 3420, 1000, 375);
    m_btnReadFreeCOM->setText(u"frei..."_s);
    m_btnReadFreeCOM->setToolTip(u" ermittelt alle freien COM-Schnittstellen "_s);
    m_btnComStandard = place<QPushButton>(f, u"btnComStandard"_s, 6720, 1560, 1680, 375);
    m_btnComStandard->setText(u"Standard"_s);
    m_btnComStandard->setToolTip(u" stellt 9600,N,8,1 ein "_s);
    m_btnComOK = place<QPushButton>(f, u"btnComOK"_s, 6720, 2040, 1680, 375);
    m_btnComOK->setText(u"OK"_s);
    m_btnComOK->setToolTip(u" speichert die eingestellten Parameter "_s);

    connect(m_lstBaudrate, &QListWidget::itemDoubleClicked, this, guarded([this] { lstBaudrate_DblClick(); }));
    connect(m_lstParity, &QListWidget::itemDoubleClicked, this, guarded([this] { lstParity_DblClick(); }));
    connect(m_lstBits, &QListWidget::itemDoubleClicked, this, guarded([this] { lstBits_DblClick(); }));
    connect(m_lstStopBits, &QListWidget::itemDoubleClicked, this, guarded([this] { lstStopBits_DblClick(); }));
    connect(m_lstHandshake, &QListWidget::itemDoubleClicked, this, guarded([this] { lstHandshake_DblClick(); }));
    connect(m_lstCOM, &QListWidget::itemDoubleClicked, this, guarded([this] { lstCOM_DblClick(); }));
    connect(m_btnComOK, &QPushButton::clicked, this, guarded([this] { btnComOK_Click(); }));
    connect(m_btnComStandard, &QPushButton::clicked, this, guarded([this] { btnComStandard_Click(); }));
    connect(m_btnReadFreeCOM, &QPushButton::clicked, this, guarded([this] { btnReadFreeCOM_Click(); }));
    connect(m_btnHilfe_COM, &QPushButton::clicked, this, guarded([this] { btnHilfe_COM_Click(); }));
}

void SerialFrame::load()
{
    const Configuration &k = currentConfiguration();
    // The configured port is shown in its field form, and the settings label shows the configured
    // text.
    m_txtCOM->setText(serial_settings::fieldFromPort(k.ComPort));
    m_lblSettings->setText(k.ComSettings);
    // The handshake label shows only the first character of the handshake entry.
    m_lblHandshake->setText(k.ComHandshake.left(1));
    // 9600 is selected, and the list is scrolled so that 4800 is its top row.
    selectEntry(m_lstBaudrate, u"9600"_s);
    m_lstBaudrate->scrollToItem(m_lstBaudrate->item(serial_settings::kBaudrates.indexOf(u"4800"_s)),
                                QAbstractItemView::PositionAtTop);
    // These selections only offer values; the settings text comes from the configuration and stays
    // as it is until a double-click.
    selectEntry(m_lstParity, u"N"_s);
    selectEntry(m_lstBits, u"8"_s);
    selectEntry(m_lstStopBits, u"1"_s);
    // The configured handshake is preselected, so that "OK" keeps it unless the user picks another.
    m_lstHandshake->setCurrentRow(serial_settings::handshakeIndex(k.ComHandshake));
}

// Configuration and label are written together. The next double-click reads the label back, so
// changes to several fields add up.
void SerialFrame::setSettings(const QString &settings)
{
    currentConfiguration().ComSettings = settings;
    m_lblSettings->setText(settings);
}

void SerialFrame::lstBaudrate_DblClick()
{
    // The selected baud rate replaces that field of the shown settings text.
    setSettings(serial_settings::withField(m_lblSettings->text(), Field::Baudrate, selectedText(m_lstBaudrate)));
}

void SerialFrame::lstParity_DblClick()
{
    setSettings(serial_settings::withField(m_lblSettings->text(), Field::Parity, selectedText(m_lstParity)));
}

void SerialFrame::lstBits_DblClick()
{
    setSettings(serial_settings::withField(m_lblSettings->text(), Field::DataBits, selectedText(m_lstBits)));
}

void SerialFrame::lstStopBits_DblClick()
{
    setSettings(serial_settings::withField(m_lblSettings->text(), Field::StopBits, selectedText(m_lstStopBits)));
}

void SerialFrame::lstHandshake_DblClick()
{
    const QString entry = selectedText(m_lstHandshake);
    // The configuration keeps the full entry; the label shows only its first character.
    currentConfiguration().ComHandshake = entry;
    m_lblHandshake->setText(entry.left(1));
}

void SerialFrame::lstCOM_DblClick()
{
    // The chosen port goes through the field form and back, so the configuration gets exactly the
    // port that the field shows.
    m_txtCOM->setText(serial_settings::fieldFromPort(selectedText(m_lstCOM)));
    currentConfiguration().ComPort = serial_settings::portFromField(m_txtCOM->text());
}

void SerialFrame::btnComOK_Click()
{
    Configuration &k = currentConfiguration();
    // The port comes from whatever the field holds, including digits typed by hand.
    k.ComPort = serial_settings::portFromField(m_txtCOM->text());
    k.ComSettings = m_lblSettings->text();
    const QListWidgetItem *handshake = m_lstHandshake->currentItem();
    // With no current handshake item, the first entry of `kHandshakes` is stored.
    k.ComHandshake = handshake ? handshake->text() : serial_settings::kHandshakes.first();
    m_lblHandshake->setText(k.ComHandshake.left(1));
}

void SerialFrame::btnComStandard_Click()
{
    Configuration &k = currentConfiguration();
    // Port, settings and handshake are reset from the standard values of `serial_settings`, and
    // each display is updated to match.
    k.ComPort = serial_settings::kStandardPort;
    k.ComSettings = serial_settings::kStandardSettings;
    k.ComHandshake = serial_settings::kHandshakes.first();
    m_txtCOM->setText(serial_settings::fieldFromPort(k.ComPort));
    m_lblSettings->setText(k.ComSettings);
    m_lblHandshake->setText(k.ComHandshake.left(1));
}

void SerialFrame::btnReadFreeCOM_Click()
{
    // The hourglass shows while the ports are scanned and `resetPointer` ends it.
    setHourglass();
    m_lstCOM->clear();
    // The scan reports nothing: a port that cannot be looked at is simply not listed.
    QStringList ports;
    try {
        ports = serial_settings::freePorts();
    } catch (const std::exception &) {
        // A scan that throws leaves the single `kNoPort` entry in the list.
        ports = QStringList{serial_settings::kNoPort};
    }
    m_lstCOM->addItems(ports);
    // The first entry becomes current, so a double-click can take it straight away.
    m_lstCOM->setCurrentRow(0);
    resetPointer();
}

void SerialFrame::btnHilfe_COM_Click()
{
    HilfeAnzeigen(HilfeDatei, 0, u"Schnittstelle.htm"_s);
}

bool SerialFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The port field takes digits and backspace only.
    if (watched == m_txtCOM && event->type() == QEvent::KeyPress) {
        // Keys that type nothing (Tab, arrows) keep their usual work.
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // A typed "7" passes, while "x" or a multi-character printable text is swallowed here.
        // Backspace and Tab carry non-printable text and pass on.
        if (!text.isEmpty() && text.at(0).isPrint() && !(text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9'))
            return true;
    }
    return QObject::eventFilter(watched, event);
}
