#pragma once

#include <QString>
#include <array>

class Printer;

// What the print dialog puts on the printer, held as the dialog's controls hold it: the texts of the
// boxes are read only when the settings are applied, as the leading number of each text.
struct PrintSettings
{
    QString copies = QStringLiteral("1");     // txtKopien
    QString fontName = QStringLiteral("Arial"); // the sample's font name
    QString size = QStringLiteral("10");   // txtSize
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QString zoom = QStringLiteral("100");     // txtZoom
    int orientation = 1;
    qint32 fontColour = 0;                   // 0x00BBGGRR

    // Puts the settings on the printer in the dialog's order, unchanged: 0 copies or zoom 200 reach the
    // printer as they are; the printer's device decides what it can print.
    void applyTo(Printer &printer) const;
};

// The leading whole number of a text as a whole number for the printer, held to the int range.
int leadingWholeNumberForPrinter(const QString &text);

// The zoom options 0 to 7 and the four text colours 1 to 4 (red, green, blue in the low bytes first).
inline constexpr std::array<const char *, 8> kZoomCaptions{" 25 %", " 50 %", " 60 %", " 75 %",
                                                          " 80 %", " 90 %", "100 %", "110 %"};
int zoomOfOption(int index);
qint32 fontColourOfOption(int option);
