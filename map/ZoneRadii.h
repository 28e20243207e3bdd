#pragma once

#include <QString>

#include <optional>

// The zone widths of the map window's radius boxes ("Radius:" of the
// geofence circles and of the coast-line marks), in nautical miles.
struct TZoneRadii
{
    double geofenceNm = 0.0;
    double coastNm = 0.0;
};

namespace zoneradii {

// Reads both boxes ("." as decimal separator, not negative). A box that
// holds no such number gives nothing, and `error` (when given) names it.
std::optional<TZoneRadii> parse(const QString &geofence, const QString &coast, QString *error = nullptr);

} // namespace zoneradii
