#pragma once

#include "map/RegionCatalogue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>

// Water flags of a view: top-left, top-right, bottom-right, bottom-left
// corner, centre; 1 means water, any other value land.
inline constexpr int WaterFlagCount = 5;
using TWaterFlags = std::array<int, WaterFlagCount>;

// What the map window takes from a region map file ("Africa.za", ...):
//   lines 1 to 6   the page corners, south-west and north-east of pages 0, 1,
//                  2, each "longitude TAB latitude";
//   lines 7 to 11  the water flags of the region's full view, one decimal
//                  integer each;
//   later lines    not read.
// Every line is kept as it stands (without its line end) so that a saved map
// file is a copy of the region map file.
struct TRegionMapFile {
    TMapReference MapReference{};
    TWaterFlags MapWaterKoord{};
    QList<QByteArray> MapFile;

    friend bool operator==(const TRegionMapFile &, const TRegionMapFile &) = default;
};

struct TRegionMapLoad {
    bool ok = false;
    QString error; // names the file and, for a bad line, its number (from 1)
    TRegionMapFile file;
};

namespace regionfile {

inline constexpr int CornerLines = 6;
inline constexpr int ReadLines = CornerLines + WaterFlagCount;

// `fileName` only names the file in error texts. Besides the format, each
// page must have extent (south below north, west of east) and lie on the
// earth: a page without extent would leave the map view without a scale.
TRegionMapLoad parse(QByteArrayView bytes, const QString &fileName);

TRegionMapLoad load(const QString &path);

} // namespace regionfile
