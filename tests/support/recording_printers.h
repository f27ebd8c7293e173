#pragma once

#include "platform/print_shell.h"
#include "platform/printer.h"

#include <QList>
#include <QStringList>

// Installed printers for tests: every device records what reaches it, choosing the system default is
// recorded and answered from a script. Installs itself as the printer system and restores Qt's on
// destruction; the application's printer starts afresh on both occasions.
class RecordingPrinterSystem final : public PrinterSystem
{
public:
    explicit RecordingPrinterSystem(QStringList names = {QStringLiteral("Laser Büro"), QStringLiteral("Tinte Keller"),
                                                         QStringLiteral("Etiketten")},
                                    QString defaultName = QStringLiteral("Tinte Keller"));
    ~RecordingPrinterSystem() override;
    RecordingPrinterSystem(const RecordingPrinterSystem &) = delete;
    RecordingPrinterSystem &operator=(const RecordingPrinterSystem &) = delete;

    QStringList printerNames() const override { return m_names; }
    QString defaultPrinterName() const override { return m_default; }
    std::unique_ptr<PrinterDevice> createDevice(const QString &name) const override;
    bool setDefaultPrinter(const QString &name) override;

    void setDefaultPrinterAnswer(bool answer) { m_answer = answer; }
    const QStringList &defaultPrinterRequests() const { return m_requests; }
    // The log of the device made last (the application's printer after a choice).
    std::shared_ptr<std::vector<PrintOp>> lastLog() const { return m_lastLog; }
    int dpi = 1440;
    // A printer whose device cannot be made (creating it throws the printer error).
    QString refusedPrinter;

private:
    QStringList m_names;
    QString m_default;
    bool m_answer = true;
    QStringList m_requests;
    mutable std::shared_ptr<std::vector<PrintOp>> m_lastLog;
};

// Records programs run and files opened through the print shell, runs and opens nothing.
class RecordingPrintShell final
{
public:
    RecordingPrintShell();
    ~RecordingPrintShell();
    RecordingPrintShell(const RecordingPrintShell &) = delete;
    RecordingPrintShell &operator=(const RecordingPrintShell &) = delete;

    struct Run { QString program; QStringList arguments; };
    QList<Run> runs;
    QStringList openedFiles;
    int exitCode = 0;
};
