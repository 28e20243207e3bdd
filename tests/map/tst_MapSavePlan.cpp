// "Save Map" once the name is chosen: what it refuses, which files it names
// before replacing them, when it asks about a track file, and what it writes
// with the user's answers.

#include "maptransfer/MapExamples.h"
#include "support/TestCase.h"

#include "map/MapDocument.h"
#include "map/MapSavePlan.h"
#include "track/TrackFile.h"
#include "track/TrackOverwrite.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Africa's region data in a folder, its pages read, and one map shown.
struct PlanFolder
{
    // An unsaved, drawn map of the small example over Africa's region data, so that a plan has a
    // region read and lists to write; an empty string from loadRegionPages means the pages were
    // read.
    PlanFolder()
    {
        QVERIFY(dir.isValid());
        QVERIFY(mapexample::writeRegionData(dir.path(), cyAfrica));
        document.setDataFolder(dir.path());
        QCOMPARE(document.loadRegionPages(cyAfrica), QString());
        document.content = mapexample::small();
        document.MapDrawn = true;
        document.MapSaved = false;
    }

    // A file name in the temporary folder, where every test writes its files.
    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }

    // Declared before document, so the folder outlives the document and is removed with its files
    // when the fixture is destroyed.
    QTemporaryDir dir;
    MapDocument document;
};

// Two points five minutes apart, 14:05 and 14:10, used both as the shown track and, through
// trackfile::encode, as a track file's content.
QList<TTrackData> twoPoints()
{
    TTrackData a;
    a.Year = 2019;
    a.Month = 3;
    a.Day = 7;
    a.Hour = 14;
    a.Minute = 5;
    a.Position = TKoord{-34.5, 18.25};
    TTrackData b = a;
    b.Minute = 10;
    b.Position = TKoord{-34.4, 18.25};
    return {a, b};
}

// A one-point track file unlike twoPoints(), for a track file that holds another track.
const QByteArray OtherTrack = "2019-01-01T00:00:00Z\t-30.000000\t25.000000\r\n";

enum class Track { None, Shown };
// The state of the map name's track file before the plan: absent, empty, holding OtherTrack, or
// holding the encoded twoPoints().
enum class TrackFile { Missing, Empty, Other, SameAsShown };

} // namespace

class TestMapSavePlan : public QObject
{
    Q_OBJECT

private slots:
    void plan_data();
    void plan();
    void replaceQuestionNamesTheFolderAndTheFiles();
    void nothingToCopyBeforeTheRegionIsRead();
    void writeKeepsOrReplacesTheTrackFile_data();
    void writeKeepsOrReplacesTheTrackFile();
    void refusedOrFailedSaveLeavesTheDocument();
};

void TestMapSavePlan::plan_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<QStringList>("onDisk");
    QTest::addColumn<int>("track");     // Track
    QTest::addColumn<int>("trackFile"); // TrackFile
    QTest::addColumn<bool>("refused");
    // The onDisk files are written with "x\r\n" before the plan; replaced holds the file names
    // plan.replaced must list, compared in any order.
    QTest::addColumn<QStringList>("replaced");
    QTest::addColumn<int>("trackQuestion"); // -1 none, else trackoverwrite::Replacement

    const int none = -1;
    const int empty = int(trackoverwrite::Replacement::EmptyTrack);
    const int shown = int(trackoverwrite::Replacement::ShownTrack);
    const QString trip = QStringLiteral("Trip.za");
    const QStringList nothing;
    const int noTrack = int(Track::None);
    const int withTrack = int(Track::Shown);
    const int missing = int(TrackFile::Missing);

    QTest::newRow("a new name") << trip << true << nothing << noTrack << missing << false << nothing << none;
    QTest::newRow("the map file exists") << trip << true << QStringList{trip} << noTrack << missing << false
                                         << QStringList{trip} << none;
    QTest::newRow("list files exist, the map drawn")
        << trip << true << QStringList{"Trip_Map_0.dat", "Trip_GeoFence_R2.dat"} << noTrack << missing << false
        << QStringList{"Trip_Map_0.dat", "Trip_GeoFence_R2.dat"} << none;
    // Existing list files are replaced only when the map is drawn; otherwise they are left out of
    // the plan.
    QTest::newRow("list files exist, the map not drawn: they stay")
        << trip << false << QStringList{"Trip_Map_0.dat", "Trip_GeoFence_R2.dat"} << noTrack << missing << false
        << nothing << none;
    // An empty track file needs no question and is replaced along with the map file.
    QTest::newRow("an empty track file is replaced with the others")
        << trip << true << QStringList{trip} << noTrack << int(TrackFile::Empty) << false
        << QStringList{trip, "Trip_Track.dat"} << none;
    // A track file holding another track is not listed for replacing; instead the track question
    // is asked, with EmptyTrack when none is shown and ShownTrack when one is.
    QTest::newRow("a track file of another track, none shown")
        << trip << true << QStringList{trip} << noTrack << int(TrackFile::Other) << false << QStringList{trip} << empty;
    QTest::newRow("a track file of another track, a track shown")
        << trip << true << nothing << withTrack << int(TrackFile::Other) << false << nothing << shown;
    // A file already holding the shown track is replaced without a question.
    QTest::newRow("the track file holds the track shown")
        << trip << true << nothing << withTrack << int(TrackFile::SameAsShown) << false << QStringList{"Trip_Track.dat"}
        << none;
    // The case of the extension is ignored, and an extension belonging to no region is accepted.
    QTest::newRow("the extension in capitals")
        << QStringLiteral("Trip.ZA") << true << nothing << noTrack << missing << false << nothing << none;
    QTest::newRow("an extension of no region")
        << QStringLiteral("Trip.map") << true << nothing << noTrack << missing << false << nothing << none;
    // An extension of another region refuses the save, even with files and a track file waiting at
    // that name.
    QTest::newRow("another region's extension")
        << QStringLiteral("Trip.sg") << true << nothing << noTrack << missing << true << nothing << none;
    QTest::newRow("another region's extension, files there")
        << QStringLiteral("Trip.my") << true << QStringList{"Trip.my", "Trip_Map_0.dat"} << noTrack
        << int(TrackFile::Other) << true << nothing << none;
}

void TestMapSavePlan::plan()
{
    QFETCH(QString, name);
    QFETCH(bool, drawn);
    QFETCH(QStringList, onDisk);
    QFETCH(int, track);
    QFETCH(int, trackFile);
    QFETCH(bool, refused);
    QFETCH(QStringList, replaced);
    QFETCH(int, trackQuestion);

    PlanFolder f;
    // Overrides the drawn state the fixture set, so that the not-drawn row can be tested.
    f.document.MapDrawn = drawn;
    if (Track(track) == Track::Shown) {
        f.document.track.Path = twoPoints();
        f.document.TrackLoaded = true;
    }
    for (const QString &file : onDisk)
        QVERIFY(writeAll(f.path(file), "x\r\n"));
    // The track file belongs to the map name: for Trip.za it is Trip_Track.dat, the name that the
    // empty-file and same-track rows expect.
    const QString trackPath = mapfiles::fileNames(f.path(name)).track;
    switch (TrackFile(trackFile)) {
    case TrackFile::Missing:
        break;
    case TrackFile::Empty:
        QVERIFY(writeAll(trackPath, QByteArray()));
        break;
    case TrackFile::Other:
        QVERIFY(writeAll(trackPath, OtherTrack));
        break;
    case TrackFile::SameAsShown:
        QVERIFY(writeAll(trackPath, trackfile::encode(twoPoints())));
        break;
    }

    const TMapSavePlan plan = mapsave::plan(f.document, f.path(name));
    QCOMPARE(plan.path, f.path(name));
    QCOMPARE(plan.listsDrawn, drawn);
    QCOMPARE(!plan.refusal.isEmpty(), refused);
    if (refused) {
        // Named: the file, the region it belongs to, the region's own extension.
        QVERIFY2(plan.refusal.contains(name) && plan.refusal.contains(QStringLiteral("\".za\"")),
                 qPrintable(plan.refusal));
        // A refused plan asks neither question.
        QVERIFY(plan.replaceQuestion.isEmpty() && plan.trackQuestion.isEmpty());
        return;
    }
    // plan.replaced holds full paths; they are reduced to file names and both lists are sorted, so
    // order is not checked.
    QStringList replacedNames;
    for (const QString &file : plan.replaced)
        replacedNames << QFileInfo(file).fileName();
    replacedNames.sort();
    replaced.sort();
    QCOMPARE(replacedNames, replaced);
    QCOMPARE(plan.replaceQuestion.isEmpty(), replaced.isEmpty());
    for (const QString &file : replaced)
        QVERIFY2(plan.replaceQuestion.contains(file), qPrintable(plan.replaceQuestion));
    if (trackQuestion < 0) {
        QCOMPARE(plan.trackQuestion, QString());
    } else {
        const qsizetype shownPoints = Track(track) == Track::Shown ? 2 : 0;
        // The expected question comes from trackoverwrite::question with the same file, the
        // Replacement of the row and the number of shown points, 2 or 0.
        QCOMPARE(plan.trackQuestion,
                 trackoverwrite::question(trackPath, 1, trackoverwrite::Replacement(trackQuestion), shownPoints));
    }
    // In rows that are not refused, the plan carries the encoded shown track, or nothing when no
    // track is shown.
    QCOMPARE(plan.track, Track(track) == Track::Shown ? trackfile::encode(twoPoints()) : QByteArray());
}

// Three empty files at the Trip name give the full question: the folder in native separators, then
// the map, list and track file, each on its own line.
void TestMapSavePlan::replaceQuestionNamesTheFolderAndTheFiles()
{
    PlanFolder f;
    for (const char *file : {"Trip.za", "Trip_GeoFence_C1.dat", "Trip_Track.dat"})
        QVERIFY(writeAll(f.path(QString::fromLatin1(file)), QByteArray()));
    const TMapSavePlan plan = mapsave::plan(f.document, f.path(QStringLiteral("Trip.za")));
    QCOMPARE(plan.replaceQuestion,
             QStringLiteral("These files exist already in \"%1\":\nTrip.za\nTrip_GeoFence_C1.dat\n"
                            "Trip_Track.dat\nDo you want to replace them?")
                 .arg(QDir::toNativeSeparators(f.dir.path())));
}

// A document whose region was never read: the plan refuses, and a write with that plan fails
// without creating the map file.
void TestMapSavePlan::nothingToCopyBeforeTheRegionIsRead()
{
    QTemporaryDir dir;
    MapDocument document;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Trip.za"));
    const TMapSavePlan plan = mapsave::plan(document, path);
    QCOMPARE(plan.refusal,
             QStringLiteral("The region map file has not been read; there is nothing to save as \"%1\".").arg(path));
    QVERIFY(!mapsave::write(document, plan, true).ok);
    QVERIFY(!QFileInfo::exists(path));
}

void TestMapSavePlan::writeKeepsOrReplacesTheTrackFile_data()
{
    QTest::addColumn<bool>("replaceTrack");
    QTest::newRow("Yes: the track shown") << true;
    QTest::newRow("No: the file as it was") << false;
}

// The track file holds OtherTrack, so the plan must ask; replaceTrack plays the answer, Yes
// writing the shown track and No leaving OtherTrack's bytes.
void TestMapSavePlan::writeKeepsOrReplacesTheTrackFile()
{
    QFETCH(bool, replaceTrack);
    PlanFolder f;
    f.document.track.Path = twoPoints();
    f.document.TrackLoaded = true;
    const QString path = f.path(QStringLiteral("Trip.za"));
    QVERIFY(writeAll(mapfiles::fileNames(path).track, OtherTrack));

    const TMapSavePlan plan = mapsave::plan(f.document, path);
    QVERIFY(!plan.trackQuestion.isEmpty());
    const mapfiles::TMapSave saved = mapsave::write(f.document, plan, replaceTrack);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QCOMPARE(readAll(mapfiles::fileNames(path).track), replaceTrack ? trackfile::encode(twoPoints()) : OtherTrack);
    // The map and its lists are written either way, and the map is the saved one.
    QCOMPARE(readAll(path), mapexample::regionFileLines(cyAfrica).join("\r\n") + "\r\n");
    QCOMPARE(readAll(mapfiles::fileNames(path).marks[0]), mapfiles::pointListFile(mapexample::small().marks[0]));
    // A successful write moves the document to the new name and marks it chosen and saved.
    QCOMPARE(f.document.mapName(), path);
    QVERIFY(f.document.mapFileChosen());
    QVERIFY(f.document.MapSaved);
}

void TestMapSavePlan::refusedOrFailedSaveLeavesTheDocument()
{
    PlanFolder f;
    f.document.setMapName(f.path(QStringLiteral("Before.za")), true);

    const QString otherRegion = f.path(QStringLiteral("Trip.sg"));
    const mapfiles::TMapSave refused = mapsave::write(f.document, mapsave::plan(f.document, otherRegion), true);
    QVERIFY(!refused.ok);
    QVERIFY(!QFileInfo::exists(otherRegion));

    // The missing subfolder is never created, so writing there fails and the error names the map
    // file.
    const QString noFolder = f.path(QStringLiteral("missing/Trip.za"));
    const mapfiles::TMapSave failed = mapsave::write(f.document, mapsave::plan(f.document, noFolder), true);
    QVERIFY(!failed.ok);
    QVERIFY2(failed.error.contains(QStringLiteral("Trip.za")), qPrintable(failed.error));

    QCOMPARE(f.document.mapName(), f.path(QStringLiteral("Before.za")));
    QVERIFY(!f.document.MapSaved);
}

KORVEX_TEST_GUILESS_MAIN(tst_map_save_plan, TestMapSavePlan)
#include "tst_MapSavePlan.moc"
