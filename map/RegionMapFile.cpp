/*
 * Parses a region map file: six page-corner lines, five water-flag lines, then an optional seed
 * block opened by a header line, keeping each line's text so a saved map is a copy. load reads the
 * whole file and passes it to parse, which stops at the first bad line with an error naming its
 * number and, after all lines, checks each page's extent.
 */
#include "map/RegionMapFile.h"

#include "map/MapTextFields.h"

#include <QFile>

namespace regionfile {

namespace {

// The bounds are inclusive, so the poles and the ±180 meridian count as on the earth.
bool onEarth(const TKoord &k)
{
    return k.Lat >= -90.0 && k.Lat <= 90.0 && k.Lon >= -180.0 && k.Lon <= 180.0;
}

} // namespace

TRegionMapLoad parse(QByteArrayView bytes, const QString &fileName)
{
    TRegionMapLoad result;
    TRegionMapFile &file = result.file;
    // Each error returns the result as built so far, with ok still false.
    const auto fail = [&](int line, const QString &what) {
        result.error = maptext::lineError(fileName, line, what);
        return result;
    };

    maptext::LineReader lines(bytes);
    std::string_view line;
    bool inSeeds = false;
    while (lines.next(line)) {
        // index counts from 0, so indices 0 to 5 are corners, 6 to 10 flags, and 11 the header
        // line.
        const int index = lines.lineNumber() - 1;
        const std::string_view content = maptext::lineContent(line);
        if (index < CornerLines) {
            TKoord &corner = file.MapReference[static_cast<std::size_t>(index)];
            if (!maptext::readPoint(line, corner.Lon, corner.Lat))
                return fail(index + 1, maptext::quoted(content)
                                           + QStringLiteral(" is not a page corner (longitude TAB latitude)"));
            if (!onEarth(corner))
                return fail(index + 1, maptext::quoted(content) + QStringLiteral(" does not lie on the earth"));
        } else if (index < ReadLines) {
            if (!maptext::parseInteger(content, file.MapWaterKoord[static_cast<std::size_t>(index - CornerLines)]))
                return fail(index + 1, maptext::notAnInteger(content));
        } else if (index == ReadLines) {
            inSeeds = content == WaterSeedsHeader;
        } else if (inSeeds) {
            TKoord seed;
            if (!maptext::readPoint(line, seed.Lon, seed.Lat))
                return fail(index + 1,
                            maptext::quoted(content) + QStringLiteral(" is not a water seed (longitude TAB latitude)"));
            if (!onEarth(seed))
                return fail(index + 1, maptext::quoted(content) + QStringLiteral(" does not lie on the earth"));
            file.WaterSeeds.append(seed);
        }
        std::string_view kept = line; // copied as it stands, only its line end is not kept
        if (!kept.empty() && kept.back() == '\r')
            kept.remove_suffix(1);
        file.MapFile.append(QByteArray(kept.data(), static_cast<qsizetype>(kept.size())));
    }
    if (file.MapFile.size() < ReadLines) {
        const int missing = static_cast<int>(file.MapFile.size()) + 1;
        return fail(missing, missing <= CornerLines ? QStringLiteral("page corner missing")
                                                    : QStringLiteral("water flag missing"));
    }
    for (int p = 0; p < 3; ++p) {
        const TPage page = mapref::page(file.MapReference, p);
        if (!(page.South < page.North) || !(page.West < page.East))
            return fail(2 * p + 1, QStringLiteral("page %1 has no extent: its south-west corner must lie south and "
                                                  "west of its north-east corner on line %2")
                                       .arg(p)
                                       .arg(2 * p + 2));
    }
    result.ok = true;
    return result;
}

TRegionMapLoad load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TRegionMapLoad result;
        result.error = maptext::cannotOpen(path, file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    // readAll can stop short on a read error, so the device error is checked before parsing.
    if (file.error() != QFileDevice::NoError) {
        TRegionMapLoad result;
        result.error = maptext::cannotOpen(path, file.errorString());
        return result;
    }
    return parse(bytes, path);
}

} // namespace regionfile
