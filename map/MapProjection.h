#pragma once

#include "domain/MapContent.h"

// Degrees to pixels and back for one view on a drawing area W pixels wide
// and H high; pixel x grows to the right, y downwards, (0, 0) is top-left.
//   sx = W / (Right - Left), sy = H / (Top - Bottom)
//   x = trunc((lon - Left) * sx), y = trunc((Top - lat) * sy)
//   lon = Left + x / sx, lat = Top - y / sy
class TMapProjection
{
public:
    TMapProjection(const TGeoMap &view, int width, int height);

    double sx() const { return m_sx; }
    double sy() const { return m_sy; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    int x(double lon) const;
    int y(double lat) const;

    double lon(int x) const { return m_left + x / m_sx; }
    double lat(int y) const { return m_top - y / m_sy; }
    TKoord koordAt(int x, int y) const { return TKoord{lat(y), lon(x)}; }

    // The rectangle in degrees whose north-west corner is the pixel (x1, y1)
    // and whose south-east corner is (x2, y2); water flags 0.
    TGeoMap rectAt(int x1, int y1, int x2, int y2) const;

    // A radius of `nauticalMiles` (one minute of latitude each) in pixels:
    // trunc(r / 60 * sy), held within MaxRadiusPixels either way.
    int radiusPixels(double nauticalMiles) const;

private:
    double m_left;
    double m_top;
    double m_sx;
    double m_sy;
    int m_width;
    int m_height;
};

// The largest radius drawn, in pixels: far beyond any drawing area, and far
// enough from the ends of int that a figure's corners (centre plus or minus
// the radius) cannot overflow.
inline constexpr int MaxRadiusPixels = 1 << 20;

// trunc towards zero; values beyond the int range (a view of no extent or a
// point very far outside the view) are held at its ends, NaN gives 0.
int truncToPixel(double v);
