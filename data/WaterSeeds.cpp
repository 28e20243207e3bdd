/*
 * Builds the water seed candidates, screens them against the coast and writes the seed block.
 * waterSeedGrid yields cell centres rounded through the file's number text. clearOfCoast projects
 * those points and the coast into pixels of the view, buckets the points, and clears a point's
 * flag when any coast segment passes within the clearance. waterSeedsBlock writes the kept seeds
 * in the same number text as the corner lines.
 */
#include "data/WaterSeeds.h"

#include "data/RegionMapFile.h"
#include "domain/MapNumberText.h"
#include "map/RegionMapFile.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace {

struct PixelPoint
{
    double x = 0.0;
    double y = 0.0;
};

// Projects p onto the line through a and b, clamps the parameter to the segment and returns the
// squared distance to that nearest point. A zero-length segment measures the distance to a.
double squaredDistanceToSegment(const PixelPoint &p, const PixelPoint &a, const PixelPoint &b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = 0.0;
    if (length2 > 0.0)
        t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x;
    const double ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

} // namespace

std::vector<TKoord> waterSeedGrid(const TViewEdges &view, int columns, int rows)
{
    std::vector<TKoord> grid;
    if (columns <= 0 || rows <= 0)
        return grid;
    grid.reserve(std::size_t(columns) * std::size_t(rows));
    const double cellWidth = (view.Right - view.Left) / columns;
    const double cellHeight = (view.Top - view.Bottom) / rows;
    std::set<std::pair<double, double>> seen;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Writing each centre to text and reading it back makes the classified point equal the
            // one the map window reads from the file.
            const double lon = mapnumber::gridText(view.Left + (c + 0.5) * cellWidth).toDouble();
            const double lat = mapnumber::gridText(view.Top - (r + 0.5) * cellHeight).toDouble();
            // Cells narrower than the file's grid can round onto the same text, so the set keeps
            // only the first such point.
            if (seen.insert({lon, lat}).second)
                grid.push_back(TKoord{lat, lon});
        }
    }
    return grid;
}

std::vector<bool> clearOfCoast(std::span<const TKoord> points, const std::vector<CoastPolyline> &coast,
                               const TViewEdges &view, int width, int height, double clearance)
{
    std::vector<bool> clear(points.size(), true);
    // Unusable input leaves every point marked clear. The negated comparisons also treat NaN
    // clearance or edges as unusable.
    if (points.empty() || !(clearance > 0.0) || width <= 0 || height <= 0 || !(view.Right > view.Left)
        || !(view.Top > view.Bottom))
        return clear;
    // Scales in pixels per degree. Pixel y grows southward because it is measured down from Top.
    const double sx = width / (view.Right - view.Left);
    const double sy = height / (view.Top - view.Bottom);
    const auto toPixel = [&](double lon, double lat) {
        return PixelPoint{(lon - view.Left) * sx, (view.Top - lat) * sy};
    };

    // The points in square buckets of `cell` pixels over their extent, so
    // that each coast segment is measured only against the points near it.
    std::vector<PixelPoint> at(points.size());
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        at[i] = toPixel(points[i].Lon, points[i].Lat);
        // The first point sets the extent and later points widen it.
        minX = i ? std::min(minX, at[i].x) : at[i].x;
        maxX = i ? std::max(maxX, at[i].x) : at[i].x;
        minY = i ? std::min(minY, at[i].y) : at[i].y;
        maxY = i ? std::max(maxY, at[i].y) : at[i].y;
    }
    // At most about 1024 buckets a side, whatever the spread of the points.
    const double cell = std::max({clearance, (maxX - minX) / 1024.0, (maxY - minY) / 1024.0});
    const int columns = int((maxX - minX) / cell) + 1;
    const int rows = int((maxY - minY) / cell) + 1;
    std::vector<std::vector<std::size_t>> buckets(std::size_t(columns) * std::size_t(rows));
    for (std::size_t i = 0; i < at.size(); ++i) {
        // The clamp keeps a point on the far edge of the extent inside the last bucket.
        const int c = std::clamp(int((at[i].x - minX) / cell), 0, columns - 1);
        const int r = std::clamp(int((at[i].y - minY) / cell), 0, rows - 1);
        buckets[std::size_t(r) * std::size_t(columns) + std::size_t(c)].push_back(i);
    }
    // The index is clamped to -1..count so that coordinates far outside the extent cannot overflow
    // int. Callers then clamp it to the real range.
    const auto bucketIndex = [&](double v, double origin, int count) {
        const double b = std::floor((v - origin) / cell);
        return int(std::clamp(b, -1.0, double(count)));
    };

    const double limit2 = clearance * clearance;
    const auto measure = [&](const PixelPoint &a, const PixelPoint &b) {
        // The search box is the segment's bounding box grown by the clearance on every side. A box
        // wholly outside the points' extent gives an empty range, for example c1 = 0 and c2 = -1.
        const int c1 = std::max(bucketIndex(std::min(a.x, b.x) - clearance, minX, columns), 0);
        const int c2 = std::min(bucketIndex(std::max(a.x, b.x) + clearance, minX, columns), columns - 1);
        const int r1 = std::max(bucketIndex(std::min(a.y, b.y) - clearance, minY, rows), 0);
        const int r2 = std::min(bucketIndex(std::max(a.y, b.y) + clearance, minY, rows), rows - 1);
        for (int r = r1; r <= r2; ++r) {
            for (int c = c1; c <= c2; ++c) {
                for (const std::size_t i : buckets[std::size_t(r) * std::size_t(columns) + std::size_t(c)]) {
                    // A point already found near the coast is not measured again.
                    if (clear[i] && squaredDistanceToSegment(at[i], a, b) < limit2)
                        clear[i] = false;
                }
            }
        }
    };
    for (const CoastPolyline &line : coast) {
        for (std::size_t k = 0; k < line.size(); ++k) {
            const PixelPoint b = toPixel(line[k].Lon / CoastPointsPerDegree, line[k].Lat / CoastPointsPerDegree);
            // For a polyline's first vertex, a equals b, so that vertex is measured as a single
            // point.
            const PixelPoint a =
                k ? toPixel(line[k - 1].Lon / CoastPointsPerDegree, line[k - 1].Lat / CoastPointsPerDegree) : b;
            measure(a, b);
        }
    }
    return clear;
}

QByteArray waterSeedsBlock(std::span<const TKoord> seeds)
{
    // The header is built from the data and size of regionfile::WaterSeedsHeader, the same
    // constant the map side declares, so no terminator is needed.
    QByteArray out =
        QByteArray(regionfile::WaterSeedsHeader.data(), qsizetype(regionfile::WaterSeedsHeader.size())) + "\r\n";
    for (const TKoord &seed : seeds)
        out += mapnumber::gridText(seed.Lon) + '\t' + mapnumber::gridText(seed.Lat) + "\r\n";
    return out;
}
