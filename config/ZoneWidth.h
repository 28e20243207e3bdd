#pragma once

#include <QString>

#include <optional>

// The width of the coastal zone and of the geofences as the device takes
// it: in hundredths of a nautical mile, four digits in the PROX and GEOF
// commands. Staging reads the width from the text in nautical miles and
// keeps it to tenths (2.57 becomes 250), then refuses what lies outside
// these limits; the map window's radius boxes take what staging keeps.
namespace zonewidth {

inline constexpr int MinHundredths = 0;
inline constexpr int MaxHundredths = 9999;
inline constexpr int StepHundredths = 10; // a tenth of a nautical mile

// The width staging keeps of a text ("." as decimal separator): hundredths,
// truncated to tenths. Nothing when the text is no such number.
std::optional<int> staged(const QString &text);

// Whether the device takes a width of `nm` nautical miles as staging would
// keep it: within the limits, and not a width above 0 that the truncation
// to tenths would make 0.
bool takes(double nm);

// The widths it takes, for messages: "0, or 0.1 to 99.9 nm".
QString rangeText();

} // namespace zonewidth
