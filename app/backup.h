#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

class ShellEnvironment;

// "TrHo" and the 14 digits ddmmyyyyhhmmss of one moment.
QString backupIdentifier(const QDateTime &moment);
// ermittleDatumsstempel / ermittleZeitstempel of one moment.
QString ermittleDatumsstempel(const QDateTime &moment);
QString ermittleZeitstempel(const QDateTime &moment);

// The date of the last backup as the configuration keeps it: "dd. mmm yyyy" with the German month
// abbreviations Jan Feb Mrz Apr Mai Jun Jul Aug Sep Okt Nov Dez.
QString formatBackupDate(const QDate &date);
// Reads that form back, and also the German forms Qt writes ("05. März 2004", "05.03.2004").
std::optional<QDate> parseBackupDate(const QString &text);

// subDatensicherung: copies Trassenhof.mdb and Trassenhof.cfg into the backup folder under one
// identifier, tells the user, records the date. The connection is open again afterwards whenever it
// was open before, also when a copy failed. Returns true on success.
bool subDatensicherung(ShellEnvironment &environment);
