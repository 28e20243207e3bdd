#include "map/CoastBand.h"

#include "map/LineClip.h"
#include "domain/MapLimits.h"
#include "map/MapMemory.h"

#include <QHash>

#include <algorithm>
#include <cmath>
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

// The points of a stretch `step` apart along it, laid out from its middle.
QList<TKoord> stepsAlong(const QList<TKoord> &stretch, double step)
{
    QList<double> at{0.0};
    for (qsizetype i = 1; i < stretch.size(); ++i)
        at.append(at.back() + coastband::distanceNm(stretch[i - 1], stretch[i]));
    const double length = at.back();
    const auto count = static_cast<qsizetype>(std::floor(length / step));
    const double offset = (length - static_cast<double>(count) * step) / 2.0;
    QList<TKoord> points;
    qsizetype edge = 0;
    for (qsizetype k = 0; k <= count; ++k) {
        const double d = offset + static_cast<double>(k) * step;
        while (edge + 2 < stretch.size() && at[edge + 1] < d)
            ++edge;
        if (stretch.size() == 1) {
            points.append(stretch.front());
            continue;
        }
        const double span = at[edge + 1] - at[edge];
        const double t = span > 0.0 ? std::clamp((d - at[edge]) / span, 0.0, 1.0) : 0.0;
        points.append(along(stretch[edge], stretch[edge + 1], t));
    }
    return points;
}

// Marks by grid cell, a step wide at the band's most poleward latitude, so
// that every mark nearer than a step lies in the 3 x 3 cells around a point.
class TMarkGrid
{
public:
    TMarkGrid(const TGeoMap &band, double step)
    {
        const double reach = step / NmPerDegree;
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
    static qint64 key(qint64 lat, qint64 lon) { return (lat << 32) ^ (lon & 0xffffffffLL); }

    double m_cellLat = 1.0;
    double m_cellLon = 1.0;
    QHash<qint64, QList<TEntry>> m_cells;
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

    TMarkGrid grid(band, step);
    for (const TCircleF &marks : content.marks)
        for (const TKoord &m : marks)
            grid.add(m, -1);
    std::array<int, MapPageCount> held{};
    for (int page = 0; page < MapPageCount; ++page)
        held[static_cast<size_t>(page)] = static_cast<int>(content.marks[static_cast<size_t>(page)].size());

    const QList<QList<TKoord>> stretches = stretchesInside(coast, band);
    result.stretches = static_cast<int>(stretches.size());
    for (qsizetype s = 0; s < stretches.size(); ++s) {
        const int stretch = static_cast<int>(s);
        for (const TKoord &p : stepsAlong(stretches[s], step)) {
            if (grid.near(p, step, stretch, true)) {
                ++result.nearExisting;
                continue;
            }
            if (grid.near(p, step / 2.0, stretch, false))
                continue;
            const int page = mapedit::pageOf(map, p);
            const auto at = static_cast<size_t>(page);
            if (const auto limit = maplimits::pointFault(map.pages, page, p)) {
                if (result.notHeld++ == 0)
                    result.firstNotHeld =
                        maplimits::objectText(maplimits::TObjectKind::Mark, p) + QStringLiteral("; ") + *limit;
                continue;
            }
            if (held[at] > MarkLimit) {
                if (result.notAdded[at]++ == 0)
                    result.stoppedAt[at] = p;
                continue;
            }
            ++held[at];
            ++result.added[at];
            result.marks.append(TBandMark{p, page});
            grid.add(p, stretch);
        }
    }
    for (int page = 0; page < MapPageCount; ++page) {
        const auto at = static_cast<size_t>(page);
        result.wordsLeft[at] = std::max(0, maplimits::MarksPerPage - held[at]);
    }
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
