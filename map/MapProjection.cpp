/*
 * Converts between degrees and pixels for one view. Every pixel result is cut towards zero and
 * held within the int range.
 */
#include "map/MapProjection.h"

#include <algorithm>

#include <cmath>
#include <limits>

int truncToPixel(double v)
{
    // A view of no extent makes the scale infinite. The point at its edge then gives 0 * inf,
    // which is NaN, and lands on pixel 0.
    if (std::isnan(v))
        return 0;
    constexpr double Lowest = std::numeric_limits<int>::min();
    constexpr double Highest = std::numeric_limits<int>::max();
    if (v <= Lowest)
        return std::numeric_limits<int>::min();
    if (v >= Highest)
        return std::numeric_limits<int>::max();
    // Examples: 3.9 gives 3, -0.7 gives 0, and 1e12 gives the int maximum.
    return static_cast<int>(v); // cuts towards zero
}

// Right equal to Left makes sx infinite rather than trapping. truncToPixel then holds the results
// at the int ends.
TMapProjection::TMapProjection(const TGeoMap &view, int width, int height)
    : m_left(view.Left),
      m_top(view.Top),
      m_sx(width / (view.Right - view.Left)),
      m_sy(height / (view.Top - view.Bottom)),
      m_width(width),
      m_height(height)
{}

int TMapProjection::x(double lon) const
{
    return truncToPixel((lon - m_left) * m_sx);
}

int TMapProjection::y(double lat) const
{
    return truncToPixel((m_top - lat) * m_sy);
}

TGeoMap TMapProjection::rectAt(int x1, int y1, int x2, int y2) const
{
    TGeoMap rect;
    rect.Left = lon(x1);
    rect.Top = lat(y1);
    rect.Right = lon(x2);
    rect.Bottom = lat(y2);
    return rect;
}

int TMapProjection::radiusPixels(double nauticalMiles) const
{
    // Example: 6 nautical miles at sy = 600 pixels per degree give 6 / 60 * 600 = 60 pixels. A
    // negative radius is held at -MaxRadiusPixels.
    return std::clamp(truncToPixel(nauticalMiles / 60.0 * m_sy), -MaxRadiusPixels, MaxRadiusPixels);
}
