#include "app/decoder_link.h"

#include "kit/detail_record.h"
#include "app/errors.h"
#include "kit/menus.h"
#include "app/openers.h"
#include "app/registry.h"
#include "app/state.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/numbering.h"
#include "platform/numeric.h"
#include "platform/value_text.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The maker's key, 0 when no maker has that name (or its key is Null).
qint64 makerKeyOf(Database &db, const QString &hersteller)
{
    const QVariant id = db.scalar(u"SELECT ID FROM Hersteller_Decoder WHERE Name = ?"_s, {hersteller});
    return id.isNull() ? 0 : id.toLongLong();
}

void showText(QComboBox *box, const QString &text)
{
    if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(box->findText(text));
}

const QString kNotIdentified = u"Der Decoder kann nicht identifiziert werden !             "_s;
const QString kPleaseEnter = u"Bitte geben Sie Hersteller und Typ ein."_s;
const QString kManualCaption = u" Decoder manuell einrichten..."_s;

} // namespace

// ---- look-ups ------------------------------------------------------------------------------------------

QStringList DecoderCatalogue::makerNames(Database &db, const std::function<void()> &afterRow)
{
    return nameList(*db.openRecordset(u"SELECT Name FROM Hersteller_Decoder ORDER BY Name"_s), true, afterRow);
}

std::optional<QStringList> DecoderCatalogue::typesOfMaker(Database &db, const QString &hersteller,
                                                               const std::function<void()> &afterRow)
{
    auto maker = db.openRecordset(u"SELECT DISTINCT Name, ID FROM Hersteller_Decoder WHERE Name = ?"_s, {hersteller});
    if (maker->eof())
        return std::nullopt;
    return nameList(*db.openRecordset(u"SELECT Name FROM Typ_Decoder WHERE ID = ?"_s, {maker->value(u"ID"_s)}), true,
                    afterRow);
}

qint64 DecoderCatalogue::typeKeyOf(Database &db, const QString &hersteller, const QString &typ)
{
    const qint64 maker = makerKeyOf(db, hersteller);
    if (maker < 1)
        return 0;
    const QVariant key = db.scalar(u"SELECT DecID FROM Typ_Decoder WHERE Name = ? AND ID = ?"_s, {typ, maker});
    return key.isNull() ? 0 : key.toLongLong();
}

std::optional<QString> DecoderCatalogue::protocolOf(Database &db, double number)
{
    const auto rs = db.openRecordset(u"SELECT Name FROM Protokolle WHERE ID = ?"_s, {number});
    if (rs->eof())
        return std::nullopt;
    return textOf(rs->value(0));
}

// ---- the link ------------------------------------------------------------------------------------------

DecoderLink::DecoderLink(const DecoderLinkControls &controls, QWidget &window) : m_c(controls), m_window(window) {}

DecoderMenu DecoderLink::buildMenu(QMenuBar *bar, const QString &caption, const QString &freeItemName)
{
    QMenu *decoder = barMenu(bar, u"mnuDecoder"_s, caption);
    DecoderMenu menu;
    menu.mnuDecoder_manuell = menuItem(decoder, u"mnuDecoder_manuell"_s, u"Decoder &manuell einrichten"_s);
    menu.mnuDecoder_Stammdaten = menuItem(decoder, u"mnuDecoder_Stammdaten"_s, u"Decoder mit &Stammdaten einrichten"_s);
    menu.mnuDecoder_frei = menuItem(decoder, freeItemName, u"&freien Decoder wählen"_s);
    menuSeparator(decoder, u"mnuDecoder_L1"_s);
    menu.mnuDecoder_Del = menuItem(decoder, u"mnuDecoder_Del"_s, u"Verbindung zum Decoder &löschen"_s);
    return menu;
}

void DecoderLink::connectCommands()
{
    const DecoderMenu &menu = m_c.menu;
    QObject *context = &m_window;
    // A choice from the list, by mouse or arrow key; typing a name fills nothing.
    QObject::connect(m_c.cmbHersteller_Decoder, &QComboBox::activated, context, guarded([this] { fillTypes(); }));
    if (m_c.btnDecoder)
        QObject::connect(m_c.btnDecoder, &QAbstractButton::clicked, context, guarded([this] { showMasterData(); }));
    QObject::connect(m_c.btnShowDecoder, &QAbstractButton::clicked, context, guarded([this] { showCvTable(); }));
    QObject::connect(menu.mnuDecoder_frei, &QAction::triggered, context, guarded([this] { pick(kDecoderModeFree); }));
    QObject::connect(menu.mnuDecoder_Stammdaten, &QAction::triggered, context,
                     guarded([this] { pick(kDecoderModeNew); }));
    QObject::connect(menu.mnuDecoder_manuell, &QAction::triggered, context, guarded([this] { setUpByHand(); }));
    QObject::connect(menu.mnuDecoder_Del, &QAction::triggered, context, guarded([this] { clearLink(); }));
}

bool DecoderLink::linked() const
{
    return numericValue(m_c.txtDecoder->text()) != 0;
}

void DecoderLink::showState()
{
    const bool on = linked();
    m_c.btnShowDecoder->setEnabled(on);
    m_c.menu.mnuDecoder_Del->setEnabled(on);
    m_c.menu.mnuDecoder_manuell->setEnabled(!on);
    m_c.menu.mnuDecoder_Stammdaten->setEnabled(!on);
    m_c.menu.mnuDecoder_frei->setEnabled(!on);
}

void DecoderLink::fillTypes()
{
    QComboBox *typ = m_c.cmbTyp_Decoder;
    typ->clear();
    const auto names = DecoderCatalogue::typesOfMaker(currentDatabase(), m_c.cmbHersteller_Decoder->currentText(),
                                                           [] { QCoreApplication::processEvents(); });
    if (names)
        typ->addItems(*names);
    // The maker's first type, or none, is the record's type from now on.
    m_c.data->storeText(typ, names && !names->isEmpty() ? names->first() : QString());
}

void DecoderLink::showMasterData()
{
    const QString maker = m_c.cmbHersteller_Decoder->currentText();
    if (!openDecoderDetails(&m_window))
        return;
    // Makers and types may have changed there.
    const QStringList names = DecoderCatalogue::makerNames(currentDatabase(), [] { QCoreApplication::processEvents(); });
    {
        const QSignalBlocker block(m_c.cmbHersteller_Decoder);
        m_c.cmbHersteller_Decoder->clear();
        m_c.cmbHersteller_Decoder->addItems(names);
    }
    showText(m_c.cmbHersteller_Decoder, maker);
    fillTypes();
}

void DecoderLink::showCvTable()
{
    // Slot 2 stays as it is: the table uses it only to seed a decoder without rows, and checks it then.
    openLokomotivenDecoder(numericValue(m_c.txtDecoder->text()), std::nullopt, m_c.cmbHersteller_Decoder->currentText(),
                           m_c.cmbTyp_Decoder->currentText(), &m_window);
}

void DecoderLink::pick(const QString &modeWord)
{
    if (!WindowRegistry::instance().has(kDecoderUebersicht))
        return;
    // The picker hands back the number chosen or created, "" for a refused creation, or the text it was
    // given when nothing was chosen.
    writeLink(pickDecoder(m_c.txtDecoder->text(), modeWord, &m_window));
    showState();
    if (modeWord == kDecoderModeFree)
        QCoreApplication::processEvents();
    if (m_afterLink)
        m_afterLink();
}

void DecoderLink::setUpByHand()
{
    if (!WindowRegistry::instance().has(kLokomotivenDecoder))
        return;
    Database &db = currentDatabase();
    // One above every number in use anywhere, so that rows of a purged decoder never meet a new one.
    const qint32 number = nextDecoderNumber(db);
    Uebergabe[1] = number;
    const qint64 typeKey = DecoderCatalogue::typeKeyOf(db, m_c.cmbHersteller_Decoder->currentText(),
                                                         m_c.cmbTyp_Decoder->currentText());
    // Checked before anything is written: a refused set-up leaves no protocol row behind.
    if (typeKey == 0) {
        messageBox(kNotIdentified + u"\r\r"_s + kPleaseEnter, Mb::Critical, kManualCaption);
        return;
    }
    // The protocol row, the CV table's first rows and the link stand or fall together.
    Transaction transaction(db);
    db.execute(u"INSERT INTO Protokolle (ID, Name, DelMark) VALUES (?, ?, ?)"_s, {number, u"unbekannt"_s, false});
    if (!openLokomotivenDecoder(number, typeKey, m_c.cmbHersteller_Decoder->currentText(),
                                m_c.cmbTyp_Decoder->currentText(), &m_window)) {
        Uebergabe[1] = QString();
        return;
    }
    const QString before = m_c.txtDecoder->text();
    const QString protocolBefore = m_c.txtProtokoll ? m_c.txtProtokoll->text() : QString();
    try {
        writeLink(textOf(Uebergabe[1]));
    } catch (...) {
        // The decoder's rows go with the rollback, so the boxes must not keep its number and protocol
        // for a later save.
        m_c.data->storeText(m_c.txtDecoder, before);
        if (m_c.txtProtokoll)
            m_c.data->storeText(m_c.txtProtokoll, protocolBefore);
        throw;
    }
    transaction.commit();
    Uebergabe[1] = QString();
    showState();
    if (m_afterLink)
        m_afterLink();
}

void DecoderLink::clearLink()
{
    writeLink(QString());
    showState();
}

void DecoderLink::writeLink(const QString &number)
{
    m_c.data->storeText(m_c.txtDecoder, number);
    // Read after the decoder windows have closed: a protocol chosen or created there is the one linked.
    if (m_c.txtProtokoll) {
        const double decoder = numericValue(number);
        m_c.data->storeText(m_c.txtProtokoll,
                            decoder == 0 ? QString()
                                         : DecoderCatalogue::protocolOf(currentDatabase(), decoder).value_or(QString()));
    }
    m_c.data->updateRecord();
}
