#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

// A shoreline point on the coast-line file's grid: 1/10000 degree (about
// 11 m), finer than the source's own accuracy (WVS, 1:250 000).
struct CoastPoint
{
    qint32 Lon = 0;
    qint32 Lat = 0;

    friend bool operator==(const CoastPoint &, const CoastPoint &) = default;
};

inline constexpr double CoastPointsPerDegree = 10000.0;

using CoastPolyline = std::vector<CoastPoint>;

// Reads GMT's multi-segment text ("> ..." header before each polyline,
// "lon<TAB>lat" rows) into polylines on the coast-line grid. Points that
// round onto their predecessor are dropped; a polyline that continues
// where the previous one ended (GMT cuts shorelines at its storage bins)
// is joined to it; polylines left with fewer than two points are dropped.
// Rows that are not two numbers are ignored.
std::vector<CoastPolyline> parseShorelineSegments(const QByteArray &gmtText);
