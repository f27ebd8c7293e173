#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class Database;

// The name table of the TrHoSbS hand controller (HDC_LNames): an assembler source, Windows-1252 with
// CR LF, that defines one 20-byte locomotive name for each digital address from 1 to 255.

// The entry of one address as the ".DB" line quotes it: `name` padded or cut to 20 characters, then
// every umlaut and every double quote closed out of the string as its byte code, so the entry still
// defines exactly 20 bytes.
QString hdcEntry(const QString &name);
// The whole file; `nameAt` gives the name of an address, or nothing when no locomotive has it.
QByteArray composeHdcNames(const std::function<std::optional<QString>(int address)> &nameAt);
// The name of the locomotive whose digAdr, trimmed, is `address` written plainly (lowest ID first when
// several share it); nothing when none has it.
std::optional<QString> hdcNameAt(Database &db, int address);

// The command of the overview: asks for the file name in the shared save dialog, writes the file in
// place of an existing one only when it is complete, and says so.
void writeHdcNamesFile();
