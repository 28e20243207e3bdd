#pragma once

#include "domain/RegionCatalogue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <string_view>

// Water flags of a view: top-left, top-right, bottom-right, bottom-left
// corner, centre; 1 means water, any other value land.
inline constexpr int WaterFlagCount = 5;
using TWaterFlags = std::array<int, WaterFlagCount>;

// What the map window takes from a region map file ("Africa.za", ...):
//   lines 1 to 6   the page corners, south-west and north-east of pages 0, 1,
//                  2, each "longitude TAB latitude";
//   lines 7 to 11  the water flags of the region's full view, one decimal
//                  integer each;
//   line 12 on     when line 12 is "WaterSeeds": one point in open water per
//                  line, "longitude TAB latitude", to the end of the file;
//                  otherwise not read.
// Every line is kept as it stands (without its line end) so that a saved map
// file is a copy of the region map file.
struct TRegionMapFile
{
    TMapReference MapReference{};
    TWaterFlags MapWaterKoord{};
    // Points of the region that lie in the sea, far enough from the coast
    // that a redraw may fill the area around each with water. Empty for a
    // file without the block.
    QList<TKoord> WaterSeeds;
    QList<QByteArray> MapFile;

    friend bool operator==(const TRegionMapFile &, const TRegionMapFile &) = default;
};

struct TRegionMapLoad
{
    bool ok = false;
    QString error; // names the file and, for a bad line, its number (from 1)
    TRegionMapFile file;
};

namespace regionfile {

inline constexpr int CornerLines = 6;
inline constexpr int ReadLines = CornerLines + WaterFlagCount;
// The line that opens the block of water seeds, right after the flags.
inline constexpr std::string_view WaterSeedsHeader = "WaterSeeds";

// `fileName` only names the file in error texts. Besides the format, each
// page must have extent (south below north, west of east) and lie on the
// earth: a page without extent would leave the map view without a scale.
// A seed line that is not a point on the earth is an error like a bad
// corner line (the block is written by the data generator, so such a line
// means a damaged file).
TRegionMapLoad parse(QByteArrayView bytes, const QString &fileName);

TRegionMapLoad load(const QString &path);

} // namespace regionfile
