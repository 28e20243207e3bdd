#pragma once

#include "map/CoastBand.h"
#include "map/CoastLinePath.h"
#include "domain/MapContent.h"
#include "domain/MapLimits.h"
#include "map/MapProjection.h"
#include "map/MapWaterFlags.h"
#include "domain/RegionCatalogue.h"
#include "track/TTrack.h"

#include <QColor>
#include <QImage>
#include <QPoint>

class QPainter;

// Drawing the map picture: an off-screen image of the drawing area that the
// window copies to the screen. The redraw paints the picture from scratch:
// white, the coast line, the water fill, the page boundaries, then the map's
// objects and the track. Figures that follow the mouse are drawn with an
// inverting pen, so that drawing one twice gives back the picture.
namespace mappaint {

inline constexpr QRgb WaterColour = 0xFF00FFFF; // aqua
inline constexpr QRgb LandColour = 0xFFFFFFFF;  // white
inline constexpr QRgb CoastColour = 0xFF000000; // black
// The part of a page the device's map words cannot hold: hatched in grey.
inline constexpr QRgb UnholdableColour = 0xFF606060;
// Objects the device cannot hold: crossed out in fuchsia-red.
inline constexpr QRgb FaultColour = 0xFFE0007F;
// The marks of a coast band on preview: dark orange.
inline constexpr QRgb BandPreviewColour = 0xFFFF8C00;

// What the first part of a redraw needs.
struct TBackground
{
    TCountry country = cyAfrica;
    TMapReference pages{};
    TGeoMap view;
    int width = 880;
    int height = 626;
    const TCoastLine *coastLine = nullptr;
    const TCoastLineIndex *index = nullptr;
    bool colour = true; // "Color": fill water and land
    QColor face;        // the window's face colour, outside all pages
    // The region's water seeds (region map file), filled after the five
    // flags; none when null.
    const QList<TKoord> *waterSeeds = nullptr;
};

// A white picture of the drawing area (32-bit pixels).
QImage blankPicture(int width, int height);

// Steps 1 and 3 to 5 of a redraw: white, the coast line (black, 2 pixels),
// the water fill from the view's five flags and then from the water seeds
// when "Color" is ticked, the page boundaries. `scratch` keeps its memory
// from redraw to redraw.
void paintBackground(QImage &picture, const TBackground &scene, TPixelPolylines &scratch);

// The parts of it, on their own. The coast line is drawn one pixel wide and
// then widened to two: every pixel of it also colours its right and lower
// neighbour (much faster than a pen of width 2, and as tight for the fill:
// it needs no diagonal step to cross it). Only on a picture that holds
// nothing else black yet.
void paintCoastLine(QImage &picture, const TPixelPolylines &lines);
void widenCoastLine(QImage &picture);
// Seeds in the order centre, top-left, top-right, bottom-right, bottom-left;
// each replaces its connected area of one colour by aqua (flag 1) or white.
void fillWater(QImage &picture, const TGeoMap &view);

// No coast-line pixel may lie this close (in pixels, in x and in y) to a
// water seed's pixel for the seed to be used: nearer, the pixel may fall on
// the wrong side of the drawn coast line.
inline constexpr int SeedClearance = 3;
// After fillWater: each water seed inside the view whose pixel still shows
// land (white), with no coast-line pixel within SeedClearance, turns its
// area aqua. A seed in an area already aqua costs one pixel read. Returns
// the number of areas filled.
//
// A seed outweighs a flag that calls its area land: the seed was taken in
// the open sea, clear of the coast, while a flag after a zoom is read from
// the picture as drawn, where water no seed reached was white.
int fillWaterSeeds(QImage &picture, const TGeoMap &view, const QList<TKoord> &seeds);
void paintPageBoundaries(QImage &picture, TCountry country, const TMapReference &pages,
                         const TMapProjection &projection, const QColor &face);
// The part of each page that the device's map words cannot hold (north of
// 2047/120 degree above its south edge, east of 4095/120 degree from its
// west edge): hatched grey with a grey frame, so that the limit is seen
// before an object is placed there. The last step of paintBackground.
void paintUnholdable(QImage &picture, const TMapReference &pages, const TMapProjection &projection);

// How many times a band zoom of paintZoomedBackground narrows the view at
// most.
inline constexpr double ZoomStep = 6.0;

// The background of another view as the map window shows it after band
// zooms from the region's full view (`full`: its view, picture size, water
// flags, coast line and seeds; "Color" ticked): each zoom narrows the view
// at most ZoomStep times and reads its water flags from the picture before,
// as a zoom of the window does; the last paints `view` on `picture`
// (`width` x `height` pixels).
void paintZoomedBackground(QImage &picture, const TBackground &full, const TGeoMap &view, int width, int height,
                           TPixelPolylines &scratch);

// What a pixel of the picture shows.
mapwater::TPixelKind pixelKind(const QImage &picture, int x, int y);

// ---- the map's objects --------------------------------------------------------

// Radii in pixels and whether outlines are drawn ("Frames").
struct TObjectStyle
{
    bool frames = true;
    int circleRadius = 0; // geofence zone width
    int markRadius = 0;   // coastal zone width
};

// Geofence circle: red hatched, a dotted outline and a dot of radius 2 with
// "Frames". Coast-line mark: the same in blue with a dot of radius 3.
void paintGeofenceCircle(QPainter &painter, const QPoint &centre, int radius, bool frames);
void paintMark(QPainter &painter, const QPoint &centre, int radius, bool frames);
// Geofence region from its north-west to its south-east pixel, red hatched.
void paintRegion(QPainter &painter, const QPoint &topLeft, const QPoint &bottomRight, bool frames);
// The red dot a region entry leaves at its south-east corner.
void paintRegionCorner(QPainter &painter, const QPoint &corner);

// Every circle, region and mark of the content, pages 0 to 2.
void paintContent(QImage &picture, const TMapProjection &projection, const TMapContent &content,
                  const TObjectStyle &style);

// Crosses out the objects of `faults` (the device cannot hold them): a
// cross in a ring on a circle's or mark's centre, a frame around a region.
void paintFaults(QImage &picture, const TMapProjection &projection, const TMapContent &content,
                 const maplimits::TMapCheck &faults);

// The track: a green line of width 2 through its points, then a yellow dot
// of radius 5 on every point.
void paintTrack(QImage &picture, const TMapProjection &projection, const QList<TTrackData> &track);

// The marks of a coast band on preview: dark orange hatched circles of the
// coastal zone width with a dot on the centre, and where a full page stops
// the marks, a dark orange cross in a square with "Page N full" beside it.
void paintBandPreview(QImage &picture, const TMapProjection &projection, const TCoastBandPlan &plan, int markRadius);

// ---- figures with the inverting pen -------------------------------------------

// The rubber band of a zoom, a deletion or a region entry: fuchsia, dotted,
// not filled, covering the pixels from (Left, Top) to (Right - 1, Bottom - 1).
void invertBand(QImage &picture, const TCanvasMap &band);
// A circle or mark that follows the pointer: dotted outline, hatched.
void invertCircle(QImage &picture, const QPoint &centre, int radius, bool mark);
// The red dot that anchors a region entry.
void invertAnchorDot(QImage &picture, const QPoint &at);

// Small pictures of the legend beside the object kinds.
QImage legendCircle(bool mark, int size);
QImage legendRegion(int size);
// The legend of the part of a page beyond what its words can hold: hatched
// grey with a grey frame, as paintUnholdable draws it.
QImage legendUnholdable(int size);

} // namespace mappaint
