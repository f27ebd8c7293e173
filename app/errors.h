#pragma once

#include "platform/error_guard.h"

#include <QString>
#include <exception>

class AppError;

// The central error message: shows the error's number and description in the one message box every
// failing operation uses. Cancelled dialogs (32755) and unavailable automation (429) stay silent.
void zentraleFehlerbehandlung(const AppError &error);
// Any other exception reaching a window: shown with a generic number so that it never ends the program.
void zentraleFehlerbehandlung(const std::exception &error);

// The text the message box shows for an error number and description (empty: nothing is shown).
QString centralErrorText(int number, const QString &description);

// Makes the central error message the application's error sink (platform/error_sink.h), where bindings,
// grids and commands report what no caller can catch. main() does this once; the window fixture too.
void installCentralErrorSink();
