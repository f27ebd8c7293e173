#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>

class QMenuBar;
struct Configuration;

// Where the main window stands and where its eight pictograms are, in twips: what the configuration
// file keeps in its lines 81 and 84.
struct WindowPlacement
{
    QRect window;
    std::array<QPoint, 8> pictograms{};
};

// What the main window needs from the rest of the application: the configuration, the one database
// connection, help, the menu layout and the end of the process. The application runs on the real one;
// tests put a recording one in its place to follow the start-up and shut-down steps.
class ShellEnvironment
{
public:
    virtual ~ShellEnvironment() = default;

    // subKonfigurationLesen / subKonfigurationSchreiben.
    virtual void readConfiguration() = 0;
    virtual void writeConfiguration(const WindowPlacement &placement) = 0;
    // The configuration values the shell reads and writes (the process-wide ones in the application).
    virtual Configuration &configuration() = 0;

    // The shared connection `Datenbank`: open on a file (replacing one that is open), close, state.
    virtual void openDatabase(const QString &file) = 0;
    virtual void closeDatabase() = 0;
    virtual bool databaseOpen() const = 0;
    // The field names of a table of the open database in their stored order; throws AppError when no
    // database is open or the table does not exist.
    virtual QStringList fieldNames(const QString &table) = 0;

    // HilfeAnzeigen: 0 = topic, 1 = contents, 2 = index.
    virtual void showHelp(const QString &file, int command, const QString &topic) = 0;
    // MenueRechtsbuendig: the n-th visible menu and those after it go to the right end of the bar.
    virtual void rightJustifyMenus(QMenuBar *bar, int n) = 0;

    // Ends the process at once, without any shut-down step. (A test's environment records the end and
    // returns; callers return right after it.)
    virtual void endProcess(int code) = 0;
};

// The environment of the running application (configuration file, database layer, help viewer).
ShellEnvironment &applicationEnvironment();
