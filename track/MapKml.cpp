/*
 * Writes a region's map content, and a track when one is given, as one KML document. The document
 * is built line by line in memory and encoded as UTF-8 only at the end. document() emits the fixed
 * styles first, then the folders in a fixed order: geofence circles, geofence regions, coast-line
 * marks and track, so every styleUrl finds its style. Circle centres, region corners and track
 * points that are not finite are skipped rather than written. write() goes through a save file, so
 * the target changes only once every byte is written and committed.
 */
#include "track/MapKml.h"

#include "track/KmlText.h"
#include "track/TrackFile.h"
#include "track/TrackKml.h"

#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mapkml {

namespace {

using kmltext::escaped;
using kmltext::fixed6;

class Lines
{
public:
    // Every line ends in CR LF, the last one included.
    Lines &operator<<(const QString &line)
    {
        m_text += line;
        m_text += QLatin1String("\r\n");
        return *this;
    }
    Lines &operator<<(const char *line) { return *this << QString::fromLatin1(line); }
    QByteArray bytes() const { return m_text.toUtf8(); }

private:
    QString m_text;
};

bool finite(const TKoord &k)
{
    return std::isfinite(k.Lat) && std::isfinite(k.Lon);
}

QString tuple(const TKoord &k)
{
    // KML wants longitude first, then latitude, then an altitude, here always 0.
    return fixed6(k.Lon) + u',' + fixed6(k.Lat) + QLatin1String(",0");
}

double zone(double nm)
{
    // NaN, infinities and radii at or below the floor all give 0.05 nm; 2.0 passes unchanged.
    return std::isfinite(nm) && nm > kMinimumRadiusNm ? nm : kMinimumRadiusNm;
}

void style(Lines &out, const char *id, const char *line, const char *fill)
{
    out << QStringLiteral("    <Style id=\"%1\">").arg(QLatin1String(id));
    out << "      <LineStyle>";
    out << QStringLiteral("        <color>%1</color>").arg(QLatin1String(line));
    out << "        <width>2</width>";
    out << "      </LineStyle>";
    out << "      <PolyStyle>";
    out << QStringLiteral("        <color>%1</color>").arg(QLatin1String(fill));
    out << "      </PolyStyle>";
    out << "    </Style>";
}

void pointStyle(Lines &out, const char *id, const char *colour)
{
    out << QStringLiteral("    <Style id=\"%1\">").arg(QLatin1String(id));
    out << "      <IconStyle>";
    out << QStringLiteral("        <color>%1</color>").arg(QLatin1String(colour));
    out << "        <scale>0.4</scale>";
    out << "      </IconStyle>";
    out << "      <LabelStyle>";
    out << "        <scale>0</scale>";
    out << "      </LabelStyle>";
    out << "    </Style>";
}

void polygon(Lines &out, const QString &name, const char *styleId, const QList<TKoord> &ring)
{
    out << "      <Placemark>";
    out << QStringLiteral("        <name>%1</name>").arg(name);
    out << QStringLiteral("        <styleUrl>#%1</styleUrl>").arg(QLatin1String(styleId));
    out << "        <Polygon>";
    out << "          <outerBoundaryIs>";
    out << "            <LinearRing>";
    out << "              <coordinates>";
    for (const TKoord &k : ring)
        out << QStringLiteral("                ") + tuple(k);
    // The first corner is repeated at the end to close the ring, so a ring must not be empty;
    // circle() gives 72 points and regions() passes 4.
    out << QStringLiteral("                ") + tuple(ring.first());
    out << "              </coordinates>";
    out << "            </LinearRing>";
    out << "          </outerBoundaryIs>";
    out << "        </Polygon>";
    out << "      </Placemark>";
}

void circles(Lines &out, const char *folder, const char *what, const char *styleId,
             const std::array<TCircleF, MapPageCount> &pages, double radiusNm)
{
    out << "    <Folder>";
    out << QStringLiteral("      <name>%1</name>").arg(QLatin1String(folder));
    for (int p = 0; p < MapPageCount; ++p) {
        const TCircleF &list = pages[static_cast<std::size_t>(p)];
        for (qsizetype i = 0; i < list.size(); ++i) {
            // A skipped circle still counts in the numbering, so names follow the positions in the
            // page list.
            if (!finite(list.at(i)))
                continue;
            // Pages count from 0 and entries from 1: the third geofence circle of page 1 is named
            // "Page 1, circle 3".
            polygon(out, QStringLiteral("Page %1, %2 %3").arg(p).arg(QLatin1String(what)).arg(i + 1), styleId,
                    circle(list.at(i), radiusNm));
        }
    }
    out << "    </Folder>";
}

void regions(Lines &out, const std::array<TRegionF, MapPageCount> &pages)
{
    out << "    <Folder>";
    out << "      <name>GeoFence-Regions</name>";
    for (int p = 0; p < MapPageCount; ++p) {
        const TRegionF &list = pages[static_cast<std::size_t>(p)];
        for (qsizetype i = 0; i < list.size(); ++i) {
            const TGeoMap &r = list.at(i);
            // The corners run south-west, south-east, north-east, north-west, so the ring turns
            // counter-clockwise.
            const TKoord sw{r.Bottom, r.Left}, se{r.Bottom, r.Right}, ne{r.Top, r.Right}, nw{r.Top, r.Left};
            // The two opposite corners between them hold all four edges, so if both are finite,
            // all four corners are.
            if (!finite(sw) || !finite(ne))
                continue;
            polygon(out, QStringLiteral("Page %1, region %2").arg(p).arg(i + 1), "geofence", {sw, se, ne, nw});
        }
    }
    out << "    </Folder>";
}

void trackFolder(Lines &out, const QList<TTrackData> &track)
{
    QList<TTrackData> shown;
    for (const TTrackData &p : track) {
        const TTrackData withTexts = trackfile::withFileTexts(p);
        // Finiteness is tested on the raw position and validity on the copy with its file texts,
        // and the copy is what gets written.
        if (finite(p.Position) && trackkml::isValidPosition(withTexts))
            shown.append(withTexts);
    }
    out << "    <Folder>";
    out << "      <name>GPS-Track</name>";
    // A line needs two points; with a single shown point only its point placemark is written.
    if (shown.size() >= 2) {
        out << "      <Placemark>";
        out << "        <name>Track</name>";
        out << "        <styleUrl>#track</styleUrl>";
        out << "        <LineString>";
        out << "          <tessellate>1</tessellate>";
        out << "          <coordinates>";
        for (const TTrackData &p : shown)
            out << QStringLiteral("            %1,%2,0").arg(p.LonStr, p.LatStr);
        out << "          </coordinates>";
        out << "        </LineString>";
        out << "      </Placemark>";
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const TTrackData &p = shown.at(i);
        out << "      <Placemark>";
        out << QStringLiteral("        <name>%1</name>").arg(escaped(p.DateTimeStr));
        // The name always carries the escaped time text; a TimeStamp is added only when trackkml
        // accepts that text as a time.
        if (trackkml::isValidTime(p.DateTimeStr)) {
            out << "        <TimeStamp>";
            out << QStringLiteral("          <when>%1</when>").arg(escaped(p.DateTimeStr));
            out << "        </TimeStamp>";
        }
        // Tampered points take the red point style instead of the yellow one.
        out << (p.Tamper ? "        <styleUrl>#track-point-tamper</styleUrl>"
                         : "        <styleUrl>#track-point</styleUrl>");
        out << "        <Point>";
        out << QStringLiteral("          <coordinates>%1,%2,0</coordinates>").arg(p.LonStr, p.LatStr);
        out << "        </Point>";
        out << "      </Placemark>";
    }
    out << "    </Folder>";
}

} // namespace

QString fileName(const QString &mapPath)
{
    return trackfile::mapBase(mapPath) + QStringLiteral("_Map.kml");
}

QList<TKoord> circle(const TKoord &centre, double radiusNm)
{
    constexpr double kDegToRad = std::numbers::pi / 180.0;
    // 72 points give a step of 5 degrees; integer division would drop any remainder if the count
    // did not divide 360.
    constexpr int kStepDegrees = 360 / kCirclePoints;
    // One nautical mile is one minute of latitude: 6 nm gives 0.1 degree.
    const double radiusDeg = radiusNm / 60.0;
    // Close to a pole the longitude span grows without bound; a floor keeps
    // it finite.
    const double cosLat = std::max(std::cos(centre.Lat * kDegToRad), 0.01);
    QList<TKoord> ring;
    ring.reserve(kCirclePoints);
    for (int k = 0; k < kCirclePoints; ++k) {
        const double a = k * kStepDegrees * kDegToRad;
        // Latitude is clamped at the poles; longitude is not wrapped, so a circle next to 180
        // degrees can run past it.
        const double lat = std::clamp(centre.Lat + radiusDeg * std::sin(a), -90.0, 90.0);
        // Example: a centre at 60 degrees north with 6 nm gives 0.1 degree of latitude and 0.1 /
        // 0.5 = 0.2 degree of longitude.
        ring.append(TKoord{lat, centre.Lon + radiusDeg * std::cos(a) / cosLat});
    }
    return ring;
}

QByteArray document(const TMapContent &content, const Zones &zones, const QList<TTrackData> &track)
{
    Lines out;
    out << R"(<?xml version="1.0" encoding="UTF-8"?>)";
    out << QStringLiteral("<kml xmlns=\"%1\">").arg(QLatin1String(trackkml::kNamespace));
    out << "  <Document>";
    out << "    <name>Korvex map</name>";
    out << "    <open>1</open>";
    style(out, "geofence", "ff0000ff", "400000ff");
    style(out, "coast-mark", "ffff0000", "40ff0000");
    out << R"(    <Style id="track">)";
    out << "      <LineStyle>";
    out << "        <color>ff00ff00</color>";
    out << "        <width>2</width>";
    out << "      </LineStyle>";
    out << "    </Style>";
    pointStyle(out, "track-point", "ff00ffff");
    pointStyle(out, "track-point-tamper", "ff0000ff");

    circles(out, "GeoFence-Circles", "circle", "geofence", content.circles, zone(zones.geofenceNm));
    regions(out, content.regions);
    circles(out, "Coast-Line Marks", "mark", "coast-mark", content.marks, zone(zones.coastNm));
    // Without a track there is no GPS-Track folder at all, not even an empty one.
    if (!track.isEmpty())
        trackFolder(out, track);

    out << "  </Document>";
    out << "</kml>";
    return out.bytes();
}

std::optional<QString> write(const QString &path, const TMapContent &content, const Zones &zones,
                             const QList<TTrackData> &track)
{
    QSaveFile file(path);
    // The error text names the path and appends the save file's own error string.
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString());
    const QByteArray bytes = document(content, zones, track);
    // After a short write or a failed commit the save file is discarded, and any existing file at
    // the path stays as it was.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString());
    return std::nullopt;
}

} // namespace mapkml
