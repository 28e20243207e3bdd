// Reading GIS files with OGR: each of the five formats from a small file
// the test writes, a projected Shapefile back in latitude and longitude,
// files that cannot be read, and the import plan made from what was read:
// points as marks or circles, lines as spaced marks, polygons as a cover by
// at most N rectangles in pieces per page, lines and polygons cut to the
// region's pages, and what is left out with its name.

#include "map/CoastBand.h"
#include "map/GisImport.h"
#include "map/ImportPlan.h"
#include "domain/MapLimits.h"
#include "support/TestCase.h"
#include "support/TestMetaTypes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// In Norway's pages: page 0 from 3 E to 11 E, page 1 to 20 E, page 2 to
// 35 E, all from 57 N to 72 N.
const TMapPages Norway{cyNorway, region::pages(cyNorway)};

// Harbour's longitude of 5.25 E falls inside page 0's 3 to 11 E, so every plan built from it puts
// Harbour in slot 0 of its per-page lists.
const TKoord Harbour{59.5, 5.25};   // page 0
// Faraway is south and west of every Norway page, so any plan lists it as left out rather than
// placing it.
const TKoord Faraway{-40.0, -30.0}; // in the South Atlantic

// Six fixed decimals keep coordinates out of exponent notation in WKT, KML, GPX and GeoJSON text.
// For example, 5.25 becomes "5.250000".
QString number(double v)
{
    return QString::number(v, 'f', 6);
}

// True only when the file opened and every byte went in. The rows for a missing file and an empty
// Shapefile write an empty array and still need this to succeed.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One feature for OGR to write: a name and a geometry in WKT.
struct TFeature
{
    // A borrowed pointer. It must outlive the writeWithOgr call, which is why the projected test
    // keeps its names in a list of byte arrays that lives through the write.
    const char *name;
    QString wkt;
};

// Writes a layer with OGR's driver `driver` (a Shapefile or a GeoPackage),
// in the reference system `epsg`, or in none for 0.
bool writeWithOgr(const QString &path, const char *driver, const QList<TFeature> &features, int epsg = 4326,
                  OGRwkbGeometryType type = wkbUnknown)
{
    // Drivers must be registered before GetDriverByName can find "ESRI Shapefile" or "GPKG".
    // Repeating the registration on each call keeps the helper usable from any test.
    GDALAllRegister();
    GDALDriver *d = GetGDALDriverManager()->GetDriverByName(driver);
    if (!d)
        return false;
    // A vector dataset has no raster size or band type, so zeros and GDT_Unknown are passed. The
    // unique_ptr deletes the dataset on every return path, which closes it and flushes it to disk
    // before the test reads the file back.
    std::unique_ptr<GDALDataset> dataset(d->Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!dataset)
        return false;
    OGRSpatialReference srs;
    // With epsg 0 the layer gets no spatial reference, so a Shapefile is written without its .prj
    // file. layerWithoutReferenceSystemIsNamed depends on that.
    if (epsg != 0)
        srs.importFromEPSG(epsg);
    OGRLayer *layer = dataset->CreateLayer("zones", epsg == 0 ? nullptr : &srs, type, nullptr);
    if (!layer)
        return false;
    // The reader takes object names from this "name" field. Features lacking it get generated
    // names such as "parts #1 (part 1)".
    OGRFieldDefn field("name", OFTString);
    if (layer->CreateField(&field) != OGRERR_NONE)
        return false;
    for (const TFeature &f : features) {
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField("name", f.name);
        // createFromWkt allocates the geometry. SetGeometryDirectly below hands ownership to the
        // feature, so the helper never frees it itself.
        OGRGeometry *geometry = nullptr;
        if (OGRGeometryFactory::createFromWkt(f.wkt.toUtf8().constData(), nullptr, &geometry) != OGRERR_NONE)
            return false;
        feature.SetGeometryDirectly(geometry);
        if (layer->CreateFeature(&feature) != OGRERR_NONE)
            return false;
    }
    return true;
}

// WKT puts x before y, so longitude comes first. Harbour gives "POINT (5.250000 59.500000)".
QString pointWkt(const TKoord &p)
{
    return QStringLiteral("POINT (%1 %2)").arg(number(p.Lon), number(p.Lat));
}

// A line 30 nm north from (60 N, 15 E) and an L-shaped zone in page 1.
const QString FairwayWkt = QStringLiteral("LINESTRING (15 60,15 60.25,15 60.5)");
// The ring is given as longitude-latitude pairs and closes on its first vertex. It matches
// ZoneRing, which lists the same corners as latitude-longitude.
const QString ZoneWkt = QStringLiteral("POLYGON ((12 62,14 62,14 63,13 63,13 64,12 64,12 62))");

// KML coordinates are "lon,lat", so the arg order is Lon then Lat. The four placemarks match the
// GeoJSON and GeoPackage fixtures, so each of these formats yields two points, one line and one
// polygon.
QByteArray kml()
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><name>zones</name>\n"
               "<Placemark><name>Harbour</name><Point><coordinates>%1,%2</coordinates></Point></Placemark>\n"
               "<Placemark><name>Faraway</name><Point><coordinates>%3,%4</coordinates></Point></Placemark>\n"
               "<Placemark><name>Fairway</name><LineString><coordinates>15,60 15,60.25 "
               "15,60.5</coordinates></LineString></Placemark>\n"
               "<Placemark><name>Zone</name><Polygon><outerBoundaryIs><LinearRing><coordinates>12,62 14,62 14,63 13,63 "
               "13,64 12,64 12,62</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark>\n"
               "</Document></kml>\n")
        .arg(number(Harbour.Lon), number(Harbour.Lat), number(Faraway.Lon), number(Faraway.Lat))
        .toUtf8();
}

// GPX has no polygon type, so this fixture holds only the two waypoints and the Fairway route,
// which the reader returns as a line. Its waypoints take lat and lon attributes, hence the
// Lat-then-Lon arg order.
QByteArray gpx()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                          "<wpt lat=\"%1\" lon=\"%2\"><name>Harbour</name></wpt>\n"
                          "<wpt lat=\"%3\" lon=\"%4\"><name>Faraway</name></wpt>\n"
                          "<rte><name>Fairway</name><rtept lat=\"60\" lon=\"15\"/><rtept lat=\"60.25\" "
                          "lon=\"15\"/><rtept lat=\"60.5\" lon=\"15\"/></rte>\n"
                          "</gpx>\n")
        .arg(number(Harbour.Lat), number(Harbour.Lon), number(Faraway.Lat), number(Faraway.Lon))
        .toUtf8();
}

// GeoJSON positions are [lon, lat], and the polygon is a single outer ring with the same seven
// vertices as ZoneWkt.
QByteArray geojson()
{
    return QStringLiteral(
               "{\"type\": \"FeatureCollection\", \"features\": [\n"
               "{\"type\": \"Feature\", \"properties\": {\"name\": \"Harbour\"}, \"geometry\": {\"type\": \"Point\", "
               "\"coordinates\": [%1, %2]}},\n"
               "{\"type\": \"Feature\", \"properties\": {\"name\": \"Faraway\"}, \"geometry\": {\"type\": \"Point\", "
               "\"coordinates\": [%3, %4]}},\n"
               "{\"type\": \"Feature\", \"properties\": {\"name\": \"Fairway\"}, \"geometry\": {\"type\": "
               "\"LineString\", \"coordinates\": [[15, 60], [15, 60.25], [15, 60.5]]}},\n"
               "{\"type\": \"Feature\", \"properties\": {\"name\": \"Zone\"}, \"geometry\": {\"type\": \"Polygon\", "
               "\"coordinates\": [[[12, 62], [14, 62], [14, 63], [13, 63], [13, 64], [12, 64], [12, 62]]]}}\n"
               "]}\n")
        .arg(number(Harbour.Lon), number(Harbour.Lat), number(Faraway.Lon), number(Faraway.Lat))
        .toUtf8();
}

// Test data columns carry these values as int, and readsEachFormat casts them back.
enum class TWriter { Kml, Gpx, GeoJson, Shapefile, GeoPackage };

// Writes the fixture in `dir`; returns the file to import.
QString writeFixture(const QTemporaryDir &dir, TWriter writer)
{
    switch (writer) {
    case TWriter::Kml: {
        const QString path = dir.filePath(QStringLiteral("zones.kml"));
        return write(path, kml()) ? path : QString();
    }
    case TWriter::Gpx: {
        const QString path = dir.filePath(QStringLiteral("zones.gpx"));
        return write(path, gpx()) ? path : QString();
    }
    case TWriter::GeoJson: {
        const QString path = dir.filePath(QStringLiteral("zones.geojson"));
        return write(path, geojson()) ? path : QString();
    }
    case TWriter::Shapefile: {
        // A Shapefile holds one kind of geometry: the points.
        const QString path = dir.filePath(QStringLiteral("zones.shp"));
        // Declaring the layer as wkbPoint restricts it to points. That is why the Shapefile row
        // expects no lines or polygons.
        return writeWithOgr(path, "ESRI Shapefile", {{"Harbour", pointWkt(Harbour)}, {"Faraway", pointWkt(Faraway)}},
                            4326, wkbPoint)
                 ? path
                 : QString();
    }
    case TWriter::GeoPackage: {
        const QString path = dir.filePath(QStringLiteral("zones.gpkg"));
        // The default EPSG 4326 and wkbUnknown let one GeoPackage layer hold points, a line and a
        // polygon together.
        return writeWithOgr(path, "GPKG",
                            {{"Harbour", pointWkt(Harbour)},
                             {"Faraway", pointWkt(Faraway)},
                             {"Fairway", FairwayWkt},
                             {"Zone", ZoneWkt}})
                 ? path
                 : QString();
    }
    }
    // Only reached for a value outside the enum. It returns an empty path like the failure cases
    // do.
    return {};
}

// Returns the first object with that name, or null. The pointer stays valid only while the list is
// unchanged.
const TGisObject *find(const QList<TGisObject> &objects, const QString &name)
{
    for (const TGisObject &o : objects)
        if (o.name == name)
            return &o;
    return nullptr;
}

int countKind(const QList<TGisObject> &objects, TGisObject::Kind kind)
{
    // count_if returns a difference type, which is cast to match the int columns of the data rows.
    return static_cast<int>(
        std::count_if(objects.begin(), objects.end(), [&](const TGisObject &o) { return o.kind == kind; }));
}

// Each axis is checked separately against the tolerance, so this is a box test, not a distance.
// readsEachFormat loosens it to 1e-6 for Harbour after the round trip through a file.
bool near(const TKoord &a, const TKoord &b, double degrees = 1e-9)
{
    return std::abs(a.Lat - b.Lat) <= degrees && std::abs(a.Lon - b.Lon) <= degrees;
}

// Transverse Mercator on WGS 84, forward, from the USGS's map projection
// manual (Snyder 1987, formulas 8-9 to 8-15, 3-21): easting and northing
// of UTM zone `zone` north. Good to millimetres within a few degrees of the
// central meridian.
QPointF utmNorth(const TKoord &p, int zone)
{
    // The WGS 84 semi-major axis in metres and its flattening. These give e2, the first
    // eccentricity squared, and ep2, the second.
    constexpr double a = 6378137.0;
    constexpr double f = 1.0 / 298.257223563;
    // k0 is the UTM scale factor on the central meridian. It multiplies both coordinates.
    constexpr double k0 = 0.9996;
    const double e2 = f * (2 - f);
    const double ep2 = e2 / (1 - e2);
    const double rad = std::numbers::pi / 180.0;
    const double phi = p.Lat * rad;
    // The central meridian of the zone. For zone 33 this is 33 * 6 - 183 = 15 degrees east.
    const double lambda0 = (zone * 6 - 183) * rad;
    // n is the radius of curvature in the prime vertical at this latitude. t is tan squared and c
    // is ep2 times cos squared. All three feed the series below.
    const double n = a / std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
    const double t = std::tan(phi) * std::tan(phi);
    const double c = ep2 * std::cos(phi) * std::cos(phi);
    // A is the longitude offset from the central meridian, in radians scaled by cos(latitude). On
    // the central meridian A is 0, so the easting is 500000 and the northing is k0 times m.
    const double A = (p.Lon * rad - lambda0) * std::cos(phi);
    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    // m is the meridian arc length from the equator to this latitude, expanded to the sixth power
    // of the eccentricity.
    const double m = a
                   * ((1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256) * phi
                      - (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::sin(2 * phi)
                      + (15 * e4 / 256 + 45 * e6 / 1024) * std::sin(4 * phi) - (35 * e6 / 3072) * std::sin(6 * phi));
    // The easting series runs to A to the fifth, and the northing series below to A to the sixth.
    // The error grows with distance from the central meridian.
    const double x =
        k0 * n
        * (A + (1 - t + c) * std::pow(A, 3) / 6 + (5 - 18 * t + t * t + 72 * c - 58 * ep2) * std::pow(A, 5) / 120);
    const double y = k0
                   * (m
                      + n * std::tan(phi)
                            * (A * A / 2 + (5 - t + 9 * c + 4 * c * c) * std::pow(A, 4) / 24
                               + (61 - 58 * t + t * t + 600 * c - 330 * ep2) * std::pow(A, 6) / 720));
    // Adds the 500000 m false easting. There is no false northing because this computes the
    // northern zone only.
    return {500000.0 + x, y};
}

// Metres between two positions (a minute of latitude is 1852 m).
double metres(const TKoord &a, const TKoord &b)
{
    // Converts the nautical-mile distance to metres so the projected test can hold places to 1 m.
    return coastband::distanceNm(a, b) * 1852.0;
}

// Every plan made here uses the Norway pages and a mark radius of 3 nm. Only the point mode, the
// rectangle limit and the existing content vary between tests.
const TImportPlan planFor(const QList<TGisObject> &objects, TPointsAs points = TPointsAs::Marks, int n = 4,
                          const TMapContent &content = {})
{
    TImportOptions options;
    options.points = points;
    options.maxRectangles = n;
    // Three nautical miles. The line tests expect marks spaced sqrt(3) times this, about 5.196 nm
    // apart.
    options.markRadiusNm = 3.0;
    return importplan::plan(objects, {}, options, content, Norway);
}

// TKoord takes latitude first, so callers pass {Lat, Lon}, the reverse of WKT order.
TGisObject pointObject(const char *name, const TKoord &p)
{
    TGisObject o;
    o.kind = TGisObject::Kind::Point;
    o.name = QString::fromLatin1(name);
    o.points = {p};
    return o;
}

TGisObject lineObject(const char *name, const QList<TKoord> &points)
{
    TGisObject o;
    o.kind = TGisObject::Kind::Line;
    o.name = QString::fromLatin1(name);
    o.points = points;
    return o;
}

// Builds one outer ring with no holes. Callers may leave the ring open, as the cut-to-pages rows
// do.
TGisObject polygonObject(const char *name, const QList<TKoord> &ring)
{
    TGisObject o;
    o.kind = TGisObject::Kind::Polygon;
    o.name = QString::fromLatin1(name);
    o.polygon.rings = {ring};
    return o;
}

// The L of ZoneWkt: 12..14 E at 62..63 N and 12..13 E up to 64 N; 3 square
// degrees.
const QList<TKoord> ZoneRing{{62, 12}, {62, 14}, {63, 14}, {63, 13}, {64, 13}, {64, 12}, {62, 12}};

// Returns the first left-out entry with that name, or null.
const TLeftOut *leftOut(const TImportPlan &plan, const QString &name)
{
    for (const TLeftOut &l : plan.leftOut)
        if (l.name == name)
            return &l;
    return nullptr;
}

// The regions a plan adds, page by page: "page 2: 61 N 30 E to 60 N 35 E".
QString regionsText(const TImportPlan &plan)
{
    // Walks every page in order and skips empty ones. A plan without regions gives an empty
    // string, which the "across three pages" row compares against.
    QStringList pages;
    for (int page = 0; page < MapPageCount; ++page)
        for (const TGeoMap &r : plan.added.regions[static_cast<size_t>(page)])
            pages.append(QStringLiteral("page %1: %2 N %3 E to %4 N %5 E")
                             .arg(page)
                             .arg(r.Top)
                             .arg(r.Left)
                             .arg(r.Bottom)
                             .arg(r.Right));
    return pages.join(QStringLiteral("; "));
}

} // namespace

// QTest runs these slots in declaration order. Each slot with a _data twin runs once per row that
// twin adds.
class TestGisImport : public QObject
{
    Q_OBJECT

private slots:
    void readsEachFormat_data();
    void readsEachFormat();
    void projectedShapefileLandsInPlace();
    void namesPartsAndCurves();
    void unreadableFileGivesMessageAndNothing_data();
    void unreadableFileGivesMessageAndNothing();
    void corruptRecordNamesTheLayer();
    void pointsBecomeMarksOrCircles_data();
    void pointsBecomeMarksOrCircles();
    void fullPageLeavesPointOut();
    void lineGivesSpacedMarks();
    void lineLeavingTheRegionKeepsItsHeldMarks();
    void lineWithoutZoneWidthIsListed();
    void polygonCoverWithN_data();
    void polygonCoverWithN();
    void polygonAcrossPagesIsCut();
    void polygonWithoutRoomIsLeftOutWhole();
    void applyAppendsThePlan();
    void lineAcrossTheRegionIsCutToThePages();
    void polygonIsCutToThePages_data();
    void polygonIsCutToThePages();
    void layerWithoutReferenceSystemIsNamed();
    void coordinatesOffTheEarthAreNamed();
};

// Every format must give both points. GPX lacks polygons, and the Shapefile fixture has only
// points, so their line and polygon counts are lower.
void TestGisImport::readsEachFormat_data()
{
    QTest::addColumn<int>("writer");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("polygons");
    QTest::newRow("KML") << int(TWriter::Kml) << 1 << 1;
    QTest::newRow("GPX") << int(TWriter::Gpx) << 1 << 0;
    QTest::newRow("GeoJSON") << int(TWriter::GeoJson) << 1 << 1;
    QTest::newRow("Shapefile") << int(TWriter::Shapefile) << 0 << 0;
    QTest::newRow("GeoPackage") << int(TWriter::GeoPackage) << 1 << 1;
}

void TestGisImport::readsEachFormat()
{
    QFETCH(int, writer);
    QFETCH(int, lines);
    QFETCH(int, polygons);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The int from the data column is cast back to select the fixture.
    const QString path = writeFixture(dir, TWriter(writer));
    QVERIFY(!path.isEmpty());

    const TGisRead read = gisimport::read(path);
    // On failure, the reader's own error text is shown.
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(countKind(read.objects, TGisObject::Kind::Point), 2);
    QCOMPARE(countKind(read.objects, TGisObject::Kind::Line), lines);
    QCOMPARE(countKind(read.objects, TGisObject::Kind::Polygon), polygons);
    const TGisObject *harbour = find(read.objects, QStringLiteral("Harbour"));
    QVERIFY(harbour);
    QCOMPARE(harbour->points.size(), 1);
    QVERIFY(near(harbour->points.front(), Harbour, 1e-6));
    if (lines > 0) {
        const TGisObject *fairway = find(read.objects, QStringLiteral("Fairway"));
        QVERIFY(fairway);
        QCOMPARE(fairway->points.size(), 3);
        // The last of the three vertices, checked to 1e-9 degrees, shows the line kept its order
        // and its values.
        QVERIFY(near(fairway->points.back(), TKoord{60.5, 15.0}));
    }
    if (polygons > 0) {
        const TGisObject *zone = find(read.objects, QStringLiteral("Zone"));
        QVERIFY(zone);
        QCOMPARE(zone->polygon.rings.size(), 1);
        // The area is in square degrees of the flat latitude-longitude plane. The L's two
        // rectangles, 2 and 1, sum to 3.
        QCOMPARE(rectcover::area(zone->polygon), 3.0);
    }

    // With circles, Harbour becomes a page-0 circle. The line at 15 E and the polygon at 12 to 14
    // E both fall in page 1 (11 to 20 E), and Faraway is the only object left out.
    const TImportPlan plan = planFor(read.objects, TPointsAs::Circles);
    QCOMPARE(plan.added.circles[0], (TCircleF{harbour->points.front()}));
    QCOMPARE(plan.leftOut.size(), 1);
    QCOMPARE(plan.leftOut.front().name, QStringLiteral("Faraway"));
    QCOMPARE(plan.leftOut.front().reason, QStringLiteral("lies outside the pages of the region Norway"));
    // Points went to circles, so page 1's marks come only from the line. They are empty exactly
    // when the format gave no line.
    QCOMPARE(plan.added.marks[1].isEmpty(), lines == 0);
    QCOMPARE(plan.added.regions[1].isEmpty(), polygons == 0);
}

void TestGisImport::projectedShapefileLandsInPlace()
{
    // UTM zone 33N: on its central meridian (15 E) and 3 degrees west of it.
    const QList<TKoord> places{{60.0, 15.0}, {63.25, 12.0}, {69.5, 18.75}};
    // The third place lies 3.75 degrees east of 15 E and far north, where the series is still
    // within a metre.
    QList<TFeature> features;
    QList<QByteArray> names{"CentralMeridian", "West", "North"};
    for (qsizetype i = 0; i < places.size(); ++i) {
        const QPointF en = utmNorth(places[i], 33);
        // Eastings and northings are written to the millimetre, so any error beyond that comes
        // from the reader's transform.
        features.append(TFeature{names[i].constData(),
                                 QStringLiteral("POINT (%1 %2)").arg(en.x(), 0, 'f', 3).arg(en.y(), 0, 'f', 3)});
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("utm.shp"));
    // EPSG 32633 is UTM zone 33 north on WGS 84. The reader has to project these metres back to
    // degrees.
    QVERIFY(writeWithOgr(path, "ESRI Shapefile", features, 32633, wkbPoint));
    // A .prj file beside the .shp shows that the reference system reached the file.
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("utm.prj"))));

    const TGisRead read = gisimport::read(path);
    QVERIFY2(read.ok(), qPrintable(read.error));
    // Objects come back in file order, so the places and names can be compared by index.
    QCOMPARE(read.objects.size(), places.size());
    for (qsizetype i = 0; i < places.size(); ++i) {
        const TGisObject &o = read.objects[i];
        QCOMPARE(o.name, QString::fromLatin1(names[i]));
        const double off = metres(o.points.front(), places[i]);
        // A miss of a metre or more shows in the failure message with the object's name.
        QVERIFY2(off < 1.0, qPrintable(QStringLiteral("%1 lands %2 m away").arg(o.name).arg(off)));
    }
}

void TestGisImport::namesPartsAndCurves()
{
    QTemporaryDir dir;
    // A feature without a name of two points, one without geometry.
    const QString json = dir.filePath(QStringLiteral("parts.geojson"));
    // The unnamed MultiPoint must split into one point object per part. Its names carry the file's
    // base name, the feature number from 1, and the part number. The feature with a null geometry
    // is skipped rather than failing the read.
    QVERIFY(write(json, "{\"type\": \"FeatureCollection\", \"features\": ["
                        "{\"type\": \"Feature\", \"properties\": {}, \"geometry\": {\"type\": \"MultiPoint\", "
                        "\"coordinates\": [[5, 60], [6, 61]]}},"
                        "{\"type\": \"Feature\", \"properties\": {\"name\": \"Nothing\"}, \"geometry\": null}]}"));
    const TGisRead parts = gisimport::read(json);
    QVERIFY2(parts.ok(), qPrintable(parts.error));
    QCOMPARE(parts.objects.size(), 2);
    QCOMPARE(parts.objects[0].name, QStringLiteral("parts #1 (part 1)"));
    QCOMPARE(parts.objects[1].name, QStringLiteral("parts #1 (part 2)"));
    // The second part [6, 61] comes back as 61 N, 6 E.
    QVERIFY(near(parts.objects[1].points.front(), TKoord{61, 6}));
    // A skip is recorded as "name: cause", separate from the objects and from any error.
    QCOMPARE(parts.skipped, QStringList{QStringLiteral("Nothing: no geometry")});

    // A half circle of radius 1 degree around (60 N, 11 E), as a curve.
    const QString gpkg = dir.filePath(QStringLiteral("curve.gpkg"));
    // A circular arc through (10 60), (11 61) and (12 60) is the upper half of the circle of
    // radius 1 around (11 E, 60 N) in the degree plane.
    QVERIFY(writeWithOgr(gpkg, "GPKG", {{"Bay", QStringLiteral("CIRCULARSTRING (10 60,11 61,12 60)")}}));
    const TGisRead curve = gisimport::read(gpkg);
    QVERIFY2(curve.ok(), qPrintable(curve.error));
    QCOMPARE(curve.objects.size(), 1);
    const TGisObject &bay = curve.objects.front();
    // The curve must come back as a line of more than 10 vertices, each within 1e-6 degrees of
    // that circle. The check uses plain degrees, not distance on the earth.
    QCOMPARE(bay.kind, TGisObject::Kind::Line);
    QVERIFY(bay.points.size() > 10);
    for (const TKoord &k : bay.points)
        QVERIFY(std::abs(std::hypot(k.Lat - 60.0, k.Lon - 11.0) - 1.0) < 1e-6);
}

// An empty cause means the message comes from GDAL and is only checked for shape. Otherwise the
// text after the prefix must match exactly.
void TestGisImport::unreadableFileGivesMessageAndNothing_data()
{
    // The cause where the tool names it; GDAL's own words otherwise.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("cause");
    const QString notGis = QStringLiteral("it is not a KML, GPX, GeoJSON, Shapefile or GeoPackage file.");
    // No file is written for "missing", and "folder" becomes a directory under that name. Both are
    // caught before GDAL is asked.
    QTest::newRow("missing") << QStringLiteral("missing.kml") << QByteArray()
                             << QStringLiteral("the file does not exist.");
    QTest::newRow("folder") << QStringLiteral("folder.kml") << QByteArray()
                            << QStringLiteral("the file cannot be opened for reading.");
    QTest::newRow("broken KML") << QStringLiteral("broken.kml")
                                << QByteArray("<?xml version=\"1.0\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\">"
                                              "<Document><Placemark><name>A</name><Point><coordinates>5,60")
                                << QString();
    QTest::newRow("broken GeoJSON") << QStringLiteral("broken.geojson")
                                    << QByteArray("{\"type\": \"FeatureCollection\", \"features\": [{\"type\": ")
                                    << QString();
    // Both of these exist but are not recognised as a GIS file, so the reader reports its own list
    // of supported formats.
    QTest::newRow("text as GeoPackage") << QStringLiteral("zones.gpkg") << QByteArray("not a database at all\n")
                                        << notGis;
    QTest::newRow("empty Shapefile") << QStringLiteral("zones.shp") << QByteArray() << notGis;
    // A readable file with no features still fails instead of returning an empty success.
    QTest::newRow("no objects") << QStringLiteral("empty.geojson")
                                << QByteArray("{\"type\": \"FeatureCollection\", \"features\": []}")
                                << QStringLiteral("it holds no points, lines or polygons.");
}

void TestGisImport::unreadableFileGivesMessageAndNothing()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    // Makes a directory at the path, so the name exists but cannot be read as a file.
    if (fileName == QLatin1String("folder.kml"))
        QVERIFY(QDir(dir.path()).mkdir(fileName));
    else if (fileName != QLatin1String("missing.kml"))
        QVERIFY(write(path, bytes));

    const TGisRead read = gisimport::read(path);
    QVERIFY(!read.ok());
    QVERIFY(read.objects.isEmpty());
    // The path is quoted in native form, so on Windows it carries backslashes.
    const QString start = QStringLiteral("Cannot import \"%1\": ").arg(QDir::toNativeSeparators(path));
    QVERIFY2(read.error.startsWith(start), qPrintable(read.error));
    const QString told = read.error.mid(start.size());
    if (cause.isEmpty())
        QVERIFY2(told.size() > 5 && told.endsWith(QLatin1Char('.')), qPrintable(read.error));
    else
        QCOMPARE(told, cause);
}

void TestGisImport::corruptRecordNamesTheLayer()
{
    // A Shapefile whose last record is cut short: the file opens, its
    // layer breaks off while it is read.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.shp"));
    QVERIFY(writeWithOgr(path, "ESRI Shapefile",
                         {{"A", pointWkt(Harbour)}, {"B", pointWkt(Harbour)}, {"C", pointWkt(Harbour)}}, 4326,
                         wkbPoint));
    QFile shp(path);
    QVERIFY(shp.open(QIODevice::ReadWrite));
    // A Shapefile point record is 28 bytes including its header. Cutting 10 bytes ends the file
    // inside the third record, while the index still lists three records.
    QVERIFY(shp.resize(shp.size() - 10));
    shp.close();

    const TGisRead read = gisimport::read(path);
    QVERIFY(!read.ok());
    QVERIFY(read.objects.isEmpty());
    // The message names the layer, which takes the file's base name "cut", after the path. This
    // tells it apart from a file that does not open at all.
    QVERIFY2(read.error.startsWith(
                 QStringLiteral("Cannot import \"%1\", layer \"cut\": ").arg(QDir::toNativeSeparators(path))),
             qPrintable(read.error));
}

void TestGisImport::pointsBecomeMarksOrCircles_data()
{
    QTest::addColumn<bool>("asCircles");
    QTest::newRow("marks") << false;
    QTest::newRow("circles") << true;
}

void TestGisImport::pointsBecomeMarksOrCircles()
{
    QFETCH(bool, asCircles);
    // 70 N 25 E lies in page 2 (20 to 35 E). 36 E is east of page 2's edge, so "Beyond" falls in
    // no page.
    const TKoord page2{70.0, 25.0};
    const TKoord beyondPage2{70.0, 36.0};
    const TImportPlan plan =
        planFor({pointObject("Harbour", Harbour), pointObject("Cape", page2), pointObject("Beyond", beyondPage2)},
                asCircles ? TPointsAs::Circles : TPointsAs::Marks);
    // Picks the lists by row, so one set of checks covers both modes. The other kind must stay
    // empty on every page.
    const auto &used = asCircles ? plan.added.circles : plan.added.marks;
    const auto &unused = asCircles ? plan.added.marks : plan.added.circles;
    QCOMPARE(used[0], TCircleF{Harbour});
    QCOMPARE(used[2], TCircleF{page2});
    for (const TCircleF &list : unused)
        QVERIFY(list.isEmpty());
    // Only Harbour and Cape are planned. Beyond appears in leftOut instead.
    QCOMPARE(plan.objects.size(), 2);
    QCOMPARE(plan.objects[1].text, (asCircles ? QStringLiteral("geofence circle") : QStringLiteral("coast-line mark"))
                                       + QStringLiteral(" at 70.0000 N, 25.0000 E in page 2"));
    QCOMPARE(plan.leftOut.size(), 1);
    QCOMPARE(plan.leftOut[0].name, QStringLiteral("Beyond"));
    // Each page starts with 511 of each kind of word. A mark takes one mark word and a circle one
    // geofence word, so page 2 drops to 510 of whichever kind it used.
    QCOMPARE(plan.marksLeft[2], asCircles ? 511 : 510);
    QCOMPARE(plan.geofenceWordsLeft[2], asCircles ? 510 : 511);
}

void TestGisImport::fullPageLeavesPointOut()
{
    TMapContent content;
    // Fills page 0 to the mark limit. The reason text below shows that limit as 511.
    for (int i = 0; i < maplimits::MarksPerPage; ++i)
        content.marks[0].append(TKoord{58.0, 4.0});
    const TImportPlan plan =
        planFor({pointObject("Harbour", Harbour), pointObject("Cape", {70.0, 25.0})}, TPointsAs::Marks, 4, content);
    // The full page rejects only its own point. Cape still goes to page 2.
    QCOMPARE(plan.added.marks[0].size(), 0);
    QCOMPARE(plan.added.marks[2].size(), 1);
    QCOMPARE(plan.leftOut.size(), 1);
    QCOMPARE(plan.leftOut[0].name, QStringLiteral("Harbour"));
    QCOMPARE(plan.leftOut[0].reason, QStringLiteral("page 0 holds 511 coast-line marks already, the most it can"));
    QCOMPARE(plan.marksLeft[0], 0);
}

void TestGisImport::lineGivesSpacedMarks()
{
    // 30 nm along the meridian 15 E: marks sqrt(3) * 3 nm apart, from the
    // middle, so both ends lie within half a step of a mark.
    const TImportPlan plan = planFor({lineObject("Fairway", {{60.0, 15.0}, {60.25, 15.0}, {60.5, 15.0}})});
    const TCircleF &marks = plan.added.marks[1];
    const double step = std::sqrt(3.0) * 3.0;
    QCOMPARE(marks.size(), qsizetype(std::floor(30.0 / step)) + 1);
    for (qsizetype i = 1; i < marks.size(); ++i)
        QVERIFY(std::abs(coastband::distanceNm(marks[i - 1], marks[i]) - step) < 1e-6);
    QVERIFY(coastband::distanceNm(marks.front(), {60.0, 15.0}) <= step / 2 + 1e-9);
    QVERIFY(coastband::distanceNm(marks.back(), {60.5, 15.0}) <= step / 2 + 1e-9);
    QVERIFY(plan.leftOut.isEmpty());
    QCOMPARE(plan.objects.size(), 1);
    QCOMPARE(plan.objects[0].text, QStringLiteral("6 coast-line marks along it in page 1"));

    // The same line again beside these marks adds none.
    TMapContent content;
    // Applying the plan to empty content gives content holding just those six marks.
    importplan::apply(content, plan);
    const TImportPlan again =
        planFor({lineObject("Fairway", {{60.0, 15.0}, {60.5, 15.0}})}, TPointsAs::Marks, 4, content);
    // The same line from two vertices adds nothing, because the marks already there cover it.
    QVERIFY(again.empty());
}

void TestGisImport::lineLeavingTheRegionKeepsItsHeldMarks()
{
    // From 71.5 N to 72.5 N: the region ends at 72 N.
    const TImportPlan plan = planFor({lineObject("North", {{71.5, 25.0}, {72.5, 25.0}})});
    QVERIFY(!plan.added.marks[2].isEmpty());
    for (const TKoord &m : plan.added.marks[2])
        QVERIFY(m.Lat <= 72.0);
    const TLeftOut *out = leftOut(plan, QStringLiteral("North"));
    QVERIFY(out);
    // "the part that" marks a partial leave-out. A wholly outside object gets the reason without
    // those words.
    QCOMPARE(out->reason, QStringLiteral("the part that lies outside the pages of the region Norway"));
}

void TestGisImport::lineWithoutZoneWidthIsListed()
{
    TImportOptions options;
    // A radius of 0 gives no spacing, so the whole line is left out with a reason naming the
    // "Radius:" field. The options are otherwise left at their defaults.
    options.markRadiusNm = 0.0;
    const TImportPlan plan =
        importplan::plan({lineObject("Fairway", {{60.0, 15.0}, {60.5, 15.0}})}, {}, options, {}, Norway);
    QVERIFY(plan.empty());
    QCOMPARE(plan.leftOut.size(), 1);
    QCOMPARE(plan.leftOut[0].reason,
             QStringLiteral("the coastal zone width (\"Radius:\") must be above 0 nm to space marks along a line"));
}

void TestGisImport::polygonCoverWithN_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("rectangles");
    QTest::addColumn<double>("outside");
    // The L has 3 square degrees; its bounding box 4, of which 1 is outside.
    QTest::newRow("N=1") << 1 << 1 << 0.25;
    QTest::newRow("N=2") << 2 << 2 << 0.0;
    // A limit above what the L needs still gives two rectangles, so the cover uses no more than it
    // needs.
    QTest::newRow("N=4") << 4 << 2 << 0.0;
}

void TestGisImport::polygonCoverWithN()
{
    QFETCH(int, n);
    QFETCH(int, rectangles);
    QFETCH(double, outside);
    const TImportPlan plan = planFor({polygonObject("Zone", ZoneRing)}, TPointsAs::Marks, n);
    QCOMPARE(plan.added.regions[1].size(), rectangles);
    QCOMPARE(plan.polygons, 1);
    // The whole polygon is covered in each row. Only the outside share changes with N.
    QVERIFY(std::abs(plan.polygonCovered - 1.0) < 1e-9);
    QVERIFY(std::abs(plan.coverOutside - outside) < 1e-9);
    // Each rectangle takes two geofence words in page 1: 511 - 2 = 509 for N = 1 and 507 for two
    // rectangles.
    QCOMPARE(plan.geofenceWordsLeft[1], 511 - 2 * rectangles);
    double area = 0;
    for (const TGeoMap &r : plan.added.regions[1])
        area += (r.Top - r.Bottom) * (r.Right - r.Left);
    // The covered area equals the L's area divided by the inside share: 3 / 0.75 = 4 for N = 1,
    // and 3 otherwise.
    QVERIFY(std::abs(area - 3.0 / (1.0 - outside)) < 1e-9);
}

void TestGisImport::polygonAcrossPagesIsCut()
{
    // A square across the boundary of pages 0 and 1 at 11 E.
    const TImportPlan plan =
        planFor({polygonObject("Strait", {{60, 10}, {60, 12}, {61, 12}, {61, 10}, {60, 10}})}, TPointsAs::Marks, 1);
    // geoRect takes Top, Left, Right, Bottom. The one rectangle from 10 to 12 E is split at 11 E
    // into one piece per page.
    QCOMPARE(plan.added.regions[0], (TRegionF{geoRect(61, 10, 11, 60)}));
    QCOMPARE(plan.added.regions[1], (TRegionF{geoRect(61, 11, 12, 60)}));
    QCOMPARE(plan.objects.size(), 1);
    // Checked first as a prefix, so a wrong tail still shows the whole text in the failure
    // message.
    QVERIFY2(plan.objects[0].text.startsWith(
                 QStringLiteral("1 geofence region in pages 0, 1 (100.0 % of the polygon covered")),
             qPrintable(plan.objects[0].text));
    // The rectangle goes to the device as two pieces, and the text counts them.
    QCOMPARE(plan.objects[0].text, QStringLiteral("1 geofence region in pages 0, 1 (100.0 % of the polygon covered, "
                                                  "0.0 % of the cover outside it), stored as 2 pieces (4 geofence "
                                                  "words): cut at page boundaries"));
    // Each page holds one two-word piece: 511 - 2 = 509.
    QCOMPARE(plan.geofenceWordsLeft[0], 509);
    QCOMPARE(plan.geofenceWordsLeft[1], 509);
}

void TestGisImport::polygonWithoutRoomIsLeftOutWhole()
{
    // Page 1 has 507 geofence words used: room for one rectangle of the
    // L's two, so none of them goes in.
    TMapContent content;
    // 507 circles in page 1 use 507 of its geofence words.
    for (int i = 0; i < 507; ++i)
        content.circles[1].append(TKoord{58.0, 15.0});
    const TImportPlan plan = planFor({polygonObject("Zone", ZoneRing)}, TPointsAs::Marks, 2, content);
    // Nothing of the polygon is planned, since its rectangles go in together or not at all. The
    // words left stay at 511 - 507 = 4.
    QVERIFY(plan.empty());
    QCOMPARE(plan.leftOut.size(), 1);
    QCOMPARE(plan.leftOut[0].name, QStringLiteral("Zone"));
    QCOMPARE(plan.leftOut[0].reason,
             QStringLiteral("page 1 has too few geofence words left for its 2 rectangles (two words each)"));
    QCOMPARE(plan.geofenceWordsLeft[1], 4);
}

void TestGisImport::applyAppendsThePlan()
{
    TMapContent content;
    // Existing entries must survive apply. The new ones are appended after them.
    content.marks[0] = {TKoord{58.0, 4.0}};
    content.regions[1] = {geoRect(59, 12, 13, 58)};
    const TImportPlan plan =
        planFor({pointObject("Harbour", Harbour), polygonObject("Zone", ZoneRing)}, TPointsAs::Marks, 1, content);
    TMapContent expected = content;
    expected.marks[0].append(Harbour);
    // With N = 1 the L gets its bounding box, 64 N 12 E to 62 N 14 E, in page 1.
    expected.regions[1].append(geoRect(64, 12, 14, 62));
    importplan::apply(content, plan);
    QCOMPARE(content, expected);
    // Page 0's mark words are 511 minus the existing mark minus Harbour, which is 509. Page 1's
    // geofence words are 511 minus 2 for the existing region and 2 for the new one, which is 507.
    // The 25 % outside comes from the L's bounding box.
    QCOMPARE(plan.summary(),
             (QStringList{QStringLiteral("To add, page 0: 1 coast-line mark (509 mark words and 511 geofence words "
                                         "left); page 1: 1 geofence region (511 mark words and 507 geofence words "
                                         "left)."),
                          QStringLiteral("The rectangles cover 100.0 % of the polygon and lie 25.0 % outside it.")}));
}

// A line from 2 E to 36 E along 62 N: both its corners lie outside
// Norway's pages (3 E to 35 E), most of it inside. Its marks follow the part
// inside, across all three pages; the part outside is listed.
void TestGisImport::lineAcrossTheRegionIsCutToThePages()
{
    const TImportPlan plan = planFor({lineObject("Parallel", {{62.0, 2.0}, {62.0, 36.0}})});
    const double step = std::sqrt(3.0) * 3.0;
    // Nautical miles along 62 N between 3 E and 35 E: 32 * 60 * cos 62 = 901.4. The whole 34
    // degrees give 957.7, the two figures in the object text. floor(901.4 / 5.196) + 1 gives 174
    // marks.
    const double inside = 32.0 * 60.0 * std::cos(62.0 * std::numbers::pi / 180.0);
    int marks = 0;
    for (int page = 0; page < MapPageCount; ++page) {
        QVERIFY(!plan.added.marks[static_cast<size_t>(page)].isEmpty());
        for (const TKoord &m : plan.added.marks[static_cast<size_t>(page)]) {
            // The latitude must be exactly 62, so the marks are spaced along the parallel as
            // drawn, not along a great circle.
            QCOMPARE(m.Lat, 62.0);
            QVERIFY2(m.Lon >= 3.0 && m.Lon <= 35.0, qPrintable(QString::number(m.Lon)));
            ++marks;
        }
    }
    QCOMPARE(marks, int(std::floor(inside / step)) + 1);
    QCOMPARE(plan.objects.size(), 1);
    // The count is filled from the marks seen, so the text is checked against the loop's own
    // tally.
    QCOMPARE(plan.objects[0].text, QStringLiteral("%1 coast-line marks along it in pages 0, 1, 2; 901.4 of its 957.7 "
                                                  "nm lie inside the pages")
                                       .arg(marks));
    QCOMPARE(plan.leftOut.size(), 1);
    QCOMPARE(plan.leftOut[0].reason, QStringLiteral("the part that lies outside the pages of the region Norway"));

    // One that misses the pages altogether stays outside.
    const TImportPlan south = planFor({lineObject("South", {{56.0, 2.0}, {56.0, 36.0}})});
    QVERIFY(south.empty());
    QCOMPARE(south.leftOut.size(), 1);
    QCOMPARE(south.leftOut[0].reason, QStringLiteral("lies outside the pages of the region Norway"));
}

// Polygons across the edge of the region's pages, with N = 1: the cover of
// the part inside, in one piece per page; the share cut off is listed.
void TestGisImport::polygonIsCutToThePages_data()
{
    QTest::addColumn<TCountry>("country");
    QTest::addColumn<QList<TKoord>>("ring");
    QTest::addColumn<QString>("regions");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cutOff");
    // The ring reaches from 30 to 40 E but page 2 ends at 35 E, so 5 of its 10 degrees of width
    // are cut off: 50 %.
    QTest::newRow("half beyond the east edge")
        << cyNorway << QList<TKoord>{{60, 30}, {60, 40}, {61, 40}, {61, 30}} << "page 2: 61 N 30 E to 60 N 35 E"
        << "1 geofence region in page 2 (100.0 % of its part inside the pages covered, 0.0 % of the cover outside "
           "it)"
        << "the part that lies outside the pages of the region Norway: 50.0 % of its area";
    // Inside part: 34.5 to 35 E by 57 to 72 N, which is 7.5 square degrees of the ring's 1.5 by 17
    // = 25.5. The share cut off is 18 / 25.5 = 70.6 %.
    QTest::newRow("no corner inside")
        << cyNorway << QList<TKoord>{{56, 34.5}, {56, 36}, {73, 36}, {73, 34.5}} << "page 2: 72 N 34.5 E to 57 N 35 E"
        << "1 geofence region in page 2 (100.0 % of its part inside the pages covered, 0.0 % of the cover outside "
           "it)"
        << "the part that lies outside the pages of the region Norway: 70.6 % of its area";
    // 10 to 21 E crosses 11 E and 20 E, so the one rectangle is stored as three pieces. Nothing
    // lies outside, so no cut-off is listed.
    QTest::newRow("across three pages")
        << cyNorway << QList<TKoord>{{60, 10}, {60, 21}, {61, 21}, {61, 10}}
        << "page 0: 61 N 10 E to 60 N 11 E; page 1: 61 N 11 E to 60 N 20 E; page 2: 61 N 20 E to 60 N 21 E"
        << "1 geofence region in pages 0, 1, 2 (100.0 % of the polygon covered, 0.0 % of the cover outside it), "
           "stored as 3 pieces (6 geofence words): cut at page boundaries"
        << "";
    // Page 2 of Indonesia-W reaches 10 degrees further south than page 1:
    // the cover's south-west corner lies in no page.
    QTest::newRow("into the corner of two pages")
        << cyIndonesia_W << QList<TKoord>{{-12, 108}, {-12, 112}, {-5, 112}, {-5, 108}}
        << "page 1: -5 N 108 E to -9 N 110 E; page 2: -5 N 110 E to -12 N 112 E"
        << "1 geofence region in pages 1, 2 (100.0 % of its part inside the pages covered, 0.0 % of the cover "
           "outside it), stored as 2 pieces (4 geofence words): cut at page boundaries"
        << "the part that lies outside the pages of the region Indonesia-W: 21.4 % of its area";
}

void TestGisImport::polygonIsCutToThePages()
{
    QFETCH(TCountry, country);
    QFETCH(QList<TKoord>, ring);
    QFETCH(QString, regions);
    QFETCH(QString, text);
    QFETCH(QString, cutOff);
    // The page map is built for the row's country, not the Norway map that planFor uses.
    const TMapPages map{country, region::pages(country)};
    TImportOptions options;
    options.maxRectangles = 1;
    // Only the rectangle limit is set. The other options keep their defaults and there is no
    // existing content.
    const TImportPlan plan = importplan::plan({polygonObject("Zone", ring)}, {}, options, {}, map);
    QCOMPARE(regionsText(plan), regions);
    QCOMPARE(plan.objects.size(), 1);
    QCOMPARE(plan.objects[0].text, text);
    // A cut-off row gives exactly one left-out entry. In the Indonesia-W row the inside parts are
    // 2 by 4 and 2 by 7 degrees, 22 of the ring's 28 square degrees, so 6 / 28 = 21.4 % is cut
    // off.
    QCOMPARE(plan.leftOut.size(), cutOff.isEmpty() ? 0 : 1);
    if (!cutOff.isEmpty())
        QCOMPARE(plan.leftOut[0].reason, cutOff);
    TMapContent content;
    importplan::apply(content, plan);
    // The applied plan must also pass the page limits check for this map.
    QVERIFY(maplimits::check(content, map.pages).ok());
}

// A Shapefile without its .prj file: coordinates in metres cannot be
// degrees, and the list says why instead of calling them outside the
// region; ones that can be degrees are taken as such.
void TestGisImport::layerWithoutReferenceSystemIsNamed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nowhere.shp"));
    // The coordinates 297000.5, 6602000 cannot be degrees. Harbour's can. With epsg 0 neither has
    // a reference system.
    QVERIFY(writeWithOgr(path, "ESRI Shapefile",
                         {{"Quay", QStringLiteral("POINT (297000.5 6602000)")}, {"Harbour", pointWkt(Harbour)}}, 0,
                         wkbPoint));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("nowhere.prj"))));
    const TGisRead read = gisimport::read(path);
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.objects.size(), 2);
    // Reading still succeeds, and the object from the layer is flagged instead of being rejected.
    QVERIFY(read.objects[0].unreferenced);

    const TImportPlan plan = planFor(read.objects);
    // Harbour's numbers are valid degrees, so it is placed as a page-0 mark. Quay is the only one
    // left out.
    QCOMPARE(plan.added.marks[0], TCircleF{Harbour});
    QCOMPARE(plan.leftOut.size(), 1);
    QCOMPARE(plan.leftOut[0].name, QStringLiteral("Quay"));
    // The reason quotes the first coordinate as x and y, and says how to fix the file, instead of
    // calling the point outside the region.
    QCOMPARE(plan.leftOut[0].reason,
             QStringLiteral("its layer \"nowhere\" has no reference system, and its coordinates (the first: x "
                            "297000.5, y 6602000) are not degrees of longitude and latitude; please save the file "
                            "with its reference system (a Shapefile with its .prj file) or in WGS 84, and import it "
                            "again"));

    // The same points with their reference system are no concern of this.
    QVERIFY(!gisimport::read(writeFixture(dir, TWriter::Shapefile)).objects.front().unreferenced);
}

// A KML file is in WGS 84, whatever its numbers: a latitude that lost its
// decimal point, or a line from 1e308 degrees east to as far west across
// the region, cannot be placed and are left out whole with what to check.
void TestGisImport::coordinatesOffTheEarthAreNamed()
{
    // Needle's first latitude, Across's two longitudes and Pole's 90.5 latitude are each beyond
    // the earth's ranges. Harbour is the only object planned.
    const TImportPlan plan = planFor({polygonObject("Needle", {{62999999999963.0, 12}, {63, 13}, {64, 13}, {64, 12}}),
                                      lineObject("Across", {{60.0, 1e308}, {60.0, -1e308}}),
                                      pointObject("Pole", {90.5, 5.0}), pointObject("Harbour", Harbour)});
    QCOMPARE(plan.added.marks[0], TCircleF{Harbour});
    QCOMPARE(plan.objects.size(), 1);
    // Entries follow input order, so index 0 is Needle, 1 is Across and 2 is Pole.
    QCOMPARE(plan.leftOut.size(), 3);
    const QString reason = QStringLiteral("it does not lie on the earth: the first of its coordinates beyond 90 "
                                          "degrees of latitude or 180 of longitude is x %1, y %2; please check the "
                                          "file in a GIS program");
    // Each reason quotes the first offending vertex, longitude as x and latitude as y, in the
    // short number form shown.
    QCOMPARE(plan.leftOut[0].reason, reason.arg(QStringLiteral("12"), QStringLiteral("6.3e+13")));
    QCOMPARE(plan.leftOut[1].reason, reason.arg(QStringLiteral("1e+308"), QStringLiteral("60")));
    QCOMPARE(plan.leftOut[2].reason, reason.arg(QStringLiteral("5"), QStringLiteral("90.5")));
}

KORVEX_TEST_GUILESS_MAIN(tst_gis_import, TestGisImport)
#include "tst_GisImport.moc"
