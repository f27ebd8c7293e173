#pragma once

#include <QImage>
#include <QString>
#include <QVariant>
#include <functional>

class Printer;

// What the wagon sheet prints, gathered from the detail window: the record's fields by name (an
// invalid value for a field the table lacks), the pictures the window shows, and the configuration.
struct WagenSheetData
{
    std::function<QVariant(const QString &field)> field;
    QImage aufbau;
    QImage kupplung;
    QImage abbildung;
    QString titel;
    QString dataField;
    bool ruled = false;
};

// Draws the one-page sheet in millimetres on the printer and ends the document. Errors abort the
// document and reach the caller; a picture that cannot be drawn is left out.
void printWagenDetailSheet(Printer &printer, const WagenSheetData &data);
