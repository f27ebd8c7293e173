#pragma once

#include "app/window_names.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Database;
class DataBinding;
class QAbstractButton;
class QAction;
class QComboBox;
class QLineEdit;
class QMenuBar;
class QWidget;

// The decoder makers and types as the detail windows look them up by the names a record holds. Names go
// to the statements as parameters, so a maker like "O'Neil" is found like any other.
namespace DecoderCatalogue {

// Every maker name in name order, Null as empty text; `afterRow` runs after each row.
QStringList makerNames(Database &db, const std::function<void()> &afterRow = {});
// The type names of the maker named `hersteller`, in the list order of a sorted box (types marked for
// deletion included); nothing when no maker has that name.
std::optional<QStringList> typesOfMaker(Database &db, const QString &hersteller,
                                               const std::function<void()> &afterRow = {});
// The type key (`Typ_Decoder.DecID`) of type `typ` of maker `hersteller`; 0 when either is unknown.
qint64 typeKeyOf(Database &db, const QString &hersteller, const QString &typ);
// The protocol text of decoder `number` (its `Protokolle` row); nothing when it has no row.
std::optional<QString> protocolOf(Database &db, double number);

} // namespace DecoderCatalogue

// The four commands of a detail window's decoder menu (DecoderLink::buildMenu).
struct DecoderMenu
{
    QAction *mnuDecoder_manuell = nullptr;
    QAction *mnuDecoder_Stammdaten = nullptr;
    QAction *mnuDecoder_frei = nullptr;
    QAction *mnuDecoder_Del = nullptr;
};

// The controls of a detail window's decoder block: the bound number, maker and type, the CV-table
// button and the decoder menu, and the bound copy of the decoder's protocol where the record keeps one
// (a locomotive does, a wagon does not).
struct DecoderLinkControls
{
    DataBinding *data = nullptr;
    QLineEdit *txtDecoder = nullptr;
    QComboBox *cmbHersteller_Decoder = nullptr;
    QComboBox *cmbTyp_Decoder = nullptr;
    QAbstractButton *btnShowDecoder = nullptr;
    QAbstractButton *btnDecoder = nullptr;
    DecoderMenu menu;
    QLineEdit *txtProtokoll = nullptr;
};

// The link between a vehicle record and one individual decoder, shared by the locomotive and the wagon
// detail window: the link state of the commands, the maker's type list, the decoder windows opened with
// their hand-over, and the commands that make and break the link. Every command that changes the link
// writes the record at once, the decoder number and the protocol of the decoder it names together (none
// when the link is gone). A decoder window that is not there (or fails to load) changes nothing.
class DecoderLink final
{
public:
    // `window` is the detail window: the decoder windows open over it and read its maker and type boxes.
    DecoderLink(const DecoderLinkControls &controls, QWidget &window);

    // The decoder menu "mnuDecoder" in `bar`: set up by hand, from master data, a free decoder, and the
    // link's removal. The windows caption it and name its free-decoder item each in their own way.
    static DecoderMenu buildMenu(QMenuBar *bar, const QString &caption, const QString &freeItemName);

    // Connects the controls to the commands below, each run guarded.
    void connectCommands();
    // Runs after a command linked a decoder (the locomotive reads its function list again).
    void setAfterLink(std::function<void()> afterLink) { m_afterLink = std::move(afterLink); }

    // Linked while the number text reads as a number other than 0.
    bool linked() const;
    // The CV-table button and "löschen" on while linked, the three set-up items while not.
    void showState();

    // The user chose a maker: its types fill the type box, which shows the first one.
    void fillTypes();
    // The master data window, then the maker list read again, the maker kept and its first type shown.
    void showMasterData();
    // The CV table of the linked decoder.
    void showCvTable();
    // The picker in its free-decoder view or its creation view (the mode words of pickDecoder); links
    // what it returns.
    void pick(const QString &modeWord);
    // A decoder number of its own for the record's maker and type, its protocol row and first CV rows.
    void setUpByHand();
    // The record gives up its decoder, which is free again unless another vehicle holds it.
    void clearLink();

private:
    void writeLink(const QString &number);

    DecoderLinkControls m_c;
    QWidget &m_window;
    std::function<void()> m_afterLink;
};

// Besides the decoder number (slot 1) and the type key to seed a new table (slot 2), the CV table reads
// the decoder maker and type its opener shows (slots 3 and 4), which its export proposes as file name
// (openLokomotivenDecoder writes them and empties them when the table has closed).
inline constexpr int kCvTableMakerSlot = 3;
inline constexpr int kCvTableTypeSlot = 4;
