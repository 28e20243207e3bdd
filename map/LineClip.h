#pragma once

#include <algorithm>
#include <optional>
#include <utility>

// The part of the line from (ax, ay) to (bx, by) inside the rectangle
// x0 <= x <= x1, y0 <= y <= y1 (Liang-Barsky), as the parameters t0 <= t1
// along the line (0 at a, 1 at b); nothing when the line misses it.
inline std::optional<std::pair<double, double>> clipLine(double ax, double ay, double bx, double by, double x0,
                                                         double y0, double x1, double y1)
{
    const double dx = bx - ax;
    const double dy = by - ay;
    double t0 = 0.0;
    double t1 = 1.0;
    const auto edge = [&](double p, double q) {
        if (p == 0.0)
            return q >= 0.0;
        const double t = q / p;
        if (p < 0.0) {
            if (t > t1)
                return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    if (!edge(-dx, ax - x0) || !edge(dx, x1 - ax) || !edge(-dy, ay - y0) || !edge(dy, y1 - ay))
        return std::nullopt;
    return std::make_pair(t0, t1);
}
