// Loading the map the window shows, and discarding its edits when the window
// closes: which fault stops a load, which is told while what was read is
// drawn, and what the map is after No at the close question.

#include "maptransfer/MapExamples.h"
#include "support/TestCase.h"

#include "map/MapClosing.h"
#include "map/MapDocument.h"
#include "map/MapLoading.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Cape.za chosen, while the document holds other content.
struct LoadingFolder : mapexample::CapeFolder
{
    // Cape.za becomes the map name and edited() the content, so after a load the test can tell
    // lists read from disk from a document the load left alone.
    LoadingFolder()
    {
        document.setMapName(path(QStringLiteral("Cape.za")), true);
        document.content = edited();
    }

    // Built anew on each call, so the expected value matches the constructor's content whatever
    // the load did to the document's copy.
    static TMapContent edited()
    {
        TMapContent c;
        c.circles[2] = {mapexample::at(2, 100, 100)};
        return c;
    }
};

enum class Fault { None, NoRegionFile, NoCoastLine, MalformedList, OtherRegion, TooManyMarks };

} // namespace

class TestMapLoading : public QObject
{
    Q_OBJECT

private slots:
    void load_data();
    void load();
    void closeAsksOnlyAfterAnEdit();
    void discardEdits_data();
    void discardEdits();
};

// stop, listError and faults each hold a part that the message of that name must contain, and an
// empty part means that message must be empty; contentRead tells whether the document ends with
// the lists on disk or still with edited().
void TestMapLoading::load_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("stop");      // a file the stop names
    QTest::addColumn<QString>("listError"); // a file or a region the list error names
    QTest::addColumn<QString>("faults");    // a file the fault listing names
    QTest::addColumn<bool>("contentRead");

    QTest::newRow("the map and its files") << int(Fault::None) << QString() << QString() << QString() << true;
    // A missing region map file or coast line stops the load and keeps the edits; only the missing
    // region map file also leaves the region unloaded.
    QTest::newRow("no region map file: nothing to draw")
        << int(Fault::NoRegionFile) << region::regionMapFileName(cyAfrica) << QString() << QString() << false;
    QTest::newRow("no coast line: nothing to draw")
        << int(Fault::NoCoastLine) << region::coastLineFileName(cyAfrica) << QString() << QString() << false;
    QTest::newRow("a malformed list: told, the map kept")
        << int(Fault::MalformedList) << QString() << QStringLiteral("Cape_GeoFence_C1.dat") << QString() << false;
    QTest::newRow("a map of another region: refused")
        << int(Fault::OtherRegion) << QString() << QStringLiteral("Singapore") << QString() << false;
    // The only fault that still reads the lists: the oversized page is loaded whole and named in
    // faults.
    QTest::newRow("more marks than a page holds: read, and named")
        << int(Fault::TooManyMarks) << QString() << QString() << QStringLiteral("Cape_Map_0.dat") << true;
}

void TestMapLoading::load()
{
    QFETCH(int, fault);
    QFETCH(QString, stop);
    QFETCH(QString, listError);
    QFETCH(QString, faults);
    QFETCH(bool, contentRead);

    LoadingFolder f;
    switch (Fault(fault)) {
    case Fault::None:
        break;
    case Fault::NoRegionFile:
        // QFile::remove returns false when there is no file, so this also checks that the folder
        // held it.
        QVERIFY(QFile::remove(f.path(region::regionMapFileName(cyAfrica))));
        break;
    case Fault::NoCoastLine:
        QVERIFY(QFile::remove(f.path(region::coastLineFileName(cyAfrica))));
        break;
    case Fault::MalformedList:
        QVERIFY(writeAll(f.path(QStringLiteral("Cape_GeoFence_C1.dat")), "25.000000\tnorth\r\n"));
        break;
    case Fault::OtherRegion:
        // The map is copied under the .sg extension while load() is still asked for cyAfrica, so
        // name and region disagree.
        QVERIFY(QFile::copy(f.path(QStringLiteral("Cape.za")), f.path(QStringLiteral("Cape.sg"))));
        f.document.setMapName(f.path(QStringLiteral("Cape.sg")), true);
        break;
    case Fault::TooManyMarks: {
        // A fixed seed gives the same marks on each run; the first page gets one mark more than
        // maplimits::MarksPerPage.
        QRandomGenerator rng(5);
        const TMapContent full = mapexample::scattered(rng, {maplimits::MarksPerPage + 1, 0, 0}, {0, 0, 0}, {0, 0, 0});
        QVERIFY(mapexample::saveMap(f.path(QStringLiteral("Cape.za")), cyAfrica, full));
        break;
    }
    }

    const TMapLoading loaded = maploading::load(f.document, cyAfrica);
    // An empty part demands an empty text, and any other part must occur in the text: part "" with
    // text "x" fails, and so does part "x" with text "".
    const auto names = [](const QString &text, const QString &part) {
        return part.isEmpty() ? text.isEmpty() : text.contains(part);
    };
    QVERIFY2(names(loaded.stop, stop), qPrintable(loaded.stop));
    QVERIFY2(names(loaded.listError, listError), qPrintable(loaded.listError));
    QVERIFY2(names(loaded.faults, faults), qPrintable(loaded.faults));
    // The editor loads the map: its message does not send the user there.
    QVERIFY2(!loaded.faults.contains(QStringLiteral("Edit Map-Data")), qPrintable(loaded.faults));
    // The hint on deleting marks shows exactly when a fault listing is expected.
    QCOMPARE(loaded.faults.contains(QStringLiteral("Delete them here: press \"Delete\"")), !faults.isEmpty());
    // Read: the lists as the files hold them (on the map grid).
    TMapContent onDisk;
    if (contentRead)
        QVERIFY(mapfiles::loadLists(f.path(QStringLiteral("Cape.za")), onDisk).ok);
    // Without a read, the content must still be the edits from the constructor.
    QCOMPARE(f.document.content, contentRead ? onDisk : LoadingFolder::edited());
    if (Fault(fault) == Fault::TooManyMarks)
        QCOMPARE(f.document.content.marks[0].size(), maplimits::MarksPerPage + 1);
    QCOMPARE(f.document.region().loaded(), Fault(fault) != Fault::NoRegionFile);
}

// Only MapSaved changes between the two calls, so that flag alone decides here whether closing
// asks.
void TestMapLoading::closeAsksOnlyAfterAnEdit()
{
    MapDocument document;
    QVERIFY(!mapclosing::asks(document));
    document.MapSaved = false;
    QVERIFY(mapclosing::asks(document));
}

void TestMapLoading::discardEdits_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QByteArray>("circlesOfPage1"); // Cape_GeoFence_C1.dat as it is on disk
    QTest::addColumn<bool>("error");

    // saved is page 1's circles of mapexample::small() as pointListFile writes them; each row puts
    // circlesOfPage1 over Cape_GeoFence_C1.dat before discarding.
    const QByteArray saved = mapfiles::pointListFile(mapexample::small().circles[1]);
    QTest::newRow("a map file chosen: its files") << true << saved << false;
    // Without a chosen map file the good list on disk is not read and the map turns empty.
    QTest::newRow("no map file: an empty map") << false << saved << false;
    QTest::newRow("a list that no longer reads") << true << QByteArray("east\r\n") << true;
}

void TestMapLoading::discardEdits()
{
    QFETCH(bool, chosen);
    QFETCH(QByteArray, circlesOfPage1);
    QFETCH(bool, error);

    LoadingFolder f;
    if (!chosen)
        f.document.forgetMapFile();
    f.document.content = LoadingFolder::edited();
    // The flags are set as an edit leaves them; every row, the failing one included, must end with
    // MapChange cleared and MapSaved set.
    f.document.MapChange = true;
    f.document.MapSaved = false;
    QVERIFY(writeAll(f.path(QStringLiteral("Cape_GeoFence_C1.dat")), circlesOfPage1));

    const QString told = mapclosing::discardEdits(f.document);
    QVERIFY(!f.document.MapChange);
    QVERIFY(f.document.MapSaved);
    if (error) {
        QVERIFY2(told.contains(QStringLiteral("Cape_GeoFence_C1.dat")), qPrintable(told));
        // The lists before the faulty file are read again; it and those after it are empty.
        QCOMPARE(f.document.content.marks, mapexample::small().marks);
        QVERIFY(f.document.content.circles[1].isEmpty());
        return;
    }
    QCOMPARE(told, QString());
    // A chosen file gives mapexample::small(), whose page-1 circles were written above; no file
    // gives a default TMapContent.
    QCOMPARE(f.document.content, chosen ? mapexample::small() : TMapContent{});
}

KORVEX_TEST_GUILESS_MAIN(tst_map_loading, TestMapLoading)
#include "tst_MapLoading.moc"
