/*
 * Imports points, lines and polygons from a GIS file through GDAL, opening it only with the listed
 * vector drivers. `read` opens the dataset with GDAL's messages held back and builds a
 * transformation to WGS 84 longitude and latitude for each layer. It reprojects a copy of each
 * feature's geometry and hands it to `TLayerReader`, which flattens it into named objects or
 * records why the feature was skipped. A missing file, an unopenable dataset, a layer that cannot
 * be transformed, or a feature that fails to reproject or be read stops the import. In that case
 * the partial result is cleared and the error names the file and, where known, the layer.
 */
#include "map/GisImport.h"

#include <QDir>
#include <QFileInfo>

#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// The drivers the import opens files with; no other driver sees the file.
// The plain KML driver reads the placemarks themselves and follows no
// network link.
constexpr const char *AllowedDrivers[] = {"KML", "GPX", "GeoJSON", "ESRI Shapefile", "GPKG", nullptr};

void registerDrivers()
{
    // call_once runs GDALAllRegister a single time, even when imports start from several threads.
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

// While reading, GDAL's messages are kept for the error text instead of
// going to standard error.
class TQuietErrors
{
public:
    TQuietErrors()
    {
        // The quiet handler still records the message for CPLGetLastErrorMsg; resetting drops any
        // earlier message so `lastCause` reports only this read's.
        CPLPushErrorHandler(CPLQuietErrorHandler);
        CPLErrorReset();
    }
    // Popping restores the previous handler on every return path of `read`.
    ~TQuietErrors() { CPLPopErrorHandler(); }
    TQuietErrors(const TQuietErrors &) = delete;
    TQuietErrors &operator=(const TQuietErrors &) = delete;
};

struct TDatasetClose
{
    // The layers belong to the dataset, so layer pointers stay valid only while this holder lives.
    void operator()(GDALDataset *dataset) const { GDALClose(GDALDataset::ToHandle(dataset)); }
};
using TDataset = std::unique_ptr<GDALDataset, TDatasetClose>;

struct TTransformDestroy
{
    void operator()(OGRCoordinateTransformation *t) const { OGRCoordinateTransformation::DestroyCT(t); }
};
using TTransform = std::unique_ptr<OGRCoordinateTransformation, TTransformDestroy>;

struct TSrsRelease
{
    // Spatial references are reference counted; Release frees the copy made by Clone instead of
    // deleting it directly.
    void operator()(OGRSpatialReference *srs) const { srs->Release(); }
};
using TSrs = std::unique_ptr<OGRSpatialReference, TSrsRelease>;

// GDAL's last message without its final full stop, or `fallback`.
QString lastCause(const QString &fallback)
{
    QString cause = QString::fromUtf8(CPLGetLastErrorMsg()).trimmed();
    // `failure` adds its own full stop: "Unable to open." becomes "...: Unable to open."
    while (cause.endsWith(QLatin1Char('.')))
        cause.chop(1);
    return cause.isEmpty() ? fallback : cause;
}

QString failure(const QString &path, const QString &layer, const QString &cause)
{
    const QString file = QDir::toNativeSeparators(path);
    if (layer.isEmpty())
        return QStringLiteral("Cannot import \"%1\": %2.").arg(file, cause);
    return QStringLiteral("Cannot import \"%1\", layer \"%2\": %3.").arg(file, layer, cause);
}

class TLayerReader
{
public:
    TLayerReader(TGisRead &out, const QString &layer, bool unreferenced)
        : m_out(out), m_layer(layer), m_unreferenced(unreferenced)
    {}

    // Adds the objects of one feature's geometry (already in WGS 84).
    void add(const OGRGeometry &geometry, const QString &name)
    {
        m_name = name;
        m_parts.clear();
        collect(geometry);
        // An empty list means every geometry was empty or of a kind `collect` ignores.
        if (m_parts.isEmpty()) {
            m_out.skipped.append(name + QStringLiteral(": no point, line or polygon"));
            return;
        }
        const auto finite = [](const TKoord &p) { return std::isfinite(p.Lat) && std::isfinite(p.Lon); };
        // One bad coordinate in any part skips the whole feature; none of its parts is added.
        for (const TGisObject &part : std::as_const(m_parts)) {
            const bool allFinite =
                std::all_of(part.points.begin(), part.points.end(), finite)
                && std::all_of(part.polygon.rings.begin(), part.polygon.rings.end(),
                               [&](const auto &ring) { return std::all_of(ring.begin(), ring.end(), finite); });
            if (!allFinite) {
                m_out.skipped.append(name + QStringLiteral(": a coordinate is not a number"));
                return;
            }
        }
        for (qsizetype i = 0; i < m_parts.size(); ++i) {
            TGisObject object = m_parts[i];
            // A single part keeps the feature name; several become "Name (part 1)", "Name (part
            // 2)" in the order `collect` met them.
            object.name = m_parts.size() == 1 ? name : QStringLiteral("%1 (part %2)").arg(name).arg(i + 1);
            object.layer = m_layer;
            object.unreferenced = m_unreferenced;
            m_out.objects.append(object);
        }
    }

private:
    static QList<TKoord> vertices(const OGRSimpleCurve &curve)
    {
        QList<TKoord> points;
        points.reserve(curve.getNumPoints());
        for (int i = 0; i < curve.getNumPoints(); ++i)
            points.append(TKoord{curve.getY(i), curve.getX(i)});
        return points;
    }

    void collect(const OGRGeometry &geometry)
    {
        if (geometry.IsEmpty())
            return;
        // Arcs are approximated by straight lines; if the linear form still has curves, the
        // geometry yields nothing.
        if (geometry.hasCurveGeometry()) {
            const std::unique_ptr<OGRGeometry> linear(geometry.getLinearGeometry());
            if (linear && !linear->hasCurveGeometry())
                collect(*linear);
            return;
        }
        // wkbFlatten drops the Z and M flags, so 3D and measured types reach the same cases; only
        // X and Y are kept.
        switch (wkbFlatten(geometry.getGeometryType())) {
        case wkbPoint: {
            const auto &point = *geometry.toPoint();
            TGisObject object;
            object.kind = TGisObject::Kind::Point;
            object.points = {TKoord{point.getY(), point.getX()}};
            m_parts.append(object);
            return;
        }
        case wkbLineString:
        case wkbLinearRing: {
            TGisObject object;
            object.kind = TGisObject::Kind::Line;
            object.points = vertices(*geometry.toSimpleCurve());
            m_parts.append(object);
            return;
        }
        case wkbPolygon:
        case wkbTriangle: {
            const auto &polygon = *geometry.toPolygon();
            TGisObject object;
            object.kind = TGisObject::Kind::Polygon;
            // The exterior ring comes first in `rings`, followed by the holes.
            if (const OGRLinearRing *outer = polygon.getExteriorRing())
                object.polygon.rings.append(vertices(*outer));
            for (int i = 0; i < polygon.getNumInteriorRings(); ++i)
                object.polygon.rings.append(vertices(*polygon.getInteriorRing(i)));
            m_parts.append(object);
            return;
        }
        case wkbMultiPoint:
        case wkbMultiLineString:
        case wkbMultiPolygon:
        // Members are collected one by one, so each becomes its own part; nested collections are
        // flattened too.
        case wkbGeometryCollection: {
            const auto &collection = *geometry.toGeometryCollection();
            for (int i = 0; i < collection.getNumGeometries(); ++i)
                collect(*collection.getGeometryRef(i));
            return;
        }
        case wkbPolyhedralSurface:
        case wkbTIN: {
            const auto &surface = *geometry.toPolyhedralSurface();
            for (int i = 0; i < surface.getNumGeometries(); ++i)
                collect(*surface.getGeometryRef(i));
            return;
        }
        // Any other geometry type adds nothing; a feature with nothing else is reported by `add`
        // as skipped.
        default:
            return;
        }
    }

    TGisRead &m_out;
    QString m_layer;
    bool m_unreferenced = false;
    QString m_name;
    QList<TGisObject> m_parts;
};

// The transformation of a layer's coordinates to WGS 84 longitude and
// latitude (x is longitude), or nothing for a layer without a reference
// system, whose coordinates are taken as they are.
std::optional<TTransform> toWgs84(const OGRSpatialReference *source, QString &error)
{
    // An engaged empty pointer means "use the coordinates as they are", while nullopt means
    // failure with `error` set.
    if (!source)
        return TTransform{};
    OGRSpatialReference wgs84;
    if (wgs84.SetWellKnownGeogCS("WGS84") != OGRERR_NONE) {
        error = lastCause(QStringLiteral("WGS 84 is not known to GDAL"));
        return std::nullopt;
    }
    // Traditional GIS order keeps x as longitude and y as latitude on both sides, whatever axis
    // order the reference system's authority defines.
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    // The source belongs to the layer, so the axis order is set on a copy.
    const TSrs from(source->Clone());
    from->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    TTransform transform(OGRCreateCoordinateTransformation(from.get(), &wgs84));
    if (!transform) {
        error = lastCause(QStringLiteral("its reference system cannot be transformed to WGS 84"));
        return std::nullopt;
    }
    return transform;
}

// The feature's name field, or the layer and the feature's place in it.
QString featureName(const OGRFeature &feature, const QString &layer, qint64 ordinal)
{
    const int field = feature.GetFieldIndex("name");
    if (field >= 0 && feature.IsFieldSetAndNotNull(field)) {
        const QString name = QString::fromUtf8(feature.GetFieldAsString(field)).simplified();
        if (!name.isEmpty())
            return name;
    }
    // Without a usable name, the third feature of layer "roads" is called "roads #3".
    return QStringLiteral("%1 #%2").arg(layer).arg(ordinal);
}

// GPX files repeat every vertex of their routes and tracks as points in
// these layers; the routes and tracks are read as lines.
bool repeatsVertices(const GDALDataset &dataset, const QString &layer)
{
    // GetDriver is not const in GDAL, hence the cast.
    const GDALDriver *driver = const_cast<GDALDataset &>(dataset).GetDriver();
    return driver && QLatin1String(driver->GetDescription()) == QLatin1String("GPX")
        && (layer == QLatin1String("route_points") || layer == QLatin1String("track_points"));
}

} // namespace

namespace gisimport {

QString fileFilter()
{
    return QStringLiteral("GIS files (*.kml *.gpx *.geojson *.json *.shp *.gpkg);;KML (*.kml);;GPX (*.gpx);;"
                          "GeoJSON (*.geojson *.json);;Shapefile (*.shp);;GeoPackage (*.gpkg);;All (*.*)");
}

TGisRead read(const QString &path)
{
    registerDrivers();
    const TQuietErrors quiet;
    TGisRead result;
    const auto fail = [&](const QString &layer, const QString &cause) {
        result.objects.clear();
        result.skipped.clear();
        result.error = failure(path, layer, cause);
        return result;
    };

    // Paths under /vsi are GDAL virtual file systems and are not checked on disk.
    if (!path.startsWith(QLatin1String("/vsi"))) {
        const QFileInfo file(path);
        if (!file.exists())
            return fail({}, QStringLiteral("the file does not exist"));
        if (!file.isFile() || !file.isReadable())
            return fail({}, QStringLiteral("the file cannot be opened for reading"));
    }
    const QByteArray name = path.toUtf8();
    TDataset dataset(GDALDataset::Open(name.constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, AllowedDrivers));
    if (!dataset)
        return fail({}, lastCause(QStringLiteral("it is not a KML, GPX, GeoJSON, Shapefile or GeoPackage file")));

    for (OGRLayer *layer : dataset->GetLayers()) {
        const QString layerName = QString::fromUtf8(layer->GetName());
        // GPX route and track points are skipped, since the same vertices arrive in the lines.
        if (repeatsVertices(*dataset, layerName))
            continue;
        QString transformError;
        const OGRSpatialReference *reference = layer->GetSpatialRef();
        const std::optional<TTransform> transform = toWgs84(reference, transformError);
        if (!transform)
            return fail(layerName, transformError);

        TLayerReader reader(result, layerName, reference == nullptr);
        layer->ResetReading();
        // Resetting here lets the check after the loop see only faults raised while this layer's
        // features were read.
        CPLErrorReset();
        qint64 ordinal = 0;
        // Each feature is freed at the end of its pass; a null feature ends the layer.
        while (const OGRFeatureUniquePtr feature{layer->GetNextFeature()}) {
            ++ordinal;
            const QString featureText = featureName(*feature, layerName, ordinal);
            const OGRGeometry *geometry = feature->GetGeometryRef();
            if (!geometry) {
                result.skipped.append(featureText + QStringLiteral(": no geometry"));
                continue;
            }
            // The copy is reprojected so the feature's own geometry stays unchanged.
            std::unique_ptr<OGRGeometry> wgs84(geometry->clone());
            if (*transform && wgs84->transform(transform->get()) != OGRERR_NONE)
                return fail(layerName, QStringLiteral("%1 cannot be transformed to WGS 84: %2")
                                           .arg(featureText, lastCause(QStringLiteral("a point lies outside "
                                                                                      "its reference system"))));
            reader.add(*wgs84, featureText);
        }
        // A failure or worse after the loop means reading stopped on a fault rather than at the
        // layer's end.
        if (CPLGetLastErrorType() >= CE_Failure)
            return fail(layerName, lastCause(QStringLiteral("a feature cannot be read")));
    }
    // A file whose features were all skipped still succeeds, with no objects and the reasons in
    // `skipped`.
    if (result.objects.isEmpty() && result.skipped.isEmpty())
        return fail({}, QStringLiteral("it holds no points, lines or polygons"));
    return result;
}

} // namespace gisimport
