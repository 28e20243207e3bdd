#pragma once

#include "domain/MapContent.h"

#include <array>

// The device's map memory per page: 512 map words of geofences and 512 of
// coast-line marks, each including the end marker. A circle or a mark takes
// one word, a region two.
inline constexpr int MapPageWords = 512;

// The limits, checked before an object is added to a page: it is refused
// when the words already used exceed the limit.
//   coast-line mark            marks                  > 510  (at most 511)
//   geofence circle            circles + 2 * regions  > 510  (at most 511 words)
//   geofence region, per piece circles + 2 * regions  > 508  (at most 510 words)
inline constexpr int MarkLimit = 510;
inline constexpr int CircleLimit = 510;
inline constexpr int RegionPieceLimit = 508;
inline constexpr int RegionWords = 2;

// What the map window shows as memory use, counted from the content.
struct TMapMemory
{
    std::array<int, MapPageCount> Map_memory{};      // marks of page p
    std::array<int, MapPageCount> GeoF_Cir_Memory{}; // circles of page p
    std::array<int, MapPageCount> GeoF_Reg_memory{}; // twice the regions of page p

    static TMapMemory of(const TMapContent &content);

    // The gauges, 0 to 100: geofence words trunc((circles + 2 * regions) /
    // 512 * 100) ("Map-West", "Map Mid", "Map-East" upper row) and marks
    // trunc(marks / 512 * 100).
    int geofenceGauge(int page) const;
    int markGauge(int page) const;

    friend bool operator==(const TMapMemory &, const TMapMemory &) = default;
};

namespace mapmemory {

// Geofence words of a page: circles + 2 * regions.
int geofenceWords(const TMapContent &content, int page);

bool markFits(const TMapContent &content, int page);
bool circleFits(const TMapContent &content, int page);
bool regionPieceFits(const TMapContent &content, int page);

} // namespace mapmemory
