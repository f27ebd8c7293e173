#pragma once

#include <QImage>

// The three pictures of the statistics' first column, drawn by the application itself: a locomotive
// (155 x 53), a wagon (148 x 64) and an accessory, a light signal (60 x 100).
QImage lokomotivenBild();
QImage wagenBild();
QImage zubehoerBild();
