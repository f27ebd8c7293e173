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

// How long the backup waits, in all, to open the database again while another instance's save holds
// the file; a lock held longer leaves this instance without its database, which is reported (3260).
inline constexpr int kReopenWaitMs = 60000;

// subDatensicherung: copies Trassenhof.mdb and Trassenhof.cfg into the backup folder under one
// identifier, tells the user, records the date. The connection is open again afterwards whenever it
// was open before, also when a copy failed, unless the file stayed locked beyond kReopenWaitMs or
// could not be opened at all. Returns true on success.
bool subDatensicherung(ShellEnvironment &environment);
