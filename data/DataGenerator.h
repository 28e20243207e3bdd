#pragma once

#include "data/DataGenOptions.h"
#include "data/GeoBox.h"
#include "data/GmtTool.h"
#include "data/RegionMapFile.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

// Writes the region data files of the chosen regions, the window pictures
// and, when every region was written, the marker ".complete" (last).
// Shoreline work runs in parallel GMT processes; pictures are painted on
// the calling thread. Output depends only on the installed GMT/GSHHG and
// font packages: no timestamps, fixed JPEG settings.
class DataGenerator
{
public:
    // Degrees of shoreline kept around a region's pages, so that the map
    // view does not end abruptly at the pages' edge when panned.
    static constexpr double CoastMargin = 1.0;
    static constexpr int JpegQuality = 90;

    struct Region
    {
        TCountry country = cyAfrica;
        QByteArray regionMapFile;
        QByteArray coastLineFile;
        WaterFlags water{};
        std::vector<TKoord> waterSeeds;
        qsizetype polylines = 0;
        qsizetype points = 0;
        QString error; // empty on success
    };

    struct LogoPlan
    {
        QString fileName;
        QString caption;
        GeoBox box; // the map area, already widened to the picture's proportions
    };

    DataGenerator(DataGenOptions options, GmtTool gmt);

    // Everything; false when anything failed (errors() tells what).
    bool run();

    QStringList errors() const { return m_errors; }
    QStringList writtenFiles() const { return m_written; }
    qint64 bytesWritten() const { return m_bytes; }

    // The extent of a region's three pages.
    static GeoBox regionBox(TCountry country);
    // The area its coast-line file covers.
    static GeoBox coastBox(TCountry country);
    // Logos to paint for these regions, one per logo file (regions that
    // share a file share a logo that covers all of them).
    static std::vector<LogoPlan> logoPlans(const std::vector<TCountry> &regions);

    // One region's region map file and coast-line file.
    Region generateRegion(TCountry country) const;

private:
    bool writeFile(const QString &name, const QByteArray &bytes);
    bool writeJpeg(const QString &name, const QImage &image);

    DataGenOptions m_options;
    GmtTool m_gmt;
    QStringList m_errors;
    QStringList m_written;
    qint64 m_bytes = 0;
};
