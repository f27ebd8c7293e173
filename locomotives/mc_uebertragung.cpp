#include "locomotives/mc_uebertragung.h"

#include "app/errors.h"
#include "kit/hourglass.h"
#include "stations/station_commands.h"
#include "stations/station_line.h"
#include "stations/window_exchange.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/numeric.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace MasterControlTransfer {

namespace {

const QString kBlanks13 = u"             "_s;
// The station ends its answer with a carriage return (a line feed may follow).
const QByteArray kLineEnd = QByteArrayLiteral("\r");

// The station ends its quoted name at an apostrophe and a line at a control character.
bool nameSendbar(const QString &name)
{
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == u'\'' || c == u'"' || c.category() == QChar::Other_Control;
    });
}

void refuseInput(const QString &text)
{
    messageBox(text, Mb::Critical, kTitel);
}

} // namespace

QByteArray commandLine(qint64 address, int speedSteps, const QString &protokoll, const QString &name)
{
    const QString row = u"XLOCADD "_s + QString::number(address) + u", "_s + QString::number(speedSteps) + u", "_s
                          + protokoll + u", '"_s + name + u"'"_s;
    return cp1252::encode(row) + '\r';
}

Result run(QWidget &window, QAction *command, const Inputs &e, const ComParameter &com)
{
    // Address: what goes out is the number that passed, not the text around it.
    const double address = numericValue(e.address);
    if (address < 1 || address > 9999 || address != std::floor(address)) {
        refuseInput(u"die eingegebene Adresse <"_s + e.address + u">ist ungültig !"_s + kBlanks13);
        return Result::AddressInvalid;
    }

    // Speed steps: after the last blank, or the whole text without one.
    const qsizetype last = e.protokoll.lastIndexOf(u' ');
    const double steps = numericValue(last < 0 ? e.protokoll : e.protokoll.mid(last + 1));
    if (steps != 14 && steps != 27 && steps != 28 && steps != 128) {
        refuseInput(u"die eingegebenen Fahrstufen <"_s + numberAsText(steps) + u"> sind ungültig !"_s + kBlanks13);
        return Result::Rejected;
    }

    // Protocol: the word in front of the first blank. A text without a blank names no protocol.
    const qsizetype blank = e.protokoll.indexOf(u' ');
    const QString word = blank < 0 ? e.protokoll.trimmed() : e.protokoll.trimmed().left(blank);
    if (word.toLower() == u"mfx"_s) {
        refuseInput(u"Das Protokoll '"_s + word
               + u"' wird von der MasterControl nicht unterstützt und daher nicht übertragen !          "_s);
        return Result::Rejected;
    }
    if (blank < 0 || (word != u"MM1"_s && word != u"MM2"_s && word != u"DCC"_s)) {
        refuseInput(u"das eingegebene Protokoll <"_s + word + u"> ist ungültig !"_s + kBlanks13);
        return Result::Rejected;
    }
    QString sentWord = e.protokoll.left(blank);
    sentWord.remove(u' ');

    // Name: quotes and control characters would break the station's list, as would an empty name.
    if (!nameSendbar(e.name)) {
        showRefusal(DeviceRefusal(Refusal::kName));
        return Result::Rejected;
    }
    if (e.name.trimmed().isEmpty()) {
        showRefusal(DeviceRefusal(kNameEmpty));
        return Result::Rejected;
    }
    QString name = e.name;
    if (name.size() >= 10) {
        name = name.left(9);
        const int reply = messageBox(u"die eingegebene Bezeichnung / Name wird auf <'"_s + name + u"'>  reduziert !"_s
                                           + kBlanks13,
                                       Mb::Exclamation | Mb::OkCancel, kTitel);
        if (reply == Mb::Cancel)
            return Result::Rejected;
    }

    const QByteArray row = commandLine(qint64(address), int(steps), sentWord, name);
    // The port is closed on every path; closing waits until the line has left.
    bool abort = false;
    StationReply reply{{}, ReplyEnd::Aborted};
    WindowExchange exchange(window, abort, command);
    exchange.run([&] {
        const BusyPointer busy(&window);
        const StationLine line(&abort);
        try {
            line.openForMasterControl(com);
            line.discardInput();
            if (!line.send(row)) {
                line.close();
                return;
            }
            const qint64 sentAt = appClock().monotonicMs();
            line.drain();
            // The station answers the line; a refusal ("ERROR: ...") means it stored nothing.
            const qint64 left = std::max<qint64>(0, sentAt + kUnabortableWaitMs - appClock().monotonicMs());
            reply = line.waitFor(kLineEnd, std::nullopt, left);
            line.close();
        } catch (...) {
            runIgnoringErrors("the failure that ended the exchange is the one reported", [&line] { line.close(); });
            throw;
        }
    });
    if (reply.end == ReplyEnd::Aborted)
        return Result::Aborted;
    if (isErrorAnswer(reply.text)) {
        refuseInput(stationText(reply.text));
        return Result::Refused;
    }
    // Only a line the station confirmed counts as sent.
    if (reply.end != ReplyEnd::Complete) {
        messageBox(kNoReply, Mb::Exclamation, kTitel);
        return Result::NoReply;
    }
    messageBox(u"Die folgenden Daten wurden an die MC übertragen:          \r\r"_s
                   + cp1252::decode(row.mid(8, row.size() - 9)),
               Mb::Information, kTitel);
    return Result::Sent;
}

} // namespace MasterControlTransfer
