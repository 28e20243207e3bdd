#pragma once

#include "map/RegionCatalogue.h"

#include <QString>

// The map window's open dialog as a region presets it: the data folder,
// the region map file's name, its extension and a filter for it. Only
// existing files can be chosen.
struct MapFileDialog
{
    QString title;         // "Map-Open"
    QString folder;        // the data folder
    QString fileName;      // "Africa.za"
    QString defaultSuffix; // "za"
    QString filter;        // in the file dialog's notation: "Map-File (*.za)"
};

namespace mapdialog {

inline constexpr char kOpenTitle[] = "Map-Open";

// "Map-File (*.<ext>)"; Africa also offers every file, North-America-E
// names its filter after the region.
QString openFilter(TCountry country);

MapFileDialog openPreset(TCountry country, const QString &dataFolder);

} // namespace mapdialog
