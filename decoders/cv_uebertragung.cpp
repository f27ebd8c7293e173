#include "decoders/cv_uebertragung.h"

#include "app/config.h"
#include "app/errors.h"
#include "kit/hourglass.h"
#include "stations/serial_link.h"
#include "stations/station_commands.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/numeric.h"
#include "platform/serial_port.h"

#include <QCoreApplication>

#include <cmath>

using namespace Qt::StringLiterals;

const QString CvUebertragung::kAbgebrochen = u"Die Übertragung wurde vom Anwender abgebrochen !         "_s;
const QString CvUebertragung::kZuGross = u"Werte über 255 sind nicht zulässig !         "_s;
const QString CvUebertragung::kTitelLesen = u" CVs einlesen...."_s;
const QString CvUebertragung::kTitelSchreiben = u" CVs schreiben...."_s;
const QString CvUebertragung::kTitelZuGross = u" in CV schreiben...."_s;

namespace {

AppError nullError()
{
    return AppError(94, u"Ungültige Verwendung von Null"_s);
}

// The port is open only while a transfer runs: whatever way the transfer ends, what is still in the
// receive buffer is read away, the port closed and the grid's marquee put back.
class PortSitzung final
{
public:
    explicit PortSitzung(Grid *grid) : m_grid(grid)
    {
        const Konfiguration &k = konfiguration();
        openV24({k.ComPort, k.ComSettings, k.ComHandshake});
    }
    ~PortSitzung()
    {
        m_grid->setMarqueeStyle(GridMarqueeStyle::HighlightRowRaiseCell);
        runIgnoringErrors("the transfer has ended already; a port that will not close is closed by the next open", [] {
            if (V24().portOpen())
                V24().input();
            closeV24();
        });
    }
    PortSitzung(const PortSitzung &) = delete;
    PortSitzung &operator=(const PortSitzung &) = delete;

private:
    Grid *m_grid;
};

} // namespace

CvUebertragung::CvUebertragung(QWidget *window, Grid *grid, DataBinding *data, bool &abbruch,
                               std::function<void()> neuLaden)
    : m_window(window), m_grid(grid), m_data(data), m_abbruch(abbruch), m_neuLaden(std::move(neuLaden)),
      m_gleis(abbruch)
{
}

qint64 CvUebertragung::cvNummer(int row) const
{
    const auto rs = m_data->recordset();
    const QVariant cv = rs->valueAt(row, rs->fieldIndex(u"CV"_s));
    if (cv.isNull())
        throw nullError();
    return qint64(std::nearbyint(cv.toDouble()));
}

QString CvUebertragung::wertText(int row) const
{
    const auto rs = m_data->recordset();
    const QVariant wert = rs->valueAt(row, rs->fieldIndex(u"aktuell"_s));
    if (wert.isNull())
        throw nullError();
    return wert.toString();
}

QString CvUebertragung::antwortWert(const QString &antwort)
{
    return QString::number(Programmiergleis::wert(antwort));
}

void CvUebertragung::speichere(int row, const QString &wert)
{
    const auto rs = m_data->recordset();
    rs->setValueAt(row, rs->fieldIndex(u"aktuell"_s), wert);
}

bool CvUebertragung::zuGross(const QString &wert)
{
    if (numericValue(wert) <= 255)
        return false;
    // The transfer has ended: the message comes with the normal pointer.
    m_window->unsetCursor();
    messageBox(kZuGross, Mb::Critical, kTitelZuGross);
    return true;
}

void CvUebertragung::meldeAbbruch(const QString &titel)
{
    m_window->unsetCursor();
    messageBox(kAbgebrochen, Mb::Exclamation, titel);
}

void CvUebertragung::pruefeSchreibAntwort(const Programmiergleis::Antwort &antwort)
{
    const QByteArray reply = antwort.text.toLatin1();
    if (!isErrorAnswer(reply))
        return;
    m_gleis.beenden();
    checkAnswer(reply);
}

void CvUebertragung::aktuelleLesen()
{
    const BusyPointer busy(m_window);
    m_abbruch = false;
    const PortSitzung port(m_grid);
    m_grid->setMarqueeStyle(GridMarqueeStyle::DottedRowBorder);
    // The row is taken now: the value goes into it even when the user moves on meanwhile.
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    const Programmiergleis::Antwort antwort = m_gleis.lesen(cvNummer(row));
    if (antwort.abgebrochen) {
        meldeAbbruch(kTitelLesen);
        return;
    }
    const QString wert = antwortWert(antwort.text);
    if (!m_gleis.beenden()) {
        meldeAbbruch(kTitelLesen);
        return;
    }
    speichere(row, wert);
}

void CvUebertragung::aktuelleSchreiben()
{
    const BusyPointer busy(m_window);
    m_abbruch = false;
    const PortSitzung port(m_grid);
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    const qint64 cv = cvNummer(row);
    const QString wert = wertText(row);
    if (zuGross(wert))
        return;
    m_grid->setMarqueeStyle(GridMarqueeStyle::DottedRowBorder);
    const Programmiergleis::Antwort antwort = m_gleis.schreiben(cv, wert);
    if (antwort.abgebrochen) {
        meldeAbbruch(kTitelSchreiben);
        return;
    }
    pruefeSchreibAntwort(antwort);
    if (!m_gleis.beenden())
        meldeAbbruch(kTitelSchreiben);
}

void CvUebertragung::alleLesen()
{
    const BusyPointer busy(m_window);
    m_abbruch = false;
    const PortSitzung port(m_grid);
    const int rows = m_grid->rowCount();
    for (int row = 0; row < rows; ++row) {
        m_grid->setCurrentRow(row);
        const Programmiergleis::Antwort antwort = m_gleis.lesen(cvNummer(row));
        if (antwort.abgebrochen) {
            meldeAbbruch(kTitelLesen);
            return;
        }
        speichere(row, antwortWert(antwort.text));
        QCoreApplication::processEvents();
        // An abort or a close in that turn of the event loop found no wait to end; it ends the walk here.
        if (m_abbruch) {
            meldeAbbruch(kTitelLesen);
            return;
        }
    }
    if (!m_gleis.beenden()) {
        meldeAbbruch(kTitelLesen);
        return;
    }
    m_neuLaden();
}

void CvUebertragung::alleSchreiben()
{
    const BusyPointer busy(m_window);
    m_abbruch = false;
    const PortSitzung port(m_grid);
    const int rows = m_grid->rowCount();
    for (int row = 0; row < rows; ++row) {
        m_grid->setCurrentRow(row);
        const qint64 cv = cvNummer(row);
        const QString wert = wertText(row);
        // A value that may not go to the decoder ends the walk; the rows before it are written.
        if (zuGross(wert))
            break;
        try {
            pruefeCvNummer(cv);
            pruefeWertText(wert);
        } catch (const DeviceRefusal &refusal) {
            zeigeVerweigerung(refusal);
            break;
        }
        V24().input();
        if (!subPause(1000, &m_abbruch)) {
            meldeAbbruch(kTitelSchreiben);
            return;
        }
        const Programmiergleis::Antwort antwort = m_gleis.schreiben(cv, wert);
        if (antwort.abgebrochen) {
            meldeAbbruch(kTitelSchreiben);
            return;
        }
        pruefeSchreibAntwort(antwort);
        QCoreApplication::processEvents();
        if (m_abbruch) {
            meldeAbbruch(kTitelSchreiben);
            return;
        }
    }
    if (!m_gleis.beenden()) {
        meldeAbbruch(kTitelSchreiben);
        return;
    }
    m_neuLaden();
}
