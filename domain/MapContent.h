#pragma once

#include "domain/TKoord.h"

#include <QList>

#include <array>

// A view rectangle of the map window, or a geofence region: north edge,
// west edge, east edge, south edge in degrees, then the water flags of the
// view's top-left, top-right, bottom-right and bottom-left corners and its
// centre (1 water, 0 land). A geofence region leaves the flags at 0.
struct TGeoMap
{
    double Top = 0.0;
    double Left = 0.0;
    double Right = 0.0;
    double Bottom = 0.0;
    int Col_TL = 0;
    int Col_TR = 0;
    int Col_BR = 0;
    int Col_BL = 0;
    int Col_MM = 0;

    friend bool operator==(const TGeoMap &, const TGeoMap &) = default;
};

// A rectangle of the map by its north, west, east and south edge; water
// flags 0.
inline TGeoMap geoRect(double top, double left, double right, double bottom)
{
    TGeoMap r;
    r.Top = top;
    r.Left = left;
    r.Right = right;
    r.Bottom = bottom;
    return r;
}

// A rectangle in pixels.
struct TCanvasMap
{
    int Top = 0;
    int Left = 0;
    int Right = 0;
    int Bottom = 0;

    friend bool operator==(const TCanvasMap &, const TCanvasMap &) = default;
};

// One open polyline of the coast line.
struct TSegment
{
    int Nr = 0; // not used
    QList<TKoord> Curve;

    friend bool operator==(const TSegment &, const TSegment &) = default;
};

using TCoastLine = QList<TSegment>;

// Centres of coast-line marks or of geofence circles.
using TCircleF = QList<TKoord>;

// Geofence regions.
using TRegionF = QList<TGeoMap>;

inline constexpr int MapPageCount = 3;

// What a device's map holds, per page of the region: coast-line marks,
// geofence circles and geofence regions.
struct TMapContent
{
    std::array<TCircleF, MapPageCount> marks;   // India_Map
    std::array<TCircleF, MapPageCount> circles; // India_GeoFence_Cir
    std::array<TRegionF, MapPageCount> regions; // India_GeoFence_Reg

    friend bool operator==(const TMapContent &, const TMapContent &) = default;
};
