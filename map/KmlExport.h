#pragma once

#include "track/TrackKml.h"

#include <QString>

class MapDocument;

// The map window's two KML files, written beside the map file: "Export map
// (KML)" (the map's objects with their zone widths, and the track shown) and
// "GoogleEarth" (the track with the vessel). The window opens a written file
// in the desktop's program for it.
struct TKmlExport
{
    QString path;  // the file written (absolute); empty when nothing was
    QString error; // why nothing was written; empty when the file was
};

namespace kmlexport {

inline constexpr auto NoMapOpen = "No map is open. Please choose a map with \"Re-Load Map\" or save one with "
                                  "\"Save Map\" first: the KML file is written beside it.";

// "Export map (KML)": `geofenceZone` and `coastZone` are the texts of the
// radius boxes. Refused without a map name or with a box that holds no zone
// width.
TKmlExport mapKml(const MapDocument &document, const QString &geofenceZone, const QString &coastZone);

// "GoogleEarth": the track of the map, with `ship`. Neither a path nor an
// error without a map name: there is nothing to do.
TKmlExport trackKml(const MapDocument &document, const KmlShip &ship);

// Told when a file was written but no program opened it.
QString noViewer(const QString &path);

} // namespace kmlexport
