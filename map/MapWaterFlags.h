#pragma once

#include "domain/MapContent.h"
#include "map/RegionMapFile.h"

#include <array>
#include <functional>

// Water and land of the map picture. The redraw fills the areas the coast
// line bounds from five seed pixels; a band zoom reads the new view's flags
// back from the picture as drawn.
namespace mapwater {

// What a pixel of the picture shows: water (aqua), land (white) or
// anything else (coast line, page boundary, a figure).
enum class TPixelKind { Water, Land, Other };
using TPixelReader = std::function<TPixelKind(int x, int y)>;

// A seed of the water fill: the pixel and whether its area becomes water
// (aqua) or land (white).
struct TFillSeed
{
    int x = 0;
    int y = 0;
    bool water = false;

    friend bool operator==(const TFillSeed &, const TFillSeed &) = default;
};

// The five seeds in the order they are filled: the centre (W div 2,
// H div 2) with Col_MM, then (0, 0) Col_TL, (W - 1, 0) Col_TR,
// (W - 1, H - 1) Col_BR, (0, H - 1) Col_BL. A flag is water only when it
// is 1.
std::array<TFillSeed, WaterFlagCount> fillSeeds(const TGeoMap &view, int width, int height);

// The water flags of a band (pixels of the picture as drawn), in the order
// top-left, top-right, bottom-right, bottom-left, centre. For each corner up
// to 51 pixels are looked at, inwards along the band's edge, until one is
// water or land; the flag is 1 when that pixel is water. The centre is the
// one pixel (L + (R - L) div 2, T + (B - T) div 2).
TWaterFlags flagsFromPicture(const TCanvasMap &band, const TPixelReader &pixel);

} // namespace mapwater
