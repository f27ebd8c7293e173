#include "recording_environment.h"

#include "platform/error.h"

using namespace Qt::StringLiterals;

RecordingEnvironment::RecordingEnvironment(const QString &programFolder)
{
    values = {
        {u"DatenbankPfad"_s, programFolder},
        {u"DatensicherungsPfad"_s, programFolder},
        {u"PfadVorbildzeichnung"_s, programFolder},
        {u"PiktogrammtexteAnzeigen"_s, u"ja"_s},
        {u"PiktogrammeAnzeigen"_s, u"ja"_s},
        {u"PiktogrammrahmenAnzeigen"_s, u"ja"_s},
        {u"HauptmenuParameter"_s, u"003540|001500|010830|007680"_s},
        {u"PiktogrammParameter"_s, u"000240|000330|006300|000330|000510|001740|004230|001590|002160|002760|"
                                   "006180|002730|000240|004050|008910|000360"_s},
        {u"LetzteDatensicherung"_s, u"nicht bekannt"_s},
        {u"FarbeFenster"_s, u"&H00FF8080&"_s},
    };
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
    ended = true;
}
