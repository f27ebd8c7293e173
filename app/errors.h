#pragma once

#include <QString>
#include <exception>
#include <functional>

class AppError;

// The caption of the central error message box.
inline const QString kZentraleFehlerbehandlungTitel = QStringLiteral(" zentrale Fehlerbehandlung...");

// The central error message: shows the error's number and description in the one message box every
// failing operation uses. Cancelled dialogs (32755) and unavailable automation (429) stay silent.
void zentraleFehlerbehandlung(const AppError &error);
// Any other exception reaching a window: shown with a generic number so that it never ends the program.
void zentraleFehlerbehandlung(const std::exception &error);

// The text the message box shows for an error number and description (empty: nothing is shown).
QString zentraleFehlermeldung(int number, const QString &description);

// Makes the central error message the application's error sink (platform/error_sink.h), where bindings,
// grids and commands report what no caller can catch. main() does this once; the window fixture too.
void installCentralErrorSink();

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
// (an empty catch is never written). Exceptions that are no std::exception pass on to the command's
// guard. True when the step ran to its end.
bool runIgnoringErrors(const char *reason, const std::function<void()> &step);
