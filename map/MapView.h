#pragma once

#include "domain/MapContent.h"
#include "map/MapProjection.h"
#include "domain/RegionCatalogue.h"
#include "map/RegionMapFile.h"

// The arrows of the map window; the value is the button's tag.
enum TPanDirection : int {
    pdUp = 0,
    pdRight = 1,
    pdDown = 2,
    pdLeft = 3,
};

// Result of a wheel zoom: whether the view changed, and where the new view
// lies in the picture drawn for the old one. When it lies wholly inside
// (zoom in), the window can sample the new view's water flags from the old
// picture (mapwater::flagsFromPicture); otherwise the flags are unknown.
struct TWheelZoom
{
    bool changed = false;
    bool inside = false;
    TCanvasMap band;
};

namespace mapview {

// True when the view has a finite, positive extent both ways.
bool hasExtent(const TGeoMap &view);

// The region's initial view with the water flags of its corners and centre
// (what "Zoom 1 : 1" shows).
TGeoMap fullView(TCountry country, const TMapReference &pages, const TWaterFlags &water);

// Widens or heightens the view, never narrows it, until one degree of
// longitude is cos(middle latitude) times as long as one degree of latitude
// on a drawing area of width x height pixels: with c = cos(middle latitude)
// and k = height / width, needed right = (Top - Bottom) / k / c + Left; a
// view reaching that far east gets Top = Bottom + c * k * (Right - Left),
// any other Right = needed right.
void correctProportion(TGeoMap &view, int width, int height);

// The edges the band (pixels of the current picture) stands for, before the
// proportion correction; the water flags are those of `view`.
TGeoMap bandEdges(const TGeoMap &view, int width, int height, const TCanvasMap &band);

} // namespace mapview

// The view of the map window: the current view `GeoMap`, the one before the
// last zoom or "Zoom 1 : 1" `OldGeoMap`, and the drawing area's size.
class TMapView
{
public:
    TGeoMap GeoMap;
    TGeoMap OldGeoMap;

    // The drawing area of the region (pixels).
    void setCanvas(int width, int height);
    int width() const { return m_width; }
    int height() const { return m_height; }

    TMapProjection projection() const { return TMapProjection(GeoMap, m_width, m_height); }

    // Window shown: "Undo Zoom" goes back to the view of this moment.
    void show() { OldGeoMap = GeoMap; }

    // "Zoom 1 : 1": the region's initial view with the region map file's
    // water flags; the view before becomes the one to go back to.
    void zoomOneToOne(TCountry country, const TMapReference &pages, const TWaterFlags &water);

    // "Undo Zoom": swaps the current and the previous view; twice restores.
    void undoZoom();

    // An arrow: moves the view by half its height or width and corrects its
    // proportion. The water flags are kept but no longer describe the
    // corners (the window unticks "Color"). A move that would leave the view
    // without extent (past a pole) is not made: false.
    bool pan(TPanDirection direction);

    // Zoom to a rubber band (pixels of the current picture) with the water
    // flags sampled from the picture. The view before is remembered in any
    // case; a band that gives no extent leaves the view as it is (false).
    bool zoomToBand(const TCanvasMap &band, const TWaterFlags &sampled);

    // Mouse wheel: zooms in (factor > 1) or out (factor < 1) around the pixel
    // (x, y), which keeps showing the same point, with the proportion
    // correction of a band zoom. The water flags are kept.
    TWheelZoom wheelZoom(int x, int y, double factor);

private:
    int m_width = 880;
    int m_height = 626;
};
