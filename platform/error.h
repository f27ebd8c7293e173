#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

// Every failure the application reports carries a number and a German description, as the central
// error message shows them. Numbers follow the classic runtime numbering where one exists
// (32755 cancelled dialog, 8002/8005 serial port, 13 type mismatch, 3xxx database).
class AppError : public std::exception
{
public:
    AppError(int number, QString description)
        : m_number(number), m_description(std::move(description)), m_what(m_description.toUtf8()) {}

    int number() const noexcept { return m_number; }
    const QString &description() const noexcept { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};

// Numbers with a treatment of their own.
namespace ErrorNumber {
inline constexpr int AutomationUnavailable = 429;
inline constexpr int DialogCancelled = 32755;
inline constexpr int PortDoesNotExist = 8002;
inline constexpr int PortInUse = 8005;
inline constexpr int TypeMismatch = 13;
inline constexpr int FileNotFound = 53;
inline constexpr int PathNotFound = 76;
inline constexpr int DiskFull = 61;            // "Datenträger voll"
inline constexpr int PermissionDenied = 70;
// "Pfad-/Dateizugriffsfehler": a file that cannot be written or an archive that cannot be read.
inline constexpr int FileAccess = 75;
// "Ungültiges Bild": a picture the loader cannot read.
inline constexpr int InvalidPicture = 481;
}

// Any exception as an AppError: an AppError as it is, any other with the generic "application-defined"
// number and its own text, so that widgets that cannot show a message still pass on number and text.
inline AppError asAppError(const std::exception &error)
{
    if (const auto *app = dynamic_cast<const AppError *>(&error))
        return *app;
    return AppError(440, QString::fromLocal8Bit(error.what()));
}

// A file or folder that may not be written, or that another program is changing at the moment.
inline AppError permissionDenied()
{
    return AppError(ErrorNumber::PermissionDenied, QStringLiteral("Zugriff verweigert"));
}

// One text for every "value of the wrong kind", wherever it is found.
inline AppError typeMismatchError()
{
    return AppError(ErrorNumber::TypeMismatch, QStringLiteral("Datentypen unverträglich"));
}
