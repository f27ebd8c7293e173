/*
 * Runs user commands and optional steps inside exception barriers: runGuarded turns every failure
 * into an AppError for the error sink, while runIgnoringErrors only logs std::exception failures
 * and lets others pass on.
 */
#include "platform/error_guard.h"

#include "platform/error.h"
#include "platform/error_sink.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(ignoredErrors, "trassenhof.ignored", QtInfoMsg)

bool runGuarded(const std::function<void()> &command)
{
    try {
        command();
        return true;
    } catch (const std::exception &error) {
        reportError(asAppError(error));
    } catch (...) {
        // Exceptions that are no std::exception carry no text, so they get number 440 and a fixed
        // one.
        reportError(AppError(440, u"Unbekannter Fehler"_s));
    }
    return false;
}

bool runIgnoringErrors(const char *reason, const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const std::exception &error) {
        const AppError failure = asAppError(error);
        qCDebug(ignoredErrors).noquote() << QString::fromUtf8(reason) + u": Fehler "_s + QString::number(failure.number())
                                                + u": "_s + failure.description();
        return false;
    }
}
