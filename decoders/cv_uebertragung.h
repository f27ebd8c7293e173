#pragma once

#include "stations/programming_track.h"

#include <QString>

#include <functional>

class DataBinding;
class Grid;
class QWidget;

// The four transfers of the CV table between its rows and the decoder on the programming track: the
// current CV or all CVs, read into `aktuell` or written from it. The window runs one at a time, with
// its row commands switched off meanwhile; each opens the port, and whatever way it ends (reply, abort,
// refusal, error) the pointer, the grid's marquee and the closed port are back as before. Failures are
// thrown to the window, which shows them after that cleanup.
class CvUebertragung final
{
public:
    // `abbruch` is the window's abort flag (its abort command and its closing set it); `neuLaden` runs
    // the table's query again after an "all" transfer.
    CvUebertragung(QWidget *window, Grid *grid, DataBinding *data, bool &abbruch, std::function<void()> neuLaden);

    void aktuelleLesen();
    void aktuelleSchreiben();
    void alleLesen();
    void alleSchreiben();

    static const QString kAbgebrochen;
    static const QString kZuGross;
    static const QString kTitelLesen;
    static const QString kTitelSchreiben;
    static const QString kTitelZuGross;

private:
    qint64 cvNummer(int row) const;
    QString wertText(int row) const;
    // The value of a read reply as it goes into `aktuell`; a reply that is no value is refused.
    static QString antwortWert(const QString &antwort);
    void speichere(int row, const QString &wert);
    // Shows the refusal of the Part's own check (above 255): true when the value is refused.
    bool zuGross(const QString &wert);
    void meldeAbbruch(const QString &titel);
    // A write the station answers with an error wrote nothing: ends the programming mode and throws the
    // station's text as a refusal, so the walk stops there instead of going on as if the value were set.
    void pruefeSchreibAntwort(const Programmiergleis::Antwort &antwort);

    QWidget *m_window;
    Grid *m_grid;
    DataBinding *m_data;
    bool &m_abbruch;
    std::function<void()> m_neuLaden;
    Programmiergleis m_gleis;
};
