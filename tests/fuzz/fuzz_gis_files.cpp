// The reader of GIS files under arbitrary bytes, and the import plan made
// from what it reads. Called by the fuzzer's entry point with the input
// after its first byte; the first byte chooses the format. A Shapefile's
// bytes are split into its three files: two little-endian 16-bit lengths,
// then the .shp, the .shx and, with the rest, the .dbf. Returns the number
// of objects read, or -1 when the file could not be read.

#include "map/GisImport.h"
#include "map/ImportPlan.h"
#include "domain/MapLimits.h"

#include <cpl_vsi.h>

#include <algorithm>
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

// A file in GDAL's memory file system, removed again on the way out.
class TMemoryFile
{
public:
    TMemoryFile(const char *name, const std::uint8_t *data, std::size_t size) : m_name(name)
    {
        VSILFILE *f = VSIFileFromMemBuffer(m_name, const_cast<GByte *>(data), static_cast<vsi_l_offset>(size), FALSE);
        if (f)
            VSIFCloseL(f);
    }
    ~TMemoryFile() { VSIUnlink(m_name); }
    TMemoryFile(const TMemoryFile &) = delete;
    TMemoryFile &operator=(const TMemoryFile &) = delete;

private:
    const char *m_name;
};

std::size_t length16(const std::uint8_t *data, std::size_t size, std::size_t at)
{
    return at + 1 < size ? std::size_t(data[at]) | (std::size_t(data[at + 1]) << 8) : 0;
}

int readAndPlan(const char *path)
{
    const TGisRead read = gisimport::read(QString::fromLatin1(path));
    require(read.ok() || (read.objects.isEmpty() && read.skipped.isEmpty()), "GIS file: nothing kept on failure");
    require(!read.ok() || read.error.isEmpty(), "GIS file: no error on success");
    if (!read.ok()) {
        require(read.error.contains(QString::fromLatin1(path)), "GIS file: the error names the file");
        return -1;
    }
    for (const TGisObject &o : read.objects) {
        for (const TKoord &k : o.points)
            require(std::isfinite(k.Lat) && std::isfinite(k.Lon), "GIS file: finite points");
        for (const QList<TKoord> &ring : o.polygon.rings)
            for (const TKoord &k : ring)
                require(std::isfinite(k.Lat) && std::isfinite(k.Lon), "GIS file: finite polygon corners");
        require(!o.name.isEmpty(), "GIS file: every object named");
    }
    // Whatever the file holds, the plan adds only what the device holds.
    const TMapPages norway{cyNorway, region::pages(cyNorway)};
    for (const TPointsAs points : {TPointsAs::Marks, TPointsAs::Circles}) {
        TImportOptions options;
        options.points = points;
        options.maxRectangles = 3;
        const TImportPlan plan = importplan::plan(read.objects, read.skipped, options, TMapContent{}, norway);
        TMapContent content;
        importplan::apply(content, plan);
        require(maplimits::check(content, norway.pages).ok(), "import plan: the device holds what it adds");
        require(!plan.summary().isEmpty(), "import plan: a summary");
    }
    return static_cast<int>(read.objects.size());
}

} // namespace

int fuzzGisFiles(std::uint8_t format, const std::uint8_t *data, std::size_t size)
{
    switch (format % 5) {
    case 0: {
        const TMemoryFile file("/vsimem/fuzz.kml", data, size);
        return readAndPlan("/vsimem/fuzz.kml");
    }
    case 1: {
        const TMemoryFile file("/vsimem/fuzz.gpx", data, size);
        return readAndPlan("/vsimem/fuzz.gpx");
    }
    case 2: {
        const TMemoryFile file("/vsimem/fuzz.geojson", data, size);
        return readAndPlan("/vsimem/fuzz.geojson");
    }
    case 3: {
        const std::size_t shpLength = std::min(length16(data, size, 0), size > 4 ? size - 4 : 0);
        const std::size_t rest = size > 4 ? size - 4 - shpLength : 0;
        const std::size_t shxLength = std::min(length16(data, size, 2), rest);
        const std::uint8_t *shp = data + std::min<std::size_t>(4, size);
        const TMemoryFile shpFile("/vsimem/fuzz.shp", shp, shpLength);
        const TMemoryFile shxFile("/vsimem/fuzz.shx", shp + shpLength, shxLength);
        const TMemoryFile dbfFile("/vsimem/fuzz.dbf", shp + shpLength + shxLength, rest - shxLength);
        return readAndPlan("/vsimem/fuzz.shp");
    }
    default: {
        const TMemoryFile file("/vsimem/fuzz.gpkg", data, size);
        return readAndPlan("/vsimem/fuzz.gpkg");
    }
    }
}
