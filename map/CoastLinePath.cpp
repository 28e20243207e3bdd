/*
 * Turns the coast line into pixel polylines for one view. The constructor cuts each polyline into
 * chunks of at most 64 points and records each chunk's extent in degrees. `project` walks those
 * chunks in order and skips any chunk whose extent misses the view. It joins neighbouring shown
 * chunks of one polyline into one range of points and projects each point to a truncated pixel.
 * Each line is then kept, dropped or cut against the area plus `Margin`, and `TRunWriter` appends
 * the surviving runs to the caller's `out` buffers.
 */
#include "map/CoastLinePath.h"

#include "map/LineClip.h"

#include <algorithm>
#include <cmath>

TCoastLineIndex::TCoastLineIndex(const TCoastLine &coastLine)
{
    qsizetype points = 0;
    for (const TSegment &segment : coastLine)
        points += segment.Curve.size();
    // Each chunk after the first takes ChunkPoints - 1 new lines, plus one partial chunk per
    // polyline; a polyline of 130 points gives chunks 0..63, 63..126 and 126..129, and 130 / 63 +
    // 1 = 3.
    m_chunks.reserve(static_cast<std::size_t>(points / (ChunkPoints - 1) + coastLine.size()));
    for (qsizetype s = 0; s < coastLine.size(); ++s) {
        const QList<TKoord> &curve = coastLine[s].Curve;
        const int n = static_cast<int>(curve.size());
        if (n < 2)
            continue; // a single point draws no line
        // Stepping by ChunkPoints - 1 makes each chunk start on the previous chunk's last point;
        // stopping before n - 1 means no chunk holds a single point (n = 64 gives the one chunk
        // 0..63).
        for (int first = 0; first < n - 1; first += ChunkPoints - 1) {
            TChunk chunk;
            chunk.segment = static_cast<int>(s);
            chunk.first = first;
            chunk.last = std::min(n - 1, first + ChunkPoints - 1);
            chunk.minLon = chunk.maxLon = curve[first].Lon;
            chunk.minLat = chunk.maxLat = curve[first].Lat;
            for (int i = first + 1; i <= chunk.last; ++i) {
                const TKoord &k = curve[i];
                chunk.minLon = std::min(chunk.minLon, k.Lon);
                chunk.maxLon = std::max(chunk.maxLon, k.Lon);
                chunk.minLat = std::min(chunk.minLat, k.Lat);
                chunk.maxLat = std::max(chunk.maxLat, k.Lat);
            }
            m_chunks.push_back(chunk);
        }
    }
}

namespace coastpath {

namespace {

// Outcode of a point against the drawing area plus the margin.
enum : unsigned { Left = 1, Right = 2, Above = 4, Below = 8 };

struct TArea
{
    double x0;
    double y0;
    double x1;
    double y1;

    // Pixel y grows downwards, so a y below y0 lies above the area; one bit per axis is set at
    // most, and a point on the border counts as inside.
    unsigned code(double x, double y) const
    {
        unsigned c = 0;
        if (x < x0)
            c |= Left;
        else if (x > x1)
            c |= Right;
        if (y < y0)
            c |= Above;
        else if (y > y1)
            c |= Below;
        return c;
    }

    // Cuts the line a-b to the area (Liang-Barsky); false when it misses.
    bool clip(QPointF &a, QPointF &b) const
    {
        const auto part = clipLine(a.x(), a.y(), b.x(), b.y(), x0, y0, x1, y1);
        if (!part)
            return false;
        const auto [t0, t1] = *part;
        const double dx = b.x() - a.x();
        const double dy = b.y() - a.y();
        // Both cut ends are computed from the uncut a, so moving one end does not shift the other.
        const QPointF start = a;
        if (t1 < 1.0)
            b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
        if (t0 > 0.0)
            a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
        return true;
    }
};

class TRunWriter
{
public:
    explicit TRunWriter(TPixelPolylines &out) : m_out(out) {}

    bool open() const { return m_open; }

    void start(const QPointF &p)
    {
        // The run's first index in the shared `points` vector, which `close` uses to count or
        // discard the run.
        m_start = m_out.points.size();
        m_out.points.push_back(p);
        m_open = true;
    }

    // A point on the one before (a line cut where it leaves the area at
    // the point it starts from) adds nothing.
    void append(const QPointF &p)
    {
        const QPointF &last = m_out.points.back();
        if (p.x() != last.x() || p.y() != last.y())
            m_out.points.push_back(p);
    }

    void close()
    {
        if (!m_open)
            return;
        // A run whose later points all fell on its start has one point; it is removed again, so
        // every run pushed to `runs` has two points or more.
        const std::size_t n = m_out.points.size() - m_start;
        if (n >= 2)
            m_out.runs.push_back(static_cast<int>(n));
        else
            m_out.points.resize(m_start);
        m_open = false;
    }

private:
    TPixelPolylines &m_out;
    std::size_t m_start = 0;
    bool m_open = false;
};

} // namespace

void project(const TCoastLine &coastLine, const TCoastLineIndex &index, const TMapProjection &projection,
             TPixelPolylines &out)
{
    out.clear();
    // `left` and `top` are the longitude and latitude of pixel 0; a scale or origin that is not
    // finite or not positive leaves `out` empty.
    const double sx = projection.sx();
    const double sy = projection.sy();
    const double left = projection.lon(0);
    const double top = projection.lat(0);
    if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(left) || !std::isfinite(top) || sx <= 0.0
        || sy <= 0.0)
        return;
    const int width = projection.width();
    const int height = projection.height();
    // Pixels from -Margin to width + Margin on each axis still count as inside, so a cut end lies
    // outside the visible picture.
    const TArea area{-Margin, -Margin, width + Margin, height + Margin};

    // The view in degrees, widened by the margin and a pixel for the pen.
    const double marginLon = (Margin + 2.0) / sx;
    const double marginLat = (Margin + 2.0) / sy;
    const double viewWest = left - marginLon;
    const double viewEast = left + width / sx + marginLon;
    const double viewNorth = top + marginLat;
    const double viewSouth = top - height / sy - marginLat;
    const auto shows = [&](const TCoastLineIndex::TChunk &c) {
        return c.maxLon >= viewWest && c.minLon <= viewEast && c.maxLat >= viewSouth && c.minLat <= viewNorth;
    };

    TRunWriter run(out);
    const std::vector<TCoastLineIndex::TChunk> &chunks = index.chunks();
    std::size_t k = 0;
    while (k < chunks.size()) {
        if (!shows(chunks[k])) {
            ++k;
            continue;
        }
        // Consecutive shown chunks of one polyline are one range of points.
        const int segment = chunks[k].segment;
        const int first = chunks[k].first;
        int last = chunks[k].last;
        ++k;
        // A chunk joins the range only if it is shown and continues the same polyline at the
        // range's last point; a hidden chunk in between ends the range.
        while (k < chunks.size() && chunks[k].segment == segment && chunks[k].first == last && shows(chunks[k])) {
            last = chunks[k].last;
            ++k;
        }
        // A chunk that names a polyline or a point the given coast line does not hold is skipped.
        if (segment >= coastLine.size())
            continue;
        const QList<TKoord> &curve = coastLine[segment].Curve;
        if (last >= curve.size())
            continue;
        const TKoord *pts = curve.constData();

        QPointF p(std::trunc((pts[first].Lon - left) * sx), std::trunc((top - pts[first].Lat) * sy));
        unsigned codeP = area.code(p.x(), p.y());
        for (int i = first + 1; i <= last; ++i) {
            const QPointF q(std::trunc((pts[i].Lon - left) * sx), std::trunc((top - pts[i].Lat) * sy));
            if (q.x() == p.x() && q.y() == p.y())
                continue; // the same pixel: a line of no length
            const unsigned codeQ = area.code(q.x(), q.y());
            // Both ends are beyond the same side, so the line cannot enter the area; the open run
            // ends, and the next visible line starts a new polyline.
            if (codeP & codeQ) {
                // Wholly beyond one side of the area.
                run.close();
            } else if ((codeP | codeQ) == 0) {
                if (!run.open())
                    run.start(p);
                run.append(q);
            } else {
                // One end or both lie outside: the cut line starts a run at its entry point if
                // none is open, and a run is closed where the line leaves through q.
                QPointF a = p;
                QPointF b = q;
                if (area.clip(a, b)) {
                    if (!run.open())
                        run.start(a);
                    run.append(b);
                    if (codeQ)
                        run.close();
                } else {
                    run.close();
                }
            }
            // After a same-pixel skip, p keeps the earlier point, so the next line still starts
            // from a drawn pixel.
            p = q;
            codeP = codeQ;
        }
        // Runs never continue across hidden chunks or into another polyline.
        run.close();
    }
}

} // namespace coastpath
