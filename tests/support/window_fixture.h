#pragma once

#include "platform/error_sink.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>

class Database;

// One setting for window tests: a temporary program folder (with the notes file), a copy of RefDB.mdb
// as <database folder>/Trassenhof.mdb opened as Datenbank, the configuration at its defaults with
// DatenbankPfad there, the process state reset, the registry empty, and a recorder as the error sink
// (errors recorded, then shown with the central error message as in the application; message boxes
// answer Ok unless a test scripts them with ScriptedDialogs). Everything is reset afterwards.
class WindowFixture final
{
public:
    WindowFixture();
    ~WindowFixture();
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    QString programFolder() const;
    QString databaseFolder() const;
    Database &db();
    // The errors that reached the sink, "number: text", oldest first.
    QStringList errors() const { return m_errors; }
    void clearErrors() { m_errors.clear(); }

private:
    QTemporaryDir m_dir;
    QString m_previousProgramFolder;
    QStringList m_errors;
    std::unique_ptr<ErrorSinkScope> m_sink;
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
