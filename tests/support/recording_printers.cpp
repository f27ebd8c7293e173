/*
 * Implements the recording printer system and print shell. The system installs itself in its
 * constructor and removes itself in its destructor, resetting the application's printer each time.
 * The print shell swaps in a program runner that records each run and returns exitCode, and clears
 * it again on destruction.
 */
#include "recording_printers.h"

#include "platform/error.h"

RecordingPrinterSystem::RecordingPrinterSystem(QStringList names, QString defaultName)
    : m_names(std::move(names)), m_default(std::move(defaultName))
{
    setPrinterSystem(this);
    resetAppPrinter();
}

RecordingPrinterSystem::~RecordingPrinterSystem()
{
    resetAppPrinter();
    setPrinterSystem(nullptr);
}

std::unique_ptr<PrinterDevice> RecordingPrinterSystem::createDevice(const QString &name) const
{
    if (name == refusedPrinter)
        throw AppError(kPrinterErrorNumber, QStringLiteral("Druckerfehler"));
    auto device = std::make_unique<RecordingPrinterDevice>(name, dpi);
    // The log is shared with the device, so lastLog() still reads it after the device is gone.
    m_lastLog = device->log();
    return device;
}

bool RecordingPrinterSystem::setDefaultPrinter(const QString &name)
{
    m_requests.append(name);
    return m_answer;
}

RecordingPrintShell::RecordingPrintShell()
{
    PrintShell::setProgramRunner([this](const QString &program, const QStringList &arguments) {
        runs.append({program, arguments});
        return exitCode;
    });
}

RecordingPrintShell::~RecordingPrintShell()
{
    PrintShell::setProgramRunner({});
}
