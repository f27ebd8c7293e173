#pragma once

#include <QLoggingCategory>
#include <QString>
#include <functional>

// The caption of the central error message box, which also heads the messages that stand in its place.
inline const QString kCentralErrorCaption = QStringLiteral(" zentrale Fehlerbehandlung...");

// Failures a command carries on without, logged with their reason; off unless switched on
// (QT_LOGGING_RULES="trassenhof.ignored.debug=true"), so that a step that keeps failing can be found.
Q_DECLARE_LOGGING_CATEGORY(ignoredErrors)

// Runs a command started by the user (a menu item, a button, a signal, an event): whatever it throws
// goes to the error sink (the central error message in the application) and no further, so the window stays usable and no
// exception reaches the event loop. True when the command ran to its end.
bool runGuarded(const std::function<void()> &command);
// The handler a signal is connected to when its command runs guarded: `connect(item, &QAction::triggered,
// this, guarded([this] { ... }))`. The signal's arguments are dropped.
template <typename Command>
auto guarded(Command command)
{
    return [command = std::move(command)] { runGuarded(command); };
}

// Runs one step that the command carries on without when it fails: what the step throws is dropped
// here, without a message, and the command goes on with its next step. `reason` says why the failure
// may be ignored at that place; every call names one, so that no failure is dropped without a word
// (an empty catch is never written), and it is logged with the error under `ignoredErrors`. Exceptions
// that are no std::exception pass on to the command's guard. True when the step ran to its end.
bool runIgnoringErrors(const char *reason, const std::function<void()> &step);
