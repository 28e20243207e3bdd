/*
 * Keeps the shared map state: the region pages and coast line read from the data folder, the
 * user's map file name, and the content and track read from the map's companion files. Region
 * pages and coast line are read on request and cached until the data folder changes. loadMap first
 * checks that the map file belongs to the loaded region, then reads the lists and the track, and
 * commits them only together. m_contentName and m_contentChosen remember which file the content in
 * memory came from, so a failed load can put the name back.
 */
#include "map/MapDocument.h"

#include "map/CoastLineFile.h"
#include "map/MapFiles.h"
#include "map/RegionMapFile.h"
#include "map/RegionDataFiles.h"
#include "track/TrackFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

MapDocument::MapDocument(QObject *parent) : QObject(parent), m_dataFolder(QDir::currentPath()) {}

void MapDocument::setDataFolder(const QString &folder)
{
    // Both caches belong to the old folder, so the region file and the coast line are read again
    // next time.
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
    // A coast line already read for this country is kept. The generation rises only after a
    // successful read, so derived indexes are rebuilt only then.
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

QString MapDocument::regionRefusal() const
{
    if (!m_region.loaded())
        return {};
    const TCountry chosen = *m_region.country();
    const TRegion &own = region::of(chosen);
    const QString ownName = QString::fromLatin1(own.choiceCaption.data(), qsizetype(own.choiceCaption.size()));
    const QString ownExtension = QString::fromLatin1(own.mapExtension.data(), qsizetype(own.mapExtension.size()));
    const QString file = QFileInfo(m_mapName).fileName();
    const QString advice =
        QStringLiteral("\r\nChoose a map of %1 (*.%2), or choose the region of this map by a click on the logo "
                       "(after a disconnect). The map shown was kept.")
            .arg(ownName, ownExtension);
    const auto regionName = [](TCountry country) {
        const TRegion &r = region::of(country);
        return QString::fromLatin1(r.choiceCaption.data(), qsizetype(r.choiceCaption.size()));
    };

    // The extension names the region whose map file it is.
    const QString extension = QFileInfo(m_mapName).suffix();
    // An extension equal to the chosen region's, or one that matches no region, falls through to
    // the page check below.
    if (extension.compare(ownExtension, Qt::CaseInsensitive) != 0) {
        for (const TRegion &r : region::all()) {
            const QString other = QString::fromLatin1(r.mapExtension.data(), qsizetype(r.mapExtension.size()));
            if (extension.compare(other, Qt::CaseInsensitive) == 0) {
                return QStringLiteral("The map \"%1\" belongs to the region %2 (extension \".%3\"), not to %4, "
                                      "the region chosen: its objects lie on the pages of %2.")
                           .arg(file, regionName(r.country), extension, ownName)
                     + advice;
            }
        }
    }

    // The map file is a copy of its region's map file: its pages tell the
    // region, whatever its name.
    QFile map(m_mapName);
    // A map file that cannot be opened or parsed gets no region refusal.
    if (!map.open(QIODevice::ReadOnly))
        return {};
    // Only the first 64 KiB are parsed for the map reference.
    const TRegionMapLoad pages = regionfile::parse(map.read(64 * 1024), m_mapName);
    if (!pages.ok)
        return {};
    const std::optional<QString> reference = mapref::encode(pages.file.MapReference);
    const std::optional<QString> expected = mapref::encode(m_region.file().MapReference);
    // The map is refused only when both references encode and they differ. identifyReference then
    // names the other region; otherwise the text says "another region".
    if (!reference || !expected || *reference == *expected)
        return {};
    const std::optional<TCountry> other = region::identifyReference(*reference);
    return QStringLiteral("The map \"%1\" holds the pages of %2 (map reference %3), not those of %4, the region "
                          "chosen (%5).")
               .arg(file, other ? QStringLiteral("the region ") + regionName(*other) : QStringLiteral("another region"),
                    *reference, ownName, *expected)
         + advice;
}

QString MapDocument::loadMap()
{
    // All or nothing: what is read goes into the document only when every
    // file was read; otherwise the map stays as it was, its name included.
    QString error = regionRefusal();
    // This is set before the lists are read, so a later list or track error leaves it false,
    // telling callers the failure was not about the region.
    m_regionRefused = !error.isEmpty();
    TMapContent lists;
    trackfile::Content trackFile;
    if (error.isEmpty()) {
        const mapfiles::TListLoad loaded = mapfiles::loadLists(m_mapName, lists);
        if (!loaded.ok)
            error = loaded.error;
    }
    if (error.isEmpty()) {
        trackFile = trackfile::read(trackfile::fileName(m_mapName));
        if (trackFile.error)
            error = *trackFile.error;
    }
    if (!error.isEmpty()) {
        // The name reverts to that of the content in memory, and mapNameChanged is emitted only
        // when something actually changed.
        if (m_mapName != m_contentName || m_mapFileChosen != m_contentChosen) {
            m_mapName = m_contentName;
            m_mapFileChosen = m_contentChosen;
            emit mapNameChanged(m_mapName);
        }
        return error;
    }
    // This is reached only when the refusal check, the lists and the track all succeeded; the
    // content name now follows the loaded file.
    content = std::move(lists);
    track.Path = trackFile.points;
    TrackLoaded = trackFile.loaded();
    GeoListsLoaded = true;
    m_contentName = m_mapName;
    m_contentChosen = m_mapFileChosen;
    emit contentReplaced();
    return {};
}

maplimits::TMapCheck MapDocument::check() const
{
    // Without region pages there is nothing to check against, so an empty check is returned.
    if (!m_region.loaded())
        return {};
    return maplimits::check(content, m_region.file().MapReference);
}

QString MapDocument::faultListing(const maplimits::TMapCheck &faults) const
{
    const mapfiles::TMapFileNames names = mapfiles::fileNames(m_mapName);
    // Maps a fault's kind and page to that page's list file: marks, circles, or regions for any
    // other kind, indexed by the page number.
    const auto fileOf = [&names](maplimits::TObjectKind kind, int page) {
        const auto p = static_cast<std::size_t>(page);
        const QString &path = kind == maplimits::TObjectKind::Mark   ? names.marks[p]
                            : kind == maplimits::TObjectKind::Circle ? names.circles[p]
                                                                     : names.regions[p];
        return QFileInfo(path).fileName();
    };
    return maplimits::faultLines(faults, fileOf).join(QStringLiteral("\r\n"));
}

QString MapDocument::faultMessage(const maplimits::TMapCheck &faults, FaultAdvice advice) const
{
    const QString whatToDo =
        advice == FaultAdvice::InEditor
            ? QStringLiteral("These objects are crossed out on the map. Delete them here: press \"Delete\" and drag a "
                             "band around them (or place them within the limits), then save the map: \"Program Map\" "
                             "sends nothing until then.")
            : QStringLiteral("These objects are crossed out on the map. Delete them with \"Edit Map-Data  (HDD)\" (or "
                             "place them within the limits) and save the map: \"Program Map\" sends nothing until "
                             "then.");
    return QStringLiteral("The map \"%1\" holds what the device cannot hold:\r\n").arg(QFileInfo(m_mapName).fileName())
         + faultListing(faults) + QStringLiteral("\r\n") + whatToDo;
}

void MapDocument::mapSaved(const QString &path)
{
    // The saved path becomes the content's name too, so a later failed load reverts to this file
    // and not to the one before.
    setMapName(path, true);
    m_contentName = m_mapName;
    m_contentChosen = m_mapFileChosen;
    MapSaved = true;
}

void MapDocument::setMapName(const QString &path, bool chosen)
{
    m_mapName = path;
    // chosen only ever sets the flag; passing false keeps an earlier choice.
    if (chosen)
        m_mapFileChosen = true;
    emit mapNameChanged(path);
}

void MapDocument::forgetMapFile()
{
    m_mapName.clear();
    m_mapFileChosen = false;
    m_contentName.clear();
    m_contentChosen = false;
    // Content, track and flags are cleared along with the name, and both signals tell the windows
    // that the old map is gone.
    content = TMapContent{};
    track = TTrack{};
    GeoListsLoaded = false;
    TrackLoaded = false;
    MapDrawn = false;
    emit mapNameChanged(m_mapName);
    emit contentReplaced();
}

#include "moc_MapDocument.cpp"
