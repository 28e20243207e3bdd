#pragma once

#include "domain/RegionCatalogue.h"

#include <QString>

class MapDocument;

// Load map ("Re-Load Map", and each time the map window opens): the region
// pages and the coast line of the region chosen, then the lists and the
// track of the map file chosen. Each kind of fault has its own answer: the
// window stops on a missing region or coast-line file, draws what was read
// after a fault in the map's files, and names what the device cannot hold
// of a map that was read whole (with what to do about it in the editor).
struct TMapLoading
{
    QString stop;      // the region map file or the coast line cannot be read: nothing to draw
    QString listError; // a list or the track file cannot be read, or the map is another region's
    QString faults;    // the map was read, but holds objects the device cannot hold
};

namespace maploading {

// Loads the document's map file for `country`; the document keeps what it
// held when the load stops or fails.
TMapLoading load(MapDocument &document, TCountry country);

} // namespace maploading
