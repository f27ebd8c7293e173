#pragma once

#include "platform/error_sink.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>

class Database;
class ScriptedDialogs;
class StandInWindows;

// The one setting for window tests: a temporary program folder (with the notes file), a copy of RefDB.mdb
// as <database folder>/Trassenhof.mdb opened as Datenbank, the configuration at its defaults with
// DatenbankPfad there, the process state reset, the registry empty, and a recorder as the error sink
// (errors recorded, then shown with the central error message as in the application; message boxes
// answer Ok unless the test scripts them). Everything is reset afterwards, the loading flag and the
// hand-over slots included.
class WindowFixture final
{
public:
    struct Options
    {
        // Message and input boxes recorded and answered from a script (dialogs()).
        bool scriptedDialogs = false;
        // Stand-ins registered for the linked windows a test names (standIns()); implies nothing else.
        bool standIns = false;
        // One screen font, Arial (the locomotive detail window lists the fonts).
        bool screenFont = false;
    };

    WindowFixture() : WindowFixture(Options{}) {}
    explicit WindowFixture(Options options);
    ~WindowFixture();
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    QString programFolder() const;
    QString databaseFolder() const;
    Database &db();
    // What the options asked for; asking for one that was not set ends the test run.
    ScriptedDialogs &dialogs();
    StandInWindows &standIns();
    // The errors that reached the sink, "number: text", oldest first.
    QStringList errors() const { return m_errors; }
    void clearErrors() { m_errors.clear(); }

private:
    QTemporaryDir m_dir;
    QString m_previousProgramFolder;
    QStringList m_errors;
    std::unique_ptr<ErrorSinkScope> m_sink;
    // The database held while the test runs, even where a window replaces the process's handle.
    std::shared_ptr<Database> m_database;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<StandInWindows> m_standIns;
    bool m_screenFont = false;
};

// The control of that name in `window`; a missing one or one of another type fails the test.
template <typename T>
T *control(QWidget *window, const QString &name)
{
    T *found = window ? window->findChild<T *>(name) : nullptr;
    if (!found)
        QTest::qFail(qPrintable(QStringLiteral("Steuerelement fehlt: ") + name), __FILE__, __LINE__);
    return found;
}

// Types `text` into the widget as key presses, one character at a time, so umlauts and ß arrive as
// typed characters (QTest::keyClicks sends them as keys the offscreen layout does not know).
void typeText(QWidget *widget, const QString &text);
