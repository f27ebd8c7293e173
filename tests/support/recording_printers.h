#pragma once

#include "platform/print_shell.h"
#include "platform/printer.h"

#include <QList>
#include <memory>
#include <vector>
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

// Records the programs the print shell runs and waits for, and runs nothing. The printouts it opens go
// through the shell seam: a ShellRecorder sees them.
class RecordingPrintShell final
{
public:
    RecordingPrintShell();
    ~RecordingPrintShell();
    RecordingPrintShell(const RecordingPrintShell &) = delete;
    RecordingPrintShell &operator=(const RecordingPrintShell &) = delete;

    struct Run { QString program; QStringList arguments; };
    QList<Run> runs;
    int exitCode = 0;
};

// A printer over its own recording device, with the device's log at hand.
struct PrinterWithLog
{
    explicit PrinterWithLog(int dpi = 1440)
    {
        auto device = std::make_unique<RecordingPrinterDevice>(QStringLiteral("Aufzeichnung"), dpi);
        log = device->log();
        printer = std::make_unique<Printer>(std::move(device));
    }
    // The operations of one kind, in order.
    std::vector<PrintOp> ops(PrintOp::Kind kind) const
    {
        std::vector<PrintOp> found;
        for (const PrintOp &op : *log)
            if (op.kind == kind)
                found.push_back(op);
        return found;
    }
    // The last text drawn (an empty operation when there is none).
    PrintOp lastText() const
    {
        for (auto it = log->rbegin(); it != log->rend(); ++it)
            if (it->kind == PrintOp::Text)
                return *it;
        return {};
    }
    std::shared_ptr<std::vector<PrintOp>> log;
    std::unique_ptr<Printer> printer;
};
