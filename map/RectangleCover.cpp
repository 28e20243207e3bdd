#include "map/RectangleCover.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Candidate cuts per direction: the corners' coordinates, thinned out to
// this many, plus as many evenly spaced lines.
constexpr int CornerCuts = 64;
constexpr int EvenCuts = 16;

double boxArea(const TGeoMap &r)
{
    return std::max(0.0, r.Right - r.Left) * std::max(0.0, r.Top - r.Bottom);
}

double ringArea(const QList<TKoord> &ring)
{
    double twice = 0.0;
    for (qsizetype i = 0; i < ring.size(); ++i) {
        const TKoord &a = ring[i];
        const TKoord &b = ring[(i + 1) % ring.size()];
        twice += a.Lon * b.Lat - b.Lon * a.Lat;
    }
    return std::abs(twice) / 2.0;
}

// The ring clipped to one side of an axis-parallel line (Sutherland-Hodgman).
template<typename Inside, typename Cross> QList<TKoord> clipSide(const QList<TKoord> &ring, Inside inside, Cross cross)
{
    QList<TKoord> out;
    for (qsizetype i = 0; i < ring.size(); ++i) {
        const TKoord &a = ring[i];
        const TKoord &b = ring[(i + 1) % ring.size()];
        const bool ina = inside(a);
        const bool inb = inside(b);
        if (ina)
            out.append(a);
        if (ina != inb)
            out.append(cross(a, b));
    }
    return out;
}

QList<TKoord> clipRing(QList<TKoord> ring, const TGeoMap &r)
{
    const auto atLon = [](double lon) {
        return [lon](const TKoord &a, const TKoord &b) {
            const double t = (lon - a.Lon) / (b.Lon - a.Lon);
            return TKoord{a.Lat + (b.Lat - a.Lat) * t, lon};
        };
    };
    const auto atLat = [](double lat) {
        return [lat](const TKoord &a, const TKoord &b) {
            const double t = (lat - a.Lat) / (b.Lat - a.Lat);
            return TKoord{lat, a.Lon + (b.Lon - a.Lon) * t};
        };
    };
    ring = clipSide(
        ring, [&](const TKoord &p) { return p.Lon >= r.Left; }, atLon(r.Left));
    ring = clipSide(
        ring, [&](const TKoord &p) { return p.Lon <= r.Right; }, atLon(r.Right));
    ring = clipSide(
        ring, [&](const TKoord &p) { return p.Lat >= r.Bottom; }, atLat(r.Bottom));
    ring = clipSide(
        ring, [&](const TKoord &p) { return p.Lat <= r.Top; }, atLat(r.Top));
    return ring;
}

// A ring without its closing corner (the first repeated at the end).
QList<TKoord> open(QList<TKoord> ring)
{
    if (ring.size() > 1 && ring.front() == ring.back())
        ring.removeLast();
    return ring;
}

// The ring without repeated corners and corners on a straight line through
// their neighbours. Clipping leaves spikes of no area along the cut (out
// along the line and back); they would widen the bounding box.
QList<TKoord> withoutSpikes(QList<TKoord> ring)
{
    for (bool changed = true; changed && ring.size() >= 3;) {
        changed = false;
        for (qsizetype i = 0; i < ring.size() && ring.size() >= 3; ++i) {
            const TKoord &prev = ring[(i + ring.size() - 1) % ring.size()];
            const TKoord &p = ring[i];
            const TKoord &next = ring[(i + 1) % ring.size()];
            const double ax = p.Lon - prev.Lon;
            const double ay = p.Lat - prev.Lat;
            const double bx = next.Lon - p.Lon;
            const double by = next.Lat - p.Lat;
            const double cross = ax * by - ay * bx;
            if (std::abs(cross) <= 1e-12 * std::hypot(ax, ay) * std::hypot(bx, by)) {
                ring.removeAt(i);
                changed = true;
                --i;
            }
        }
    }
    return ring;
}

std::optional<TGeoMap> boundingBox(const QList<TKoord> &clipped)
{
    const QList<TKoord> points = withoutSpikes(clipped);
    if (points.size() < 3 || ringArea(points) <= 0.0)
        return std::nullopt;
    TGeoMap r = geoRect(points.front().Lat, points.front().Lon, points.front().Lon, points.front().Lat);
    for (const TKoord &p : points) {
        r.Top = std::max(r.Top, p.Lat);
        r.Bottom = std::min(r.Bottom, p.Lat);
        r.Left = std::min(r.Left, p.Lon);
        r.Right = std::max(r.Right, p.Lon);
    }
    return r;
}

// The best straight cut of one rectangle of the cover: the two bounding
// boxes of the polygon on either side and the area they save.
struct TSplit
{
    double saving = 0.0;
    QList<TGeoMap> parts;
};

QList<double> cutsBetween(QList<double> corners, double low, double high)
{
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    corners.erase(std::remove_if(corners.begin(), corners.end(), [&](double v) { return v <= low || v >= high; }),
                  corners.end());
    QList<double> cuts;
    if (corners.size() <= CornerCuts) {
        cuts = corners;
    } else {
        for (int i = 0; i < CornerCuts; ++i)
            cuts.append(corners[qsizetype(double(i) * double(corners.size() - 1) / (CornerCuts - 1))]);
    }
    for (int i = 1; i < EvenCuts; ++i)
        cuts.append(low + (high - low) * i / EvenCuts);
    return cuts;
}

TSplit bestSplit(const QList<TKoord> &outer, const TGeoMap &rect)
{
    const QList<TKoord> part = clipRing(outer, rect);
    QList<double> lons;
    QList<double> lats;
    for (const TKoord &p : part) {
        lons.append(p.Lon);
        lats.append(p.Lat);
    }
    TSplit best;
    const auto tryCut = [&](const TGeoMap &a, const TGeoMap &b) {
        QList<TGeoMap> parts;
        double cost = 0.0;
        for (const TGeoMap &half : {a, b}) {
            if (const auto bb = boundingBox(clipRing(part, half))) {
                parts.append(*bb);
                cost += boxArea(*bb);
            }
        }
        const double saving = boxArea(rect) - cost;
        if (saving > best.saving) {
            best.saving = saving;
            best.parts = parts;
        }
    };
    for (const double x : cutsBetween(lons, rect.Left, rect.Right))
        tryCut(geoRect(rect.Top, rect.Left, x, rect.Bottom), geoRect(rect.Top, x, rect.Right, rect.Bottom));
    for (const double y : cutsBetween(lats, rect.Bottom, rect.Top))
        tryCut(geoRect(y, rect.Left, rect.Right, rect.Bottom), geoRect(rect.Top, rect.Left, rect.Right, y));
    return best;
}

} // namespace

namespace rectcover {

double area(const TPolygon &polygon)
{
    double a = 0.0;
    for (qsizetype i = 0; i < polygon.rings.size(); ++i)
        a += (i == 0 ? 1.0 : -1.0) * ringArea(open(polygon.rings[i]));
    return std::max(0.0, a);
}

double areaInside(const TPolygon &polygon, const TGeoMap &rectangle)
{
    double a = 0.0;
    for (qsizetype i = 0; i < polygon.rings.size(); ++i)
        a += (i == 0 ? 1.0 : -1.0) * ringArea(clipRing(open(polygon.rings[i]), rectangle));
    return std::max(0.0, a);
}

TRectangleCover cover(const TPolygon &polygon, int maxRectangles)
{
    TRectangleCover result;
    if (polygon.rings.isEmpty())
        return result;
    const QList<TKoord> outer = open(polygon.rings.front());
    const std::optional<TGeoMap> whole = boundingBox(outer);
    const double polygonArea = area(polygon);
    if (!whole || !(polygonArea > 0.0))
        return result;

    QList<TGeoMap> rects{*whole};
    QList<TSplit> splits{bestSplit(outer, *whole)};
    const double negligible = boxArea(*whole) * 1e-12;
    // Each pass saves area; the cap only guards against rounding.
    for (int pass = 0; rects.size() < std::max(1, maxRectangles) && pass < 4 * maxRectangles + 16; ++pass) {
        const auto most = std::max_element(splits.begin(), splits.end(),
                                           [](const TSplit &a, const TSplit &b) { return a.saving < b.saving; });
        if (most->saving <= negligible)
            break;
        const qsizetype at = most - splits.begin();
        const QList<TGeoMap> parts = most->parts;
        rects.removeAt(at);
        splits.removeAt(at);
        for (const TGeoMap &part : parts) {
            rects.append(part);
            splits.append(bestSplit(outer, part));
        }
    }

    double coverArea = 0.0;
    double inside = 0.0;
    for (const TGeoMap &r : rects) {
        coverArea += boxArea(r);
        inside += areaInside(polygon, r);
    }
    result.rectangles = rects;
    result.polygonCovered = std::min(1.0, inside / polygonArea);
    result.coverOutside = coverArea > 0.0 ? std::max(0.0, (coverArea - inside) / coverArea) : 0.0;
    return result;
}

} // namespace rectcover
