#pragma once

#include "domain/RegionCatalogue.h"
#include "map/RegionMapFile.h"

#include <QString>

#include <optional>

// The region map file the map window works with: read from the data folder
// at the first load of the region's pages, then kept (RegionFileLoaded)
// until forgotten at a disconnect. A load for another region reads that
// region's file: the pages of one region never serve another.
class TMapRegionData
{
public:
    // RegionFileLoaded.
    bool loaded() const { return m_country.has_value(); }
    // The region whose file is loaded.
    std::optional<TCountry> country() const { return m_country; }

    // MapReference, MapWaterKoord, WaterSeeds and MapFile of the loaded file.
    const TRegionMapFile &file() const { return m_file; }
    // Counts the files read: what is drawn from a file's contents is made
    // again when this changes.
    int generation() const { return m_generation; }

    // Reads `dataFolder` + the region map file name of `country` unless that
    // region's file is loaded already. Returns the error text (file and
    // line), or an empty text; a failed read keeps what was loaded before.
    QString load(TCountry country, const QString &dataFolder);

    // A disconnect: the next load reads the file again.
    void forget() { m_country.reset(); }

private:
    std::optional<TCountry> m_country;
    TRegionMapFile m_file;
    int m_generation = 0;
};
