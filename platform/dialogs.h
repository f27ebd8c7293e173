#pragma once

#include <QString>
#include <functional>

class QWidget;

// Message and input boxes with the classic button/icon flags and answers, since every question the
// application asks is written in those terms. Tests install a handler that records the request and
// scripts the answer; no box is then shown.
namespace Mb {
// Buttons
inline constexpr int OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4,
                     RetryCancel = 5;
// Icons
inline constexpr int Critical = 16, Question = 32, Exclamation = 48, Information = 64;
// Default button
inline constexpr int DefaultButton2 = 256, DefaultButton3 = 512;
// Answers
inline constexpr int Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7;
} // namespace Mb

struct MessageBoxRequest
{
    QString text;
    int flags = 0;
    QString title;
};

struct InputBoxRequest
{
    QString prompt;
    QString title;
    QString defaultText;
};

// Shows a modal message box and returns the answer (Mb::Ok, Mb::Yes, ...).
int messageBox(const QString &text, int flags = Mb::OkOnly, const QString &title = QString());
// Shows an input box; cancel gives the empty text, as the classic InputBox does.
QString inputBox(const QString &prompt, const QString &title = QString(),
                 const QString &defaultText = QString());

using MessageBoxHandler = std::function<int(const MessageBoxRequest &)>;
using InputBoxHandler = std::function<QString(const InputBoxRequest &)>;
// Installs a handler (tests); an empty function restores the real boxes.
void setMessageBoxHandler(MessageBoxHandler handler);
void setInputBoxHandler(InputBoxHandler handler);
// The handlers installed now (empty: the real boxes), so a test helper can put them back.
MessageBoxHandler messageBoxHandler();
InputBoxHandler inputBoxHandler();

// True while one of the application's own message or input boxes is open: window activation caused
// by them is not a real activation.
bool ownBoxOpen();

// The system beep (a warning before a question). Tests count it through a handler instead.
void systemBeep();
void setBeepHandler(std::function<void()> handler);
