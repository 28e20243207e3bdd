/*
 * Draws a scaled picture of an import: a cached background of the region, the file's polygon
 * outlines and lines projected on top, and the plan's additions painted by the map painter. The
 * rectangle shown is worked out from the objects and additions that fall inside the pages. It is
 * padded, clamped to the region's full view and stretched to the widget's proportion; pictureRect
 * centres the picture when that proportion cannot be reached. setRegion, setObjects and showPlan
 * each replace their own state and schedule a repaint. The background is rebuilt only when the
 * view or the picture size changes, or after setRegion.
 */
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
    // runs holds the length of each polyline in order, and points holds all of them back to back,
    // so the pointer moves on by each run.
    const QPointF *at = lines.points.data();
    for (const int n : lines.runs) {
        painter.drawPolyline(at, n);
        at += n;
    }
}

bool inPages(const TMapPages &map, const TKoord &k)
{
    // Non-finite coordinates are dropped before the page test, so they never widen the extent.
    if (!std::isfinite(k.Lat) || !std::isfinite(k.Lon))
        return false;
    for (int page = 0; page < MapPageCount; ++page) {
        const TPage p = mapref::page(map.pages, page);
        // Bounds are inclusive, so a point on a page edge counts as inside.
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
    // A null coast line leaves an empty one, and the index is rebuilt from whatever is held now.
    m_coastLine = coastLine ? *coastLine : TCoastLine{};
    m_coastIndex = TCoastLineIndex(m_coastLine);
    m_regionFile.reset();
    // The region file is kept only together with a coast line; without both, background() paints
    // plain water.
    if (coastLine && regionFile)
        m_regionFile = *regionFile;
    // Clearing the key forces the background to be painted again on the next paint event.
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
            // Each ring is taken by value, so closing it leaves m_objects unchanged.
            for (QList<TKoord> ring : o.polygon.rings) {
                // A ring whose last point differs from its first gets the first point appended: a
                // square given as four corners becomes five points.
                if (ring.size() > 1 && ring.front() != ring.back())
                    ring.append(ring.front());
                m_outlines.append(TSegment{0, ring});
            }
        } else if (o.kind == TGisObject::Kind::Line) {
            m_lines.append(TSegment{0, o.points});
        }
    }
    // Both indexes are rebuilt from the new lists, since the old ones described the previous
    // objects.
    m_outlineIndex = TCoastLineIndex(m_outlines);
    m_lineIndex = TCoastLineIndex(m_lines);
    update();
}

void TImportPreview::showPlan(const TImportPlan &plan, double markRadiusNm)
{
    // Only the plan's additions are kept; the mark radius sets the size of the marks drawn in
    // paintEvent.
    m_added = plan.added;
    m_markRadiusNm = markRadiusNm;
    update();
}

std::optional<TGeoMap> TImportPreview::objectsExtent() const
{
    // Stays empty until the first point inside the pages, so objects that all lie outside the
    // pages give nullopt.
    std::optional<TGeoMap> r;
    const auto include = [&](const TKoord &k) {
        if (!inPages(m_map, k))
            return;
        if (!r) {
            // geoRect takes top, left, right, bottom here, so the first point makes a box of zero
            // size.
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
            // Two opposite corners are enough to cover a region's whole rectangle.
            include(TKoord{g.Top, g.Left});
            include(TKoord{g.Bottom, g.Right});
        }
    }
    return r;
}

namespace {

// A degree of longitude on the picture, in degrees of latitude, as in the
// map window.
double lonShrink(const TGeoMap &r)
{
    // This is the cosine of the middle latitude: at 60 degrees it is 0.5, so a degree of longitude
    // is drawn half as wide as a degree of latitude. The floor of 0.05 keeps it away from zero
    // near the poles.
    return std::max(0.05, std::cos((r.Top + r.Bottom) / 2.0 * std::numbers::pi / 180.0));
}

} // namespace

TGeoMap TImportPreview::view() const
{
    const TViewEdges edges = region::initialView(m_map.country, m_map.pages);
    const TGeoMap full = geoRect(edges.Top, edges.Left, edges.Right, edges.Bottom);
    TGeoMap r = full;
    if (const std::optional<TGeoMap> extent = objectsExtent()) {
        r = *extent;
        // The margin is 5 % of the larger side, and at least 0.01 degrees: an extent 2 degrees
        // high and 1 wide gets 0.1 on each side.
        const double margin = std::max({0.01, (r.Top - r.Bottom) * 0.05, (r.Right - r.Left) * 0.05});
        r.Top = std::min(full.Top, r.Top + margin);
        r.Bottom = std::max(full.Bottom, r.Bottom - margin);
        r.Left = std::max(full.Left, r.Left - margin);
        r.Right = std::min(full.Right, r.Right + margin);
        // When clamping leaves no height or width, the full view is shown instead; the negated
        // test also catches NaN.
        if (!(r.Top > r.Bottom) || !(r.Right > r.Left))
            r = full;
    }
    // Widened or heightened around its middle to the widget's proportion,
    // as far as the full view reaches.
    const double c = lonShrink(r);
    const double aspect = double(std::max(1, width())) / double(std::max(1, height()));
    // grow sets low and high to the given size around the old middle. It moves the middle so the
    // range stays inside lowest and highest, and caps the size at that range.
    const auto grow = [](double &low, double &high, double size, double lowest, double highest) {
        size = std::min(size, highest - lowest);
        const double middle = std::clamp((low + high) / 2.0, lowest + size / 2.0, highest - size / 2.0);
        low = middle - size / 2.0;
        high = middle + size / 2.0;
    };
    const double w = r.Right - r.Left;
    const double h = r.Top - r.Bottom;
    // For example, 1 degree wide and 1 high with c at 0.5 has a shape of 0.5. In a 400 by 200
    // widget (aspect 2) that is too narrow, so the width grows to 1 * 2 / 0.5 = 4 degrees.
    if (w * c / h < aspect)
        grow(r.Left, r.Right, h * aspect / c, full.Left, full.Right);
    else
        grow(r.Bottom, r.Top, w * c / aspect, full.Bottom, full.Top);
    return r;
}

QRect TImportPreview::pictureRect() const
{
    const TGeoMap r = view();
    // The shape is computed again because grow may have been capped by the full view, which leaves
    // the view narrower or lower than the widget.
    const double shape = (r.Right - r.Left) * lonShrink(r) / (r.Top - r.Bottom);
    const double aspect = double(std::max(1, width())) / double(std::max(1, height()));
    QSize size = this->size();
    // The 0.1 % tolerance ignores rounding differences, so a view that fits fills the whole
    // widget.
    if (shape > aspect * 1.001)
        size.setHeight(std::max(1, int(width() / shape)));
    else if (shape < aspect / 1.001)
        size.setWidth(std::max(1, int(height() * shape)));
    // Centred: in a 400 by 200 widget, a picture 300 wide starts at x 50.
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

const QImage &TImportPreview::background(const TGeoMap &view, const QSize &size)
{
    // The cache is keyed by view and pixel size; setRegion clears the key so that a new coast line
    // is painted.
    const auto key = std::make_pair(view, size);
    if (m_backgroundKey == key)
        return m_background;
    m_backgroundKey = key;
    const TRegion &region = region::of(m_map.country);
    // Without a region file, plain water is drawn with the page boundaries and the unholdable
    // parts.
    if (!m_regionFile) {
        m_background = mappaint::blankPicture(size.width(), size.height());
        m_background.fill(QColor::fromRgb(mappaint::WaterColour));
        const TMapProjection projection(view, size.width(), size.height());
        mappaint::paintPageBoundaries(m_background, m_map.country, m_map.pages, projection,
                                      palette().color(QPalette::Window));
        mappaint::paintUnholdable(m_background, m_map.pages, projection);
        return m_background;
    }
    mappaint::TBackground full;
    full.country = m_map.country;
    full.pages = m_map.pages;
    // With a region file, the region's full view at canvas size is described, and
    // paintZoomedBackground cuts the requested view out of it. m_scratch is reused from call to
    // call.
    full.view = mapview::fullView(m_map.country, m_map.pages, m_regionFile->MapWaterKoord);
    full.width = region.canvasWidth;
    full.height = region.canvasHeight;
    full.coastLine = &m_coastLine;
    full.index = &m_coastIndex;
    full.colour = true;
    full.face = palette().color(QPalette::Window);
    full.waterSeeds = &m_regionFile->WaterSeeds;
    mappaint::paintZoomedBackground(m_background, full, view, size.width(), size.height(), m_scratch);
    return m_background;
}

void TImportPreview::paintEvent(QPaintEvent *)
{
    const TGeoMap shown = view();
    const QRect at = pictureRect();
    // Works on a copy of the cached background; Qt's implicit sharing detaches it on the first
    // write, so the cache stays as painted.
    QImage picture = background(shown, at.size());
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
    // Marks get a radius of at least 3 pixels, so they stay visible when the view is zoomed far
    // out.
    style.markRadius = std::max(3, projection.radiusPixels(m_markRadiusNm));
    mappaint::paintContent(picture, projection, m_added, style);
    QPainter widget(this);
    // The part of the widget outside the picture is filled with the window colour.
    widget.fillRect(rect(), palette().color(QPalette::Window));
    widget.drawImage(at.topLeft(), picture);
}
