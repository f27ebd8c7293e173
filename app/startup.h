#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Hauptmenu;
class ShellEnvironment;
class QLockFile;

// One running instance per program folder: a lock file beside the executable, held until the process
// ends. A lock left behind is taken over when it is plainly stale: its process is gone on this host, it
// is empty or unreadable, or it is older than the host's last start. A lock written on another computer
// (a program folder on a stick or a share) cannot be checked from here; the caller asks the user.
class InstanceLock final
{
public:
    enum class State { Acquired, Running, OtherHost };

    explicit InstanceLock(const QString &folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Acquired when this process now holds the lock; Running while another instance on this host holds
    // it; OtherHost when the lock names another computer (its name in otherHost()). A folder where no
    // lock file can be made falls back to a lock on this host that needs no file.
    State tryLock();
    QString otherHost() const { return m_otherHost; }
    // Replaces another computer's lock by this process's own (the user chose to start anyway).
    bool takeOver();
    static QString fileName() { return QStringLiteral("Trassenhof.lock"); }
    // Removes the lock file this process holds, if any: for an end of the process that runs no
    // destructor (the release check's Cancel), so that the folder is left as a normal end leaves it.
    static void releaseHeld();

private:
    bool tryHostLock();

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QString m_otherHost;
    int m_hostLock = -1; // socket that stands for the lock where no file can be made
};

// The load of the main window: the start-up steps in their order. A step that fails shows the central
// error message and the next step runs; a refused second start ends the process before any window
// shows and before anything is written.
class Startup final
{
public:
    Startup(Hauptmenu &window, ShellEnvironment &environment);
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

    Hauptmenu &m_window;
    ShellEnvironment &m_env;
    std::unique_ptr<InstanceLock> m_lock;
    QList<Step> m_steps;
    bool m_ended = false;
};
