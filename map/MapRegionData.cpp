/*
 * Reads a region's map file only when a region other than the loaded one is asked for. Each
 * successful read raises the generation.
 */
#include "map/MapRegionData.h"

#include <QDir>

QString TMapRegionData::load(TCountry country, const QString &dataFolder)
{
    // The same region loaded already means no read, and the generation stays as it is.
    if (m_country == country)
        return {};
    const QString path = QDir(dataFolder).filePath(region::regionMapFileName(country));
    TRegionMapLoad read = regionfile::load(path);
    if (!read.ok)
        return read.error;
    m_file = std::move(read.file);
    m_country = country;
    ++m_generation;
    return {};
}
