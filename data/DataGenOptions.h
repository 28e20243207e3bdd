#pragma once

#include "data/ShorelineResolution.h"
#include "domain/RegionCatalogue.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Command line of korvex-datagen:
//   korvex-datagen --out DIR [--resolution high|full] [--regions a,b] [--jobs N]
struct DataGenOptions
{
    QString outDir;
    ShorelineResolution resolution = ShorelineResolution::High;
    std::vector<TCountry> regions; // in catalogue order, no repeats
    bool allRegions = true;        // no --regions given
    int jobs = 0;                  // parallel GMT runs; 0: one per CPU core
};

struct DataGenArguments
{
    std::optional<DataGenOptions> options; // set when the command line is sound
    bool help = false;
    QString error;
};

// arguments: without the program name. Regions are named by base name
// ("Northamerica_East") or value name ("cyNorthamerica_E"), in any case.
DataGenArguments parseDataGenArguments(const QStringList &arguments);

QString dataGenUsage();
