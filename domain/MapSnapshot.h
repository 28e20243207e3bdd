#pragma once

#include "domain/MapContent.h"
#include "domain/RegionCatalogue.h"

#include <QString>

#include <optional>

// A map as it was when a map run was asked for ("Program Map", a
// verification): its marks and geofences, the three pages of its region and
// its map reference. A run that waits behind another exchange sends and
// compares exactly this, whatever map is loaded by the time it starts.
struct MapSnapshot
{
    TMapContent content;
    TMapReference pages{};
    QString reference; // the 59-character map reference of `pages`

    friend bool operator==(const MapSnapshot &, const MapSnapshot &) = default;
};

// The snapshot of `content` on `pages`; nothing when the map cannot be
// encoded (a position or a page corner that is not a finite number, or a
// corner beyond what the map reference holds).
std::optional<MapSnapshot> takeMapSnapshot(const TMapContent &content, const TMapReference &pages);
