/*
 * Holds a rectangle in degrees and derives grown, united and containment results from it. None of
 * these operations wraps longitude across the antimeridian.
 */
#pragma once

#include <algorithm>

// A longitude/latitude rectangle in degrees.
struct GeoBox
{
    double West = 0.0;
    double East = 0.0;
    double South = 0.0;
    double North = 0.0;

    GeoBox grownBy(double degrees) const
    {
        // Only latitude is clamped: {10, 20, 50, 89}.grownBy(2) gives {8, 22, 48, 90}.
        return GeoBox{West - degrees, East + degrees, std::max(-90.0, South - degrees),
                      std::min(90.0, North + degrees)};
    }
    GeoBox united(const GeoBox &o) const
    {
        return GeoBox{std::min(West, o.West), std::max(East, o.East), std::min(South, o.South),
                      std::max(North, o.North)};
    }
    bool contains(double lon, double lat, double tolerance = 0.0) const
    {
        // tolerance widens every side by the same amount.
        return lon >= West - tolerance && lon <= East + tolerance && lat >= South - tolerance
            && lat <= North + tolerance;
    }
    double width() const { return East - West; }
    double height() const { return North - South; }

    friend bool operator==(const GeoBox &, const GeoBox &) = default;
};
