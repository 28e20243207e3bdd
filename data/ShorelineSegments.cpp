/*
 * Turns GMT multi-segment text into integer polylines. Each '>' line closes the current polyline
 * through finish(), which drops polylines with fewer than two points. It splices a polyline onto
 * the previous one when it starts where that one ended, and otherwise appends it. Other rows
 * become grid points.
 */
#include "data/ShorelineSegments.h"

#include <QList>

#include <cmath>

namespace {

bool toGrid(const QByteArray &text, qint32 *out)
{
    bool ok = false;
    const double v = text.toDouble(&ok); // "C" locale, "." separator
    // Rejects non-numbers, infinities and magnitudes beyond 360, which keeps v * 10000 within
    // qint32 (at most 3 600 000).
    if (!ok || !std::isfinite(v) || std::fabs(v) > 360.0)
        return false;
    *out = static_cast<qint32>(std::llround(v * CoastPointsPerDegree));
    return true;
}

void finish(std::vector<CoastPolyline> &lines, CoastPolyline &current)
{
    if (current.size() >= 2) {
        // The join skips current's first point because it equals the previous polyline's last
        // point. For example, A-B followed by B-C becomes A-B-C.
        if (!lines.empty() && lines.back().back() == current.front())
            lines.back().insert(lines.back().end(), current.begin() + 1, current.end());
        else
            lines.push_back(std::move(current));
    }
    current.clear();
}

} // namespace

std::vector<CoastPolyline> parseShorelineSegments(const QByteArray &gmtText)
{
    std::vector<CoastPolyline> lines;
    CoastPolyline current;
    for (const QByteArray &raw : gmtText.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('>')) {
            finish(lines, current);
            continue;
        }
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        CoastPoint p;
        if (fields.size() < 2 || !toGrid(fields[0], &p.Lon) || !toGrid(fields[1], &p.Lat))
            continue;
        // Consecutive rows that round to the same grid point are kept once.
        if (current.empty() || !(current.back() == p))
            current.push_back(p);
    }
    finish(lines, current);
    return lines;
}
