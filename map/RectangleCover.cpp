#include "map/RectangleCover.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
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
    out.reserve(ring.size() + 4);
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

// The side of a meridian or a parallel that a clip keeps, the line included.
enum class TKeep { EastOf, WestOf, NorthOf, SouthOf };

QList<TKoord> clipKeep(const QList<TKoord> &ring, TKeep keep, double line)
{
    const auto atLon = [line](const TKoord &a, const TKoord &b) {
        const double t = (line - a.Lon) / (b.Lon - a.Lon);
        return TKoord{a.Lat + (b.Lat - a.Lat) * t, line};
    };
    const auto atLat = [line](const TKoord &a, const TKoord &b) {
        const double t = (line - a.Lat) / (b.Lat - a.Lat);
        return TKoord{line, a.Lon + (b.Lon - a.Lon) * t};
    };
    switch (keep) {
    case TKeep::EastOf:
        return clipSide(
            ring, [line](const TKoord &p) { return p.Lon >= line; }, atLon);
    case TKeep::WestOf:
        return clipSide(
            ring, [line](const TKoord &p) { return p.Lon <= line; }, atLon);
    case TKeep::NorthOf:
        return clipSide(
            ring, [line](const TKoord &p) { return p.Lat >= line; }, atLat);
    case TKeep::SouthOf:
        break;
    }
    return clipSide(
        ring, [line](const TKoord &p) { return p.Lat <= line; }, atLat);
}

QList<TKoord> clipRing(const QList<TKoord> &ring, const TGeoMap &r)
{
    return clipKeep(
        clipKeep(clipKeep(clipKeep(ring, TKeep::EastOf, r.Left), TKeep::WestOf, r.Right), TKeep::NorthOf, r.Bottom),
        TKeep::SouthOf, r.Top);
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

// A part of the outer ring with more corners than this chooses its cut on a
// thinned copy of itself: every k-th corner, enough to judge which cut saves
// most. The two sides of the cut chosen are then the bounding boxes of the
// whole part, so the cover holds the polygon however much it was thinned.
constexpr qsizetype SearchCorners = 2048;

// The best straight cut of one rectangle of the cover: the two bounding
// boxes of the polygon on either side, the outer ring clipped to each (where
// the next cut of that side starts) and the area they save.
struct TSplit
{
    double saving = 0.0;
    QList<TGeoMap> parts;
    QList<QList<TKoord>> rings;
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

// Of every run of corners, the first and those furthest north, south, east
// and west, in their order: the bounding boxes of the thinned ring's parts
// stay close to those of the ring's.
QList<TKoord> thinned(const QList<TKoord> &ring)
{
    if (ring.size() <= SearchCorners)
        return ring;
    const qsizetype every = 5 * ((ring.size() + SearchCorners - 1) / SearchCorners);
    QList<TKoord> fewer;
    fewer.reserve(5 * (ring.size() / every + 1));
    for (qsizetype first = 0; first < ring.size(); first += every) {
        const qsizetype end = std::min(ring.size(), first + every);
        std::array<qsizetype, 5> keep{first, first, first, first, first};
        for (qsizetype i = first; i < end; ++i) {
            const TKoord &p = ring[i];
            keep[1] = p.Lat > ring[keep[1]].Lat ? i : keep[1];
            keep[2] = p.Lat < ring[keep[2]].Lat ? i : keep[2];
            keep[3] = p.Lon > ring[keep[3]].Lon ? i : keep[3];
            keep[4] = p.Lon < ring[keep[4]].Lon ? i : keep[4];
        }
        std::sort(keep.begin(), keep.end());
        for (qsizetype k = 0; k < qsizetype(keep.size()); ++k)
            if (k == 0 || keep[k] != keep[k - 1])
                fewer.append(ring[keep[k]]);
    }
    return fewer;
}

// A straight cut of a rectangle: along a meridian or along a parallel.
struct TCut
{
    bool meridian = true;
    double at = 0.0;
};

// The two sides of one cut of `part` (the ring clipped to `rect`): their
// bounding boxes and rings, and the area they save against `rect`. A side
// without area has no box. The part lies in the rectangle, so each side is
// the part clipped to one side of the cut.
TSplit cutInTwo(const QList<TKoord> &part, const TGeoMap &rect, const TCut &cut)
{
    TSplit split;
    double cost = 0.0;
    const auto keep = [&](TKeep side) {
        QList<TKoord> ring = clipKeep(part, side, cut.at);
        if (const auto bb = boundingBox(ring)) {
            split.parts.append(*bb);
            split.rings.append(std::move(ring));
            cost += boxArea(*bb);
        }
    };
    keep(cut.meridian ? TKeep::WestOf : TKeep::SouthOf);
    keep(cut.meridian ? TKeep::EastOf : TKeep::NorthOf);
    split.saving = boxArea(rect) - cost;
    return split;
}

// `step` hears the share of the cuts tried (0..1) and returns false to stop;
// the split is then the empty one.
TSplit bestSplit(const QList<TKoord> &within, const TGeoMap &rect, const std::function<bool(double)> &step)
{
    const QList<TKoord> part = clipRing(within, rect);
    const QList<TKoord> search = thinned(part);
    QList<double> lons;
    QList<double> lats;
    for (const TKoord &p : search) {
        lons.append(p.Lon);
        lats.append(p.Lat);
    }
    QList<TCut> cuts;
    for (const double x : cutsBetween(lons, rect.Left, rect.Right))
        cuts.append(TCut{true, x});
    for (const double y : cutsBetween(lats, rect.Bottom, rect.Top))
        cuts.append(TCut{false, y});

    // The cuts that save most on the thinned ring, best first; on the ring
    // itself, the first is the best.
    constexpr qsizetype Finalists = 3;
    QList<std::pair<double, qsizetype>> ranked;
    TSplit best;
    for (qsizetype i = 0; i < cuts.size(); ++i) {
        if (step && !step(double(i) / double(cuts.size())))
            return {};
        TSplit tried = cutInTwo(search, rect, cuts[i]);
        // Rounding can leave neither side an area (a sliver many orders of
        // magnitude thinner than it is long): such a cut would drop the
        // rectangle, and the polygon in it, from the cover.
        if (tried.parts.isEmpty() || !(tried.saving > 0.0))
            continue;
        ranked.append({tried.saving, i});
        if (tried.saving > best.saving)
            best = std::move(tried);
    }
    if (search.size() == part.size())
        return best;
    std::sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    best = TSplit{};
    for (qsizetype k = 0; k < std::min(Finalists, ranked.size()); ++k) {
        TSplit exact = cutInTwo(part, rect, cuts[ranked[k].second]);
        if (!exact.parts.isEmpty() && exact.saving > best.saving)
            best = std::move(exact);
    }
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

TPolygon clipped(const TPolygon &polygon, const TGeoMap &rectangle)
{
    TPolygon part;
    for (const QList<TKoord> &ring : polygon.rings)
        part.rings.append(clipRing(open(ring), rectangle));
    return part;
}

TRectangleCover cover(const TPolygon &polygon, int maxRectangles, const TCoverProgress &progress)
{
    TRectangleCover result;
    if (polygon.rings.isEmpty())
        return result;
    const QList<TKoord> outer = open(polygon.rings.front());
    const std::optional<TGeoMap> whole = boundingBox(outer);
    const double polygonArea = area(polygon);
    if (!whole || !(polygonArea > 0.0))
        return result;

    // Each rectangle with the outer ring clipped to it (where its cuts start)
    // and its best cut, worked out while the cover may still grow.
    const int most = std::max(1, maxRectangles);
    const int splitsAtMost = 2 * most - 1;
    int splitsDone = 0;
    bool stopped = false;
    const auto split = [&](const QList<TKoord> &ring, const TGeoMap &rect) {
        const auto step = [&](double share) {
            stopped = stopped || (progress && !progress((splitsDone + share) / splitsAtMost));
            return !stopped;
        };
        TSplit s = bestSplit(ring, rect, progress ? std::function<bool(double)>(step) : std::function<bool(double)>());
        ++splitsDone;
        return s;
    };
    QList<TGeoMap> rects{*whole};
    QList<QList<TKoord>> rings{outer};
    QList<TSplit> splits;
    if (most > 1)
        splits.append(split(outer, *whole));
    const double negligible = boxArea(*whole) * 1e-12;
    // Each pass saves area; the cap only guards against rounding.
    for (int pass = 0; rects.size() < most && pass < 4 * most + 16 && !stopped && !splits.isEmpty(); ++pass) {
        const auto best = std::max_element(splits.begin(), splits.end(),
                                           [](const TSplit &a, const TSplit &b) { return a.saving < b.saving; });
        if (best->saving <= negligible)
            break;
        const qsizetype at = best - splits.begin();
        const TSplit chosen = *best;
        rects.removeAt(at);
        rings.removeAt(at);
        splits.removeAt(at);
        for (qsizetype i = 0; i < chosen.parts.size(); ++i) {
            rects.append(chosen.parts[i]);
            rings.append(chosen.rings[i]);
            splits.append(rects.size() < most ? split(chosen.rings[i], chosen.parts[i]) : TSplit{});
        }
    }
    if (stopped)
        return TRectangleCover{};

    // The polygon in each rectangle: the outer ring clipped to it (from the
    // part already clipped to its side of the cuts), less the holes.
    double coverArea = 0.0;
    double inside = 0.0;
    for (qsizetype i = 0; i < rects.size(); ++i) {
        const TGeoMap &r = rects[i];
        coverArea += boxArea(r);
        double a = ringArea(clipRing(rings[i], r));
        for (qsizetype h = 1; h < polygon.rings.size(); ++h)
            a -= ringArea(clipRing(open(polygon.rings[h]), r));
        result.inside.append(std::max(0.0, a));
        inside += result.inside.back();
    }
    result.rectangles = rects;
    result.polygonCovered = std::min(1.0, inside / polygonArea);
    result.coverOutside = coverArea > 0.0 ? std::max(0.0, (coverArea - inside) / coverArea) : 0.0;
    return result;
}

} // namespace rectcover
