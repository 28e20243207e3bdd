// The readers of the map's text files under arbitrary bytes: coast lines,
// region map files (their water seeds included), mark, circle and region
// lists. Called by the fuzzer's entry point with the input after its first
// byte.

#include "map/CoastLineFile.h"
#include "map/MapFiles.h"
#include "domain/MapLimits.h"
#include "domain/MapWord.h"
#include "map/RegionMapFile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

bool finite(const TKoord &k)
{
    return std::isfinite(k.Lat) && std::isfinite(k.Lon);
}

// What the map rule lets through reaches the device as it is: each word
// decodes to the object's own place on the grid, nothing is cut to the
// word's low bits.
void requireHeldEncodesExactly(const TMapContent &content)
{
    const TMapReference pages = region::pages(cyKuwait); // pages taller than the word reaches
    const maplimits::TMapCheck check = maplimits::check(content, pages);
    for (int p = 0; p < MapPageCount; ++p) {
        const auto page = static_cast<std::size_t>(p);
        const TKoord corner = pages[2 * page];
        for (qsizetype i = 0; i < content.marks[page].size(); ++i) {
            if (check.faulty(maplimits::TObjectKind::Mark, p, int(i)))
                continue;
            const TKoord k = content.marks[page][i];
            const std::optional<quint32> word = mapword::encode(k, corner, false);
            require(word.has_value(), "map rule: a held mark encodes");
            const double lat = corner.Lat + double((*word >> 12) & 0x7FF) / 120.0;
            const double lon = corner.Lon + double(*word & 0xFFF) / 120.0;
            require(std::abs(lat - k.Lat) <= 0.5 / 120.0 + 1e-6 && std::abs(lon - k.Lon) <= 0.5 / 120.0 + 1e-6,
                    "map rule: a held mark is not cut");
        }
    }
}

} // namespace

void fuzzMapTextFiles(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString name = QStringLiteral("fuzz");

    const TCoastLineLoad coast = coastline::parse(bytes, name);
    require(coast.ok == coast.error.isEmpty(), "coast line: error exactly on failure");
    require(coast.ok || coast.coastLine.isEmpty(), "coast line: nothing kept on failure");
    for (const TSegment &segment : coast.coastLine)
        for (const TKoord &k : segment.Curve)
            require(finite(k), "coast line: finite points");

    const TRegionMapLoad region = regionfile::parse(bytes, name);
    require(region.ok == region.error.isEmpty(), "region map file: error exactly on failure");
    if (region.ok) {
        require(region.file.MapFile.size() >= regionfile::ReadLines, "region map file: all lines kept");
        for (int p = 0; p < 3; ++p) {
            const TPage page = mapref::page(region.file.MapReference, p);
            require(page.South < page.North && page.West < page.East, "region map file: pages with extent");
        }
        require(mapref::encode(region.file.MapReference).has_value(), "region map file: pages encode");
        for (const TKoord &seed : region.file.WaterSeeds)
            require(finite(seed) && std::abs(seed.Lat) <= 90.0 && std::abs(seed.Lon) <= 180.0,
                    "region map file: seeds on the earth");
        require(region.file.WaterSeeds.isEmpty()
                    || region.file.WaterSeeds.size() <= region.file.MapFile.size() - regionfile::ReadLines - 1,
                "region map file: one seed a line after the header");
    }

    // A list read, written and read again keeps its length; the second
    // writing equals the first (the grid is stable).
    TCircleF points;
    if (mapfiles::parsePointList(bytes, name, points).ok) {
        const QByteArray written = mapfiles::pointListFile(points);
        TCircleF again;
        require(mapfiles::parsePointList(written, name, again).ok, "point list: own file reads");
        require(again.size() == points.size(), "point list: length kept");
        require(mapfiles::pointListFile(again) == written, "point list: stable");
        TMapContent content;
        content.marks[points.size() % MapPageCount] = points;
        requireHeldEncodesExactly(content);
    }
    TRegionF regions;
    if (mapfiles::parseRegionList(bytes, name, regions).ok) {
        const QByteArray written = mapfiles::regionListFile(regions);
        TRegionF again;
        require(mapfiles::parseRegionList(written, name, again).ok, "region list: own file reads");
        require(again.size() == regions.size(), "region list: length kept");
        require(mapfiles::regionListFile(again) == written, "region list: stable");
    }
}
