#pragma once

#include "map/RectangleCover.h"
#include "domain/TKoord.h"

#include <QList>
#include <QString>
#include <QStringList>

// Reading points, lines and polygons from a GIS file: KML, GPX, GeoJSON,
// ESRI Shapefile or GeoPackage, through GDAL/OGR. Every layer and every
// feature is read; coordinates in another reference system are transformed
// to WGS 84 (latitude and longitude in degrees). A layer without a
// reference system is taken as WGS 84, as KML, GPX and GeoJSON always are;
// its objects say so, for coordinates that cannot be degrees (a Shapefile
// in metres without its .prj file).
// Multi-part geometries give one object per part; curves are followed by
// short straight steps.

struct TGisObject
{
    enum class Kind { Point, Line, Polygon };

    Kind kind = Kind::Point;
    QString name;              // the feature's name field, or its layer and number ("roads #3")
    QString layer;             // the layer it was read from
    QList<TKoord> points;      // the point (one), or the line's vertices
    TPolygon polygon;          // for a polygon: outer ring, then holes
    bool unreferenced = false; // its layer has no reference system: the coordinates are as the file holds them
};

struct TGisRead
{
    QList<TGisObject> objects;
    // Why the file could not be read, naming the file, the layer when one
    // was being read, and the cause; `objects` is then empty.
    QString error;
    // Features that give no point, line or polygon, with the reason:
    // "roads #3: no geometry".
    QStringList skipped;

    bool ok() const { return error.isEmpty(); }
};

namespace gisimport {

// The formats the import reads, for an open dialog:
// "GIS files (*.kml *.gpx *.geojson *.json *.shp *.gpkg);;KML (*.kml);;...".
QString fileFilter();

// Reads every feature of the file at `path` (a GDAL path: a file name, or
// a "/vsimem/" name for data in memory).
TGisRead read(const QString &path);

} // namespace gisimport
