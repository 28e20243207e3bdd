#pragma once

#include "track/TTrack.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The vessel a track export shows, from the main window's current fields.
struct KmlShip
{
    QString mmsi;     // Edit_ID_MMSI
    QString shipName; // Edit_ShipsName
    QString shipType; // selected entry of ComboBox_Type, e.g. "030 = Vessel - Fishing"
    QString area;     // Edit_Destination
};

// The GPS track as a KML 2.2 document for a globe viewer: the vessel at its
// first position, every valid position as a time-stamped point (green,
// red when tampered) and the path as yellow time-stamped segments.
namespace trackkml {

inline constexpr char kNamespace[] = "http://www.opengis.net/kml/2.2";
inline constexpr char kSailingIcon[] = "http://maps.google.com/mapfiles/kml/shapes/sailing.png";
inline constexpr char kTargetIcon[] = "http://maps.google.com/mapfiles/kml/shapes/target.png";

// Shown when the file cannot be created.
inline constexpr char kCannotCreate[] = "Google-Datei konnte nicht angelegt werden.";

// Map file path without its last three characters + "_Track.kml".
QString fileName(const QString &mapPath);

// The ship name; without one the MMSI, or "SART " + MMSI for an MMSI that
// begins with 970 (a search-and-rescue transmitter).
QString displayName(const KmlShip &ship);

// Both texts non-empty and neither "n.a." nor "0.000000".
bool isValidPosition(const TTrackData &point);

// A time a viewer can place: a KML `when` value (date and time as in the
// track file, "2019-03-07T14:05:00Z", or a date, a year and month, or a
// year, with an optional "Z" or offset) that exists in the calendar. A
// month above 12, a 31st of April, a 29th of February outside a leap year,
// an hour above 23 or a minute above 59 do not exist.
bool isValidTime(QStringView text);

// The document, UTF-8, CR LF. `plot` holds the points as read from the
// track file: their DateTimeStr, LonStr and LatStr are written unchanged.
// A time that does not exist gets no `TimeStamp`, and the path has no
// segment to or from a point without a valid position.
// Outside texts are escaped where they stand (element text or CDATA), so
// any ship name gives a well-formed document. Without points the vessel's
// placemark and the positions are left out.
QByteArray document(const KmlShip &ship, const QList<TTrackData> &plot);

// Creates or replaces the file. On failure the message to show:
// kCannotCreate when it cannot be created, else the write error.
std::optional<QString> write(const QString &path, const KmlShip &ship, const QList<TTrackData> &plot);

} // namespace trackkml
