#pragma once

#include "platform/error.h"
#include "platform/print_shell.h"
#include "platform/printer.h"

#include <QList>
#include <algorithm>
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

// The operations of one kind in a recorded log, in order.
inline std::vector<PrintOp> opsOfKind(const std::vector<PrintOp> &log, PrintOp::Kind kind)
{
    std::vector<PrintOp> found;
    for (const PrintOp &op : log)
        if (op.kind == kind)
            found.push_back(op);
    return found;
}

// How many documents a recorded log began; none when no device was made.
inline size_t documentsBegun(const std::shared_ptr<std::vector<PrintOp>> &log)
{
    return log ? opsOfKind(*log, PrintOp::BeginDocument).size() : 0;
}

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
    std::vector<PrintOp> ops(PrintOp::Kind kind) const { return opsOfKind(*log, kind); }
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

// Fails every drawing after a number of texts, as a printer that runs out of paper.
class FailingPrinterDevice final : public PrinterDevice
{
public:
    explicit FailingPrinterDevice(int textsBeforeFailure) : m_left(textsBeforeFailure) {}
    std::shared_ptr<std::vector<PrintOp>> log() const { return m_inner.log(); }
    QString name() const override { return m_inner.name(); }
    int resolution() const override { return m_inner.resolution(); }
    QSizeF printableSize(int o) const override { return m_inner.printableSize(o); }
    QStringList fonts() const override { return m_inner.fonts(); }
    void beginDocument(const PrintJobSettings &s) override { m_inner.beginDocument(s); }
    void newPage() override { m_inner.newPage(); }
    void endDocument() override { m_inner.endDocument(); }
    void abortDocument() override { m_inner.abortDocument(); }
    void drawText(const QPointF &at, const QString &text, const PrintFont &font, int height, qint32 colour,
                  int angle) override
    {
        if (m_left-- <= 0)
            throw AppError(kPrinterErrorNumber, QStringLiteral("Der Drucker meldet einen Fehler."));
        m_inner.drawText(at, text, font, height, colour, angle);
    }
    void drawLine(const QPointF &a, const QPointF &b, qint32 c, int w) override { m_inner.drawLine(a, b, c, w); }
    void drawBox(const QRectF &b, qint32 c, int w, bool f) override { m_inner.drawBox(b, c, w, f); }
    void drawPicture(const QImage &p, const QRectF &t) override { m_inner.drawPicture(p, t); }
    QSizeF textSize(const QString &l, const PrintFont &f, int h) const override { return m_inner.textSize(l, f, h); }

private:
    RecordingPrinterDevice m_inner;
    int m_left;
};

// The number of the last page a recorded document drew on (0 when nothing was drawn).
inline int lastPage(const std::vector<PrintOp> &log)
{
    int last = 0;
    for (const PrintOp &op : log)
        last = std::max(last, op.page);
    return last;
}
