#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class MainWindow;
class ShellEnvironment;
class QLockFile;

// One running instance per program folder: a lock file beside the executable, held until the process
// ends. A lock left by a process that no longer runs is taken over.
class InstanceLock final
{
public:
    explicit InstanceLock(const QString &folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // True when this process now holds the lock, or when no lock file can be made at all; false
    // only while another running instance holds it.
    bool tryLock();
    static QString fileName() { return QStringLiteral("Trassenhof.lock"); }
    // Removes the lock file this process holds, if any: for an end of the process that runs no
    // destructor (the release check's Cancel), so that the folder is left as a normal end leaves it.
    static void releaseHeld();

private:
    std::unique_ptr<QLockFile> m_lock;
};

// The load of the main window: the start-up steps in their order. A step that fails shows the central
// error message and the next step runs; a refused second start ends the process before any window
// shows and before anything is written.
class Startup final
{
public:
    Startup(MainWindow &window, ShellEnvironment &environment);
    ~Startup();

    struct Step
    {
        QString name;
        std::function<void()> run;
    };

    // The twelve steps as they run (tests read the names).
    const QList<Step> &steps() const { return m_steps; }
    // Runs them; false when the process was ended (a second instance).
    bool run();

private:
    void loadIcon();
    void loadPictures();
    void placeWindow();
    void checkSingleInstance();
    void openDatabase();

    MainWindow &m_window;
    ShellEnvironment &m_env;
    std::unique_ptr<InstanceLock> m_lock;
    QList<Step> m_steps;
    bool m_ended = false;
};
