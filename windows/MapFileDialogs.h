#pragma once

#include "domain/RegionCatalogue.h"
#include "ui/Prompts.h"

#include <QString>
#include <QStringView>

// The file dialogs of the map window, OpenDialog_Map and SaveDialog_Map, as
// presets that the region choice sets and every caller of the dialogs (the
// map window, "Program Map", "Verify Map", the track download) shows
// through its prompts.
using TMapFileDialog = PromptFile;

namespace mapdialogs {

// As the window is designed: "Map-Open" with the filter "Map-File|*.map",
// and the save dialog with the same filter and default extension "map";
// the save dialog leaves asking before a file is replaced to the window.
TMapFileDialog openDesign();
TMapFileDialog saveDesign();

// The title an operation gives the open dialog when it asks for a map.
inline constexpr auto SelectMapTitle = "Select Map";

// A filter written as "Name|pattern|Name|pattern" in the file dialog's form
// "Name (pattern);;Name (pattern)". A name without a pattern is left out.
QString dialogFilter(QStringView namesAndPatterns);

// The region's presets: both dialogs open in the data folder with the
// region map file name and its extension; the save filter is
// "Map-File|*." + extension, the open filter the same except for Africa
// ("Map-File|*.za|*.*") and North-America-E ("Northamerica_East|*.ne").
void presetForRegion(TMapFileDialog &open, TMapFileDialog &save, TCountry country, const QString &dataFolder);

// The open dialog as designed and preset for the region ("Map-Open"): the
// track download asks for its map with it.
TMapFileDialog openPreset(TCountry country, const QString &dataFolder);

} // namespace mapdialogs
