#pragma once

class Database;

// A collection of the size a keen collector reaches, written into an open database with the
// reference schema: the benchmarks measure on it and the smoke test opens the real program on it.
// Values repeat in short cycles so that filters, sums, searches and sorts have something to find; three
// wagons in four carry a digital address above the locomotives' ones, repeating every 9,000 wagons.
struct CollectionSize
{
    int locomotives = 20000;
    int wagons = 20000;
    int cvRows = 500000;
    // The housekeeping mix the reorganisation and the statistics are measured on: 2 % of the rows of
    // every table marked for deletion, makers, eras, drive kinds, categories and railway administrations
    // spread over a few dozen values each, and accessories, spare parts and repairs beside the vehicles.
    bool housekeeping = false;
    // The decoder side: makers, types spread over the makers with their CV master rows (the CV rows
    // above take their type from the first 40 types), and wagons whose links name the decoders after the
    // locomotives' (locomotive i uses decoder i); the decoders of the CV rows beyond both are free.
    int decoderMakers = 0;
    int decoderTypes = 0;
    int masterRowsPerType = 0;
    int wagonDecoders = 0;
    // Prototype cards, the kinds in turn, named after the locomotives' classes ("BR 1", "BR 2", ...), with
    // every field filled and choices that are not the first entries of the card's lists.
    int prototypes = 0;
    // Rows in each of the smaller lists the windows show: trains, orders, the special wagon lists,
    // information documents, and the protocol and function rows of the first decoders.
    int listRows = 0;
};

// Appends the rows in one transaction; the running numbers continue from 1 whatever the tables hold.
void generateCollection(Database &db, const CollectionSize &size = {});
