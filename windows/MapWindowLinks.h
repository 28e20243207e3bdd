#pragma once

#include "track/TrackKml.h"

#include <QString>

#include <functional>

// What the map window takes from the main window. The main window gives
// these functions; the map window never reaches into its fields. Each may
// be left empty: the map window then goes without.
struct TMapWindowLinks
{
    // AdminMode when the window is shown ("Color" is offered then).
    std::function<bool()> adminMode;
    // The zone widths of the main window (Edit_GeoRadius, Edit_ProxRadius),
    // copied into the radius boxes when the window is shown.
    std::function<QString()> geofenceZone;
    std::function<QString()> coastZone;
    // A radius box was changed: the main window takes the text and notes
    // the change (RadiusChangedInMap), to ask later whether to save it.
    std::function<void(const QString &)> geofenceZoneEdited;
    std::function<void(const QString &)> coastZoneEdited;
    // The window was activated: the copy made when it was shown is no change
    // (RadiusChangedInMap becomes false).
    std::function<void()> zoneChangeSeen;
    // The vessel of a track export: MMSI, ship name, ship type, area.
    std::function<KmlShip()> ship;
};
