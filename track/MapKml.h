#pragma once

#include "domain/MapContent.h"
#include "domain/TKoord.h"
#include "track/TTrack.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// "Export map (KML)": the map content of a region, and the track when there
// is one, as one KML 2.2 document that needs no network: geofence circles
// and coast-line marks as 72-point polygons of their zone width, geofence
// regions as rectangles, all drawn by coloured styles (red geofences, blue
// marks, a green track with yellow points, red where tampered). Numbers
// have six decimals and "." whatever the locale, so the same content always
// gives the same bytes.
namespace mapkml {

inline constexpr int kCirclePoints = 72;
// A zone width below this (or none) is drawn at this size, so the object
// still shows where it is.
inline constexpr double kMinimumRadiusNm = 0.05;

struct Zones
{
    double geofenceNm = 6.0; // Edit_GeoCir / Edit_GeoRadius
    double coastNm = 3.0;    // Edit_Rad_Map / Edit_ProxRadius
};

// Map file path without its last three characters + "_Map.kml".
QString fileName(const QString &mapPath);

// The corners of a circle of `radiusNm` nautical miles around `centre`,
// counter-clockwise from due east in steps of 5 degrees: one nautical mile
// is 1/60 degree of latitude, and 1/60 / cos(latitude) degree of longitude.
QList<TKoord> circle(const TKoord &centre, double radiusNm);

QByteArray document(const TMapContent &content, const Zones &zones, const QList<TTrackData> &track = {});

// Creates or replaces the file; the error text on failure.
std::optional<QString> write(const QString &path, const TMapContent &content, const Zones &zones,
                             const QList<TTrackData> &track = {});

} // namespace mapkml
