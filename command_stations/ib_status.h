#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct SonderoptionValue;

// The IntelliBox status query: version, status and baud rate as texts, then seven special options
// decoded into readable rows. The rows are numbered 1 to 11 as the status window shows them.
namespace IbStatus {

inline constexpr int kRows = 11;

// The description of row 1..11 (each begins with a blank).
QString beschreibung(int row);
// The special option read for rows 5..11.
int sonderoption(int row);
// The name of a locomotive format code; any other code gives the empty text.
QString lokformat(int code);
// Row 2: the part of the version reply after its first carriage return, the whole reply without one.
QString serialNumber(const QString &version);
// A text reply as rows 1, 3 and 4 take it: up to its prompt, without the line break that ends its
// last line.
QString replyText(const QByteArray &reply);
// A reply as a row shows it: on one line, each line break a blank.
QString oneLine(const QString &text);
// Rows 5..11 from a decoded special option; a refused read gives the refusal text for a reply.
QString sonderoptionText(int row, const SonderoptionValue &value);

enum class Result {
    Read,      // every row read
    Aborted,  // the abort flag was set (the window closes)
    NoReply, // an answer did not come to its end in time: the rows from there on were emptied
};

// Runs the query on V24, each answer read to its end: `row` is called as soon as a row's value is
// known. A station that stops answering leaves the rows it did not answer empty (`row` with the
// empty text) instead of showing anything as if read.
Result queryStatus(const std::function<void(int row, const QString &value)> &row, const bool &abort);

} // namespace IbStatus
