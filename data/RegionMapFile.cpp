#include "data/RegionMapFile.h"

#include <cmath>

QByteArray gridCoordinateText(double degrees)
{
    const double onGrid = std::nearbyint(degrees * ReferenceUnitsPerDegree) / ReferenceUnitsPerDegree;
    double sevenDigits = QByteArray::number(onGrid, 'g', 7).toDouble();
    if (sevenDigits == 0.0)
        sevenDigits = 0.0; // no "-0.000000"
    return QByteArray::number(sevenDigits, 'f', 6);
}

QByteArray regionMapFile(const TMapReference &points, const WaterFlags &water)
{
    QByteArray out;
    for (const TKoord &corner : points)
        out += gridCoordinateText(corner.Lon) + '\t' + gridCoordinateText(corner.Lat) + "\r\n";
    for (bool wet : water)
        out += wet ? "1\r\n" : "0\r\n";
    return out;
}
