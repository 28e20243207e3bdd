#pragma once

#include "map/MapContent.h"
#include "map/MapRegionData.h"
#include "map/RegionCatalogue.h"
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
    // line). Returns the first error text, or empty; what was loaded before
    // an error stays.
    QString loadMap();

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

private:
    QString m_dataFolder;
    TMapRegionData m_region;
    TCoastLine m_coastLine;
    std::optional<TCountry> m_coastLineCountry;
    int m_coastLineGeneration = 0;
    QString m_mapName;
    bool m_mapFileChosen = false;
};
