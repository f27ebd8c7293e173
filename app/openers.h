#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

class QWidget;

// Typed openers: each writes the hand-over values its window reads (LokID, WagenID, Uebergabe), opens
// the window through the registry and returns the registry's answer (false: not registered, or it
// failed to load and the central error message said why). Callers never fill the hand-over slots
// themselves; a window of another library is reached only through these.

// frmLokomotiven_Details on one locomotive (0: all), modal.
bool openLokomotivenDetails(qint32 lokId, QWidget *opener);
// frmReparaturen on the repairs of one locomotive (0: all), modal; LokID keeps the value afterwards.
bool openReparaturen(qint32 lokId, QWidget *opener);
// frmVorbild_Details on the prototypes of one class, modal: slot 1 the class, slot 2 the drawings
// folder, slot 3 "Baureihe", slot 4 the kind of traction; slots 1 to 4 are emptied afterwards.
bool openVorbildDetails(const QString &baureihe, const QString &antrieb, QWidget *opener);
// frmErsatzteile as the look-up of one order number, modal; the hand-over slot is emptied afterwards.
bool openErsatzteile(const QString &bestNr, QWidget *opener);
// frmWagen_Details on one wagon (0: all), modal.
bool openWagenDetails(qint32 wagenId, QWidget *opener);
// frmAbbildung on the picture at `path`, modal. A caption given here replaces "XL-Bild   <path>".
bool openAbbildung(const QString &path, const QString &caption, QWidget *opener);
// frmText on one formatted text, modal: the edited text, or nothing when it came back unchanged (or
// the editor did not open). `captionValue` completes the caption " Modell der Baureihe ...".
std::optional<QString> openTextEditor(const QString &captionValue, const QString &text, QWidget *opener);
// frmText as the catalogue of information documents, modal.
bool openInformationen(QWidget *opener);
// frmVorbild_Details on the prototype card of `key` (named `keyName`, a new card of kind `kind`),
// modal; the four hand-over slots are empty afterwards.
bool openVorbildDetails(const QString &key, const QString &folder, const QString &keyName, const QString &kind,
                        QWidget *opener);

// frmDecoder_Uebersicht as the decoder picker of a detail window, modal. Slot 1 carries `current` (the
// text of the vehicle's decoder box) in, slot 2 the mode word: kDecoderModeFree opens on the free
// decoders, kDecoderModeNew on the decoder types for a new decoder; any other word (also "Frei" or
// "NEU") opens the plain overview. Returns slot 1 as text as the window left it: the number of the free
// decoder the user went to last, the number of a decoder just made from a type, "" after a refused
// creation, or `current` unchanged when the user chose nothing (also when the window did not open).
// Slot 1 is emptied afterwards; slot 2 keeps the mode word.
inline const QString kDecoderModeFree = QStringLiteral("frei");
inline const QString kDecoderModeNew = QStringLiteral("neu");
QString pickDecoder(const QString &current, const QString &mode, QWidget *opener);
// frmLokomotiven_Decoder on the CV rows of decoder `decoderNr`, modal: slot 1 the number, which stays
// there afterwards; slot 2 the type key for the first rows of a decoder that has none, left as it is when
// none is given; slots 3 and 4 the decoder maker and type the opener shows, emptied afterwards.
bool openLokomotivenDecoder(double decoderNr, std::optional<qint64> typKey, const QString &hersteller,
                            const QString &typ, QWidget *opener);
// frmDecoder_Details, modal; it takes and gives nothing.
bool openDecoderDetails(QWidget *opener);
