#pragma once

#include "domain/MapContent.h"
#include "domain/RegionCatalogue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Editing the map content: adding coast-line marks, geofence circles and
// geofence regions to the page they lie in, within the device's memory and
// within what its map words can hold (MapLimits.h), and deleting them with
// a rectangle.

// The kind of object the radio buttons of "Geo-Fence" choose.
enum class TMapObject {
    Circle, // "GeoFence-Circle"
    Region, // "GeoFence-Region"
    Mark,   // "Coast-Line Mark"
};

// The region the content belongs to: its layout decides the pages.
struct TMapPages
{
    TCountry country = cyAfrica;
    TMapReference pages{};

    TPageLayout layout() const { return region::of(country).layout; }
};

// Adding one circle or mark.
struct TAddOutcome
{
    bool stored = false;
    int page = 0;
    QString message; // "Memory full." when the page has no room (information)
    QString error;   // the device cannot hold it there: names it, its position and the limit (error)
};

// Storing one region, cut into at most two pieces.
struct TRegionOutcome
{
    QList<int> storedPages;
    QStringList messages; // one "Memory full." per refused piece, or why nothing could be stored
    QStringList errors;   // the device cannot hold a piece: nothing of the region is stored
};

// "Add manual".
struct TManualOutcome
{
    QString error;        // a box that does not hold a number, a position off the earth or one the
                          // device cannot hold, or an empty region: nothing added
    QStringList messages; // as for an object added with the mouse
};

// The texts of the manual entry boxes: north-west (centre of a circle or
// mark) and south-east corner.
struct TManualEntry
{
    QString lonTL;
    QString latTL;
    QString lonBR;
    QString latBR;
};

namespace mapedit {

inline constexpr auto MemoryFull = "Memory full.";
inline constexpr auto RegionNotDivisible =
    "The region crosses more than two pages, or two pages it cannot be divided between. Please draw it in parts.";
inline constexpr auto RegionWithoutExtent = "The north-west corner must lie north and west of the south-east corner.";

// The page a point belongs to (the region's layout).
int pageOf(const TMapPages &map, const TKoord &point);

// The page of a region's corner: as pageOf, except in the Indian Ocean,
// where a corner east of page 0's west edge lies in page 0 when it is north
// of page 0's south edge and in page 1 otherwise, and a corner at or west of
// that edge lies in page 2 when it is north of page 2's south edge and in
// page 1 otherwise.
int cornerPage(const TMapPages &map, double lat, double lon);

// The two pieces of a region whose upper-left corner lies in page `upper`
// and lower-right corner in page `lower`, or nothing when the layout does
// not divide a region between these pages.
std::optional<std::pair<TGeoMap, TGeoMap>> cutRegion(const TMapPages &map, int upper, int lower, const TGeoMap &region);

TAddOutcome addMark(TMapContent &content, const TMapPages &map, const TKoord &centre);
TAddOutcome addCircle(TMapContent &content, const TMapPages &map, const TKoord &centre);

// Stores a region (Top, Left, Right, Bottom; water flags are set to 0): in
// the page of both corners, or cut into the two pages of its corners. A
// refused piece does not keep the other from being stored.
TRegionOutcome storeRegion(TMapContent &content, const TMapPages &map, const TGeoMap &region);

// Removes the objects of one kind that lie strictly inside the rectangle
// (all three pages): circles and marks by their centre, regions with all
// four edges. The others keep their order.
void deleteInside(TMapContent &content, TMapObject kind, const TGeoMap &rectangle);

// "Add manual": reads the boxes ("." as decimal separator) and adds the
// object as the mouse would. A region needs its north-west corner north and
// west of its south-east corner.
TManualOutcome addManual(TMapContent &content, const TMapPages &map, TMapObject kind, const TManualEntry &entry);

} // namespace mapedit
