// Loading a map into the shared map document: all or nothing, only a map of
// the chosen region, and a map the device cannot hold still loads with its
// faults named by file and line.

#include "maptransfer/MapExamples.h"
#include "support/TestCase.h"
#include "support/TestMetaTypes.h"

#include "map/MapDocument.h"
#include "domain/MapWord.h"
#include "track/TrackFile.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Cape.za (the map loaded first) and whatever a test writes, with Africa's
// pages loaded.
struct Folder : mapexample::CapeFolder
{
    Folder() { QCOMPARE(document.loadRegionPages(cyAfrica), QString()); }

    // Opens `name` as the user would (chosen in a dialog) and loads it.
    QString open(const QString &name)
    {
        document.setMapName(path(name), true);
        return document.loadMap();
    }
};

TMapContent other()
{
    QRandomGenerator rng(3);
    return mapexample::scattered(rng, {4, 2, 1}, {1, 1, 1}, {2, 0, 3});
}

} // namespace

class TestMapDocument : public QObject
{
    Q_OBJECT

private slots:
    void failedLoadLeavesTheMapAsItWas_data();
    void failedLoadLeavesTheMapAsItWas();
    void mapOfTheRegionLoads_data();
    void mapOfTheRegionLoads();
    void mapTheDeviceCannotHoldStillLoads();
    void overCapacityFileLoadsAndIsNamed();
    void savedMapIsTheNameToGoBackTo();
};

void TestMapDocument::failedLoadLeavesTheMapAsItWas_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file"); // the file of that map to write as `bytes`, or empty
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error"); // a part of the message

    // A malformed line in the last list read: every earlier list was read
    // already, and none of them may stay.
    QTest::newRow("region list") << QStringLiteral("Trip.za") << QStringLiteral("Trip_GeoFence_R2.dat")
                                 << QByteArray("30.5\t-30\t31\n") << QStringLiteral("Trip_GeoFence_R2.dat");
    QTest::newRow("mark list") << QStringLiteral("Trip.za") << QStringLiteral("Trip_Map_1.dat")
                               << QByteArray("25.5\t-30\r\n25.x\t-30\r\n") << QStringLiteral("line 2");
    QTest::newRow("track file") << QStringLiteral("Trip.za") << QStringLiteral("Trip_Track.dat")
                                << QByteArray("no time\t1\t2\t0\r\n") << QStringLiteral("Trip_Track.dat");
    // A name typed in the dialog, or a map shown by Africa's "*.*" filter.
    QTest::newRow("Kuwait's extension")
        << QStringLiteral("Gulf.ku") << QString() << QByteArray()
        << QStringLiteral("The map \"Gulf.ku\" belongs to the region Kuwait (extension \".ku\"), not to Africa (RSA), "
                          "the region chosen: its objects lie on the pages of Kuwait.\r\nChoose a map of Africa (RSA) "
                          "(*.za), or choose the region of this map by a click on the logo (after a disconnect). The "
                          "map shown was kept.");
    // Named like no region, but a copy of Kuwait's region map file.
    QTest::newRow("Kuwait's pages")
        << QStringLiteral("Gulf.map") << QStringLiteral("Gulf.map")
        << mapexample::regionFileLines(cyKuwait).join("\r\n") + "\r\n"
        << QStringLiteral("The map \"Gulf.map\" holds the pages of the region Kuwait (map reference "
                          "04B0,0E88,0F78,120C,04B0,120C,0F78,1608,04B0,1608,0F78,1D10), not those of Africa (RSA), "
                          "the region chosen (EF20,0708,F448,0960,EF20,0960,F448,0D98,EF20,0D98,F448,1068).");
}

void TestMapDocument::failedLoadLeavesTheMapAsItWas()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    Folder f;
    QCOMPARE(f.open(QStringLiteral("Cape.za")), QString());
    QCOMPARE(f.document.content, mapexample::small());
    const QList<TTrackData> capeTrack = f.document.track.Path;

    if (name.endsWith(QLatin1String(".za")) || name.endsWith(QLatin1String(".ku")))
        QVERIFY(mapexample::saveMap(f.path(name), cyAfrica, other()));
    if (!file.isEmpty())
        QVERIFY(writeAll(f.path(file), bytes));
    QSignalSpy names(&f.document, &MapDocument::mapNameChanged);
    const QString message = f.open(name);
    QVERIFY2(message.contains(error), qPrintable(message));

    // The map shown stays, and so does its name: a save does not write it
    // under the name of the map that failed.
    QCOMPARE(f.document.content, mapexample::small());
    QCOMPARE(f.document.track.Path, capeTrack);
    QCOMPARE(f.document.mapName(), f.path(QStringLiteral("Cape.za")));
    QVERIFY(f.document.mapFileChosen());
    QCOMPARE(names.size(), 2); // the name chosen, then the name back
    QCOMPARE(names.last().at(0).toString(), f.path(QStringLiteral("Cape.za")));

    // Without a map loaded before, none is chosen afterwards.
    Folder fresh;
    if (name.endsWith(QLatin1String(".za")) || name.endsWith(QLatin1String(".ku")))
        QVERIFY(mapexample::saveMap(fresh.path(name), cyAfrica, other()));
    if (!file.isEmpty())
        QVERIFY(writeAll(fresh.path(file), bytes));
    QVERIFY(!fresh.open(name).isEmpty());
    QCOMPARE(fresh.document.mapName(), QString());
    QVERIFY(!fresh.document.mapFileChosen());
    QVERIFY(!fresh.document.GeoListsLoaded);
    QCOMPARE(fresh.document.content, TMapContent{});
}

void TestMapDocument::mapOfTheRegionLoads_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("the region's extension") << QStringLiteral("Trip.za");
    QTest::newRow("upper case") << QStringLiteral("Trip.ZA");
    QTest::newRow("an extension of no region") << QStringLiteral("Trip.map");
}

void TestMapDocument::mapOfTheRegionLoads()
{
    QFETCH(QString, name);
    Folder f;
    QVERIFY(mapexample::saveMap(f.path(name), cyAfrica, other()));
    QCOMPARE(f.open(name), QString());
    // As written, on the grid of the map files.
    QCOMPARE(encodeMapWords(f.document.content, mapexample::africa()), encodeMapWords(other(), mapexample::africa()));
    QCOMPARE(f.document.mapName(), f.path(name));
    QVERIFY(f.document.check().ok());
}

// Kuwait City lies north of what Kuwait's pages can hold: the map loads,
// and the fault names the list file, the line, the position and the limit.
void TestMapDocument::mapTheDeviceCannotHoldStillLoads()
{
    QTemporaryDir dir;
    QVERIFY(mapexample::writeRegionData(dir.path(), cyKuwait));
    TMapContent content;
    content.marks[2] = {TKoord{25.0, 50.0}, TKoord{29.4, 48.0}};
    const QString mapName = QDir(dir.path()).filePath(QStringLiteral("Gulf.ku"));
    QVERIFY(mapexample::saveMap(mapName, cyKuwait, content));
    MapDocument document;
    document.setDataFolder(dir.path());
    QCOMPARE(document.loadRegionPages(cyKuwait), QString());
    document.setMapName(mapName, true);
    QCOMPARE(document.loadMap(), QString());
    QCOMPARE(document.content, content);

    const maplimits::TMapCheck faults = document.check();
    QCOMPARE(faults.objects.size(), 1);
    QVERIFY(faults.faulty(maplimits::TObjectKind::Mark, 2, 1));
    QCOMPARE(
        document.faultMessage(faults),
        QStringLiteral("The map \"Gulf.ku\" holds what the device cannot hold:\r\n"
                       "Gulf_Map_2.dat, line 2: coast-line mark at 29.4000 N, 48.0000 E; the northmost latitude "
                       "page 2 can hold is 27.0583 N.\r\n"
                       "These objects are crossed out on the map. Delete them with \"Edit Map-Data  (HDD)\" (or "
                       "place them within the limits) and save the map: \"Program Map\" sends nothing until then."));
    // In the map editor the message says what to do there.
    QCOMPARE(
        document.faultMessage(faults, MapDocument::FaultAdvice::InEditor),
        QStringLiteral("The map \"Gulf.ku\" holds what the device cannot hold:\r\n"
                       "Gulf_Map_2.dat, line 2: coast-line mark at 29.4000 N, 48.0000 E; the northmost latitude "
                       "page 2 can hold is 27.0583 N.\r\n"
                       "These objects are crossed out on the map. Delete them here: press \"Delete\" and drag a band "
                       "around them (or place them within the limits), then save the map: \"Program Map\" sends "
                       "nothing until then."));
}

void TestMapDocument::overCapacityFileLoadsAndIsNamed()
{
    Folder f;
    TMapContent full;
    full.marks[0] = TCircleF(600, mapexample::at(0, 100, 100));
    full.circles[1] = TCircleF(300, mapexample::at(1, 100, 100));
    full.regions[1] = TRegionF(106, mapexample::regionAt(1, 200, 10, 100, 20));
    QVERIFY(mapexample::saveMap(f.path(QStringLiteral("Full.za")), cyAfrica, full));
    QCOMPARE(f.open(QStringLiteral("Full.za")), QString());
    QCOMPARE(f.document.content.marks[0].size(), 600);
    QCOMPARE(f.document.faultListing(f.document.check()),
             QStringLiteral("Full_Map_0.dat: page 0 holds 600 coast-line marks; the device holds at most 511 a "
                            "page.\r\n"
                            "Full_GeoFence_C1.dat, Full_GeoFence_R1.dat: page 1 holds 300 geofence circles and 106 "
                            "geofence regions, 512 map words; the device holds at most 511 geofence words a page (a "
                            "circle takes one, a region two)."));
}

// After "Save Map" the content belongs to the name it was saved as: a load
// that fails afterwards goes back to that name, not to the one loaded before.
void TestMapDocument::savedMapIsTheNameToGoBackTo()
{
    Folder f;
    QCOMPARE(f.open(QStringLiteral("Cape.za")), QString());
    f.document.mapSaved(f.path(QStringLiteral("Copy.za")));
    QVERIFY(f.document.MapSaved);
    QVERIFY(!f.open(QStringLiteral("Gulf.ku")).isEmpty());
    QCOMPARE(f.document.mapName(), f.path(QStringLiteral("Copy.za")));
}

KORVEX_TEST_GUILESS_MAIN(tst_map_document, TestMapDocument)
#include "tst_MapDocument.moc"
