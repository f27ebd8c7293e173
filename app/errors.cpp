/*
 * Turns an error number and description into the text of the central message box and shows it; an
 * empty text means the error is silent. Errors that no caller catches reach the same path once the
 * sink is installed.
 */
#include "app/errors.h"

#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/error_sink.h"

using namespace Qt::StringLiterals;

QString centralErrorText(int number, const QString &description)
{
    // The two silent cases return empty text and the two port errors get fixed German texts. Any
    // other number quotes its description in angle brackets, so 42 with "x" gives "Fehler 42:  <x>
    // aufgetreten".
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
    const QString text = centralErrorText(error.number(), error.description());
    // The empty text returned for silent errors is the only thing that suppresses the box.
    if (text.isEmpty())
        return;
    messageBox(text, Mb::OkOnly | Mb::Critical, kCentralErrorCaption);
}

void zentraleFehlerbehandlung(const std::exception &error)
{
    // Unexpected failures (out of memory, library errors) get the generic "application-defined" number.
    zentraleFehlerbehandlung(asAppError(error));
}

void installCentralErrorSink()
{
    // The AppError overload is called, so sink errors get the same texts and silent cases as
    // caught ones.
    setErrorSink([](const AppError &error) { zentraleFehlerbehandlung(error); });
}
