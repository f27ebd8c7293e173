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

// subDatensicherung: copies Trassenhof.mdb and Trassenhof.cfg into the backup folder under one
// identifier, tells the user, records the date. The connection is open again afterwards whenever it
// was open before, also when a copy failed. Returns true on success.
bool subDatensicherung(ShellEnvironment &environment);
