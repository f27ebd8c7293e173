#pragma once

#include "stations/station_types.h"
#include "platform/error.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <optional>

// What the command-station windows put on the line, byte for byte, and the reads that take a reply
// to its end. Text commands end with a carriage return alone; byte commands carry no end.
namespace StationCommand {

inline const QByteArray kProgrammingModeOff = QByteArrayLiteral("XPT0\r");
inline const QByteArray kProgrammingModeOn = QByteArrayLiteral("XPT1\r");
inline const QByteArray kReset = QByteArrayLiteral("X@@\r");
inline const QByteArray kVersion = QByteArrayLiteral("XV\r");
inline const QByteArray kStatus = QByteArrayLiteral("XY\r");
inline const QByteArray kBaudrate = QByteArrayLiteral("XB\r");
inline constexpr char kPowerOn = char(96);
inline constexpr char kPowerOff = char(97);
// The drive byte's direction change, and the function bit added to any drive byte.
inline constexpr int kDirectionChange = 15;
inline constexpr int kFunctionBit = 16;
// Motorola decoders listen on this address for programming.
inline constexpr int kDefaultAddress = 80;

// "XPTRD7\r"; the list read of the CV window puts a blank before the number ("XPTRD 7\r").
QByteArray programmingTrackRead(int cv, bool withBlank = false);
// "XPTWD7, 003\r": the value goes as the caller has it.
QByteArray programmingTrackWrite(int cv, const QString &value);
// "XL 3, 0, 1, 1, 0, 0, 0, 0\r" forwards, "... 0, 1, 0, 0, ..." backwards; the address as typed.
QByteArray absoluteDirection(const QString &address, bool forwards);
// "XF 3, 1,0,0,1,0,0,0,0,\r": F1 to F8, each digit followed by a comma.
QByteArray funktionen(const QString &address, const std::array<bool, 8> &an);
// 'X', 0xA4, then the option number low byte first: 663 -> 58 A4 97 02.
QByteArray sonderoption(int option);
// The two bytes of a drive command in one piece.
QByteArray fahrbefehl(int driveByte, int address);

} // namespace StationCommand

// The decoded reply to a special-option read: the station answers a status byte, then the value.
struct SonderoptionValue
{
    bool valid = true; // false: the station reported a failure (status other than 0)
    int value = 0;
};
// Silence counts as the value 0, as does a status 0 without a value behind it; extra bytes are ignored.
SonderoptionValue parseSonderoption(const QByteArray &reply);

// The end of an IntelliBox text reply: its prompt.
inline constexpr char kTextPrompt = ']';

// Empties the receive buffer, writes a text command and reads its reply up to the prompt "]",
// however late and in however many pieces it comes (readReplyToEnd: at most kUnabortableWaitMs).
StationReply askText(const QByteArray &command, const bool *abortFlag = nullptr);
// The same for a special-option read, whose reply ends after the status byte, or after the value that
// follows a status 0.
StationReply askSpecialOption(int option, const bool *abortFlag = nullptr);

// The station's own text of a reply: every prompt "]" taken out, line breaks as blanks, blanks around
// it dropped.
QString stationText(const QByteArray &reply);
// Whether a reply is the station refusing its command: a text that begins with "Error" in any case
// ("ERROR: bad parameter value", "Error: ...") or with "Syntax Error".
bool isErrorAnswer(const QByteArray &reply);
// Throws the refusal with the station's own text when the reply is an error answer.
void checkAnswer(const QByteArray &reply);

// Reads the answer to a command just written, up to `endText`, within kUnabortableWaitMs of `sentAtMs`
// (what arrived meanwhile included), and throws the station's refusal. Aborted when the abort flag ended
// the wait, NoReply when the end did not come in time (the reply is then owed); the caller decides what
// silence means for its command.
ReplyEnd readAnswer(const QByteArray &endText, qint64 sentAtMs, const bool *abortFlag = nullptr);
// sendCommand, then readAnswer: a command whose answer may be a refusal. Aborted when the command got no
// turn.
ReplyEnd sendAndCheck(const QByteArray &command, const QByteArray &endText, const bool *abortFlag = nullptr);

// What a window says when its station does not answer in time.
inline const QString kIntelliBoxSilent = QStringLiteral("Die IntelliBox antwortet nicht.");

// A value refused before it reaches a device, or a reply that is no value: windows show the text as it
// stands under the central error caption. The same texts in every window.
namespace Refusal {
inline const QString kValue = QStringLiteral("Der Wert muss eine ganze Zahl von 0 bis 255 sein.");
// The value text for a window whose values end below 255 ("… von 0 bis 63 …").
QString value(int maxValue);
inline const QString kCvNumber = QStringLiteral("Die CV-Nummer muss zwischen 1 und 1024 liegen.");
inline const QString kAddress = QStringLiteral("Die Adresse liegt außerhalb des zulässigen Bereichs.");
inline const QString kName =
    QStringLiteral("Der Name darf keine Anführungszeichen oder Steuerzeichen enthalten.");
inline const QString kReply = QStringLiteral("Die Zentrale hat keinen gültigen Wert geliefert.");
} // namespace Refusal

class DeviceRefusal final : public AppError
{
public:
    explicit DeviceRefusal(const QString &text) : AppError(kNumber, text) {}
    // "Ungültiger Eigenschaftswert": what the refusal would be without its own text.
    static constexpr int kNumber = 380;
};

// Shows a refusal under the central error caption.
void showRefusal(const DeviceRefusal &refusal);

// Runs a command that talks to a command station: a value refused before it reached the station shows
// its own text under the central error caption, any other failure the central error message. True when
// the command ran to its end.
bool stationCommand(const std::function<void()> &command);

// The checks behind the refusals. Each returns the checked number or throws DeviceRefusal.
int checkCvNumber(qint64 cv);
// A whole number 0..255, blanks around it allowed. The refusal names the range 0..`maxValue`: a
// window whose values end below 255 names its own end (and checks it with its own message).
int checkValueText(const QString &text, int maxValue = 255);
// An address for the command station's address byte: the leading number of the text (0 when it has
// none), 0..255.
int checkAddress(const QString &text);
// The address of a text command, which goes out as typed: digits only (blanks around it dropped),
// 0..255; anything else would put foreign text into the command.
QString checkAddressText(const QString &text);
