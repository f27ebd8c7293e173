#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

class QImage;
class QSize;

class Database;
struct GridArray;

// One position of a train: copies of the vehicle's order number, name, digital address and length over
// buffers, taken when it was coupled (a locomotive's Bezeichnung or a wagon's Unterkategorie is its name).
struct TrainVehicle
{
    QVariant orderNumber;
    QVariant name;
    QVariant digAdr;
    QVariant lueP;

    bool operator==(const TrainVehicle &) const = default;
};

// The composition table xaZug as the grid shows it: rows 0 to 3 are order number, name, digital address
// and length; column 0 holds the row labels, column i the vehicle at position i. There is always at
// least one position; while the order number of position 1 is an empty text the train counts as empty.
class TrainComposition final
{
public:
    TrainComposition();

    std::shared_ptr<GridArray> table() const { return m_table; }
    int positions() const;
    TrainVehicle at(int position) const;
    QVector<TrainVehicle> vehicles() const;
    bool isEmpty() const;

    // loescheTabelle: one empty position (four empty texts).
    void clear();
    // The stored rows of a train in their order as positions 1..n; no rows leave one empty position.
    void load(const QVector<TrainVehicle> &vehicles);
    // Couples a vehicle to the end: it fills the empty position 1 or becomes a new last position.
    // Returns the position it took.
    int append(const TrainVehicle &vehicle);
    // Puts a vehicle before `position` (1 or more; the later ones move back). False for the label column.
    bool insert(int position, const TrainVehicle &vehicle);
    // Takes the vehicle at `position` out; the last remaining position is never taken out.
    bool remove(int position);

    // Sum of the lengths: blanks removed, an empty text or Null counts 0, a text read with the locale's
    // decimal separator (a text that is no number counts 0).
    double length() const;
    // "35,5 cm"
    static QString lengthText(double length);

private:
    void put(int position, const TrainVehicle &vehicle);
    std::shared_ptr<GridArray> m_table;
};

// The stored trains (table Zugzusammenstellungen): one row per position, Name holding the order number
// and BestellNr the vehicle's name. Names are bound, never put into the statement's text.
// The pictogram of a position: "zz" & the order number & ".jpg" in the picture folder, the name matched
// without regard to case; nothing when there is no such file.
std::optional<QString> zugPictogramFile(const QString &pictureFolder, const QVariant &orderNumber);
// A picture's size in twips as the screen shows it (15 twips to the pixel).
QSize pictureTwips(const QImage &picture);

namespace TrainStore {

// The names of the stored trains, in alphabetical order (a Null name as an empty text).
QStringList names(Database &db);
// The rows of a train in the order of their positions (gaps and repeats only order them).
QVector<TrainVehicle> load(Database &db, const QString &name);
// Whether a train of that name is stored; the database's text comparison ignores case.
bool exists(Database &db, const QString &name);
// Replaces the train's rows by positions 1..n in one transaction.
void save(Database &db, const QString &name, const QVector<TrainVehicle> &vehicles);
void remove(Database &db, const QString &name);

} // namespace TrainStore
