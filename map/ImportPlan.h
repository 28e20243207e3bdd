#pragma once

#include "map/GisImport.h"
#include "domain/MapContent.h"
#include "map/MapEditing.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// What an import from a GIS file adds to the map, worked out before
// anything is stored:
// - a point becomes a coast-line mark or a geofence circle, as the user
//   chooses;
// - a line becomes coast-line marks along its parts inside the region's
//   pages, spaced as the coast band spaces them (CoastBand.h);
// - a polygon becomes geofence regions: its part inside the region's pages
//   is covered by at most N rectangles (RectangleCover.h), each cut along
//   the page boundaries it crosses into pieces, one per page.
// An object outside the region's pages, or one the device cannot hold
// there (MapLimits.h, the page's memory), is listed with the reason and left
// out; the part of a line or a polygon outside the pages is cut off and
// listed. Nothing is moved or wrapped to make it fit. A polygon goes in
// whole or not at all; of a line, the marks the device can hold go in and
// the line is listed with the marks it lost. An object with a coordinate
// that cannot be degrees (beyond 90 degrees of latitude or 180 of
// longitude) is left out whole: from a layer without a reference system it
// is listed as such, from any other as not on the earth.

enum class TPointsAs { Marks, Circles };

struct TImportOptions
{
    TPointsAs points = TPointsAs::Marks;
    int maxRectangles = 4;     // N: rectangles that cover one polygon
    double markRadiusNm = 3.0; // the coastal zone width of "Radius:"
};

// One object of the file that goes to the map.
struct TImportedObject
{
    QString name;
    QString layer;
    QString text; // what it becomes: "2 geofence regions in page 0 (covers 100 % ...)"
};

// One object, or part of one, that is left out.
struct TLeftOut
{
    QString name;
    QString reason;
};

struct TImportPlan
{
    TMapContent added; // the new objects per page, appended to the map's lists on acceptance
    QList<TImportedObject> objects;
    QList<TLeftOut> leftOut;
    QStringList skipped; // features of the file without a point, line or polygon

    std::array<int, MapPageCount> marksLeft{};         // marks each page can still take after the import
    std::array<int, MapPageCount> geofenceWordsLeft{}; // geofence words each page can still take

    int polygons = 0;            // polygons that go in
    double polygonCovered = 0.0; // share of their area in the pages inside their covers, 0..1
    double coverOutside = 0.0;   // share of the covers' area outside the polygons, 0..1

    bool stopped = false; // given up half-way (TPlanWatch): not a plan to show or to take

    bool empty() const;
    // The preview's lines: what goes to which page, the words left, the
    // shares, and how many objects are left out.
    QStringList summary() const;
};

// A plan worked out on another thread hears here how far it got and whether
// it is still wanted. Both are called on the thread that works it out.
struct TPlanWatch
{
    std::function<bool()> stopped;        // true: give up at once
    std::function<void(double)> progress; // the share worked out, 0..1, rising
};

namespace importplan {

// The plan for `objects` (and the features `skipped` by the reader) on the
// map as it is. It reads only its arguments.
TImportPlan plan(const QList<TGisObject> &objects, const QStringList &skipped, const TImportOptions &options,
                 const TMapContent &content, const TMapPages &map, const TPlanWatch &watch = {});

// Appends the plan's objects to their pages' lists.
void apply(TMapContent &content, const TImportPlan &plan);

} // namespace importplan
