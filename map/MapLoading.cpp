#include "map/MapLoading.h"

#include "map/MapDocument.h"

namespace maploading {

TMapLoading load(MapDocument &document, TCountry country)
{
    TMapLoading loading;
    loading.stop = document.loadRegionPages(country);
    if (loading.stop.isEmpty())
        loading.stop = document.loadCoastLine(country);
    if (!loading.stop.isEmpty())
        return loading;
    // A fault in the map's files is told, and what was read is drawn.
    loading.listError = document.loadMap();
    // A map that holds what the device cannot hold still loads: it is shown
    // with those objects crossed out, and they are named.
    if (loading.listError.isEmpty()) {
        const maplimits::TMapCheck faults = document.check();
        if (!faults.ok())
            loading.faults = document.faultMessage(faults, MapDocument::FaultAdvice::InEditor);
    }
    return loading;
}

} // namespace maploading
