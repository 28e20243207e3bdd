#pragma once

#include "domain/MapContent.h"
#include "domain/RegionCatalogue.h"
#include "domain/TKoord.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

// A point of the device's map as one 24-bit word, relative to the
// south-west corner of its page in units of 1/120 degree:
//   bits 0-11  longitude offset east of the corner
//   bits 12-22 latitude offset north of the corner
//   bit 23     set for the upper-left corner of a geofence region
// Offsets that do not fit (below the corner, or too far from it) keep only
// their low bits, as the device's word has no room for more.
namespace mapword {

inline constexpr quint32 EndMarker = 0xFFFFFF; // closes a page
inline constexpr quint32 UpperLeftFlag = 0x800000;
inline constexpr double UnitsPerDegree = 120.0;

// The word of a point. Nothing when a coordinate is not a finite number:
// such a point has no place on the map.
std::optional<quint32> encode(const TKoord &point, const TKoord &southWest, bool upperLeft);

// Exactly 6 upper-case hexadecimal digits ("0B4186").
QString text(quint32 word);

// A geofence region as its two words: the upper-left corner (Top, Left)
// with the flag, then the lower-right corner (Bottom, Right) without it.
struct RegionWords
{
    quint32 upperLeft = 0;
    quint32 lowerRight = 0;
};
std::optional<RegionWords> encodeRegion(const TGeoMap &region, const TKoord &southWest);

} // namespace mapword

// The map as the device receives it: for each page of the region the words
// of its coast-line marks (sent as wire page 3 + page), of its geofence
// circles and of its geofence regions (two words a region; both sent as wire
// page = page). Every point is taken against the south-west corner of its
// own page.
struct TMapWords
{
    std::array<QList<quint32>, MapPageCount> marks;
    std::array<QList<quint32>, MapPageCount> circles;
    std::array<QList<quint32>, MapPageCount> regions; // upper-left, lower-right, ...
    QString reference;                                // the 59-character map reference of the pages

    friend bool operator==(const TMapWords &, const TMapWords &) = default;
};

// Nothing when a point or a page corner is not a finite number, or a page
// corner lies beyond what the map reference can hold.
std::optional<TMapWords> encodeMapWords(const TMapContent &content, const TMapReference &pages);
