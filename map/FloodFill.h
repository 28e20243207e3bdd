#pragma once

#include <QtGlobal>

// The water fill of the map picture: replaces the connected area of one
// colour around a seed pixel by another colour, on the picture's own 32-bit
// pixels. Pixels are connected to their four neighbours (left, right, up,
// down); the coast line is drawn two pixels wide, so an area never leaks
// through it.
namespace floodfill {

// A 32-bit picture in memory, row after row; `stride` is the number of
// pixels from one row to the next (at least `width`).
struct TPixels
{
    quint32 *bits = nullptr;
    int width = 0;
    int height = 0;
    qsizetype stride = 0;
};

// Replaces the area of the seed pixel's colour that is connected to (x, y)
// by `colour`. Returns the number of pixels changed: 0 when the seed lies
// outside the picture or already has `colour`.
qsizetype fill(const TPixels &picture, int x, int y, quint32 colour);

} // namespace floodfill
