/*
 * Builds and changes the map window's geographic view through pans, band zooms, wheel zooms and
 * "Zoom 1 : 1". The mapview functions make and check views. TMapView holds the current view, the
 * previous view and the canvas size. Pan and both zooms pass the new view through
 * correctProportion and take it only when hasExtent accepts it.
 */
#include "map/MapView.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace mapview {

TGeoMap fullView(TCountry country, const TMapReference &pages, const TWaterFlags &water)
{
    const TViewEdges edges = region::initialView(country, pages);
    TGeoMap view;
    view.Top = edges.Top;
    view.Left = edges.Left;
    view.Right = edges.Right;
    view.Bottom = edges.Bottom;
    view.Col_TL = water[0];
    view.Col_TR = water[1];
    view.Col_BR = water[2];
    view.Col_BL = water[3];
    view.Col_MM = water[4];
    return view;
}

bool hasExtent(const TGeoMap &view)
{
    const double w = view.Right - view.Left;
    const double h = view.Top - view.Bottom;
    // Checking w and h catches NaN or infinity coming out of correctProportion. The w > 0 and h >
    // 0 tests reject flat and inverted views.
    return std::isfinite(w) && std::isfinite(h) && std::isfinite(view.Left) && std::isfinite(view.Top) && w > 0.0
        && h > 0.0;
}

void correctProportion(TGeoMap &view, int width, int height)
{
    // For example, Top 50 and Bottom 40 give cos 45° ≈ 0.707.
    const double c = std::cos((view.Top + view.Bottom) / 2.0 * std::numbers::pi / 180.0);
    const double k = static_cast<double>(height) / width;
    const double neededRight = (view.Top - view.Bottom) / k / c + view.Left;
    // On the default 880x626 canvas k ≈ 0.711, so a view 10° high at c ≈ 0.707 needs Right ≈ Left
    // + 19.9. A view that is already wider keeps its Right and gets a higher Top instead.
    if (view.Right >= neededRight)
        view.Top = view.Bottom + c * k * (view.Right - view.Left);
    else
        view.Right = neededRight;
}

TGeoMap bandEdges(const TGeoMap &view, int width, int height, const TCanvasMap &band)
{
    TGeoMap edges = view;
    const double cy = (view.Top - view.Bottom) / height;
    // Pixel rows grow downwards and latitude grows upwards, so a band row is counted up from
    // Bottom: height - band.Top rows.
    edges.Top = view.Bottom + cy * (height - band.Top);
    edges.Bottom = view.Bottom + cy * (height - band.Bottom);
    const double cx = (view.Right - view.Left) / width;
    edges.Left = view.Left + cx * band.Left;
    edges.Right = view.Left + cx * band.Right;
    return edges;
}

} // namespace mapview

void TMapView::setCanvas(int width, int height)
{
    // Sizes below 1 become 1, so the divisions by width and height never divide by zero.
    m_width = width > 0 ? width : 1;
    m_height = height > 0 ? height : 1;
}

void TMapView::zoomOneToOne(TCountry country, const TMapReference &pages, const TWaterFlags &water)
{
    OldGeoMap = GeoMap;
    GeoMap = mapview::fullView(country, pages, water);
}

void TMapView::undoZoom()
{
    std::swap(GeoMap, OldGeoMap);
}

bool TMapView::pan(TPanDirection direction)
{
    TGeoMap moved = GeoMap;
    const double h = moved.Top - moved.Bottom;
    const double w = moved.Right - moved.Left;
    switch (direction) {
    case pdUp:
        moved.Top += h / 2;
        moved.Bottom += h / 2;
        break;
    case pdRight:
        moved.Left += w / 2;
        moved.Right += w / 2;
        break;
    case pdDown:
        moved.Top -= h / 2;
        moved.Bottom -= h / 2;
        break;
    case pdLeft:
        moved.Left -= w / 2;
        moved.Right -= w / 2;
        break;
    }
    // The correction uses the moved middle latitude. Past a pole its cosine is negative, which
    // makes Top fall below Bottom, so hasExtent fails.
    mapview::correctProportion(moved, m_width, m_height);
    if (!mapview::hasExtent(moved))
        return false;
    GeoMap = moved;
    return true;
}

bool TMapView::zoomToBand(const TCanvasMap &band, const TWaterFlags &sampled)
{
    // This is overwritten before the check, so after a rejected band OldGeoMap equals the
    // unchanged current view.
    OldGeoMap = GeoMap;
    TGeoMap next = mapview::bandEdges(GeoMap, m_width, m_height, band);
    mapview::correctProportion(next, m_width, m_height);
    if (!mapview::hasExtent(next))
        return false;
    next.Col_TL = sampled[0];
    next.Col_TR = sampled[1];
    next.Col_BR = sampled[2];
    next.Col_BL = sampled[3];
    next.Col_MM = sampled[4];
    GeoMap = next;
    return true;
}

TWheelZoom TMapView::wheelZoom(int x, int y, double factor)
{
    TWheelZoom result;
    if (!(factor > 0.0) || !std::isfinite(factor))
        return result;
    const TMapProjection before = projection();
    const double lon0 = before.lon(x);
    const double lat0 = before.lat(y);
    // These are the pointer's shares of the canvas; x = 440 on 880 pixels gives 0.5.
    const double fx = static_cast<double>(x) / m_width;
    const double fy = static_cast<double>(y) / m_height;

    TGeoMap next = GeoMap;
    const double w = (GeoMap.Right - GeoMap.Left) / factor;
    const double h = (GeoMap.Top - GeoMap.Bottom) / factor;
    next.Left = lon0 - fx * w;
    next.Right = next.Left + w;
    next.Top = lat0 + fy * h;
    next.Bottom = next.Top - h;

    // Correct the proportion as a band zoom does, then put the corrected
    // view back around the pointer's point.
    mapview::correctProportion(next, m_width, m_height);
    // The correction only moves Right or Top, so the corrected size is anchored again on lon0 and
    // lat0 with the same shares.
    const double cw = next.Right - next.Left;
    const double ch = next.Top - next.Bottom;
    next.Left = lon0 - fx * cw;
    next.Right = next.Left + cw;
    next.Top = lat0 + fy * ch;
    next.Bottom = next.Top - ch;
    if (!mapview::hasExtent(next))
        return result;

    OldGeoMap = GeoMap;
    // The band is projected with the old view, so that the window can sample water flags from the
    // old picture.
    result.band = TCanvasMap{before.y(next.Top), before.x(next.Left), before.x(next.Right), before.y(next.Bottom)};
    result.inside =
        result.band.Left >= 0 && result.band.Top >= 0 && result.band.Right <= m_width && result.band.Bottom <= m_height;
    result.changed = true;
    GeoMap = next;
    return result;
}
