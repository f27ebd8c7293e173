#pragma once

#include "app/config.h"
#include "app/shell_environment.h"
#include "platform/error_sink.h"

#include <QStringList>
#include <optional>

// Stands in for the configuration file, the database layer and the help viewer of the application
// shell: keeps configuration values in memory (with the defaults a first start has), records every call
// in order, and can be told to fail. Where a test installed no error sink, the central error message is
// the sink while it lives, as in the application.
class RecordingEnvironment final : public ShellEnvironment
{
public:
    explicit RecordingEnvironment(const QString &programFolder = {});

    void readConfiguration() override;
    void writeConfiguration(const WindowPlacement &placement) override;
    Configuration &configuration() override { return config; }

    void openDatabase(const QString &file) override;
    void closeDatabase() override;
    bool databaseOpen() const override { return !openDatabaseFile.isEmpty(); }
    QStringList fieldNames(const QString &table) override;

    void showHelp(const QString &file, int command, const QString &topic) override;
    void rightJustifyMenus(QMenuBar *bar, int n) override;
    void endProcess(int code) override;

    // Everything that happened, in order ("readConfiguration", "openDatabase <file>", ...).
    QStringList log;
    // Its own configuration values, at the defaults a first start in the program folder has.
    Configuration config;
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

private:
    // The shell reports through the central error message; a test without a sink of its own gets it.
    std::optional<ErrorSinkScope> m_sink;
};
