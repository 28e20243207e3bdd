#include "map/MapDocument.h"

#include "map/CoastLineFile.h"
#include "map/MapFiles.h"
#include "map/RegionDataFiles.h"
#include "track/TrackFile.h"

#include <QDir>

MapDocument::MapDocument(QObject *parent) : QObject(parent), m_dataFolder(QDir::currentPath()) {}

void MapDocument::setDataFolder(const QString &folder)
{
    m_dataFolder = folder;
    m_region.forget();
    m_coastLineCountry.reset();
}

QString MapDocument::loadRegionPages(TCountry country)
{
    const QString error = m_region.load(country, m_dataFolder);
    if (!error.isEmpty())
        return regiondata::readErrorText(QDir(m_dataFolder).filePath(region::regionMapFileName(country)), error);
    return {};
}

QString MapDocument::loadCoastLine(TCountry country)
{
    if (m_coastLineCountry == country)
        return {};
    const QString path = QDir(m_dataFolder).filePath(region::coastLineFileName(country));
    TCoastLineLoad load = coastline::load(path);
    if (!load.ok)
        return regiondata::readErrorText(path, load.error);
    m_coastLine = std::move(load.coastLine);
    m_coastLineCountry = country;
    ++m_coastLineGeneration;
    return {};
}

QString MapDocument::reference() const
{
    if (!m_region.loaded())
        return {};
    return mapref::encode(m_region.file().MapReference).value_or(QString());
}

QString MapDocument::loadMap()
{
    const mapfiles::TListLoad lists = mapfiles::loadLists(m_mapName, content);
    GeoListsLoaded = true;
    if (!lists.ok)
        return lists.error;
    const trackfile::Content file = trackfile::read(trackfile::fileName(m_mapName));
    track.Path = file.points;
    TrackLoaded = file.loaded();
    if (file.error)
        return *file.error;
    return {};
}

void MapDocument::setMapName(const QString &path, bool chosen)
{
    m_mapName = path;
    if (chosen)
        m_mapFileChosen = true;
    emit mapNameChanged(path);
}

void MapDocument::forgetMapFile()
{
    m_mapName.clear();
    m_mapFileChosen = false;
    content = TMapContent{};
    track = TTrack{};
    GeoListsLoaded = false;
    TrackLoaded = false;
    MapDrawn = false;
    emit mapNameChanged(m_mapName);
}
