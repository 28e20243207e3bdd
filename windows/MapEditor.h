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
// chosen region, the undo history of its content, whether the map has
// edits its files do not hold (MapSaved), and whether it differs from the
// map as it was opened (MapChange: the device may need programming). The
// window reads its controls, calls these and shows what they return; edits
// made with the mouse are the canvas's, recorded in history(), and
// reported by changed().
class TMapEditor
{
public:
    TMapEditor(RegionChoice &region, MapDocument &document);

    MapDocument &document() { return m_document; }
    TMapEditHistory &history() { return m_history; }

    // The window is shown: no edit yet, nothing drawn yet. The map as the
    // first load after this reads it (or as it is, until one does) is the
    // map MapChange compares with.
    void shown();

    // The region pages of the chosen region; the error text, or empty.
    QString loadRegion();
    // The same and the region's coast line, for a view of the whole region.
    QString loadRegionView();
    TMapPages pages() const;

    // Load map of the map file chosen: a map read starts a new history, and
    // its pages are the map reference the device is checked against.
    TMapLoading load();

    // An edit ended; it is unsaved. MapChange follows the content: it is
    // set while the map differs from the map as it was opened, whatever
    // edits led there.
    void changed();
    // Undo and redo, when the history has a step: unsaved unless the map is
    // back where it was saved; changed unless it is back where it was opened.
    bool undo();
    bool redo();
    // "Add manual": one step "Add manual" when something was added.
    TManualOutcome addManual(TMapObject kind, const TManualEntry &entry);

    // "Save Map": the plan for `path`, and the save with the user's answers
    // (on success the map as saved is the history's clean state; the map
    // stays changed: the device has yet to be programmed with it).
    TMapSavePlan planSave(const QString &path) const;
    mapfiles::TMapSave save(const TMapSavePlan &plan, bool replaceTrack);
    // No at the close question: the map as its files hold it, a new history;
    // changed when the files hold what was saved since the map was opened.
    QString discardEdits();

    // The chosen region became `country`. A map file belongs to its
    // region: true when the map file of the region before was forgotten.
    bool regionChosen(TCountry country);

private:
    void restored();
    // MapChange := the map differs from the map as it was opened.
    void followChanges();

    RegionChoice &m_region;
    MapDocument &m_document;
    TMapEditHistory m_history;
    TCountry m_fileRegion; // the region the map file was chosen for
    // The map as it was opened; the first load after the window was shown
    // sets it.
    TMapContent m_opened;
    bool m_openedByLoad = false;
};
