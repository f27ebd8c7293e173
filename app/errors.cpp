#include "app/errors.h"

#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/error_sink.h"

using namespace Qt::StringLiterals;

QString zentraleFehlermeldung(int number, const QString &description)
{
    switch (number) {
    case ErrorNumber::AutomationUnavailable:
    case ErrorNumber::DialogCancelled:
        return {};
    case ErrorNumber::PortDoesNotExist:
        return u"Fehler "_s + QString::number(number) + u":  "_s
               + u"Der angegebene Anschluß (COM-Port ?) existiert nicht !    "_s;
    case ErrorNumber::PortInUse:
        return u"Fehler "_s + QString::number(number) + u":  "_s
               + u"Der Anschluß wird bereits von einer anderen Anwendung benutzt !   "_s;
    default:
        return u"Fehler "_s + QString::number(number) + u":  <"_s + description + u"> aufgetreten      "_s;
    }
}

void zentraleFehlerbehandlung(const AppError &error)
{
    const QString text = zentraleFehlermeldung(error.number(), error.description());
    if (text.isEmpty())
        return;
    messageBox(text, Mb::OkOnly | Mb::Critical, kZentraleFehlerbehandlungTitel);
}

void zentraleFehlerbehandlung(const std::exception &error)
{
    // Unexpected failures (out of memory, library errors) get the generic "application-defined" number.
    zentraleFehlerbehandlung(asAppError(error));
}

void installCentralErrorSink()
{
    setErrorSink([](const AppError &error) { zentraleFehlerbehandlung(error); });
}

bool runGuarded(const std::function<void()> &command)
{
    try {
        command();
        return true;
    } catch (const std::exception &error) {
        reportError(asAppError(error));
    } catch (...) {
        reportError(AppError(440, u"Unbekannter Fehler"_s));
    }
    return false;
}

bool runIgnoringErrors(const char * /*reason: for the reader of the call*/, const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
