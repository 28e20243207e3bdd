/*
 * Writes the map window's two KML files beside the map file through mapkml and trackkml, and turns
 * each writer's optional error into a TKmlExport that holds either the absolute written path or
 * the error text.
 */
#include "map/KmlExport.h"

#include "map/MapDocument.h"
#include "map/ZoneRadii.h"
#include "track/MapKml.h"

#include <QDir>
#include <QFileInfo>

namespace kmlexport {

namespace {

// An error from the writer wins; otherwise the path is made absolute, so exactly one field is set.
TKmlExport written(const QString &path, const std::optional<QString> &error)
{
    TKmlExport result;
    if (error)
        result.error = *error;
    else
        result.path = QFileInfo(path).absoluteFilePath();
    return result;
}

} // namespace

TKmlExport mapKml(const MapDocument &document, const QString &geofenceZone, const QString &coastZone)
{
    TKmlExport refused;
    if (document.mapName().isEmpty()) {
        refused.error = QString::fromLatin1(NoMapOpen);
        return refused;
    }
    // A box without a zone width refuses the export, and the parser's text goes into
    // refused.error.
    const std::optional<TZoneRadii> radii = zoneradii::parse(geofenceZone, coastZone, &refused.error);
    if (!radii)
        return refused;
    mapkml::Zones zones;
    zones.geofenceNm = radii->geofenceNm;
    zones.coastNm = radii->coastNm;
    const QString path = mapkml::fileName(document.mapName());
    // The track goes into the file only when one was loaded; otherwise an empty list is passed.
    const QList<TTrackData> track = document.TrackLoaded ? document.track.Path : QList<TTrackData>{};
    return written(path, mapkml::write(path, document.content, zones, track));
}

TKmlExport trackKml(const MapDocument &document, const KmlShip &ship)
{
    if (document.mapName().isEmpty())
        return {};
    const QString path = trackkml::fileName(document.mapName());
    return written(path, trackkml::write(path, ship, document.track.Path));
}

QString noViewer(const QString &path)
{
    return QStringLiteral("The file \"%1\" was written, but no program opened it. Please open it with a globe "
                          "viewer such as Google Earth.")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

} // namespace kmlexport
