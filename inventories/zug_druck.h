#pragma once

#include "inventories/zug_komposition.h"

#include <QPointF>

class Printer;

// Where the block after one at `block` with a picture `width` twips wide starts: beside it, unless the
// picture's right edge (to the nearest twip) passes 15000; then at the left edge 2000 twips lower.
QPointF nextBlock(QPointF block, double width);

// The print of a train: its name as heading and, for every position, the pictogram with order number,
// name, digital address and length under it, the blocks side by side in rows of a landscape page. A
// block that no longer fits on the page goes on a new page under the heading again. A missing
// pictogram abandons the document and throws (file not found); Null values print as empty lines.
void printTrain(Printer &printer, const QString &name, const QVector<TrainVehicle> &vehicles,
               const QString &pictureFolder);
