/*
 * Derives the paths of a map's companion files, turns the mark, circle and region lists into
 * tab-separated CR LF text and back, and loads and saves the whole set. fileNames builds every
 * path from baseName, and both loadLists and save walk those names page by page in the order
 * marks, circles, regions. readList treats a file it cannot open as an empty list and hands the
 * bytes to a parser. writeFile goes through QSaveFile, so a target is replaced only on commit.
 * save checks its preconditions before writing anything and stops at the first file that fails.
 */
#include "map/MapFiles.h"

#include "domain/MapNumberText.h"
#include "map/MapTextFields.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace mapfiles {

namespace {

constexpr int MapExtensionLength = 3; // the dot and two letters
constexpr int RegionFields = 4;

// For example, base "Trip", stem "_Map_" and page 1 give "Trip_Map_1.dat".
QString pageFile(const QString &base, const char *stem, int page)
{
    return base + QLatin1String(stem) + QString::number(page) + QStringLiteral(".dat");
}

template<typename List, typename Parse> TListLoad readList(const QString &path, List &into, Parse parse)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {}; // a missing list file is an empty list
    const QByteArray bytes = file.readAll();
    // The parser appends to `into`; clearing the list beforehand is the caller's job.
    return parse(bytes, path, into);
}

TMapSave writeFile(const QString &path, const QByteArray &bytes)
{
    TMapSave result;
    QSaveFile file(path);
    // The short-circuit covers a failed open, a short write and a failed commit. An uncommitted
    // QSaveFile is discarded when it goes out of scope, so the old file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        result.failedPath = path;
        result.error = QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString());
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace

QString baseName(const QString &mapName)
{
    // std::max keeps short names from giving a negative length: "ab" gives 2 - 3 = -1, clamped to
    // 0, so the base is empty.
    return mapName.left(std::max<qsizetype>(0, mapName.size() - MapExtensionLength));
}

QStringList TMapFileNames::all() const
{
    QStringList names{map};
    for (const auto *list : {&marks, &circles, &regions})
        for (const QString &name : *list)
            names.append(name);
    names.append(track);
    return names;
}

TMapFileNames fileNames(const QString &mapName)
{
    const QString base = baseName(mapName);
    TMapFileNames names;
    names.map = mapName;
    for (int p = 0; p < MapPageCount; ++p) {
        names.marks[static_cast<std::size_t>(p)] = pageFile(base, "_Map_", p);
        names.circles[static_cast<std::size_t>(p)] = pageFile(base, "_GeoFence_C", p);
        names.regions[static_cast<std::size_t>(p)] = pageFile(base, "_GeoFence_R", p);
    }
    names.track = base + QStringLiteral("_Track.dat");
    return names;
}

QByteArray pointLine(const TKoord &centre)
{
    // The longitude comes first, then the latitude, matching what parsePointList reads.
    return mapnumber::gridText(centre.Lon) + '\t' + mapnumber::gridText(centre.Lat);
}

QByteArray regionLine(const TGeoMap &region)
{
    return mapnumber::gridText(region.Left) + '\t' + mapnumber::gridText(region.Top) + '\t'
         + mapnumber::gridText(region.Right) + '\t' + mapnumber::gridText(region.Bottom);
}

QByteArray pointListFile(const TCircleF &points)
{
    QByteArray out;
    for (const TKoord &k : points)
        out += pointLine(k) + "\r\n";
    return out;
}

QByteArray regionListFile(const TRegionF &regions)
{
    QByteArray out;
    for (const TGeoMap &r : regions)
        out += regionLine(r) + "\r\n";
    return out;
}

TListLoad parsePointList(QByteArrayView bytes, const QString &fileName, TCircleF &into)
{
    maptext::LineReader lines(bytes);
    std::string_view line;
    while (lines.next(line)) {
        std::string_view fields[2];
        TKoord k;
        // A line without exactly the expected fields stops the parse, and lineNumber names the
        // line counted from 1.
        if (!maptext::splitFields(line, fields, 2)) {
            return {false, maptext::lineError(fileName, lines.lineNumber(),
                                              maptext::quoted(maptext::lineContent(line))
                                                  + QStringLiteral(" is not a point (longitude TAB latitude)"))};
        }
        if (!maptext::parseDecimal(fields[0], k.Lon))
            return {false, maptext::lineError(fileName, lines.lineNumber(), maptext::notANumber(fields[0]))};
        if (!maptext::parseDecimal(fields[1], k.Lat))
            return {false, maptext::lineError(fileName, lines.lineNumber(), maptext::notANumber(fields[1]))};
        into.append(k);
    }
    return {};
}

TListLoad parseRegionList(QByteArrayView bytes, const QString &fileName, TRegionF &into)
{
    maptext::LineReader lines(bytes);
    std::string_view line;
    while (lines.next(line)) {
        std::string_view fields[RegionFields];
        if (!maptext::splitFields(line, fields, RegionFields)) {
            return {false, maptext::lineError(fileName, lines.lineNumber(),
                                              maptext::quoted(maptext::lineContent(line))
                                                  + QStringLiteral(" is not a region (west TAB north TAB east TAB "
                                                                   "south)"))};
        }
        TGeoMap r;
        // Maps the field order west, north, east, south onto Left, Top, Right, Bottom, so one loop
        // parses all four and the first bad field stops the parse.
        double *targets[RegionFields] = {&r.Left, &r.Top, &r.Right, &r.Bottom};
        for (int i = 0; i < RegionFields; ++i) {
            if (!maptext::parseDecimal(fields[i], *targets[i]))
                return {false, maptext::lineError(fileName, lines.lineNumber(), maptext::notANumber(fields[i]))};
        }
        into.append(r);
    }
    return {};
}

TListLoad loadLists(const QString &mapName, TMapContent &content)
{
    const TMapFileNames names = fileNames(mapName);
    for (std::size_t p = 0; p < MapPageCount; ++p) {
        // Each mark list is emptied just before its own file is read, whereas circles and regions
        // are all emptied first. So a malformed line in circle page 0 leaves circle pages 1 and 2
        // empty, while one in mark page 0 leaves mark pages 1 and 2 as they were.
        content.marks[p].clear();
        const TListLoad loaded = readList(names.marks[p], content.marks[p], parsePointList);
        if (!loaded.ok)
            return loaded;
    }
    for (TCircleF &list : content.circles)
        list.clear();
    for (std::size_t p = 0; p < MapPageCount; ++p) {
        const TListLoad loaded = readList(names.circles[p], content.circles[p], parsePointList);
        if (!loaded.ok)
            return loaded;
    }
    for (TRegionF &list : content.regions)
        list.clear();
    for (std::size_t p = 0; p < MapPageCount; ++p) {
        const TListLoad loaded = readList(names.regions[p], content.regions[p], parseRegionList);
        if (!loaded.ok)
            return loaded;
    }
    return {};
}

QStringList filesToWrite(const QString &mapName, bool listsDrawn)
{
    const TMapFileNames names = fileNames(mapName);
    // Without drawn lists only the map file and the track file are written.
    if (listsDrawn)
        return names.all();
    return {names.map, names.track};
}

QStringList existingFiles(const QString &mapName, bool listsDrawn)
{
    QStringList existing;
    for (const QString &path : filesToWrite(mapName, listsDrawn)) {
        if (QFileInfo::exists(path))
            existing.append(path);
    }
    return existing;
}

TMapSave save(const QString &mapName, const QList<QByteArray> &regionFileLines, const TMapContent &content,
              bool listsDrawn, TOverwrite overwrite, const std::optional<QByteArray> &trackFile)
{
    const TMapFileNames names = fileNames(mapName);
    // Refused before anything else, with the map file named as the failed path.
    if (regionFileLines.isEmpty()) {
        TMapSave refused;
        refused.failedPath = names.map;
        refused.error =
            QStringLiteral("The region map file has not been read; there is nothing to save as \"%1\".").arg(names.map);
        return refused;
    }
    if (overwrite == TOverwrite::Refuse) {
        // Only the first existing file is named in the refusal.
        const QStringList existing = existingFiles(mapName, listsDrawn);
        if (!existing.isEmpty()) {
            TMapSave refused;
            refused.failedPath = existing.first();
            refused.error = QStringLiteral("File \"%1\" exists already.").arg(existing.first());
            return refused;
        }
    }

    QByteArray mapFile;
    for (const QByteArray &line : regionFileLines)
        mapFile += line + "\r\n";
    TMapSave result = writeFile(names.map, mapFile);
    if (!result.ok)
        return result;
    if (listsDrawn) {
        for (std::size_t p = 0; p < MapPageCount; ++p) {
            // `result` takes each write's outcome. When all writes succeed, the last one's ok
            // result is the one returned.
            if (result = writeFile(names.marks[p], pointListFile(content.marks[p])); !result.ok)
                return result;
        }
        for (std::size_t p = 0; p < MapPageCount; ++p) {
            if (result = writeFile(names.circles[p], pointListFile(content.circles[p])); !result.ok)
                return result;
        }
        for (std::size_t p = 0; p < MapPageCount; ++p) {
            if (result = writeFile(names.regions[p], regionListFile(content.regions[p])); !result.ok)
                return result;
        }
    }
    // nullopt skips the track file and returns the last write's result. An empty QByteArray still
    // replaces the track file with an empty one.
    if (!trackFile)
        return result;
    return writeFile(names.track, *trackFile);
}

} // namespace mapfiles
