#pragma once

// Maps shared by the map encoding and map transfer tests.

#include "domain/MapContent.h"
#include "map/MapDocument.h"
#include "map/MapFiles.h"
#include "domain/RegionCatalogue.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace mapexample {

// Region Africa: pages 36° S..25° S between 15°, 20°, 29° and 35° E.
inline TMapReference africa()
{
    return region::pages(cyAfrica);
}

inline const QString &africaReference()
{
    static const QString text = QStringLiteral("EF20,0708,F448,0960,EF20,0960,F448,0D98,EF20,0D98,F448,1068");
    return text;
}

// One coast-line mark at 34.5° S 18.25° E (page 0), one geofence circle at
// 30° S 25° E (page 1).
inline TMapContent small()
{
    TMapContent c;
    c.marks[0] = {TKoord{-34.5, 18.25}};
    c.circles[1] = {TKoord{-30.0, 25.0}};
    return c;
}

// The page checksums the device reports once small() is programmed.
inline const QString smallSums = QStringLiteral("FFFF,0257,FFFF,4185,FFFF,FFFF");

// The bodies a programming run sends for small(), in order.
inline QStringList smallBodies()
{
    return {
        QStringLiteral("PKVX,SET,REF,") + africaReference(),
        QStringLiteral("PKVX,SET,MAP,3,0B4186,FFFFFF"),
        QStringLiteral("PKVX,SET,MAP,4,FFFFFF"),
        QStringLiteral("PKVX,SET,MAP,5,FFFFFF"),
        QStringLiteral("PKVX,SET,MAP,0,FFFFFF"),
        QStringLiteral("PKVX,SET,MAP,1,2D0258"),
        QStringLiteral("PKVX,SET,MAP,1,FFFFFF"),
        QStringLiteral("PKVX,SET,MAP,2,FFFFFF"),
    };
}

// A point `north` and `east` units of 1/120 degree from the south-west
// corner of Africa's page `page`; its word is north << 12 | east.
inline TKoord at(int page, int north, int east)
{
    const TMapReference pages = africa();
    const TKoord &corner = pages[static_cast<std::size_t>(2 * page)];
    return TKoord{corner.Lat + north / 120.0, corner.Lon + east / 120.0};
}

inline TGeoMap regionAt(int page, int top, int left, int bottom, int right)
{
    const TKoord ul = at(page, top, left);
    const TKoord lr = at(page, bottom, right);
    TGeoMap r;
    r.Top = ul.Lat;
    r.Left = ul.Lon;
    r.Bottom = lr.Lat;
    r.Right = lr.Lon;
    return r;
}

// A map with the given numbers of objects at scattered places inside their
// pages.
inline TMapContent scattered(QRandomGenerator &rng, std::array<int, 3> marks, std::array<int, 3> circles,
                             std::array<int, 3> regions)
{
    TMapContent c;
    for (int p = 0; p < 3; ++p) {
        const auto i = static_cast<std::size_t>(p);
        for (int k = 0; k < marks[i]; ++k)
            c.marks[i].append(at(p, rng.bounded(1300), rng.bounded(600)));
        for (int k = 0; k < circles[i]; ++k)
            c.circles[i].append(at(p, rng.bounded(1300), rng.bounded(600)));
        for (int k = 0; k < regions[i]; ++k) {
            const int top = 10 + rng.bounded(1200);
            const int left = rng.bounded(500);
            c.regions[i].append(regionAt(p, top, left, top - 1 - rng.bounded(10), left + 1 + rng.bounded(90)));
        }
    }
    return c;
}

// The lines of a region map file of `country`: its page corners
// ("longitude TAB latitude") and five water flags.
inline QList<QByteArray> regionFileLines(TCountry country)
{
    QList<QByteArray> lines;
    for (const TKoord &corner : region::pages(country))
        lines << QByteArray::number(corner.Lon, 'f', 6) + '\t' + QByteArray::number(corner.Lat, 'f', 6);
    for (int flag = 0; flag < 5; ++flag)
        lines << "1";
    return lines;
}

// The region data of `country` in `folder` as the tool reads it: the region
// map file and a coast line of one short segment.
inline bool writeRegionData(const QString &folder, TCountry country)
{
    const QDir dir(folder);
    const TKoord corner = region::pages(country)[0];
    const QByteArray point =
        QByteArray::number(corner.Lon + 0.5, 'f', 4) + '\t' + QByteArray::number(corner.Lat + 0.5, 'f', 4);
    return writeAll(dir.filePath(region::regionMapFileName(country)), regionFileLines(country).join("\r\n") + "\r\n")
        && writeAll(dir.filePath(region::coastLineFileName(country)), ">\r\n" + point + "\r\n" + point + "\r\n");
}

// `content` saved as the map file `mapName` of `country` with its lists.
inline bool saveMap(const QString &mapName, TCountry country, const TMapContent &content)
{
    return mapfiles::save(mapName, regionFileLines(country), content, true, mapfiles::TOverwrite::Confirmed).ok;
}

// A temporary folder holding Africa's region data and the map Cape.za
// (small()), and a map document whose data folder it is.
struct CapeFolder
{
    CapeFolder()
    {
        QVERIFY(dir.isValid());
        QVERIFY(writeRegionData(dir.path(), cyAfrica));
        QVERIFY(saveMap(path(QStringLiteral("Cape.za")), cyAfrica, small()));
        document.setDataFolder(dir.path());
    }

    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }

    QTemporaryDir dir;
    MapDocument document;
};

} // namespace mapexample
