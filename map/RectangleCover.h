#pragma once

#include "domain/MapContent.h"

#include <QList>

#include <functional>

// Covering a polygon (a zone read from a GIS file) with at most N geofence
// regions, which the device holds as rectangles of latitude and longitude.
//
// The cover starts with the polygon's bounding box and splits, N - 1 times
// at most, the rectangle whose best straight cut saves the most area: the
// two parts become the bounding boxes of the polygon on either side of the
// cut. Every rectangle is a bounding box of part of the polygon, so the
// cover holds the whole polygon; the rectangles never overlap. Cuts follow
// the outer ring only: a hole stays inside the cover. Areas are
// taken in square degrees, which is close enough for the shares shown.

// A polygon: its outer ring, then its holes; each ring a list of corners,
// closed or not.
struct TPolygon
{
    QList<QList<TKoord>> rings;
};

struct TRectangleCover
{
    QList<TGeoMap> rectangles;   // Top, Left, Right, Bottom; water flags 0
    QList<double> inside;        // the polygon's area in each rectangle
    double polygonCovered = 0.0; // share of the polygon's area inside the cover, 0..1
    double coverOutside = 0.0;   // share of the cover's area outside the polygon, 0..1
};

namespace rectcover {

// The polygon's area (outer ring minus holes), in square degrees.
double area(const TPolygon &polygon);

// The area of the polygon inside an axis-parallel rectangle.
double areaInside(const TPolygon &polygon, const TGeoMap &rectangle);

// The polygon's part inside an axis-parallel rectangle: each ring clipped
// to it. Where the polygon leaves the rectangle and comes back, the ring
// runs along the rectangle's edge, with no area there.
TPolygon clipped(const TPolygon &polygon, const TGeoMap &rectangle);

// Hears how far a cover got (0..1) and returns false when it is no longer
// wanted.
using TCoverProgress = std::function<bool(double)>;

// A cover by at most `maxRectangles` rectangles (at least 1); an empty cover
// for a polygon without area, and for one stopped by `progress`. A polygon
// of many corners chooses its cuts on a thinned copy of itself; each
// rectangle is still the bounding box of the polygon's part in it.
TRectangleCover cover(const TPolygon &polygon, int maxRectangles, const TCoverProgress &progress = {});

} // namespace rectcover
