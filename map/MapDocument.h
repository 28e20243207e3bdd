#pragma once

#include "domain/MapContent.h"
#include "domain/MapLimits.h"
#include "map/MapRegionData.h"
#include "domain/RegionCatalogue.h"
#include "track/TTrack.h"

#include <QObject>
#include <QString>

// The map the tool works on, shared by the map window (which draws and
// edits it), the "Create Map" page (which programs and verifies it) and the
// track download (which writes its track beside it): the region's pages and
// water flags from the region map file of the data folder, the region's
// coast line, the user's map file and the marks, geofences and track loaded
// from its companion files.
class MapDocument : public QObject
{
    Q_OBJECT

public:
    explicit MapDocument(QObject *parent = nullptr);

    // The folder the region files are read from (absolute).
    void setDataFolder(const QString &folder);
    QString dataFolder() const { return m_dataFolder; }

    // LoadMapReference: the region map file of `country`, read once per
    // connection (RegionFileLoaded). Returns the error text, or empty; a
    // missing file is named with how to make it.
    QString loadRegionPages(TCountry country);
    const TMapRegionData &region() const { return m_region; }
    // A disconnect: the region map file is read again next time.
    void forgetRegion() { m_region.forget(); }

    // Load coast line: the region's coast-line file. Returns the error
    // text, or empty; a missing file is named with how to make it.
    QString loadCoastLine(TCountry country);
    const TCoastLine &coastLine() const { return m_coastLine; }
    // Counts the coast lines read: what is derived from the coast line (the
    // map window's index of it) is made again when this changes.
    int coastLineGeneration() const { return m_coastLineGeneration; }
    // The 59-character reference of the loaded pages (empty when none are).
    QString reference() const;

    // LoadGeoFiles: the nine list files and the track file of MapName (the
    // callers have loaded the region pages, and the map window the coast
    // line). All or nothing: returns the first error text, and the map then
    // stays as it was, its name too (MapName and whether it was chosen go
    // back to those of the map in memory). A map of another region (its
    // file extension is another region's, or its map file holds another
    // region's pages) is refused in the same way.
    QString loadMap();
    // Whether the last loadMap failed because the map belongs to another
    // region (its message then says what to choose), rather than a file.
    bool lastLoadRefusedRegion() const { return m_regionRefused; }

    // What the device cannot hold of the content (MapLimits.h), against the
    // loaded region pages; nothing before they are loaded.
    maplimits::TMapCheck check() const;
    // One line per fault, naming the list file of MapName and the line.
    QString faultListing(const maplimits::TMapCheck &faults) const;
    // Where the message of a map with faults is shown: in the map editor it
    // says what to do there; elsewhere it sends the user to the editor.
    enum class FaultAdvice { OutsideEditor, InEditor };
    // The message of a map loaded with faults: the map file, the listing and
    // what to do.
    QString faultMessage(const maplimits::TMapCheck &faults, FaultAdvice advice = FaultAdvice::OutsideEditor) const;

    // "Save Map" wrote the content as `path`: it is the map's name from now
    // on, also for a load that fails later.
    void mapSaved(const QString &path);

    // The user's map file (full path) and whether it was chosen (in a
    // dialog, by a save or by a track download).
    QString mapName() const { return m_mapName; }
    bool mapFileChosen() const { return m_mapFileChosen; }
    void setMapName(const QString &path, bool chosen);
    // Another region was chosen: the map file and what was loaded from it
    // belong to the region before, so none is chosen any more.
    void forgetMapFile();

    // The map content (India_Map, India_GeoFence_Cir, India_GeoFence_Reg)
    // and the track (India_Track).
    TMapContent content;
    TTrack track;

    bool GeoListsLoaded = false;
    bool TrackLoaded = false;
    bool MapDrawn = false;
    bool MapChange = false;
    bool MapSaved = true;

signals:
    void mapNameChanged(const QString &path);
    // The content was replaced as a whole (a map loaded, or the map file
    // forgotten): what was edited before is no longer this map's.
    void contentReplaced();

private:
    // Why the map file MapName cannot be the map of the loaded region, or
    // empty.
    QString regionRefusal() const;

    QString m_dataFolder;
    TMapRegionData m_region;
    TCoastLine m_coastLine;
    std::optional<TCountry> m_coastLineCountry;
    int m_coastLineGeneration = 0;
    QString m_mapName;
    bool m_mapFileChosen = false;
    // The name the content in memory was loaded from or saved as.
    QString m_contentName;
    bool m_contentChosen = false;
    bool m_regionRefused = false;
};
