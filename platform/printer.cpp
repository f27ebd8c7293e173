/*
 * Prints through a Printer that keeps a cursor in device dots, converts caller coordinates from
 * its scale mode into dots and forwards every drawing to a PrinterDevice. The device's document is
 * opened lazily at the first drawing, and pages asked for by newPage are only sent when something
 * is drawn after them; endDoc and killDoc reset that state even when the device throws.
 * QtPrinterSystem lists printers through QPrinterInfo and falls back to the virtual PDF printer,
 * and appPrinter lazily builds one application-wide Printer that a Qt post routine destroys.
 * QtPrinterDevice paints with a QPainter onto a QPrinter, sending output to a real printer, a
 * fixed PDF file or a time-stamped PDF in an "Ausdrucke" folder that is then opened in a viewer.
 * RecordingPrinterDevice logs each call as a PrintOp for tests.
 */
#include "platform/printer.h"

#include "platform/clock.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/print_shell.h"
#include "platform/save_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Red is in the low byte, green in the next and blue in the third; the top byte is ignored.
// Example: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
QColor colourOf(qint32 value)
{
    const auto v = quint32(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QStringList splitLines(const QString &text)
{
    // Most printed texts are one line; they skip the expression.
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return {text};
    // CRLF is tried first, so it counts as one break rather than two. Empty parts are kept, so
    // "a\r\n" splits into "a" and an empty last line.
    static const QRegularExpression lineBreak(u"\r\n|\n|\r"_s);
    return text.split(lineBreak);
}

// Heights below one pixel are raised to one. Outline and antialiased rendering are requested for
// the font.
QFont qtFont(const PrintFont &font, int pixelHeight)
{
    QFont f(font.name);
    f.setPixelSize(std::max(1, pixelHeight));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikethrough);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferAntialias));
    return f;
}

// A window name becomes part of a file name; anything but letters, digits, "-" and "_" is replaced.
QString safeFilePart(const QString &name)
{
    QString part = name;
    static const QRegularExpression unsafe(u"[^A-Za-z0-9_\\-]"_s);
    part.replace(unsafe, u"_"_s);
    // An empty name becomes "Ausdruck". Example: "Rechnung 3/4" becomes "Rechnung_3_4", and
    // umlauts are replaced too.
    return part.isEmpty() ? u"Ausdruck"_s : part;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Printer

Printer::Printer(std::unique_ptr<PrinterDevice> device) : m_device(std::move(device)) {}

Printer::~Printer()
{
    // A document left open by a routine that never ended it is not printed half.
    if (m_documentOpen) {
        // Exceptions are swallowed because this runs in a destructor.
        try {
            m_device->abortDocument();
        } catch (...) {
        }
    }
}

// The new device must not be null. An open document is ended on the old device first; if that
// throws, the old device stays and the new one is dropped with the argument. The cursor is
// rescaled by the ratio of resolutions, so 300 dots at 300 dpi become 600 dots at 600 dpi.
void Printer::setDevice(std::unique_ptr<PrinterDevice> device)
{
    if (m_documentOpen)
        endDoc();
    // The position stays where it was on paper.
    const double factor = double(device->resolution()) / m_device->resolution();
    m_dotX *= factor;
    m_dotY *= factor;
    m_device = std::move(device);
}

// Twips are 1/1440 inch, so 1440 twips at 600 dpi give 600 dots. For millimetres, 25.4 mm give one
// inch of dots. Pixels pass through unchanged.
double Printer::toDots(double value) const
{
    switch (m_scaleMode) {
    case ScaleMode::Twips:
        return value * m_device->resolution() / 1440.0;
    case ScaleMode::Millimeters:
        return value * m_device->resolution() / 25.4;
    case ScaleMode::Pixels:
        return value;
    }
    // Reached only with a value outside the listed modes.
    return value;
}

double Printer::fromDots(double dots) const
{
    switch (m_scaleMode) {
    case ScaleMode::Twips:
        return dots * 1440.0 / m_device->resolution();
    case ScaleMode::Millimeters:
        return dots * 25.4 / m_device->resolution();
    case ScaleMode::Pixels:
        return dots;
    }
    return dots;
}

// Printable page height for the current orientation, in the current scale units.
double Printer::scaleHeight() const { return fromDots(m_device->printableSize(m_orientation).height()); }

int Printer::pixelHeightOf(double points) const
{
    // Font sizes are points of 1/72 inch. Example: 12 points at 600 dpi round to 100 dots.
    return int(std::lround(points * m_device->resolution() / 72.0));
}

// Opens the device's document at the first drawing, using the name, orientation, copies and zoom
// current at that moment. It then sends the pages that newPage has deferred, so a page only
// reaches the device once something is drawn on it.
void Printer::ensurePage()
{
    if (!m_documentOpen) {
        PrintJobSettings settings;
        settings.documentName = m_documentName;
        settings.orientation = m_orientation;
        settings.copies = m_copies;
        settings.zoom = m_zoom;
        m_device->beginDocument(settings);
        // Set only after beginDocument returned. A failing begin therefore leaves the printer
        // closed, and the next drawing tries again.
        m_documentOpen = true;
    }
    for (; m_pendingPages > 0; --m_pendingPages)
        m_device->newPage();
}

// Returns to the state before any document: page 1, no deferred pages and the cursor at the top
// left. Font, scale mode, orientation and colours are kept.
void Printer::resetDocumentState()
{
    m_documentOpen = false;
    m_page = 1;
    m_pendingPages = 0;
    m_dotX = 0;
    m_dotY = 0;
}

// Each line is drawn with its top at the cursor. After every line but the last, and after the last
// one too when newLine is set, the cursor goes to x 0 and down by the line's height. Without
// newLine the cursor stays just right of the last line, so the next print continues on it.
void Printer::print(const QString &text, bool newLine)
{
    const QStringList lines = splitLines(text);
    const int height = pixelHeightOf(m_font.size);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const QSizeF size = m_device->textSize(line, m_font, height);
        // Empty lines still move the cursor but open no document, so printing only blank lines
        // starts no job.
        if (!line.isEmpty()) {
            ensurePage();
            m_device->drawText(QPointF(m_dotX, m_dotY), line, m_font, height, m_foreColor, 0);
        }
        const bool last = i == lines.size() - 1;
        if (last && !newLine) {
            m_dotX += size.width();
        } else {
            m_dotX = 0;
            m_dotY += size.height();
        }
    }
}

// Width of the widest line, converted to scale units.
double Printer::textWidth(const QString &text) const
{
    const int height = pixelHeightOf(m_font.size);
    double widest = 0;
    for (const QString &line : splitLines(text))
        widest = std::max(widest, m_device->textSize(line, m_font, height).width());
    return fromDots(widest);
}

double Printer::textHeight(const QString &text) const
{
    const int height = pixelHeightOf(m_font.size);
    // One font line height per line, whatever the lines hold. Example: a text with two breaks
    // counts three lines and gets three heights.
    return fromDots(m_device->textSize(QString(), m_font, height).height() * splitLines(text).size());
}

// Coordinates are in scale units, and the fore colour is used when no colour is given. The cursor
// ends at the line's end point, in dots.
void Printer::line(double x1, double y1, double x2, double y2, std::optional<qint32> colour)
{
    ensurePage();
    const QPointF to(toDots(x2), toDots(y2));
    m_device->drawLine(QPointF(toDots(x1), toDots(y1)), to, colour.value_or(m_foreColor), m_drawWidth);
    m_dotX = to.x();
    m_dotY = to.y();
}

// Corners may come in any order, since normalized() sorts them for drawing. The cursor still goes
// to the second corner as given.
void Printer::box(double x1, double y1, double x2, double y2, std::optional<qint32> colour, bool filled)
{
    ensurePage();
    const QPointF from(toDots(x1), toDots(y1));
    const QPointF to(toDots(x2), toDots(y2));
    m_device->drawBox(QRectF(from, to).normalized(), colour.value_or(m_foreColor), m_drawWidth, filled);
    m_dotX = to.x();
    m_dotY = to.y();
}

void Printer::paintPicture(const QImage &picture, double x, double y, std::optional<double> width,
                           std::optional<double> height)
{
    // A null picture throws before any document is opened.
    if (picture.isNull())
        throw AppError(ErrorNumber::InvalidPicture, u"Ungültiges Bild"_s);
    ensurePage();
    // Without a size the picture keeps its own physical size (its resolution, 96 dpi when it has none).
    const double dpmX = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() : 96 / 0.0254;
    const double dpmY = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() : 96 / 0.0254;
    // Without a width, pixels divided by dots per metre give metres, dividing by 0.0254 gives
    // inches, and multiplying by the device resolution gives dots. Example: 96 pixels at 96 dpi
    // make one inch, which is 600 dots at 600 dpi. The cursor is not moved.
    const double w = width ? toDots(*width) : picture.width() / dpmX / 0.0254 * m_device->resolution();
    const double h = height ? toDots(*height) : picture.height() / dpmY / 0.0254 * m_device->resolution();
    m_device->drawPicture(picture, QRectF(toDots(x), toDots(y), w, h));
}

// Only counts the page. The device gets it at the next drawing through ensurePage. m_page counts
// every requested page, even one that is never drawn.
void Printer::newPage()
{
    ++m_page;
    ++m_pendingPages;
    m_dotX = 0;
    m_dotY = 0;
}

void Printer::endDoc()
{
    // Without an open document only the state is reset, so a second endDoc does nothing more.
    if (!m_documentOpen) {
        resetDocumentState();
        return;
    }
    // The state is reset even when the device fails, so the next print starts a fresh document.
    m_pendingPages = 0;
    try {
        m_device->endDocument();
    } catch (...) {
        resetDocumentState();
        throw;
    }
    resetDocumentState();
}

// Aborts the device's document if one is open. The state is reset both on success and before a
// device exception is rethrown.
void Printer::killDoc()
{
    if (m_documentOpen) {
        try {
            m_device->abortDocument();
        } catch (...) {
            resetDocumentState();
            throw;
        }
    }
    resetDocumentState();
}

// The position is already in dots and the font and angle are given explicitly. Unlike print, the
// cursor stays where it was.
void Printer::textOut(const QPoint &dots, const QString &text, const PrintFont &font, int pixelHeight,
                      int angle)
{
    ensurePage();
    m_device->drawText(QPointF(dots), text, font, pixelHeight, m_foreColor, angle);
}

PrintAbortGuard::~PrintAbortGuard()
{
    // Only when more exceptions are in flight than were counted in m_exceptions, that is, when the
    // guarded scope unwinds through a new exception, is the unfinished document killed. killDoc
    // errors are swallowed during unwinding.
    if (std::uncaught_exceptions() > m_exceptions) {
        try {
            m_printer.killDoc();
        } catch (...) {
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Printer system and the application's printer

QStringList QtPrinterSystem::printerNames() const
{
    const QStringList names = QPrinterInfo::availablePrinterNames();
    // With no printer installed, the virtual PDF printer is the only name.
    return names.isEmpty() ? QStringList{kVirtualPdfPrinter} : names;
}

QString QtPrinterSystem::defaultPrinterName() const
{
    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (names.isEmpty())
        return kVirtualPdfPrinter;
    const QString name = QPrinterInfo::defaultPrinterName();
    // When the system has no default, the first installed printer is used.
    return name.isEmpty() ? names.first() : name;
}

std::unique_ptr<PrinterDevice> QtPrinterSystem::createDevice(const QString &name) const
{
    const QStringList names = QPrinterInfo::availablePrinterNames();
    // A name that is not among the installed printers, such as the virtual PDF printer's, gets the
    // virtual PDF device.
    if (!names.contains(name))
        return QtPrinterDevice::virtualPdf();
    return std::make_unique<QtPrinterDevice>(name);
}

bool QtPrinterSystem::setDefaultPrinter(const QString &name)
{
    if (name.isEmpty() || name == kVirtualPdfPrinter)
        return false;
    // Sets the default through "lpoptions -d". The result is true only when the program ran and
    // exited with 0.
    return PrintShell::runAndWait(u"lpoptions"_s, {u"-d"_s, name}) == 0;
}

namespace {
PrinterSystem *&installedSystem()
{
    static PrinterSystem *system = nullptr;
    return system;
}
std::unique_ptr<Printer> &applicationPrinter()
{
    static std::unique_ptr<Printer> printer;
    return printer;
}
} // namespace

PrinterSystem &printerSystem()
{
    static QtPrinterSystem qtSystem;
    // A system installed through setPrinterSystem takes precedence. It is only pointed to, so the
    // caller must keep it alive while it is installed.
    return installedSystem() ? *installedSystem() : qtSystem;
}

void setPrinterSystem(PrinterSystem *system) { installedSystem() = system; }

Printer &appPrinter()
{
    auto &printer = applicationPrinter();
    // Built on first use for the default printer of that moment. A later change of the default
    // does not reach it until resetAppPrinter.
    if (!printer) {
        // The printer goes before the application object does; Qt's printer cannot outlive it.
        static const bool cleanUp = [] {
            // Registered once, even when the printer is reset and then created again.
            qAddPostRoutine(resetAppPrinter);
            return true;
        }();
        Q_UNUSED(cleanUp);
        PrinterSystem &system = printerSystem();
        printer = std::make_unique<Printer>(system.createDevice(system.defaultPrinterName()));
    }
    return *printer;
}

// The next appPrinter call builds a new printer.
void resetAppPrinter() { applicationPrinter().reset(); }

// ---------------------------------------------------------------------------------------------------
// Qt's printer

QtPrinterDevice::QtPrinterDevice(const QString &printerName)
    : m_output(Output::Printer), m_name(printerName),
      m_printer(std::make_unique<QPrinter>(QPrinterInfo::printerInfo(printerName), QPrinter::HighResolution))
{
}

// Used for the two PDF outputs: the QPrinter writes PDF at the given dpi.
QtPrinterDevice::QtPrinterDevice(Output output, QString name, QString path, int dpi)
    : m_output(output), m_name(std::move(name)), m_fixedPath(std::move(path)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setResolution(dpi);
    // A4 with the margin a laser printer cannot reach, so a page laid out for paper fits the file.
    m_printer->setPageSize(QPageSize(QPageSize::A4));
    m_printer->setPageMargins(QMarginsF(4, 4, 4, 4), QPageLayout::Millimeter);
}

std::unique_ptr<QtPrinterDevice> QtPrinterDevice::pdfFile(const QString &path, int dpi)
{
    return std::unique_ptr<QtPrinterDevice>(new QtPrinterDevice(Output::PdfFile, kVirtualPdfPrinter, path, dpi));
}

std::unique_ptr<QtPrinterDevice> QtPrinterDevice::virtualPdf()
{
    return std::unique_ptr<QtPrinterDevice>(new QtPrinterDevice(Output::VirtualPdf, kVirtualPdfPrinter, QString(), 600));
}

// Ends a painter that is still active, for a document that was begun and never ended or aborted.
QtPrinterDevice::~QtPrinterDevice()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

// Copies and zoom below one count as one. Zoom is a percentage applied in beginDocument.
int QtPrinterDevice::printableCopies(int copies) { return std::max(1, copies); }
int QtPrinterDevice::printableZoom(int zoom) { return std::max(1, zoom); }
int QtPrinterDevice::printablePixelHeight(int pixelHeight) { return std::max(1, pixelHeight); }

int QtPrinterDevice::resolution() const { return m_printer->resolution(); }

// The layout's paint rectangle (the page less its margins) in dots, for the requested orientation,
// without changing the printer's own orientation.
QSizeF QtPrinterDevice::printableSize(int orientation) const
{
    QPageLayout layout = m_printer->pageLayout();
    layout.setOrientation(orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return QSizeF(layout.paintRectPixels(m_printer->resolution()).size());
}

QStringList QtPrinterDevice::fonts() const { return QFontDatabase::families(); }

void QtPrinterDevice::requirePainter() const
{
    if (!m_painter || !m_painter->isActive())
        throw AppError(kPrinterErrorNumber, u"Druckerfehler: kein Dokument geöffnet"_s);
}

// Applies the job settings, picks the output file and starts a fresh painter. The cached painter
// font and colour are cleared because a new painter has neither set.
void QtPrinterDevice::beginDocument(const PrintJobSettings &settings)
{
    m_printer->setDocName(settings.documentName);
    m_printer->setCopyCount(printableCopies(settings.copies));
    m_printer->setPageOrientation(settings.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                                 : QPageLayout::Portrait);
    if (m_output == Output::PdfFile) {
        m_currentFile = m_fixedPath;
    } else if (m_output == Output::VirtualPdf) {
        const QString folder = joinPath(programFolder(), u"Ausdrucke"_s);
        if (!QDir().mkpath(folder))
            throw AppError(ErrorNumber::PathNotFound, u"Der Ordner \"%1\" kann nicht angelegt werden."_s.arg(folder));
        const QString stem = safeFilePart(settings.documentName) + u'_'
                             + appClock().now().toString(u"yyyyMMdd_HHmmss"_s);
        // Two printouts within one second keep both files.
        QString file = joinPath(folder, stem + u".pdf"_s);
        // Example: when stem.pdf exists, stem_2.pdf is tried next, then stem_3.pdf.
        for (int n = 2; QFileInfo::exists(file); ++n)
            file = joinPath(folder, stem + u'_' + QString::number(n) + u".pdf"_s);
        m_currentFile = file;
    }
    if (m_output != Output::Printer) {
        // A FIFO would hold the printout until something reads it, a device would swallow it.
        refuseNoRegularFile(m_currentFile);
        m_printer->setOutputFileName(m_currentFile);
    }

    m_painter = std::make_unique<QPainter>();
    m_painterFont = nullptr;
    m_painterColour.reset();
    // On failure the painter is dropped, so requirePainter reports that no document is open.
    if (!m_painter->begin(m_printer.get())) {
        m_painter.reset();
        throw AppError(kPrinterErrorNumber, u"Druckerfehler: Der Drucker \"%1\" kann nicht drucken."_s.arg(m_name));
    }
    // Example: zoom 150 scales all later drawing by 1.5.
    const double scale = printableZoom(settings.zoom) / 100.0;
    m_painter->scale(scale, scale);
}

void QtPrinterDevice::newPage()
{
    requirePainter();
    if (!m_printer->newPage()) {
        // A file output that can no longer grow gets a disk-full error in place of the general
        // one.
        if (m_output != Output::Printer && fileCannotGrow(m_currentFile))
            throw diskFullError(m_currentFile);
        throw AppError(kPrinterErrorNumber, u"Druckerfehler: Neue Seite nicht möglich."_s);
    }
}

namespace {

// Whether a PDF file was written to its end: Qt's writer closes every document with the end-of-file
// mark, and reports no write that failed before it.
bool pdfComplete(const QString &path)
{
    QFile file(path);
    // Only the last 64 bytes are read, and trimmed() lets whitespace follow the mark. A file under
    // 5 bytes cannot hold it.
    if (!file.open(QIODevice::ReadOnly) || file.size() < 5 || !file.seek(std::max<qint64>(0, file.size() - 64)))
        return false;
    return file.readAll().trimmed().endsWith("%%EOF");
}

} // namespace

void QtPrinterDevice::endDocument()
{
    requirePainter();
    const bool ok = m_painter->end();
    // The painter is dropped before any check. After endDocument, whether it succeeds or fails, no
    // document is open.
    m_painter.reset();
    // A file that was not written whole is no printout: it is removed rather than handed to the viewer.
    if (m_output != Output::Printer && !(ok && pdfComplete(m_currentFile))) {
        // Asked before the file is removed.
        const bool full = fileCannotGrow(m_currentFile);
        QFile::remove(m_currentFile);
        if (full)
            throw diskFullError(m_currentFile);
        throw AppError(kPrinterErrorNumber, u"Druckerfehler: Das Dokument wurde nicht gedruckt."_s);
    }
    if (!ok)
        throw AppError(kPrinterErrorNumber, u"Druckerfehler: Das Dokument wurde nicht gedruckt."_s);
    // m_lastOutput names the last file that was written completely.
    if (m_output != Output::Printer)
        m_lastOutput = m_currentFile;
    if (m_output == Output::VirtualPdf)
        PrintShell::openWithViewer(m_currentFile); // a missing viewer leaves the file where it is
}

void QtPrinterDevice::abortDocument()
{
    // Without a painter no document is open, and nothing is done.
    if (!m_painter)
        return;
    m_printer->abort();
    if (m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    // A begun file output is removed, including a fixed PDF path.
    if (m_output != Output::Printer && !m_currentFile.isEmpty())
        QFile::remove(m_currentFile);
}

// Looks the font up by font and clamped height. At 16 entries all are dropped and m_painterFont is
// cleared, since it points into the vector. Reserving 16 keeps push_back from reallocating, so a
// returned reference stays valid until the next clearing.
const QtPrinterDevice::FontEntry &QtPrinterDevice::fontEntry(const PrintFont &font, int pixelHeight) const
{
    const int height = printablePixelHeight(pixelHeight);
    for (const FontEntry &entry : m_fontEntries)
        if (entry.pixelHeight == height && entry.font == font)
            return entry;
    // A printout uses a handful of fonts; a routine that kept changing them would only ever find the
    // newest few here.
    constexpr size_t kKept = 16;
    if (m_fontEntries.size() == kKept) {
        m_fontEntries.clear();
        m_painterFont = nullptr;
    }
    const QFont f = qtFont(font, height);
    m_fontEntries.reserve(kKept);
    m_fontEntries.push_back({font, height, f, QFontMetricsF(f, m_printer.get())});
    return m_fontEntries.back();
}

void QtPrinterDevice::usePen(qint32 colour)
{
    // The pen is set only when the colour changes. m_painterColour is empty after beginDocument,
    // which forces the first set.
    if (m_painterColour != colour) {
        m_painter->setPen(colourOf(colour));
        m_painterColour = colour;
    }
}

void QtPrinterDevice::drawText(const QPointF &topLeft, const QString &text, const PrintFont &font,
                               int pixelHeight, qint32 colour, int angle)
{
    requirePainter();
    const FontEntry &entry = fontEntry(font, pixelHeight);
    if (m_painterFont != &entry) {
        m_painter->setFont(entry.qtFont);
        m_painterFont = &entry;
    }
    usePen(colour);
    // topLeft is the text's top, and adding the font ascent gives the baseline Qt draws at.
    const double ascent = entry.metrics.ascent();
    if (angle == 0) {
        m_painter->drawText(topLeft + QPointF(0, ascent), text);
        return;
    }
    // Angled text turns around topLeft. save and restore keep the rotation away from later
    // drawing.
    m_painter->save();
    m_painter->translate(topLeft);
    // Angles run counter-clockwise, while the page's y axis points down.
    m_painter->rotate(-angle);
    m_painter->drawText(QPointF(0, ascent), text);
    m_painter->restore();
}

void QtPrinterDevice::drawLine(const QPointF &from, const QPointF &to, qint32 colour, int width)
{
    requirePainter();
    // save and restore undo this pen, so the colour cached by usePen stays true. Pens thinner than
    // one dot are drawn one dot wide.
    m_painter->save();
    m_painter->setPen(QPen(colourOf(colour), std::max(1, width)));
    m_painter->drawLine(from, to);
    m_painter->restore();
}

void QtPrinterDevice::drawBox(const QRectF &box, qint32 colour, int width, bool filled)
{
    requirePainter();
    m_painter->save();
    m_painter->setPen(QPen(colourOf(colour), std::max(1, width)));
    // A filled box uses its outline colour as the fill.
    m_painter->setBrush(filled ? QBrush(colourOf(colour)) : QBrush(Qt::NoBrush));
    m_painter->drawRect(box);
    m_painter->restore();
}

void QtPrinterDevice::drawPicture(const QImage &picture, const QRectF &target)
{
    requirePainter();
    m_painter->drawImage(target, picture);
}

QSizeF QtPrinterDevice::textSize(const QString &line, const PrintFont &font, int pixelHeight) const
{
    const QFontMetricsF &metrics = fontEntry(font, pixelHeight).metrics;
    // Returns the line's width and the font's line height, not the height of the line's own
    // glyphs.
    return {metrics.horizontalAdvance(line), metrics.height()};
}

// ---------------------------------------------------------------------------------------------------
// Recording device

RecordingPrinterDevice::RecordingPrinterDevice(QString name, int dpi, QStringList fonts)
    : m_name(std::move(name)), m_dpi(dpi), m_fonts(std::move(fonts))
{
}

QSizeF RecordingPrinterDevice::printableSize(int orientation) const
{
    // A4 less 4 mm on every side.
    const QSizeF portrait((210.0 - 8) / 25.4 * m_dpi, (297.0 - 8) / 25.4 * m_dpi);
    // Example: at 600 dpi, portrait comes to about 4772 × 6827 dots.
    return orientation == Orientation::Landscape ? portrait.transposed() : portrait;
}

// Each entry records the page it was made on. The returned reference is for filling in the call's
// details before the next add.
PrintOp &RecordingPrinterDevice::add(PrintOp::Kind kind)
{
    PrintOp op;
    op.kind = kind;
    op.page = m_page;
    m_log->push_back(op);
    return m_log->back();
}

void RecordingPrinterDevice::beginDocument(const PrintJobSettings &settings)
{
    // Page numbering restarts at 1 with each document.
    m_page = 1;
    add(PrintOp::BeginDocument).job = settings;
}

void RecordingPrinterDevice::newPage()
{
    ++m_page;
    add(PrintOp::NewPage);
}

void RecordingPrinterDevice::endDocument() { add(PrintOp::EndDocument); }
void RecordingPrinterDevice::abortDocument() { add(PrintOp::AbortDocument); }

void RecordingPrinterDevice::drawText(const QPointF &topLeft, const QString &text, const PrintFont &font,
                                      int pixelHeight, qint32 colour, int angle)
{
    PrintOp &op = add(PrintOp::Text);
    op.at = topLeft;
    op.text = text;
    op.font = font;
    op.pixelHeight = pixelHeight;
    op.colour = colour;
    op.angle = angle;
}

void RecordingPrinterDevice::drawLine(const QPointF &from, const QPointF &to, qint32 colour, int width)
{
    PrintOp &op = add(PrintOp::Line);
    op.at = from;
    op.to = to;
    op.colour = colour;
    op.width = width;
}

void RecordingPrinterDevice::drawBox(const QRectF &box, qint32 colour, int width, bool filled)
{
    PrintOp &op = add(PrintOp::Box);
    op.at = box.topLeft();
    op.to = box.bottomRight();
    op.colour = colour;
    op.width = width;
    op.filled = filled;
}

void RecordingPrinterDevice::drawPicture(const QImage &picture, const QRectF &target)
{
    PrintOp &op = add(PrintOp::Picture);
    op.at = target.topLeft();
    op.to = target.bottomRight();
    op.pictureSize = picture.size();
}

QSizeF RecordingPrinterDevice::textSize(const QString &line, const PrintFont &font, int pixelHeight) const
{
    // Measured with the font at the device's dot size; a size Qt cannot make counts as one dot.
    const QFontMetricsF metrics(qtFont(font, std::max(1, pixelHeight)));
    return {metrics.horizontalAdvance(line), metrics.height()};
}
