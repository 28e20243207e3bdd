// Map files on disk: names, the written files against the reference map in
// tests/data/map, loading the lists back, faults, and never replacing a
// file the user did not agree to replace.

#include "map/MapFiles.h"
#include "support/TestCase.h"
#include "support/TripMapFiles.h"
#include "support/TestFiles.h"
#include "map/RegionMapFile.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

namespace {

// Folder of the reference map, fixed at build time by KORVEX_MAP_REFERENCE_DIR; every byte
// comparison below reads its expected files from here, and initTestCase stops the run early if its
// Trip.my is absent.
const QString ReferenceDir = QStringLiteral(KORVEX_MAP_REFERENCE_DIR);

// Names of the files one saved map consists of, as they lie in the reference folder: the map file
// first, then the three mark files, with index 4 the first circle file; each name after the first
// starts with the four characters of the base name Trip.
const QStringList &ElevenFiles = tripMapFiles();

// The map of the reference folder, as entered (off the 1/120-degree grid).
TMapContent tripContent()
{
    // Off-grid values are snapped when written: latitude 1.2345 is 148.14 units of 1/120 degree
    // and comes back as 148/120 = 1.233333, longitude 103.77 is 12452.4 units and comes back as
    // 103.7667, while 5.5083333 is already 661 units. Mark page 1 and circle and region page 2
    // stay empty, so loading them back gives empty lists.
    TMapContent c;
    c.marks[0] = {{1.2345, 103.77}, {-0.25, 100.5}};
    c.marks[2] = {{5.5083333, 116.25}};
    c.circles[0] = {{1.2345, 103.77}};
    c.circles[1] = {{10.0, 110.0}};
    // geoRect takes north, west, east, south; this first region spans 100 to 102.5 degrees east
    // and 2 to 5 degrees north.
    c.regions[0] = {geoRect(5, 100, 102.5, 2), geoRect(1.5083333, 103.5083333, 104, 1)};
    c.regions[1] = {geoRect(1, 108, 110, -1)};
    return c;
}

// The same map as read back from the files.
TMapContent tripAsSaved()
{
    // Loading the saved files gives the snapped values, here with seven significant digits, such
    // as 1.233333 and 103.7667.
    TMapContent c;
    c.marks[0] = {{1.233333, 103.7667}, {-0.25, 100.5}};
    c.marks[2] = {{5.508333, 116.25}};
    c.circles[0] = {{1.233333, 103.7667}};
    c.circles[1] = {{10.0, 110.0}};
    c.regions[0] = {geoRect(5, 100, 102.5, 2), geoRect(1.508333, 103.5083, 104, 1)};
    c.regions[1] = {geoRect(1, 108, 110, -1)};
    return c;
}

// Region lines of the reference map file, loaded anew on each call; save copies them into the
// written map file, which is why that file matches the reference Trip.my byte for byte. Q_ASSERT
// is compiled out in release builds, so there only initTestCase's existence check stands before
// this load.
QList<QByteArray> regionLines()
{
    const TRegionMapLoad loaded = regionfile::load(ReferenceDir + QStringLiteral("/Trip.my"));
    Q_ASSERT(loaded.ok);
    return loaded.file.MapFile;
}

} // namespace

// Qt Test runs these slots in the order declared, initTestCase first; each test makes its own
// QTemporaryDir, so no test sees another's files.
class TestMapFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void names_data();
    void names();

    void saveWritesTheReferenceMap();
    void savedMapLoadsBack();
    void mapWithThreeLetterExtension();
    void saveBeforeAnyDrawingKeepsTheLists();

    void loadMissingFilesGivesEmptyLists();
    void loadStopsAtAMalformedLine();
    void listLines_data();
    void listLines();

    void existingFilesAreNotReplacedUnasked();
    void saveWritesTheTrackItIsGiven();
    void firstFileThatCannotBeWrittenIsNamed();
    void nothingToCopyWithoutARegionFile();
};

void TestMapFiles::initTestCase()
{
    // From here on both the Qt default locale and the C library locale use a decimal comma; the
    // byte comparisons and the rejected '110,5' below then show that the files' number format does
    // not follow the locale. std::setlocale returns null where the system lacks this locale, and
    // its result is not checked.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    QVERIFY2(QFile::exists(ReferenceDir + QStringLiteral("/Trip.my")), qPrintable(ReferenceDir));
}

void TestMapFiles::names_data()
{
    // baseName drops the last three characters, whatever they are: Trip.my and Africa.za lose the
    // dot and two letters, Trip.map keeps its dot as Trip., and the two-character ab leaves an
    // empty base.
    QTest::addColumn<QString>("mapName");
    QTest::addColumn<QString>("base");
    QTest::newRow("two-letter extension") << "C:/maps/Trip.my"
                                          << "C:/maps/Trip";
    QTest::newRow("region file name") << "/data/Africa.za"
                                      << "/data/Africa";
    QTest::newRow("three-letter extension keeps the dot") << "Trip.map"
                                                          << "Trip.";
    QTest::newRow("shorter than an extension") << "ab"
                                               << "";
}

void TestMapFiles::names()
{
    QFETCH(QString, mapName);
    QFETCH(QString, base);
    QCOMPARE(mapfiles::baseName(mapName), base);
    const mapfiles::TMapFileNames names = mapfiles::fileNames(mapName);
    // The expected list starts with the map name itself; every other name is the base followed by
    // the reference name minus its leading Trip, so Trip.map gives Trip._Map_1.dat and
    // C:/maps/Trip.my gives C:/maps/Trip_Track.dat.
    QStringList expected{mapName};
    for (const QString &file : ElevenFiles.mid(1))
        expected << base + file.mid(4);
    QCOMPARE(names.all(), expected);
    QCOMPARE(names.marks[1], base + QStringLiteral("_Map_1.dat"));
    QCOMPARE(names.regions[2], base + QStringLiteral("_GeoFence_R2.dat"));
    QCOMPARE(names.track, base + QStringLiteral("_Track.dat"));
}

void TestMapFiles::saveWritesTheReferenceMap()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString mapName = dir.filePath(QStringLiteral("Trip.my"));
    // Arguments are the map name, the region lines to copy, the content, whether the lists were
    // drawn (true writes the list files too) and the overwrite rule; Refuse is enough in an empty
    // folder. Since the content is the off-grid one, equal bytes show the values were snapped
    // while writing.
    const mapfiles::TMapSave saved =
        mapfiles::save(mapName, regionLines(), tripContent(), true, mapfiles::TOverwrite::Refuse);
    QVERIFY2(saved.ok, qPrintable(saved.error));

    for (const QString &file : ElevenFiles) {
        const QByteArray expected = readAll(ReferenceDir + u'/' + file);
        const QByteArray written = readAll(dir.filePath(file));
        // Both files are shown as Latin-1 text so the differing lines can be read in the log;
        // QFAIL ends the slot at the first file that differs.
        if (written != expected)
            QFAIL(qPrintable(QStringLiteral("%1 differs:\n%2\nexpected:\n%3")
                                 .arg(file, QString::fromLatin1(written), QString::fromLatin1(expected))));
    }
    // Nothing else (no temporary files left behind).
    QStringList present = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // QDir::Hidden also lists dot-files, so a temporary left under a hidden name would show up;
    // both lists are sorted because entryList's order need not match the reference list's.
    QStringList eleven = ElevenFiles;
    present.sort();
    eleven.sort();
    QCOMPARE(present, eleven);
}

void TestMapFiles::savedMapLoadsBack()
{
    QTemporaryDir dir;
    const QString mapName = dir.filePath(QStringLiteral("Trip.my"));
    QVERIFY(mapfiles::save(mapName, regionLines(), tripContent(), true, mapfiles::TOverwrite::Refuse).ok);

    TMapContent loaded;
    // A preset list on a page whose region file was saved empty; after the load that page must be
    // empty, so loadLists replaces each list instead of adding to it.
    loaded.regions[2] = {geoRect(9, 9, 10, 8)}; // replaced by the load
    const mapfiles::TListLoad result = mapfiles::loadLists(mapName, loaded);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(loaded, tripAsSaved());

    // Saving what was loaded writes the same files again.
    QVERIFY(mapfiles::save(mapName, regionLines(), loaded, true, mapfiles::TOverwrite::Confirmed).ok);
    for (const QString &file : ElevenFiles)
        QCOMPARE(readAll(dir.filePath(file)), readAll(ReferenceDir + u'/' + file));
}

void TestMapFiles::mapWithThreeLetterExtension()
{
    QTemporaryDir dir;
    const QString mapName = dir.filePath(QStringLiteral("Trip.map"));
    QVERIFY(mapfiles::save(mapName, regionLines(), tripContent(), true, mapfiles::TOverwrite::Refuse).ok);
    // With a three-letter extension the base keeps its dot, so the list files are named Trip._...,
    // never Trip_...; the mark file's bytes still equal the reference's, so the name does not
    // enter the contents.
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Trip._Map_0.dat"))));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Trip._GeoFence_R2.dat"))));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Trip._Track.dat"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Trip_Map_0.dat"))));
    QCOMPARE(readAll(dir.filePath(QStringLiteral("Trip._Map_0.dat"))),
             readAll(ReferenceDir + QStringLiteral("/Trip_Map_0.dat")));

    TMapContent loaded;
    // loadLists derives the same dotted names from the map name, so the round trip holds for this
    // extension too.
    QVERIFY(mapfiles::loadLists(mapName, loaded).ok);
    QCOMPARE(loaded, tripAsSaved());
}

// The window was shown but never drew the lists (the file choice was
// cancelled): only the map file and an empty track are written, list files
// already there stay as they are.
void TestMapFiles::saveBeforeAnyDrawingKeepsTheLists()
{
    QTemporaryDir dir;
    const QString mapName = dir.filePath(QStringLiteral("Trip.my"));
    const QByteArray earlierMarks = "1.000000\t2.000000\r\n";
    QVERIFY(writeAll(dir.filePath(QStringLiteral("Trip_Map_0.dat")), earlierMarks));
    QVERIFY(writeAll(dir.filePath(QStringLiteral("Trip_Track.dat")), "a track\r\n"));

    // With drawn false only the map file and the track are to be written, and existingFiles checks
    // just those, so the old Trip_Map_0.dat is not reported although it is there; Confirmed is
    // still needed because the track exists.
    QCOMPARE(mapfiles::filesToWrite(mapName, false),
             (QStringList{mapName, dir.filePath(QStringLiteral("Trip_Track.dat"))}));
    QCOMPARE(mapfiles::existingFiles(mapName, false), QStringList{dir.filePath(QStringLiteral("Trip_Track.dat"))});
    QVERIFY(mapfiles::save(mapName, regionLines(), tripContent(), false, mapfiles::TOverwrite::Confirmed).ok);

    QCOMPARE(readAll(mapName), readAll(ReferenceDir + QStringLiteral("/Trip.my")));
    // No track bytes were passed, so the track is replaced by an empty file; the mark file keeps
    // its earlier bytes, and no other list file is created.
    QCOMPARE(readAll(dir.filePath(QStringLiteral("Trip_Track.dat"))), QByteArray());
    QCOMPARE(readAll(dir.filePath(QStringLiteral("Trip_Map_0.dat"))), earlierMarks);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Trip_Map_1.dat"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Trip_GeoFence_C0.dat"))));
}

void TestMapFiles::loadMissingFilesGivesEmptyLists()
{
    QTemporaryDir dir;
    const QString mapName = dir.filePath(QStringLiteral("Trip.my"));
    // Only the page 1 circle file exists, holding one point with no line end; it is read longitude
    // then latitude, so 110 TAB 10 becomes the point at latitude 10, longitude 110.
    QVERIFY(writeAll(dir.filePath(QStringLiteral("Trip_GeoFence_C1.dat")), "110\t10"));
    // Starting from full lists: every list whose file is missing must come back empty, and a
    // missing file is no error (ok, with an empty message).
    TMapContent content = tripContent();
    const mapfiles::TListLoad result = mapfiles::loadLists(mapName, content);
    QVERIFY(result.ok);
    QVERIFY(result.error.isEmpty());
    TMapContent expected;
    expected.circles[1] = {{10, 110}};
    QCOMPARE(content, expected);
}

// A bad line stops the loading: the lists before it stay loaded (and the
// lines before it in its file); all circle lists were emptied before the
// circles were read; the regions are not touched.
void TestMapFiles::loadStopsAtAMalformedLine()
{
    QTemporaryDir dir;
    const QString mapName = dir.filePath(QStringLiteral("Trip.my"));
    QVERIFY(mapfiles::save(mapName, regionLines(), tripContent(), true, mapfiles::TOverwrite::Refuse).ok);
    const QString bad = dir.filePath(QStringLiteral("Trip_GeoFence_C1.dat"));
    // The second line uses a decimal comma; the valid third line must not be read, because loading
    // stops at the bad line.
    QVERIFY(writeAll(bad, "110.000000\t10.000000\r\n110,5\t10\r\n111\t11\r\n"));

    TMapContent content;
    content.circles[2] = {{7, 7}};
    content.regions[2] = {geoRect(9, 9, 10, 8)};
    // Preset circle and region lists on page 2 show which lists the failed load clears and which
    // it leaves.
    const mapfiles::TListLoad result = mapfiles::loadLists(mapName, content);
    QVERIFY(!result.ok);
    // The message names the file's full path and the 1-based line number, and quotes only the
    // field that failed to parse, not the whole line.
    QCOMPARE(result.error, QStringLiteral("%1, line 2: '110,5' is not a valid floating point value").arg(bad));

    // Marks and page 0 circles load as saved, page 1 circles keep only the point from the line
    // before the bad one, and the regions stay as they were because no region file is read.
    TMapContent expected = tripAsSaved();
    expected.circles[1] = {{10, 110}};
    expected.circles[2] = {};
    expected.regions = {TRegionF{}, TRegionF{}, TRegionF{geoRect(9, 9, 10, 8)}};
    QCOMPARE(content, expected);
}

void TestMapFiles::listLines_data()
{
    // Each row gives the bytes of one list file, the number of items parsed before any error, and
    // the exact message, empty when the file is accepted.
    QTest::addColumn<bool>("regions");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("error");

    // Lines may end in LF alone, and the last line needs no end at all; an empty file gives zero
    // items and no error.
    QTest::newRow("points with LF only and no last line end") << false << QByteArray("1\t2\n3\t4") << 2 << QString();
    QTest::newRow("empty file") << false << QByteArray() << 0 << QString();
    QTest::newRow("point without TAB") << false << QByteArray("1\t2\r\n3 4\r\n") << 1
                                       << QStringLiteral("f, line 2: '3 4' is not a point (longitude TAB latitude)");
    // A point line is split at its first TAB only, so 1 TAB 2 TAB 3 reads longitude 1 and the
    // latitude field 2 TAB 3, which fails as a number; a line with no TAB, a blank one included,
    // fails as not a point.
    QTest::newRow("point with a third field")
        << false << QByteArray("1\t2\t3\r\n") << 0
        << QStringLiteral("f, line 1: '2\t3' is not a valid floating point value");
    QTest::newRow("blank line") << false << QByteArray("1\t2\r\n\r\n") << 1
                                << QStringLiteral("f, line 2: '' is not a point (longitude TAB latitude)");
    // Exponent notation is accepted, so -1e1 is a west edge of -10 degrees. A region line needs
    // four fields: with three, the whole line is quoted, while a non-numeric field is quoted
    // alone.
    QTest::newRow("regions") << true << QByteArray("100\t5\t102.5\t2\r\n-1e1\t1\t2\t0.5\r\n") << 2 << QString();
    QTest::newRow("region with three fields") << true << QByteArray("100\t5\t102.5\r\n") << 0
                                              << QStringLiteral("f, line 1: '100\t5\t102.5' is not a region (west TAB "
                                                                "north TAB east TAB south)");
    QTest::newRow("region with a word") << true << QByteArray("100\t5\tEast\t2\r\n") << 0
                                        << QStringLiteral("f, line 1: 'East' is not a valid floating point value");
}

void TestMapFiles::listLines()
{
    QFETCH(bool, regions);
    QFETCH(QByteArray, file);
    QFETCH(int, count);
    QFETCH(QString, error);
    TCircleF points;
    TRegionF rects;
    // The name f only starts the messages; items parsed before an error stay in the list, and the
    // count column checks how many there are.
    const mapfiles::TListLoad result = regions ? mapfiles::parseRegionList(file, QStringLiteral("f"), rects)
                                               : mapfiles::parsePointList(file, QStringLiteral("f"), points);
    QCOMPARE(result.ok, error.isEmpty());
    QCOMPARE(result.error, error);
    QCOMPARE(regions ? rects.size() : points.size(), count);
    // The second region line, -1e1 TAB 1 TAB 2 TAB 0.5, read as west, north, east, south, gives
    // the rectangle north 1, west -10, east 2, south 0.5.
    if (regions && count == 2)
        QCOMPARE(rects.last(), geoRect(1, -10, 2, 0.5));
}

void TestMapFiles::existingFilesAreNotReplacedUnasked()
{
    QTemporaryDir dir;
    const QString mapName = dir.filePath(QStringLiteral("Trip.my"));
    const QString track = dir.filePath(QStringLiteral("Trip_Track.dat"));
    QVERIFY(writeAll(track, "a downloaded track\r\n"));

    // Of the eleven names only the track exists here, so it alone is returned.
    QCOMPARE(mapfiles::existingFiles(mapName, true), QStringList{track});
    const mapfiles::TMapSave refused =
        mapfiles::save(mapName, regionLines(), tripContent(), true, mapfiles::TOverwrite::Refuse);
    QVERIFY(!refused.ok);
    QCOMPARE(refused.failedPath, track);
    QVERIFY(refused.error.contains(track));
    // Nothing at all was written.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Trip_Track.dat")});
    QCOMPARE(readAll(track), QByteArray("a downloaded track\r\n"));

    // With Confirmed all files are written; with no track bytes given, the downloaded track is
    // replaced by an empty file, and all eleven files now exist.
    QVERIFY(mapfiles::save(mapName, regionLines(), tripContent(), true, mapfiles::TOverwrite::Confirmed).ok);
    QCOMPARE(readAll(track), QByteArray());
    QCOMPARE(mapfiles::existingFiles(mapName, true).size(), 11);
}

// The track file is written once, with the bytes given: a track on disk is
// replaced by the one shown, never emptied on the way.
void TestMapFiles::saveWritesTheTrackItIsGiven()
{
    QTemporaryDir dir;
    const QString mapName = dir.filePath(QStringLiteral("Trip.my"));
    const QString track = dir.filePath(QStringLiteral("Trip_Track.dat"));
    QVERIFY(writeAll(track, "an older track\r\n"));
    const QByteArray shown("2024-06-01T10:30:00Z\t101.000000\t1.000000\t0\r\n");
    // The last argument holds the track's bytes; they are written even with drawn false, and the
    // map file is still the reference one.
    QVERIFY(mapfiles::save(mapName, regionLines(), tripContent(), false, mapfiles::TOverwrite::Confirmed, shown).ok);
    QCOMPARE(readAll(track), shown);
    QCOMPARE(readAll(mapName), readAll(ReferenceDir + QStringLiteral("/Trip.my")));

    // A track file that cannot be written fails the save and is named.
    const QString other = dir.filePath(QStringLiteral("Other.my"));
    // A folder under the track file's name cannot be written as a file, so this save fails even
    // with Confirmed and names the track's path.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Other_Track.dat")));
    const mapfiles::TMapSave failed =
        mapfiles::save(other, regionLines(), tripContent(), true, mapfiles::TOverwrite::Confirmed, shown);
    QVERIFY(!failed.ok);
    QCOMPARE(failed.failedPath, dir.filePath(QStringLiteral("Other_Track.dat")));
}

// A folder in the place of the first circle file: the map file and the
// mark files are written, the save stops there and names the file; the
// later files and the track are not written.
void TestMapFiles::firstFileThatCannotBeWrittenIsNamed()
{
    QTemporaryDir dir;
    const QString mapName = dir.filePath(QStringLiteral("Trip.my"));
    const QString blocked = dir.filePath(QStringLiteral("Trip_GeoFence_C0.dat"));
    // A folder under the first circle file's name makes that write fail.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Trip_GeoFence_C0.dat")));

    const mapfiles::TMapSave saved =
        mapfiles::save(mapName, regionLines(), tripContent(), true, mapfiles::TOverwrite::Confirmed);
    QVERIFY(!saved.ok);
    QCOMPARE(saved.failedPath, blocked);
    QVERIFY2(saved.error.startsWith(QStringLiteral("Cannot write file \"%1\".").arg(blocked)), qPrintable(saved.error));
    // Files are written in list order and the save stops at the first failure: the first four (the
    // map file and three mark files) are complete, the fifth is the blocked folder, and none from
    // the sixth on exists.
    for (const QString &file : ElevenFiles.mid(0, 4))
        QCOMPARE(readAll(dir.filePath(file)), readAll(ReferenceDir + u'/' + file));
    for (const QString &file : ElevenFiles.mid(5))
        QVERIFY2(!QFile::exists(dir.filePath(file)), qPrintable(file));

    // A folder that does not exist: the map file itself fails.
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/Trip.my"));
    const mapfiles::TMapSave lost =
        mapfiles::save(nowhere, regionLines(), tripContent(), true, mapfiles::TOverwrite::Confirmed);
    QVERIFY(!lost.ok);
    QCOMPARE(lost.failedPath, nowhere);
}

void TestMapFiles::nothingToCopyWithoutARegionFile()
{
    QTemporaryDir dir;
    const QString mapName = dir.filePath(QStringLiteral("Trip.my"));
    // Empty region lines leave nothing to copy into the map file, so the save fails at once, names
    // the map file and leaves the folder empty.
    const mapfiles::TMapSave saved = mapfiles::save(mapName, {}, tripContent(), true, mapfiles::TOverwrite::Confirmed);
    QVERIFY(!saved.ok);
    QCOMPARE(saved.failedPath, mapName);
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

KORVEX_TEST_GUILESS_MAIN(tst_map_files, TestMapFiles)
#include "tst_MapFiles.moc"
