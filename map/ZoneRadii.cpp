/*
 * Checks the two radius texts in turn and stops at the first that fails, so the error names only
 * that one.
 */
#include "map/ZoneRadii.h"

#include "map/MapTextFields.h"

#include <tuple>

namespace zoneradii {

std::optional<TZoneRadii> parse(const QString &geofence, const QString &coast, QString *error)
{
    TZoneRadii radii;
    // Each tuple points at one input text, the field it fills and its name for the message.
    for (auto [text, value, name] :
         {std::tuple{&geofence, &radii.geofenceNm, "geofence"}, std::tuple{&coast, &radii.coastNm, "coastal zone"}}) {
        if (!maptext::parseDecimal(QStringView(*text), *value) || *value < 0) {
            if (error)
                *error = QStringLiteral("The %1 radius \"%2\" is not a number of nautical miles. Please enter it "
                                        "with \".\" as decimal separator, for example 2.5.")
                             .arg(QString::fromLatin1(name), *text);
            return std::nullopt;
        }
    }
    return radii;
}

} // namespace zoneradii
