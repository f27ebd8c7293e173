#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

class QPrinter;
class QPainter;

// Page orientation as the print routines set it.
namespace Orientation {
inline constexpr int Portrait = 1;
inline constexpr int Landscape = 2;
} // namespace Orientation

// The units the print routines lay their pages out in.
enum class ScaleMode { Twips = 1, Pixels = 3, Millimeters = 6 };

// Error number of a printer that refuses to start or carry on a document.
inline constexpr int kPrinterErrorNumber = 482;

// The printer's font as the print routines and the print dialog set it.
struct PrintFont
{
    QString name = QStringLiteral("Arial");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    bool operator==(const PrintFont &) const = default;
};

// What a device is told when a document starts: the printer's settings at that moment, as the user and
// the print routine left them.
struct PrintJobSettings
{
    QString documentName;
    int orientation = Orientation::Portrait;
    int copies = 1;
    int zoom = 100;
};

// One physical printer (or a file that stands for one). Positions and sizes are device dots from the
// top left corner of the printable area; the printer object converts from the print routine's units.
class PrinterDevice
{
public:
    virtual ~PrinterDevice() = default;
    virtual QString name() const = 0;
    // Dots per inch, the same along both axes.
    virtual int resolution() const = 0;
    // Printable area in dots for an orientation.
    virtual QSizeF printableSize(int orientation) const = 0;
    virtual QStringList fonts() const = 0;

    virtual void beginDocument(const PrintJobSettings &settings) = 0;
    virtual void newPage() = 0;
    virtual void endDocument() = 0;
    virtual void abortDocument() = 0;

    // `pixelHeight` is the character height in dots; `colour` is 0x00BBGGRR; `angle` in degrees,
    // counter-clockwise. The text's top left corner is at `topLeft` and it runs in the angle's direction.
    virtual void drawText(const QPointF &topLeft, const QString &text, const PrintFont &font,
                          int pixelHeight, qint32 colour, int angle) = 0;
    virtual void drawLine(const QPointF &from, const QPointF &to, qint32 colour, int width) = 0;
    virtual void drawBox(const QRectF &box, qint32 colour, int width, bool filled) = 0;
    virtual void drawPicture(const QImage &picture, const QRectF &target) = 0;
    // Width of one line of text and the height of a line, in dots.
    virtual QSizeF textSize(const QString &line, const PrintFont &font, int pixelHeight) const = 0;
};

// The printer object every print routine draws on: settings, scale, current position and font, with
// the classic operations. Settings are kept exactly as they were put on it; the device decides what it
// can make of them. A document begins with the first thing drawn and ends with endDoc().
class Printer final
{
public:
    explicit Printer(std::unique_ptr<PrinterDevice> device);
    ~Printer();
    Printer(const Printer &) = delete;
    Printer &operator=(const Printer &) = delete;

    // Another printer takes over; settings, font and colour stay. An open document is ended first.
    void setDevice(std::unique_ptr<PrinterDevice> device);
    PrinterDevice &device() const { return *m_device; }
    QString deviceName() const { return m_device->name(); }
    QStringList fonts() const { return m_device->fonts(); }

    int orientation() const { return m_orientation; }
    void setOrientation(int orientation) { m_orientation = orientation; }
    int copies() const { return m_copies; }
    void setCopies(int copies) { m_copies = copies; }
    int zoom() const { return m_zoom; }
    void setZoom(int zoom) { m_zoom = zoom; }
    // The name the document is filed under (the printing window's name).
    QString documentName() const { return m_documentName; }
    void setDocumentName(const QString &name) { m_documentName = name; }

    ScaleMode scaleMode() const { return m_scaleMode; }
    void setScaleMode(ScaleMode mode) { m_scaleMode = mode; }
    // Printable area in the current scale.
    double scaleHeight() const;

    double currentX() const { return fromDots(m_dotX); }
    double currentY() const { return fromDots(m_dotY); }
    void setCurrentX(double x) { m_dotX = toDots(x); }
    void setCurrentY(double y) { m_dotY = toDots(y); }

    const PrintFont &font() const { return m_font; }
    void setFont(const PrintFont &font) { m_font = font; }
    QString fontName() const { return m_font.name; }
    void setFontName(const QString &name) { m_font.name = name; }
    double fontSize() const { return m_font.size; }
    void setFontSize(double size) { m_font.size = size; }
    bool fontBold() const { return m_font.bold; }
    void setFontBold(bool on) { m_font.bold = on; }
    bool fontItalic() const { return m_font.italic; }
    void setFontItalic(bool on) { m_font.italic = on; }
    bool fontUnderline() const { return m_font.underline; }
    void setFontUnderline(bool on) { m_font.underline = on; }
    bool fontStrikethru() const { return m_font.strikethrough; }
    void setFontStrikethru(bool on) { m_font.strikethrough = on; }

    // 0x00BBGGRR, as the classic colour values.
    qint32 foreColor() const { return m_foreColor; }
    void setForeColor(qint32 colour) { m_foreColor = colour; }
    // Line width in dots.
    int drawWidth() const { return m_drawWidth; }
    void setDrawWidth(int width) { m_drawWidth = width; }

    // Number of the page being drawn, from 1.
    int page() const { return m_page; }
    bool documentOpen() const { return m_documentOpen; }

    // Prints the text at the current position. Line breaks (CR LF, LF or CR) start a new line at the
    // left edge. With `newLine` the position then moves to the start of the next line; without it, to
    // the end of the text.
    void print(const QString &text, bool newLine = true);
    // Width of the widest line and height of all lines, in the current scale.
    double textWidth(const QString &text) const;
    double textHeight(const QString &text) const;
    // A line in the given colour (the printer's colour when none); the position moves to its end.
    void line(double x1, double y1, double x2, double y2, std::optional<qint32> colour = {});
    // A rectangle, open or filled; the position moves to the second corner.
    void box(double x1, double y1, double x2, double y2, std::optional<qint32> colour = {},
             bool filled = false);
    // The picture at its own size unless a width and height are given.
    void paintPicture(const QImage &picture, double x, double y, std::optional<double> width = {},
                      std::optional<double> height = {});
    // Ends the page. The next page reaches the device only when something is drawn on it, so a
    // document never ends with an empty page.
    void newPage();
    void endDoc();
    // Abandons the open document (nothing of it is printed).
    void killDoc();

    // The device level for drawing past the printer's own font: dots per inch, conversion from the
    // current scale into dots, and text output that leaves the printer's font and position alone.
    int resolution() const { return m_device->resolution(); }
    double toDots(double value) const;
    double fromDots(double dots) const;
    void textOut(const QPoint &dots, const QString &text, const PrintFont &font, int pixelHeight, int angle);

    // Character height in dots of a point size on this printer.
    int pixelHeightOf(double points) const;

private:
    void ensurePage();
    void resetDocumentState();

    std::unique_ptr<PrinterDevice> m_device;
    int m_orientation = Orientation::Portrait;
    int m_copies = 1;
    int m_zoom = 100;
    QString m_documentName;
    ScaleMode m_scaleMode = ScaleMode::Twips;
    double m_dotX = 0;
    double m_dotY = 0;
    PrintFont m_font;
    qint32 m_foreColor = 0;
    int m_drawWidth = 1;
    int m_page = 1;
    int m_pendingPages = 0;
    bool m_documentOpen = false;
};

// Aborts the printer's open document when a print routine is left by an exception, so a failed print
// never leaves half a document queued.
class PrintAbortGuard final
{
public:
    explicit PrintAbortGuard(Printer &printer)
        : m_printer(printer), m_exceptions(std::uncaught_exceptions()) {}
    ~PrintAbortGuard();
    PrintAbortGuard(const PrintAbortGuard &) = delete;
    PrintAbortGuard &operator=(const PrintAbortGuard &) = delete;

private:
    Printer &m_printer;
    int m_exceptions;
};

// The installed printers.
class PrinterSystem
{
public:
    virtual ~PrinterSystem() = default;
    // Device names in the system's order.
    virtual QStringList printerNames() const = 0;
    virtual QString defaultPrinterName() const = 0;
    virtual std::unique_ptr<PrinterDevice> createDevice(const QString &name) const = 0;
    // Makes the printer the system's default printer; false on any failure.
    virtual bool setDefaultPrinter(const QString &name) = 0;
};

// The name of the virtual printer that stands in when no printer is installed.
inline const QString kVirtualPdfPrinter = QStringLiteral("PDF");

// The real printers through Qt; the virtual printer "PDF" when there is none.
class QtPrinterSystem final : public PrinterSystem
{
public:
    QStringList printerNames() const override;
    QString defaultPrinterName() const override;
    std::unique_ptr<PrinterDevice> createDevice(const QString &name) const override;
    // Runs `lpoptions -d <name>`; the virtual printer cannot become the system default.
    bool setDefaultPrinter(const QString &name) override;
};

// The printer system in use: Qt's unless a test installed another (not owned; nullptr restores).
PrinterSystem &printerSystem();
void setPrinterSystem(PrinterSystem *system);

// The application's printer: the system's default printer until the print dialog chooses another.
Printer &appPrinter();
// Drops the application's printer; the next use starts again from the system's default (tests).
void resetAppPrinter();

// Qt's printer. Maps what Qt cannot print (fewer than one copy, a zoom or a font size of 0 or less) to
// the nearest value it can.
class QtPrinterDevice final : public PrinterDevice
{
public:
    enum class Output { Printer, PdfFile, VirtualPdf };

    // An installed printer.
    explicit QtPrinterDevice(const QString &printerName);
    // A PDF file at a fixed path and resolution (the printout is not opened).
    static std::unique_ptr<QtPrinterDevice> pdfFile(const QString &path, int dpi);
    // The virtual printer "PDF": each document becomes Ausdrucke/<document>_<yyyymmdd_hhmmss>.pdf in the
    // program folder and is opened with the associated viewer when it ends.
    static std::unique_ptr<QtPrinterDevice> virtualPdf();
    ~QtPrinterDevice() override;

    QString name() const override { return m_name; }
    int resolution() const override;
    QSizeF printableSize(int orientation) const override;
    QStringList fonts() const override;
    void beginDocument(const PrintJobSettings &settings) override;
    void newPage() override;
    void endDocument() override;
    void abortDocument() override;
    void drawText(const QPointF &topLeft, const QString &text, const PrintFont &font, int pixelHeight,
                  qint32 colour, int angle) override;
    void drawLine(const QPointF &from, const QPointF &to, qint32 colour, int width) override;
    void drawBox(const QRectF &box, qint32 colour, int width, bool filled) override;
    void drawPicture(const QImage &picture, const QRectF &target) override;
    QSizeF textSize(const QString &line, const PrintFont &font, int pixelHeight) const override;

    // The file the last document went to (PDF outputs).
    QString lastOutputFile() const { return m_lastOutput; }

    // The values Qt gets for the printer object's settings.
    static int printableCopies(int copies);
    static int printableZoom(int zoom);
    static int printablePixelHeight(int pixelHeight);

private:
    // A font as Qt makes it for the printer, with its metrics: made once per font and size, since a
    // list print draws tens of thousands of texts in a handful of fonts.
    struct FontEntry
    {
        PrintFont font;
        int pixelHeight;
        QFont qtFont;
        QFontMetricsF metrics;
    };

    QtPrinterDevice(Output output, QString name, QString path, int dpi);
    void requirePainter() const;
    const FontEntry &fontEntry(const PrintFont &font, int pixelHeight) const;
    // The painter's pen for texts; lines and boxes set their own and put the painter back afterwards.
    void usePen(qint32 colour);

    Output m_output;
    QString m_name;
    QString m_fixedPath;
    QString m_currentFile;
    QString m_lastOutput;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    mutable std::vector<FontEntry> m_fontEntries;
    // What the painter holds now, so unchanged settings are not set again for every text.
    mutable const FontEntry *m_painterFont = nullptr;
    std::optional<qint32> m_painterColour;
};

// One operation as it reached a recording device.
struct PrintOp
{
    enum Kind { BeginDocument, NewPage, EndDocument, AbortDocument, Text, Line, Box, Picture };
    Kind kind = Text;
    int page = 0;            // page of the document, from 1
    QPointF at;              // dots
    QPointF to;              // second point (lines, boxes)
    QString text;
    PrintFont font;
    int pixelHeight = 0;
    qint32 colour = 0;
    int angle = 0;
    int width = 0;           // line width
    bool filled = false;
    QSize pictureSize;
    PrintJobSettings job;    // BeginDocument
};

// Records every operation with its values, for tests. At 1440 dots per inch one dot is one twip.
class RecordingPrinterDevice final : public PrinterDevice
{
public:
    explicit RecordingPrinterDevice(QString name = QStringLiteral("Aufzeichnung"), int dpi = 1440,
                                    QStringList fonts = {QStringLiteral("Arial"),
                                                         QStringLiteral("Courier New"),
                                                         QStringLiteral("Times New Roman")});

    // The log stays readable after the printer has taken the device over.
    std::shared_ptr<std::vector<PrintOp>> log() const { return m_log; }

    QString name() const override { return m_name; }
    int resolution() const override { return m_dpi; }
    QSizeF printableSize(int orientation) const override;
    QStringList fonts() const override { return m_fonts; }
    void beginDocument(const PrintJobSettings &settings) override;
    void newPage() override;
    void endDocument() override;
    void abortDocument() override;
    void drawText(const QPointF &topLeft, const QString &text, const PrintFont &font, int pixelHeight,
                  qint32 colour, int angle) override;
    void drawLine(const QPointF &from, const QPointF &to, qint32 colour, int width) override;
    void drawBox(const QRectF &box, qint32 colour, int width, bool filled) override;
    void drawPicture(const QImage &picture, const QRectF &target) override;
    QSizeF textSize(const QString &line, const PrintFont &font, int pixelHeight) const override;

private:
    PrintOp &add(PrintOp::Kind kind);

    QString m_name;
    int m_dpi;
    QStringList m_fonts;
    int m_page = 0;
    std::shared_ptr<std::vector<PrintOp>> m_log = std::make_shared<std::vector<PrintOp>>();
};
