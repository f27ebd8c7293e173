/*
 * Implements the recording shell environment. Each override logs its name, with its argument where
 * it has one, before doing anything else, so a call that then throws is still in the log. The
 * failure switches make reading the configuration and opening the database throw application
 * errors.
 */
#include "recording_environment.h"

#include "app/errors.h"
#include "platform/error.h"

using namespace Qt::StringLiterals;

RecordingEnvironment::RecordingEnvironment(const QString &programFolder)
{
    applyDefaults(config, programFolder);
    // The central handler becomes the sink only when none exists yet, so a test's own sink keeps
    // precedence; the scope held in m_sink ends with this object.
    if (!errorSinkInstalled())
        m_sink.emplace([](const AppError &error) { zentraleFehlerbehandlung(error); });
}

void RecordingEnvironment::readConfiguration()
{
    log << u"readConfiguration"_s;
    if (failReadConfiguration)
        throw AppError(62, u"Einlesen hinter Dateiende"_s);
}

void RecordingEnvironment::writeConfiguration(const WindowPlacement &placement)
{
    log << u"writeConfiguration"_s;
    writtenPlacements.append(placement);
}

void RecordingEnvironment::openDatabase(const QString &file)
{
    log << u"openDatabase "_s + file;
    if (failOpenDatabase)
        throw AppError(3343, u"Nicht erkennbares Datenbankformat"_s);
    // A failed open throws before this line, so a file opened earlier still counts as open.
    openDatabaseFile = file;
}

void RecordingEnvironment::closeDatabase()
{
    log << u"closeDatabase"_s;
    openDatabaseFile.clear();
}

QStringList RecordingEnvironment::fieldNames(const QString &table)
{
    log << u"fieldNames "_s + table;
    // Throws unless a database is open and the table is exactly "Wagen"; the fields returned are
    // whatever the test left in wagenFields.
    if (openDatabaseFile.isEmpty() || table != u"Wagen"_s)
        throw AppError(3265, u"Element in dieser Auflistung nicht gefunden."_s);
    return wagenFields;
}

void RecordingEnvironment::showHelp(const QString &file, int command, const QString &topic)
{
    log << u"showHelp"_s;
    helpCalls.append({file, command, topic});
}

void RecordingEnvironment::rightJustifyMenus(QMenuBar *, int n)
{
    log << u"rightJustifyMenus"_s;
    rightJustifiedFrom = n;
}

void RecordingEnvironment::endProcess(int code)
{
    log << u"endProcess "_s + QString::number(code);
    // Only the flag is set; the process keeps running so the test can inspect the outcome.
    ended = true;
}
