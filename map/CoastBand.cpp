#include "map/CoastBand.h"

#include "map/LineClip.h"
#include "domain/MapLimits.h"
#include "map/MapMemory.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double NmPerDegree = 60.0;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// The band with its edges in order, whichever corner the drag started from.
TGeoMap ordered(const TGeoMap &band)
{
    TGeoMap r;
    r.Top = std::max(band.Top, band.Bottom);
    r.Bottom = std::min(band.Top, band.Bottom);
    r.Left = std::min(band.Left, band.Right);
    r.Right = std::max(band.Left, band.Right);
    return r;
}

bool inside(const TGeoMap &r, const TKoord &p)
{
    return p.Lat >= r.Bottom && p.Lat <= r.Top && p.Lon >= r.Left && p.Lon <= r.Right;
}

// The part of the edge a-b inside the band, as parameters along it.
std::optional<std::pair<double, double>> clip(const TGeoMap &r, const TKoord &a, const TKoord &b)
{
    return clipLine(a.Lon, a.Lat, b.Lon, b.Lat, r.Left, r.Bottom, r.Right, r.Top);
}

TKoord along(const TKoord &a, const TKoord &b, double t)
{
    return TKoord{a.Lat + (b.Lat - a.Lat) * t, a.Lon + (b.Lon - a.Lon) * t};
}

// The stretches of shore inside the band: each polyline cut where it leaves
// the band.
QList<QList<TKoord>> stretchesInside(const TCoastLine &coast, const TGeoMap &band)
{
    QList<QList<TKoord>> stretches;
    for (const TSegment &segment : coast) {
        const QList<TKoord> &curve = segment.Curve;
        if (curve.size() == 1) {
            if (inside(band, curve.front()))
                stretches.append({curve.front()});
            continue;
        }
        QList<TKoord> current;
        const auto flush = [&] {
            if (!current.isEmpty())
                stretches.append(current);
            current.clear();
        };
        for (qsizetype i = 0; i + 1 < curve.size(); ++i) {
            const TKoord &a = curve[i];
            const TKoord &b = curve[i + 1];
            const auto part = clip(band, a, b);
            if (!part) {
                flush();
                continue;
            }
            if (part->first > 0.0 || current.isEmpty()) {
                flush();
                current.append(along(a, b, part->first));
            }
            current.append(along(a, b, part->second));
            if (part->second < 1.0)
                flush();
        }
        flush();
    }
    return stretches;
}

// Marks by grid cell, a step wide at the band's most poleward latitude, so
// that every mark nearer than a step lies in the 3 x 3 cells around a point.
// A cell is never narrower than about a centimetre: a finer grid would find
// nothing more, and its cell numbers would outgrow their integers.
class TMarkGrid
{
public:
    TMarkGrid(const TGeoMap &band, double step)
    {
        constexpr double NarrowestCell = 1e-7; // degrees
        const double reach = std::max(NarrowestCell, step / NmPerDegree);
        const double poleward = std::min(89.0, std::max(std::abs(band.Top), std::abs(band.Bottom)) + reach);
        m_cellLat = reach;
        m_cellLon = reach / std::max(0.01, std::cos(radians(poleward)));
    }

    void add(const TKoord &p, int stretch) { m_cells[key(cellLat(p), cellLon(p))].append({p, stretch}); }

    // A mark of another stretch (or an existing mark, stretch -1) nearer
    // than `distance` to `p`, ignoring the marks of `stretch` itself.
    bool near(const TKoord &p, double distance, int stretch, bool existingOnly) const
    {
        const qint64 la = cellLat(p);
        const qint64 lo = cellLon(p);
        for (qint64 i = la - 1; i <= la + 1; ++i) {
            for (qint64 j = lo - 1; j <= lo + 1; ++j) {
                const auto found = m_cells.constFind(key(i, j));
                if (found == m_cells.constEnd())
                    continue;
                for (const TEntry &e : *found) {
                    if (e.stretch == stretch || (existingOnly != (e.stretch < 0)))
                        continue;
                    if (coastband::distanceNm(p, e.position) < distance)
                        return true;
                }
            }
        }
        return false;
    }

private:
    struct TEntry
    {
        TKoord position;
        int stretch;
    };

    qint64 cellLat(const TKoord &p) const { return static_cast<qint64>(std::floor(p.Lat / m_cellLat)); }
    qint64 cellLon(const TKoord &p) const { return static_cast<qint64>(std::floor(p.Lon / m_cellLon)); }
    // Cells far apart may share a key: near() measures every mark it finds.
    static quint64 key(qint64 lat, qint64 lon)
    {
        return (static_cast<quint64>(lat) << 32) ^ (static_cast<quint64>(lon) & 0xffffffffULL);
    }

    double m_cellLat = 1.0;
    double m_cellLon = 1.0;
    QHash<quint64, QList<TEntry>> m_cells;
};

// Adds `n` to a count, which stays within the range of int.
void addCount(int &count, qint64 n)
{
    count = static_cast<int>(std::min<qint64>(std::numeric_limits<int>::max(), qint64(count) + n));
}

// Lays the marks of a plan, stretch by stretch. The work is bounded by what
// the pages can hold, not by the number of steps along the shore (which a
// tiny radius makes huge): the steps are never built as a list, and along a
// piece of shore that lies in one page all the way, none of whose steps can
// be laid (the page is full, or the piece lies beyond what the page's words
// can hold), the steps are counted from the piece's length instead of being
// visited one by one.
class TBandLayer
{
public:
    TBandLayer(TCoastBandPlan &result, const TGeoMap &band, double step, const TMapContent &content,
               const TMapPages &map)
        : m_result(result), m_step(step), m_map(map), m_grid(band, step)
    {
        for (const TCircleF &marks : content.marks)
            for (const TKoord &m : marks)
                m_grid.add(m, -1);
        for (int page = 0; page < MapPageCount; ++page) {
            const auto at = static_cast<size_t>(page);
            m_held[at] = static_cast<int>(content.marks[at].size());
            m_holdable[at] = maplimits::holdableArea(map.pages, page);
            const TPage edges = mapref::page(map.pages, page);
            m_pageLons.append({edges.West, edges.East});
            m_pageLats.append({edges.South, edges.North});
        }
    }

    // The steps of a stretch, laid out from its middle: the k-th lies
    // offset + k * step along it, and belongs to the first edge whose end is
    // at least that far along (the last edge takes the rest).
    void layStretch(const QList<TKoord> &stretch, int number)
    {
        if (stretch.size() == 1) {
            layPoint(stretch.front(), number);
            return;
        }
        QList<double> at{0.0};
        at.reserve(stretch.size());
        TKoord southWest = stretch.front();
        TKoord northEast = stretch.front();
        for (qsizetype i = 1; i < stretch.size(); ++i) {
            at.append(at.back() + coastband::distanceNm(stretch[i - 1], stretch[i]));
            southWest = TKoord{std::min(southWest.Lat, stretch[i].Lat), std::min(southWest.Lon, stretch[i].Lon)};
            northEast = TKoord{std::max(northEast.Lat, stretch[i].Lat), std::max(northEast.Lon, stretch[i].Lon)};
        }
        const double length = at.back();
        const double steps = std::floor(length / m_step);
        const double offset = (length - steps * m_step) / 2.0;
        const qint64 count = static_cast<qint64>(std::min(steps, MaxSteps));
        const auto distance = [&](qint64 k) { return offset + static_cast<double>(k) * m_step; };
        // The last step no further along than `x`, or -1.
        const auto lastUpTo = [&](double x) {
            if (!(distance(0) <= x))
                return qint64(-1);
            qint64 k = static_cast<qint64>(std::clamp(std::floor((x - offset) / m_step), 0.0, double(count)));
            // The quotient may miss by one either way.
            if (k < count && distance(k + 1) <= x)
                ++k;
            if (k > 0 && distance(k) > x)
                --k;
            return k;
        };

        // A stretch that lies in one page all along (its bounding box does)
        // where nothing can be laid is counted at once.
        if (const std::optional<int> page = pageAllAlong(southWest, northEast)) {
            qsizetype e = 0;
            while (e + 2 < stretch.size() && at[e + 1] < distance(0))
                ++e;
            const double span = at[e + 1] - at[e];
            const double t = span > 0.0 ? std::clamp((distance(0) - at[e]) / span, 0.0, 1.0) : 0.0;
            if (countUnlaid(page, southWest, northEast, along(stretch[e], stretch[e + 1], t), count + 1))
                return;
        }

        qint64 k = 0;
        for (qsizetype e = 0; e + 1 < stretch.size() && k <= count; ++e) {
            const bool lastEdge = e + 2 >= stretch.size();
            const qint64 end = lastEdge ? count : std::min(count, lastUpTo(at[e + 1]));
            if (end < k)
                continue;
            const TKoord &a = stretch[e];
            const TKoord &b = stretch[e + 1];
            const double span = at[e + 1] - at[e];
            const auto point = [&](qint64 j) {
                const double t = span > 0.0 ? std::clamp((distance(j) - at[e]) / span, 0.0, 1.0) : 0.0;
                return along(a, b, t);
            };
            const std::optional<int> page = pageAllAlong(a, b);
            while (k <= end) {
                if (countUnlaid(page, a, b, point(k), end - k + 1)) {
                    k = end + 1;
                    break;
                }
                layPoint(point(k), number);
                ++k;
            }
        }
    }

    void finish()
    {
        for (int page = 0; page < MapPageCount; ++page) {
            const auto at = static_cast<size_t>(page);
            m_result.wordsLeft[at] = std::max(0, maplimits::MarksPerPage - m_held[at]);
        }
    }

private:
    // More steps than a double counts one by one: only a radius far below
    // anything the device takes comes near.
    static constexpr double MaxSteps = 4.0e15;

    void layPoint(const TKoord &p, int stretch)
    {
        if (m_grid.near(p, m_step, stretch, true)) {
            ++m_result.nearExisting;
            return;
        }
        if (m_grid.near(p, m_step / 2.0, stretch, false))
            return;
        const int page = mapedit::pageOf(m_map, p);
        const auto at = static_cast<size_t>(page);
        if (const auto limit = maplimits::pointFault(m_map.pages, page, p)) {
            notHeld(p, *limit, 1);
            return;
        }
        if (full(page)) {
            notAdded(page, p, 1);
            return;
        }
        ++m_held[at];
        ++m_result.added[at];
        m_result.marks.append(TBandMark{p, page});
        m_grid.add(p, stretch);
    }

    void notHeld(const TKoord &p, const QString &limit, qint64 n)
    {
        if (m_result.notHeld == 0)
            m_result.firstNotHeld =
                maplimits::objectText(maplimits::TObjectKind::Mark, p) + QStringLiteral("; ") + limit;
        addCount(m_result.notHeld, n);
    }

    void notAdded(int page, const TKoord &p, qint64 n)
    {
        const auto at = static_cast<size_t>(page);
        if (m_result.notAdded[at] == 0)
            m_result.stoppedAt[at] = p;
        addCount(m_result.notAdded[at], n);
    }

    // The page the whole edge a-b lies in: it touches none of the lines
    // that part the pages (the pages' edges), so every point of it falls
    // in the same page by every rule that parts them. Nothing otherwise.
    std::optional<int> pageAllAlong(const TKoord &a, const TKoord &b) const
    {
        const auto touches = [](const QList<double> &lines, double u, double v) {
            const double low = std::min(u, v);
            const double high = std::max(u, v);
            return std::any_of(lines.begin(), lines.end(), [&](double line) { return low <= line && line <= high; });
        };
        if (touches(m_pageLons, a.Lon, b.Lon) || touches(m_pageLats, a.Lat, b.Lat))
            return std::nullopt;
        return mapedit::pageOf(m_map, a);
    }

    // The `n` steps of the edge a-b (or of a stretch within the box from a
    // to b) from `first` on, when none of them can be laid: counted, and
    // true. So when the edge lies in one page all along (`page`) and either
    // beyond what the page's words hold (both its ends more than a grid unit
    // beyond the same edge of that area) or the page is full; and when
    // every page is full (the steps are then counted in the page of the
    // first).
    bool countUnlaid(std::optional<int> page, const TKoord &a, const TKoord &b, const TKoord &first, qint64 n)
    {
        if (page) {
            const maplimits::THoldableArea &held = m_holdable[static_cast<size_t>(*page)];
            constexpr double Unit = 1.0 / maplimits::UnitsPerDegree;
            const bool beyond = std::max(a.Lat, b.Lat) < held.South - Unit || std::min(a.Lat, b.Lat) > held.North + Unit
                             || std::max(a.Lon, b.Lon) < held.West - Unit || std::min(a.Lon, b.Lon) > held.East + Unit;
            if (beyond) {
                const std::optional<QString> limit = maplimits::pointFault(m_map.pages, *page, first);
                notHeld(first, limit.value_or(QString()), n);
                return true;
            }
            if (full(*page)) {
                notAdded(*page, first, n);
                return true;
            }
            return false;
        }
        if (allFull()) {
            notAdded(mapedit::pageOf(m_map, first), first, n);
            return true;
        }
        return false;
    }

    bool full(int page) const { return m_held[static_cast<size_t>(page)] > MarkLimit; }
    bool allFull() const
    {
        return std::all_of(m_held.begin(), m_held.end(), [](int held) { return held > MarkLimit; });
    }

    TCoastBandPlan &m_result;
    const double m_step;
    const TMapPages &m_map;
    TMarkGrid m_grid;
    std::array<int, MapPageCount> m_held{};
    std::array<maplimits::THoldableArea, MapPageCount> m_holdable{};
    QList<double> m_pageLons;
    QList<double> m_pageLats;
};

QString bandCount(int n, const char *one, const char *many)
{
    return n == 1 ? QStringLiteral("1 %1").arg(QLatin1String(one))
                  : QStringLiteral("%1 %2").arg(n).arg(QLatin1String(many));
}

} // namespace

namespace coastband {

double spacing(double radiusNm)
{
    return std::sqrt(3.0) * radiusNm;
}

double distanceNm(const TKoord &a, const TKoord &b)
{
    const double dy = (b.Lat - a.Lat) * NmPerDegree;
    const double dx = (b.Lon - a.Lon) * NmPerDegree * std::cos(radians((a.Lat + b.Lat) / 2.0));
    return std::hypot(dx, dy);
}

TCoastBandPlan plan(const TCoastLine &coast, const TGeoMap &drawn, double radiusNm, const TMapContent &content,
                    const TMapPages &map)
{
    TCoastBandPlan result;
    const TGeoMap band = ordered(drawn);
    const double step = spacing(radiusNm);
    if (!(step > 0.0) || !std::isfinite(step))
        return result;

    TBandLayer layer(result, band, step, content, map);
    const QList<QList<TKoord>> stretches = stretchesInside(coast, band);
    result.stretches = static_cast<int>(stretches.size());
    for (qsizetype s = 0; s < stretches.size(); ++s)
        layer.layStretch(stretches[s], static_cast<int>(s));
    layer.finish();
    return result;
}

void apply(TMapContent &content, const TCoastBandPlan &plan)
{
    for (const TBandMark &mark : plan.marks)
        content.marks[static_cast<size_t>(mark.page)].append(mark.position);
}

} // namespace coastband

QStringList TCoastBandPlan::summary() const
{
    QStringList lines;
    if (stretches == 0) {
        lines.append(QStringLiteral("The band crosses no coast line: no mark is added."));
        return lines;
    }
    QStringList perPage;
    for (int page = 0; page < MapPageCount; ++page) {
        const auto at = static_cast<size_t>(page);
        if (added[at] > 0 || notAdded[at] > 0)
            perPage.append(QStringLiteral("%1 in page %2 (%3 left)")
                               .arg(added[at])
                               .arg(page)
                               .arg(bandCount(wordsLeft[at], "word", "words")));
    }
    QString first = bandCount(static_cast<int>(marks.size()), "coast-line mark", "coast-line marks");
    if (!perPage.isEmpty())
        first += QStringLiteral(": ") + perPage.join(QStringLiteral(", "));
    lines.append(first + QLatin1Char('.'));
    for (int page = 0; page < MapPageCount; ++page) {
        const auto at = static_cast<size_t>(page);
        if (notAdded[at] > 0)
            lines.append(
                QStringLiteral("Page %1 is full: its marks stop at %2; %3 did not fit.")
                    .arg(page)
                    .arg(maplimits::positionText(*stoppedAt[at]), bandCount(notAdded[at], "more mark", "more marks")));
    }
    if (nearExisting > 0)
        lines.append(QStringLiteral("%1 nearer than a step to a mark the map holds: no mark added there.")
                         .arg(bandCount(nearExisting, "place lies", "places lie")));
    if (notHeld > 0)
        lines.append(QStringLiteral("%1 the device cannot hold left out, the first: %2.")
                         .arg(bandCount(notHeld, "mark", "marks"), *firstNotHeld));
    return lines;
}
