#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class Database;
class Printer;

// What the locomotive sheet prints, gathered from the detail window: the record's fields by name
// (an invalid value for a field the table lacks), what the window shows, and the configuration.
struct LokSheetData
{
    std::function<QVariant(const QString &field)> field;
    QString protokoll;
    QImage aufbau;
    QImage licht;
    QImage kupplung;
    QImage abbildung;
    QImage abbildungFront;
    // The Beschreibung of the decoder's function rows in the query's order; empty without a decoder.
    QStringList decoderFunktionen;
    QString titel;
    QString dataField;
    bool ruled = false;
};

// The decoder's function descriptions, as the window's function list chooses them: the decoder number
// read from the start of the record's Decoder text (0 without one).
QStringList decoderFunktionen(Database &database, const QVariant &decoder);

// Draws the one-page sheet in millimetres on the printer (scale, font and bold as the sheet leaves
// them) and ends the document. Errors reach the caller.
void printLokDetailSheet(Printer &printer, const LokSheetData &data);
