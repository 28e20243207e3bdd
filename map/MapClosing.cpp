/*
 * Decides whether closing asks about unsaved edits, and discards the edits by reloading the map's
 * list files or by emptying the content.
 */
#include "map/MapClosing.h"

#include "map/MapDocument.h"
#include "map/MapFiles.h"

namespace mapclosing {

bool asks(const MapDocument &document)
{
    return !document.MapSaved;
}

QString discardEdits(MapDocument &document)
{
    document.MapChange = false;
    QString error;
    if (document.mapFileChosen()) {
        const mapfiles::TListLoad reloaded = mapfiles::loadLists(document.mapName(), document.content);
        if (!reloaded.ok)
            error = reloaded.error;
    } else {
        document.content = TMapContent{};
    }
    // The map is marked saved even when a list file failed to reload.
    document.MapSaved = true;
    return error;
}

} // namespace mapclosing
