#include "windows/ImportDialogPreview.h"

#include "map/MapView.h"
#include "windows/MapPainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const QColor OutlineColour(64, 64, 64);
const QColor LineColour(128, 0, 160);

void drawPolylines(QPainter &painter, const TPixelPolylines &lines)
{
    const QPointF *at = lines.points.data();
    for (const int n : lines.runs) {
        painter.drawPolyline(at, n);
        at += n;
    }
}

bool inPages(const TMapPages &map, const TKoord &k)
{
    if (!std::isfinite(k.Lat) || !std::isfinite(k.Lon))
        return false;
    for (int page = 0; page < MapPageCount; ++page) {
        const TPage p = mapref::page(map.pages, page);
        if (k.Lat >= p.South && k.Lat <= p.North && k.Lon >= p.West && k.Lon <= p.East)
            return true;
    }
    return false;
}

} // namespace

TImportPreview::TImportPreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_Preview"));
    setAccessibleName(QStringLiteral("Preview"));
    setMinimumSize(300, 240);
}

void TImportPreview::setRegion(const TMapPages &map, const TCoastLine *coastLine, const TRegionMapFile *regionFile)
{
    m_map = map;
    m_coastLine = coastLine ? *coastLine : TCoastLine{};
    m_coastIndex = TCoastLineIndex(m_coastLine);
    m_regionFile.reset();
    if (coastLine && regionFile)
        m_regionFile = *regionFile;
    m_backgroundKey.reset();
    update();
}

void TImportPreview::setObjects(const QList<TGisObject> &objects)
{
    m_objects = objects;
    m_outlines.clear();
    m_lines.clear();
    for (const TGisObject &o : objects) {
        if (o.kind == TGisObject::Kind::Polygon) {
            for (QList<TKoord> ring : o.polygon.rings) {
                if (ring.size() > 1 && ring.front() != ring.back())
                    ring.append(ring.front());
                m_outlines.append(TSegment{0, ring});
            }
        } else if (o.kind == TGisObject::Kind::Line) {
            m_lines.append(TSegment{0, o.points});
        }
    }
    m_outlineIndex = TCoastLineIndex(m_outlines);
    m_lineIndex = TCoastLineIndex(m_lines);
    update();
}

void TImportPreview::showPlan(const TImportPlan &plan, double markRadiusNm)
{
    m_added = plan.added;
    m_markRadiusNm = markRadiusNm;
    update();
}

std::optional<TGeoMap> TImportPreview::objectsExtent() const
{
    std::optional<TGeoMap> r;
    const auto include = [&](const TKoord &k) {
        if (!inPages(m_map, k))
            return;
        if (!r) {
            r = geoRect(k.Lat, k.Lon, k.Lon, k.Lat);
            return;
        }
        r->Top = std::max(r->Top, k.Lat);
        r->Bottom = std::min(r->Bottom, k.Lat);
        r->Left = std::min(r->Left, k.Lon);
        r->Right = std::max(r->Right, k.Lon);
    };
    for (const TGisObject &o : m_objects) {
        for (const TKoord &k : o.points)
            include(k);
        for (const QList<TKoord> &ring : o.polygon.rings)
            for (const TKoord &k : ring)
                include(k);
    }
    for (int page = 0; page < MapPageCount; ++page) {
        const auto i = static_cast<size_t>(page);
        for (const TKoord &k : m_added.marks[i])
            include(k);
        for (const TKoord &k : m_added.circles[i])
            include(k);
        for (const TGeoMap &g : m_added.regions[i]) {
            include(TKoord{g.Top, g.Left});
            include(TKoord{g.Bottom, g.Right});
        }
    }
    return r;
}

TGeoMap TImportPreview::view() const
{
    TGeoMap r;
    if (const std::optional<TGeoMap> extent = objectsExtent()) {
        r = *extent;
        const double margin = std::max({0.01, (r.Top - r.Bottom) * 0.05, (r.Right - r.Left) * 0.05});
        r.Top += margin;
        r.Bottom -= margin;
        r.Left -= margin;
        r.Right += margin;
    } else {
        // Nothing inside: the region's pages.
        r = geoRect(-90.0, 180.0, -180.0, 90.0);
        for (int page = 0; page < MapPageCount; ++page) {
            const TPage p = mapref::page(m_map.pages, page);
            r.Top = std::max(r.Top, p.North);
            r.Bottom = std::min(r.Bottom, p.South);
            r.Left = std::min(r.Left, p.West);
            r.Right = std::max(r.Right, p.East);
        }
    }
    // A degree of longitude is the cosine of the middle latitude times a
    // degree of latitude long, as in the map window: widen or heighten
    // around the middle to the widget's proportion.
    const double c = std::max(0.05, std::cos((r.Top + r.Bottom) / 2.0 * std::numbers::pi / 180.0));
    const double w = std::max(1e-6, r.Right - r.Left);
    const double h = std::max(1e-6, r.Top - r.Bottom);
    const double aspect = double(std::max(1, width())) / double(std::max(1, height()));
    double needW = w;
    double needH = h;
    if (w * c / h < aspect)
        needW = h * aspect / c;
    else
        needH = w * c / aspect;
    const double lon = (r.Left + r.Right) / 2.0;
    const double lat = (r.Top + r.Bottom) / 2.0;
    return geoRect(lat + needH / 2.0, lon - needW / 2.0, lon + needW / 2.0, lat - needH / 2.0);
}

const QImage &TImportPreview::background(const TGeoMap &view)
{
    const auto key = std::make_pair(view, size());
    if (m_backgroundKey == key)
        return m_background;
    m_backgroundKey = key;
    const TRegion &region = region::of(m_map.country);
    if (!m_regionFile) {
        m_background = mappaint::blankPicture(width(), height());
        m_background.fill(QColor::fromRgb(mappaint::WaterColour));
        const TMapProjection projection(view, width(), height());
        mappaint::paintPageBoundaries(m_background, m_map.country, m_map.pages, projection, palette().color(QPalette::Window));
        mappaint::paintUnholdable(m_background, m_map.pages, projection);
        return m_background;
    }
    mappaint::TBackground full;
    full.country = m_map.country;
    full.pages = m_map.pages;
    full.view = mapview::fullView(m_map.country, m_map.pages, m_regionFile->MapWaterKoord);
    full.width = region.canvasWidth;
    full.height = region.canvasHeight;
    full.coastLine = &m_coastLine;
    full.index = &m_coastIndex;
    full.colour = true;
    full.face = palette().color(QPalette::Window);
    full.waterSeeds = &m_regionFile->WaterSeeds;
    mappaint::paintZoomedBackground(m_background, full, view, width(), height(), m_scratch);
    return m_background;
}

void TImportPreview::paintEvent(QPaintEvent *)
{
    const TGeoMap shown = view();
    QImage picture = background(shown);
    const TMapProjection projection(shown, picture.width(), picture.height());
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        TPixelPolylines pixels;
        painter.setPen(QPen(OutlineColour, 1.5));
        coastpath::project(m_outlines, m_outlineIndex, projection, pixels);
        drawPolylines(painter, pixels);
        painter.setPen(QPen(LineColour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        coastpath::project(m_lines, m_lineIndex, projection, pixels);
        drawPolylines(painter, pixels);
    }
    mappaint::TObjectStyle style;
    style.frames = true;
    style.circleRadius = 4;
    style.markRadius = std::max(3, projection.radiusPixels(m_markRadiusNm));
    mappaint::paintContent(picture, projection, m_added, style);
    QPainter(this).drawImage(0, 0, picture);
}
