#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct SonderoptionWert;

// The IntelliBox status query: version, status and baud rate as texts, then seven special options
// decoded into readable rows. The rows are numbered 1 to 11 as the status window shows them.
namespace IbStatus {

inline constexpr int kZeilen = 11;

// The description of row 1..11 (each begins with a blank).
QString beschreibung(int zeile);
// The special option read for rows 5..11.
int sonderoption(int zeile);
// The name of a locomotive format code; any other code gives the empty text.
QString lokformat(int code);
// Row 2: the part of the version reply after its first carriage return, the whole reply without one.
QString seriennummer(const QString &version);
// Rows 5..11 from a decoded special option; a refused read gives the refusal text for a reply.
QString sonderoptionText(int zeile, const SonderoptionWert &wert);

// Runs the query on V24 (about 11 s): `zeile` is called as soon as a row's value is known. Ends early,
// false, when the abort flag is set during a pause.
bool abfragen(const std::function<void(int zeile, const QString &wert)> &zeile, const bool &abbruch);

} // namespace IbStatus
