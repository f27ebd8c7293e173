#include "platform/error_sink.h"

#include "platform/error.h"

#include <QtGlobal>

namespace {

ErrorSink &currentSink()
{
    static ErrorSink sink;
    return sink;
}

} // namespace

void setErrorSink(ErrorSink sink) { currentSink() = std::move(sink); }

void reportError(const AppError &error)
{
    // A copy, so a sink that replaces itself while it runs (a test fixture ending) stays valid.
    const ErrorSink sink = currentSink();
    if (sink)
        sink(error);
    else
        qWarning("Fehler %d: %s", error.number(), qPrintable(error.description()));
}

bool errorSinkInstalled() { return bool(currentSink()); }

ErrorSinkScope::ErrorSinkScope(ErrorSink sink) : m_previous(std::move(currentSink()))
{
    currentSink() = std::move(sink);
}

ErrorSinkScope::~ErrorSinkScope() { currentSink() = std::move(m_previous); }
