#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

class Database;

// The four lists of the decoder overview and the look-ups behind a shown decoder, free of widgets.
// A vehicle uses decoder n when its `Decoder` text is n in plain decimal digits, compared as text, so
// "05" and " 5" do not use decoder 5; Null and "" use none. Each list is read with one statement, so
// the overview opens in one pass over the tables however many decoders the collection holds.

struct DecoderTypeRow
{
    qint32 decId = 0;
    QString maker;
    QString type;
    bool hasMasterRows = false; // at least one CV_Stammdaten row
};

// A locomotive (Baureihe, Bezeichnung) or a wagon (Gattung, Kategorie) with its decoder link text.
struct DecoderLinkRow
{
    QString decoder;
    QString first;
    QString second;
};

struct FreeDecoderRow
{
    qint32 number = 0;
    QString maker;
    QString type;
    bool marked = false; // DelMark of the decoder's first row
};

enum class DecoderVehicles { Locomotives, Wagons };

class DecoderLists final
{
public:
    explicit DecoderLists(Database &db) : m_db(db) {}

    // Every type whose maker exists: makers by name, each maker's types in stored order.
    QVector<DecoderTypeRow> types() const;
    // The vehicles with a non-empty link: locomotives in the text order of the link ("10" before "9"),
    // wagons in its numeric order.
    QVector<DecoderLinkRow> links(DecoderVehicles vehicles) const;
    // The same vehicles sorted ascending by a column of the list: 0 the link's numeric value, 1 and 2
    // the two columns beside it.
    QVector<DecoderLinkRow> linksSortedBy(DecoderVehicles vehicles, int column) const;
    // The decoders that no locomotive and no wagon uses, by number; maker and type of the first row's
    // type, empty when it has none.
    QVector<FreeDecoderRow> freeDecoders() const;

    struct Description
    {
        QString maker;
        QString type;
    };
    // Maker and type of decoder n (its first row's type), empty texts where a row is missing.
    Description describe(qint32 number) const;
    // The protocol text of decoder n, "" without a Protokolle row.
    QString protocol(qint32 number) const;

private:
    Database &m_db;
};

// The height of a list grid in twips for its number of rows: 270 a row and 855 for the rest, at most
// 6270 (20 rows fit, more scroll).
int decoderListHeightTwips(int rows);

// The decoder a link text shows: its leading number to the nearest whole number, 0 for a text that does
// not start with one (such a link shows decoder 0, which has no rows).
qint32 decoderNumberOfLink(const QString &link);

// The heading of the CV grid for a shown decoder.
QString shownDecoderCaption(const QString &number, const QString &maker, const QString &type);
