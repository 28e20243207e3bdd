#pragma once

#include <QString>
#include <QStringList>

// The reference map "Trip" under tests/data/map: the map file and its ten
// companion files, written out here rather than taken from the code under
// test.
inline const QStringList &tripMapFiles()
{
    static const QStringList files{
        "Trip.my",
        "Trip_Map_0.dat",
        "Trip_Map_1.dat",
        "Trip_Map_2.dat",
        "Trip_GeoFence_C0.dat",
        "Trip_GeoFence_C1.dat",
        "Trip_GeoFence_C2.dat",
        "Trip_GeoFence_R0.dat",
        "Trip_GeoFence_R1.dat",
        "Trip_GeoFence_R2.dat",
        "Trip_Track.dat",
    };
    return files;
}
