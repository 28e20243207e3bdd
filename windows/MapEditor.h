#pragma once

#include "map/MapEditing.h"
#include "map/MapFiles.h"
#include "map/MapLoading.h"
#include "map/MapSavePlan.h"
#include "windows/MapEditHistory.h"

#include <QString>

class RegionChoice;
class MapDocument;

// The map the map window edits: the shared document, always of the
// chosen region, the undo history of its content, and whether the map
// has edits its files do not hold (MapChange, MapSaved). The window reads
// its controls, calls these and shows what they return; edits made with
// the mouse are the canvas's, recorded in history(), and reported by
// changed().
class TMapEditor
{
public:
    TMapEditor(RegionChoice &region, MapDocument &document);

    MapDocument &document() { return m_document; }
    TMapEditHistory &history() { return m_history; }

    // The window is shown: no edit yet, nothing drawn yet.
    void shown();

    // The region pages of the chosen region; the error text, or empty.
    QString loadRegion();
    // The same and the region's coast line, for a view of the whole region.
    QString loadRegionView();
    TMapPages pages() const;

    // Load map of the map file chosen: a map read starts a new history, and
    // its pages are the map reference the device is checked against.
    TMapLoading load();

    // An edit changed the content; it is unsaved.
    void changed();
    // Undo and redo, when the history has a step: unsaved unless the map is
    // back where it was saved.
    bool undo();
    bool redo();
    // "Add manual": one step "Add manual" when something was added.
    TManualOutcome addManual(TMapObject kind, const TManualEntry &entry);

    // "Save Map": the plan for `path`, and the save with the user's answers
    // (on success the map as saved is the history's clean state).
    TMapSavePlan planSave(const QString &path) const;
    mapfiles::TMapSave save(const TMapSavePlan &plan, bool replaceTrack);
    // No at the close question: the map as its files hold it, a new history.
    QString discardEdits();

    // The chosen region became `country`. A map file belongs to its
    // region: true when the map file of the region before was forgotten.
    bool regionChosen(TCountry country);

private:
    void restored();

    RegionChoice &m_region;
    MapDocument &m_document;
    TMapEditHistory m_history;
    TCountry m_fileRegion; // the region the map file was chosen for
};
