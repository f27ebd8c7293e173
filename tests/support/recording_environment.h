#pragma once

#include "app/shell_environment.h"

#include <QMap>
#include <QStringList>

// Stands in for the configuration file, the database layer and the help viewer of the application
// shell: keeps configuration values in memory (with the defaults a first start has), records every call
// in order, and can be told to fail.
class RecordingEnvironment final : public ShellEnvironment
{
public:
    explicit RecordingEnvironment(const QString &programFolder = {});

    void readConfiguration() override;
    void writeConfiguration(const WindowPlacement &placement) override;
    QString value(const QString &name) const override { return values.value(name); }
    void setValue(const QString &name, const QString &value) override { values.insert(name, value); }

    void openDatabase(const QString &file) override;
    void closeDatabase() override;
    bool databaseOpen() const override { return !openDatabaseFile.isEmpty(); }
    QStringList fieldNames(const QString &table) override;

    void showHelp(const QString &file, int command, const QString &topic) override;
    void rightJustifyMenus(QMenuBar *bar, int n) override;
    void endProcess(int code) override;

    // Everything that happened, in order ("readConfiguration", "openDatabase <file>", ...).
    QStringList log;
    QMap<QString, QString> values;
    QString openDatabaseFile;
    // Fields of table "Wagen" while a database is open.
    QStringList wagenFields{QStringLiteral("ID"), QStringLiteral("lfdNr"), QStringLiteral("F0")};
    bool failReadConfiguration = false;
    bool failOpenDatabase = false;
    QList<WindowPlacement> writtenPlacements;
    struct HelpCall { QString file; int command; QString topic; };
    QList<HelpCall> helpCalls;
    int rightJustifiedFrom = 0;
    bool ended = false;
};
