#pragma once

#include <functional>

class AppError;

// Where the errors go that no caller can catch: a bound write-back when a window closes, a grid edit or
// row change the record set refuses, a command run from the event loop. The application installs its
// central error message once at start-up (tests install a recorder); until then errors are only logged.
using ErrorSink = std::function<void(const AppError &)>;

void setErrorSink(ErrorSink sink);
void reportError(const AppError &error);
// True once a sink is installed (the application's, a test's).
bool errorSinkInstalled();

// Installs a sink for its lifetime and puts the previous one back afterwards (tests, nested fixtures).
class ErrorSinkScope final
{
public:
    explicit ErrorSinkScope(ErrorSink sink);
    ~ErrorSinkScope();
    ErrorSinkScope(const ErrorSinkScope &) = delete;
    ErrorSinkScope &operator=(const ErrorSinkScope &) = delete;

private:
    ErrorSink m_previous;
};
