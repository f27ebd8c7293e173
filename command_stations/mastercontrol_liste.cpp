#include "command_stations/mastercontrol_liste.h"

#include "platform/database.h"
#include "platform/error.h"
#include "platform/numbering.h"

using namespace Qt::StringLiterals;

namespace {

// The station pads its fields with blanks; anything else (quotes, a line feed) is part of the value.
QString blanksTrimmed(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.mid(first, last - first);
}

const QString kEndeText = u"*END*"_s;

} // namespace

namespace MasterControlAntwort {

QString kuerzen(const QString &antwort)
{
    const qsizetype p = antwort.indexOf(kEndeText);
    if (p < 0)
        return antwort;
    return antwort.left(p + kEndeText.size() + 1);
}

MasterControlZeile zeileLesen(const QString &zeile)
{
    QStringList teile;
    qsizetype start = 0;
    for (int i = 0; i < 2; ++i) {
        const qsizetype komma = zeile.indexOf(u',', start);
        if (komma < 0)
            throw AppError(5, u"Ungültiger Prozeduraufruf oder ungültiges Argument"_s);
        teile.append(zeile.mid(start, komma - start));
        start = komma + 1;
    }
    // The station lists a locomotive without a name as address, steps and protocol alone.
    const qsizetype komma = zeile.indexOf(u',', start);
    teile.append(komma < 0 ? zeile.mid(start) : zeile.mid(start, komma - start));
    MasterControlZeile result;
    result.adresse = blanksTrimmed(teile.at(0));
    result.fahrstufen = blanksTrimmed(teile.at(1));
    result.protokoll = blanksTrimmed(teile.at(2));
    result.name = komma < 0 ? u""_s : blanksTrimmed(zeile.mid(komma + 1));
    return result;
}

void parsen(const QString &antwort, QList<MasterControlZeile> &zeilen, const std::function<void()> &nachJederZeile)
{
    zeilen.clear();
    QString rest = antwort;
    for (;;) {
        // The marker at the first or second character: only a line end (CR LF) stands before it.
        const qsizetype ende = rest.indexOf(kEndeText);
        if (ende < 2)
            return;
        const qsizetype cr = rest.indexOf(u'\r');
        if (cr < 0)
            return;
        zeilen.append(zeileLesen(rest.left(cr)));
        rest = rest.mid(cr + 1);
        if (nachJederZeile)
            nachJederZeile();
    }
}

} // namespace MasterControlAntwort

void klassifizieren(Database &db, MasterControlZeile &zeile)
{
    const QVariantList werte{zeile.adresse, zeile.name};
    const int gleich =
        db.scalar(u"SELECT COUNT(*) FROM Lokomotiven WHERE digAdr = ? AND Bezeichnung = ?"_s, werte).toInt();
    zeile.aktion = MasterControlZeile::Keine;
    zeile.klasse = gleich == 0 ? MasterControlZeile::Neu : MasterControlZeile::Bekannt;
    const int anders =
        db.scalar(u"SELECT COUNT(*) FROM Lokomotiven WHERE digAdr = ? AND Bezeichnung <> ?"_s, werte).toInt();
    if (zeile.klasse == MasterControlZeile::Neu && anders > 0)
        zeile.klasse = MasterControlZeile::AndererName;
}

MasterControlAbgleich::MasterControlAbgleich(Database &db, Waehler waehlen, std::function<void(int)> nachZeile)
    : m_db(db), m_waehlen(std::move(waehlen)), m_nachZeile(std::move(nachZeile))
{
}

AbgleichErgebnis MasterControlAbgleich::ausfuehren(QList<MasterControlZeile> &zeilen)
{
    AbgleichErgebnis ergebnis;
    for (qsizetype r = 0; r < zeilen.size(); ++r) {
        if (!zeileAbgleichen(zeilen[r], ergebnis)) {
            ergebnis.abgebrochen = true;
            return ergebnis;
        }
        zeilen[r].aktion = MasterControlZeile::Keine;
        if (m_nachZeile)
            m_nachZeile(int(r));
    }
    return ergebnis;
}

bool MasterControlAbgleich::zeileAbgleichen(MasterControlZeile &zeile, AbgleichErgebnis &ergebnis)
{
    if (zeile.aktion == MasterControlZeile::NeuAnlegen) {
        Transaction transaktion(m_db);
        m_db.execute(u"INSERT INTO Lokomotiven (lfdNr, digAdr, Bezeichnung) VALUES (?, ?, ?)"_s,
                     {naechsteLfdNr(m_db, u"Lokomotiven"_s), zeile.adresse, zeile.name});
        transaktion.commit();
        ++ergebnis.neuAngelegt;
        return true;
    }
    if (zeile.aktion != MasterControlZeile::Abgleichen)
        return true;

    const QVariantList werte{zeile.adresse, zeile.name};
    const int k =
        m_db.scalar(u"SELECT COUNT (digAdr) FROM Lokomotiven WHERE digAdr = ? OR Bezeichnung = ?"_s, werte).toInt();
    auto kandidaten = m_db.openRecordset(
        u"SELECT lfdNr, digAdr, Bezeichnung, Decoder, Abbildung, Protokoll FROM Lokomotiven "
        "WHERE digAdr = ? OR Bezeichnung = ?"_s,
        werte);
    QVariant decoder;
    if (k == 1) {
        // The one locomotive k counted is the candidate with an address; one that matched by name alone
        // has none and may come first.
        Transaction transaktion(m_db);
        for (kandidaten->moveFirst(); !kandidaten->eof(); kandidaten->moveNext()) {
            if (kandidaten->value(u"digAdr"_s).isNull())
                continue;
            kandidaten->edit();
            kandidaten->setValue(u"Bezeichnung"_s, zeile.name);
            kandidaten->update();
            decoder = kandidaten->value(u"Decoder"_s);
            if (decoder.isNull())
                decoder = u"0"_s;
            break;
        }
        protokollSchreiben(decoder, zeile);
        transaktion.commit();
    } else if (k >= 2) {
        const MehrfachWahl wahl = m_waehlen ? m_waehlen(kandidaten) : MehrfachWahl{};
        if (wahl.art == MehrfachWahl::Abbrechen)
            return false;
        if (wahl.art == MehrfachWahl::Ueberspringen)
            return true;
        if (wahl.zeile < 0 || wahl.zeile >= kandidaten->recordCount())
            return true;
        Transaction transaktion(m_db);
        kandidaten->setAbsolutePosition(wahl.zeile);
        kandidaten->edit();
        kandidaten->setValue(u"digAdr"_s, zeile.adresse);
        kandidaten->setValue(u"Bezeichnung"_s, zeile.name);
        kandidaten->update();
        decoder = kandidaten->value(u"Decoder"_s);
        if (decoder.isNull())
            decoder = u"0"_s;
        protokollSchreiben(decoder, zeile);
        transaktion.commit();
    }
    ++ergebnis.abgeglichen;
    return true;
}

void MasterControlAbgleich::protokollSchreiben(const QVariant &decoder, const MasterControlZeile &zeile)
{
    bool zahl = false;
    const double nummer = decoder.toString().trimmed().toDouble(&zahl);
    if (!zahl || nummer <= 0)
        return;
    m_db.execute(u"UPDATE Protokolle SET Name = ? WHERE ID = ?"_s, {zeile.protokollText(), nummer});
}

QString MasterControlAbgleich::meldung(const AbgleichErgebnis &ergebnis)
{
    return QString::number(ergebnis.neuAngelegt) + u" Lokomotive(n) neu angelegt.                 "_s + u"\r\r"_s
           + QString::number(ergebnis.abgeglichen) + u" x Lokomotiv-Daten an MC angepasst !              "_s;
}
