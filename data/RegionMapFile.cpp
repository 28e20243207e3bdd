/*
 * Writes each corner longitude first, then every water flag as 1 or 0, each on its own CR LF line.
 */
#include "data/RegionMapFile.h"

#include "domain/MapNumberText.h"

QByteArray regionMapFile(const TMapReference &points, const WaterFlags &water)
{
    QByteArray out;
    for (const TKoord &corner : points)
        out += mapnumber::gridText(corner.Lon) + '\t' + mapnumber::gridText(corner.Lat) + "\r\n";
    for (bool wet : water)
        out += wet ? "1\r\n" : "0\r\n";
    return out;
}
