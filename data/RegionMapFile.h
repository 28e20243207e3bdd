#pragma once

#include "domain/RegionCatalogue.h"

#include <QByteArray>

#include <array>

// Water flags of a region's full view, in file order: top-left, top-right,
// bottom-right, bottom-left corner, centre. True means water.
using WaterFlags = std::array<bool, 5>;

// The region map file: the six page corners (south-west and north-east of
// pages 0, 1, 2) as "longitude<TAB>latitude", then the five water flags as
// "1" or "0", one item per line, CR LF line ends. The generator appends the
// water seeds (data/WaterSeeds.h).
QByteArray regionMapFile(const TMapReference &points, const WaterFlags &water);
