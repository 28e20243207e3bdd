#pragma once

#include "domain/RegionCatalogue.h"

#include <array>

// Where the map window seeds its water fill for a view drawn on a
// width x height area: the centres of the pixels (0, 0), (W-1, 0),
// (W-1, H-1), (0, H-1) and (W div 2, H div 2), in the order of the region
// map file's water flags (top-left, top-right, bottom-right, bottom-left,
// centre).
std::array<TKoord, 5> waterSamplePoints(const TViewEdges &view, int width, int height);
