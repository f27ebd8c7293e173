/*
 * Simulates a command station at byte level. receive() buffers incoming bytes, and parse() splits
 * complete commands off the front, sending text lines to the IntelliBox or Master Control handler
 * and binary commands to power, special-option or drive handling. Each command is logged with the
 * application clock's time. Replies are cut into pieces and scheduled on that clock, and each
 * timer is kept in m_timers so it can be cancelled before it delivers to the reply sink.
 * SimulatedStation wraps the model as a serial device that buffers replies only while open and can
 * be told to fail opening, RTS or writing.
 */
#include "simulated_station.h"

#include "platform/clock.h"
#include "platform/error.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// A text reply's last line ends with a carriage return, and the prompt follows it.
const QByteArray kTextEnd = QByteArrayLiteral("\r]");

// Whole decimal number, blanks around allowed; anything else is none.
std::optional<int> wholeNumber(const QByteArray &text)
{
    bool ok = false;
    // The text is trimmed first, so " 12 " gives 12, while "12a" or an empty text gives no value.
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

CommandStationModel::CommandStationModel(Type type) : m_type(type)
{
    // Starting values read back by XPTRD; a CV not listed reads as 0.
    cvs = {{1, 3}, {2, 5}, {3, 12}, {4, 8}, {5, 255}, {8, 97}, {29, 6}};
    // Values answered to the binary special-option read; option 663 at 0 forbids the X@@ reset,
    // and an absent 663 counts as allowed.
    specialOptions = {{2, 83}, {8, 3}, {10, 4}, {12, 1}, {15, 1}, {16, 1}, {663, 1}};
    // The entries XLOCDUMP lists one per line; XLOCADD appends to them.
    locomotiveList = {"3, 28, DCC, 'V 200'", "12, 14, MM2, 'BR 218'"};
}

CommandStationModel::~CommandStationModel()
{
    cancelPendingReplies();
}

void CommandStationModel::cancelPendingReplies()
{
    // Each timer is cancelled on the clock it was scheduled on, even if a test has put another in place.
    for (auto it = m_timers.cbegin(); it != m_timers.cend(); ++it)
        it.value()->cancelTimer(it.key());
    // Cancelled timers never run, so they cannot remove their own entries; the map is emptied here
    // instead.
    m_timers.clear();
}

void CommandStationModel::receive(const QByteArray &bytes)
{
    // Bytes stay buffered until a whole command has arrived, so a command split over several
    // writes is parsed once it is complete.
    m_pending += bytes;
    parse();
}

void CommandStationModel::parse()
{
    // Each pass either takes one command off the front and continues, or returns to wait for more
    // bytes.
    while (!m_pending.isEmpty()) {
        const auto first = quint8(m_pending.at(0));
        // Master Control reads everything as text lines. On IntelliBox an 'X' starts a text
        // command unless the second byte is 0xA4, which marks a special option: 'X','V' is text,
        // 'X',0xA4 is an option read.
        const bool textCommand = m_type == Type::MasterControl
                                 || (m_type == Type::IntelliBox && first == 'X'
                                     && (m_pending.size() < 2 || quint8(m_pending.at(1)) != 0xA4));
        if (textCommand) {
            if (m_type == Type::IntelliBox && m_pending.size() < 2)
                return; // "X" alone: a text or a special option, the next byte tells
            // Nothing is consumed until a carriage return arrives; handlers get the line without
            // it, and the raw bytes with it for the log.
            const qsizetype cr = m_pending.indexOf('\r');
            if (cr < 0)
                return;
            const QByteArray raw = m_pending.left(cr + 1);
            m_pending.remove(0, cr + 1);
            if (m_type == Type::MasterControl)
                handleMasterControlLine(raw.chopped(1), raw);
            else
                handleIntelliBoxText(raw.chopped(1), raw);
            continue;
        }
        if (m_type == Type::IntelliBox && first == 'X') {
            // Special option: 'X', 0xA4, option low byte, option high byte.
            if (m_pending.size() < 4)
                return;
            const QByteArray raw = m_pending.left(4);
            m_pending.remove(0, 4);
            // Low byte first: bytes 0x9F and 0x02 give option 0x029F, which is 671.
            const int option = quint8(raw.at(2)) | (quint8(raw.at(3)) << 8);
            log(u"Sonderoption"_s, raw);
            // A nonzero scripted status is answered alone as one byte. Otherwise a zero byte is
            // followed by the option's value, which is 0 for an unknown option; option 8 gives the
            // bytes 0 and 3.
            if (const quint8 status = specialOptionStatus.value(option, 0); status != 0)
                reply(QByteArray(1, char(status)));
            else
                reply(QByteArray(1, '\0') + char(specialOptions.value(option, 0)));
            continue;
        }
        // Single-byte power commands; switching off also ends the decoder's programming mode.
        if (first == 0x60 || first == 0x61) {
            const QByteArray raw = m_pending.left(1);
            m_pending.remove(0, 1);
            power = first == 0x60;
            if (!power)
                motorolaDecoder.programming = false;
            log(power ? u"PowerOn"_s : u"PowerOff"_s, raw);
            continue;
        }
        // drive() takes the speed step from the low four bits of this byte and the function from
        // bit 0x10.
        if (first <= 0x1F) {
            // The next byte is the address, whenever it comes (register sequences send it 50 ms later).
            if (m_pending.size() < 2)
                return;
            const QByteArray raw = m_pending.left(2);
            m_pending.remove(0, 2);
            drive(first, quint8(raw.at(1)), raw);
            continue;
        }
        // Any other byte is logged as unknown and dropped on its own, so a stray byte cannot stall
        // the commands behind it.
        const QByteArray raw = m_pending.left(1);
        m_pending.remove(0, 1);
        log(u"unknown"_s, raw);
    }
}

void CommandStationModel::handleIntelliBoxText(const QByteArray &line, const QByteArray &raw)
{
    // Both patterns are anchored, so the whole line must match; XPTRD allows one optional space
    // before the number.
    static const QRegularExpression read(u"^XPTRD ?(\\d+)$"_s);
    static const QRegularExpression write(u"^XPTWD(\\d+), (.*)$"_s);
    const QString text = QString::fromLatin1(line);
    if (const auto m = read.match(text); m.hasMatch()) {
        log(u"XPTRD"_s, raw);
        const int cv = m.captured(1).toInt();
        // A CV outside 1 to 1024 is refused. "XPTRD 8" replies "97 Ok" and the prompt, and a CV
        // never written reads 0.
        if (cv < 1 || cv > 1024)
            reply("Error: CV\r]");
        else
            reply(QByteArray::number(cvs.value(cv, 0)) + " Ok\r]");
        return;
    }
    if (const auto m = write.match(text); m.hasMatch()) {
        log(u"XPTWD"_s, raw);
        // A scripted refusal is sent verbatim before the CV and value are checked, and the CV
        // stays unchanged.
        if (refusals.contains(u"XPTWD"_s)) {
            reply(refusals.value(u"XPTWD"_s));
            return;
        }
        const int cv = m.captured(1).toInt();
        const std::optional<int> value = wholeNumber(m.captured(2).toLatin1());
        // The value must be a whole number from 0 to 255; "XPTWD29, 300" or "XPTWD29, x" get the
        // value error and leave CV 29 as it was.
        if (cv < 1 || cv > 1024 || !value || *value < 0 || *value > 255) {
            reply("Error: Wert\r]");
            return;
        }
        cvs[cv] = *value;
        reply("Ok\r]");
        return;
    }
    if (line == "XPT0" || line == "XPT1") {
        const QString name = QString::fromLatin1(line);
        log(name, raw);
        if (refusals.contains(name)) {
            reply(refusals.value(name));
            return;
        }
        programmingMode = line == "XPT1";
        reply("Ok\r]");
        return;
    }
    if (line == "X@@") {
        log(u"X@@"_s, raw);
        // Option 663 at 0 forbids the reset; when the option is absent, the reset is allowed.
        if (specialOptions.value(663, 1) == 0) {
            reply("Error: reset not allowed\r]");
            return;
        }
        // A cold start: the station drops CTS while it boots.
        power = false;
        programmingMode = false;
        motorolaDecoder.programming = false;
        cts = false;
        // With ctsNeverRises no timer is started, so CTS stays low after the reset.
        if (!switches.ctsNeverRises) {
            // The timer id is known only after scheduleAt returns, so the lambda shares it through
            // a pointer to remove its own entry when it fires.
            auto id = std::make_shared<int>(0);
            *id = appClock().scheduleAt(appClock().monotonicMs() + ctsLowAfterResetMs, [this, id] {
                m_timers.remove(*id);
                cts = true;
                // afterReset goes straight to the sink, so the silent, wrongReply and piece
                // switches do not affect it.
                if (!switches.afterReset.isEmpty())
                    deliver(switches.afterReset);
            });
            // The clock that scheduled the timer is stored with it, so cancelPendingReplies
            // cancels it there.
            m_timers.insert(*id, &appClock());
        }
        return;
    }
    if (line == "XV") {
        log(u"XV"_s, raw);
        // Version, power state and baud rate are each answered as one line followed by the prompt.
        reply(version + kTextEnd);
        return;
    }
    if (line == "XY") {
        log(u"XY"_s, raw);
        reply(QByteArray(power ? "Pwr On" : "Pwr Off") + kTextEnd);
        return;
    }
    if (line == "XB") {
        log(u"XB"_s, raw);
        reply(baudRate + kTextEnd);
        return;
    }
    if (line.startsWith("XL ")) {
        // "XL a, speed, light, direction, F1, F2, F3, F4": direction 1 forwards, 0 backwards. F5 to F8
        // are not part of it and stay as they are.
        const QList<QByteArray> fields = line.mid(3).split(',');
        std::array<std::optional<int>, 8> value{};
        // The line needs exactly eight whole numbers; otherwise it falls through to the unknown
        // log at the end and gets no reply.
        bool ok = fields.size() == 8;
        for (qsizetype i = 0; ok && i < 8; ++i) {
            value[size_t(i)] = wholeNumber(fields.at(i));
            ok = value[size_t(i)].has_value();
        }
        if (ok) {
            log(u"XL"_s, raw);
            // operator[] creates the locomotive the first time its address is used.
            Locomotive &loco = locomotives[*value[0]];
            loco.speedStep = *value[1];
            loco.function = *value[2] == 1;
            loco.absoluteForward = *value[3] == 1;
            for (size_t f = 0; f < 4; ++f)
                loco.functions[f] = *value[4 + f] == 1;
            // Like every text command, answered up to the prompt.
            reply("Ok" + kTextEnd);
            return;
        }
    }
    if (line.startsWith("XF ")) {
        // "XF a, f1,f2,...,f8," : eight digits, each followed by a comma.
        const QList<QByteArray> fields = line.mid(3).split(',');
        const std::optional<int> address = wholeNumber(fields.value(0));
        // Ten fields are needed: the address, eight digits, and the empty piece after the trailing
        // comma, so a line without that comma fails. "XF 3, 1,0,0,0,0,0,0,1," switches F1 and F8
        // on.
        if (fields.size() == 10 && address && fields.at(9).isEmpty()) {
            std::array<bool, 8> on{};
            bool ok = true;
            for (int i = 0; i < 8; ++i) {
                const QByteArray digit = fields.at(i + 1).trimmed();
                // Only "0" or "1" is accepted after trimming. The array is filled regardless but
                // applied only when every digit passed.
                ok = ok && (digit == "0" || digit == "1");
                on[i] = digit == "1";
            }
            if (ok) {
                log(u"XF"_s, raw);
                locomotives[*address].functions = on;
                reply("Ok" + kTextEnd);
                return;
            }
        }
    }
    // Lines that match nothing, or whose fields fail the checks, are logged as unknown and get no
    // reply.
    log(u"unknown"_s, raw);
}

void CommandStationModel::handleMasterControlLine(const QByteArray &line, const QByteArray &raw)
{
    if (line == "XLOCDUMP") {
        log(u"XLOCDUMP"_s, raw);
        QByteArray text;
        // Each entry ends with the switchable line end, and "*END*" closes the list, all sent as
        // one reply.
        for (const QByteArray &entry : std::as_const(locomotiveList))
            text += entry + switches.lineEnd;
        text += "*END*" + switches.lineEnd;
        reply(text);
        return;
    }
    if (line.startsWith("XLOCADD ")) {
        log(u"XLOCADD"_s, raw);
        if (refusals.contains(u"XLOCADD"_s)) {
            reply(refusals.value(u"XLOCADD"_s));
            return;
        }
        // Everything after "XLOCADD " is kept unchecked as a new entry, so a later XLOCDUMP lists
        // it.
        locomotiveList.append(line.mid(8));
        reply("Ok" + switches.lineEnd);
        return;
    }
    log(u"unknown"_s, raw);
}

void CommandStationModel::drive(quint8 driveByte, quint8 address, const QByteArray &raw)
{
    log(u"Fahrbefehl"_s, raw);
    Locomotive &loco = locomotives[address];
    // Byte 0x15 for address 3 turns the function on and sets step 5. Step 15 instead reverses the
    // direction and stops the locomotive.
    loco.function = (driveByte & 0x10) != 0;
    const int step = driveByte & 0x0F;
    if (step == 15) {
        loco.forward = !loco.forward;
        loco.speedStep = 0;
        // Step 15 also drives register programming: address 80 starts it, then each pair of
        // step-15 commands names a register and its value, with 80 standing for 0. So 80, 5, 12
        // sets register 5 to 12, and 80, 5, 80 sets it to 0. Programming lasts until power off or
        // reset.
        MotorolaDecoder &decoder = motorolaDecoder;
        if (!decoder.programming) {
            if (address == 80) {
                decoder.programming = true;
                decoder.pendingRegister.reset();
            }
        } else if (!decoder.pendingRegister) {
            decoder.pendingRegister = address;
        } else {
            decoder.registers[*decoder.pendingRegister] = address == 80 ? 0 : address;
            decoder.pendingRegister.reset();
        }
    } else {
        loco.speedStep = step;
    }
}

void CommandStationModel::log(const QString &name, const QByteArray &raw)
{
    // Logged on the same clock the replies are scheduled on, so command and reply times can be
    // compared.
    m_commands.append({appClock().monotonicMs(), name, raw});
}

void CommandStationModel::reply(const QByteArray &text)
{
    // A silent station schedules nothing at all.
    if (switches.silent)
        return;
    // wrongReply replaces the text of every reply, but the piece and delay switches still apply to
    // it.
    const QByteArray answer = switches.wrongReply.value_or(text);
    // The piece count is held between 1 and the reply length, so each piece has a byte; an empty
    // reply still gets one empty piece.
    const int pieces = std::max(1, std::min<int>(switches.pieces, int(answer.size())));
    const qint64 now = appClock().monotonicMs();
    qsizetype from = 0;
    for (int i = 0; i < pieces; ++i) {
        // Cut points are proportional: "Ok\r]" (4 bytes) in 3 pieces is cut at 1, 2 and 4, giving
        // "O", "k" and "\r]".
        const qsizetype to = answer.size() * (i + 1) / pieces;
        const QByteArray piece = answer.mid(from, to - from);
        from = to;
        // Piece i is due replyDelayMs plus i times pieceIntervalMs after now; the id is shared
        // with the lambda as for the reset timer.
        auto id = std::make_shared<int>(0);
        *id = appClock().scheduleAt(now + switches.replyDelayMs + i * switches.pieceIntervalMs,
                                    [this, piece, id] {
                                        m_timers.remove(*id);
                                        deliver(piece);
                                    });
        m_timers.insert(*id, &appClock());
    }
}

void CommandStationModel::deliver(const QByteArray &piece)
{
    m_replies.append({appClock().monotonicMs(), piece});
    // Delivered pieces are recorded even when no sink is set.
    if (m_sink)
        m_sink(piece);
}

// ---------------------------------------------------------------------------------------------------

SimulatedStation::SimulatedStation(CommandStationModel::Type type) : m_model(type)
{
    // Replies arriving while the device is closed are dropped, not kept for the next open.
    m_model.setReplySink([this](const QByteArray &piece) {
        if (m_open)
            m_input += piece;
    });
}

SimulatedStation::~SimulatedStation()
{
    // Pending replies would call this object's sink, so they are cancelled before it goes.
    m_model.cancelPendingReplies();
}

void SimulatedStation::openDevice()
{
    // The scripted failures throw before anything changes, so the device stays closed and the open
    // count is unchanged.
    if (m_openFailure == ErrorNumber::PortDoesNotExist)
        throw AppError(m_openFailure, u"Der angegebene Anschluß existiert nicht"_s);
    if (m_openFailure == ErrorNumber::PortInUse)
        throw AppError(m_openFailure, u"Der Anschluß wird bereits benutzt"_s);
    m_open = true;
    ++m_openCount;
    m_input.clear();
}

void SimulatedStation::closeDevice()
{
    m_open = false;
    m_input.clear();
    m_rtsLine = false;
    // With repliesOutliveClose, replies still due are delivered later; the sink drops them unless
    // the device has been opened again by then.
    if (!m_model.switches.repliesOutliveClose)
        m_model.cancelPendingReplies();
}

bool SimulatedStation::applyRts(bool on)
{
    // A refused RTS change keeps the line as it was and reports false.
    if (m_rtsRefused)
        return false;
    m_rtsLine = on;
    return true;
}

void SimulatedStation::writeBytes(const QByteArray &bytes)
{
    // A failing write throws before the bytes are recorded or passed on, so the model never sees
    // them.
    if (m_writeFails)
        throw deviceIoError();
    m_writes.append({appClock().monotonicMs(), bytes});
    // The model schedules any reply on the clock, so readAvailable sees it only after the clock
    // has run the timers.
    m_model.receive(bytes);
}

QByteArray SimulatedStation::readAvailable()
{
    // Hands over everything buffered and empties the buffer, so each byte is read once.
    return std::exchange(m_input, {});
}

void SimulatedStation::propertySet(const char *name, const QString &value)
{
    // Each property change is recorded as "name=value", in order.
    m_steps.append(QString::fromLatin1(name) + u'=' + value);
}
