// "Program Map" and "Verify Map" as the Create Map page runs them: the map
// files on disk, the device session with its dispatch and its comparisons,
// and the simulated device, on one virtual clock.

#include "MapExamples.h"
#include "support/RecordingPrompts.h"
#include "support/SimRig.h"
#include "map/RegionChoice.h"
#include "support/SessionProbe.h"
#include "support/TestCase.h"

#include "exchange/MapTransferSequence.h"
#include "exchange/ReadOutSequence.h"
#include "domain/MapChecksum.h"
#include "map/MapDocument.h"
#include "windows/MapProgramming.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(TMapContent)

namespace {

const QString kVendX = QStringLiteral("PKVX,VEND,X");
const QString kVendW = QStringLiteral("PKVX,VEND,W");
const QString kGetRef = QStringLiteral("PKVX,GET,REF");
const QString kGetMcs = QStringLiteral("PKVX,GET,MCS");

QString error(const QString &text)
{
    return QStringLiteral("Error: ") + text;
}

// The page's work on a session against the simulated device, with the
// region data and the map files in a folder of their own.
struct MapRig
{
    explicit MapRig(SimOptions options = SimRig::quick()) : rig(options)
    {
        document.setDataFolder(dir.path());
        mapName = QDir(dir.path()).filePath(QStringLiteral("Trip.za"));
        programming.setPrompts(prompts);
        prompts.fileRule = [this](const RecordingPrompts::Call &choice) {
            titles << choice.file.title;
            return chosenFile;
        };
        programming.mapEditor = [this] { ++editorOpened; };
        QObject::connect(&programming, &MapProgramming::verdictChanged, [this](MapVerdict v) { verdicts << v; });
        QObject::connect(&programming, &MapProgramming::checksumMemoChanged,
                         [this](const QStringList &lines) { memo = lines; });
        QObject::connect(&programming, &MapProgramming::mapVersionChanged,
                         [this](const QString &text) { mapVersion = text; });
        QObject::connect(&programming, &MapProgramming::pageProgressChanged,
                         [this](const TPageProgress &values) { progress = values; });
        // What the page refuses itself is told as the session's messages are.
        QObject::connect(&programming, &MapProgramming::failed,
                         [this](const QString &text) { rig.messages << QStringLiteral("Error: ") + text; });
        programming.adminStamp = [] {
            return AdminStamp{QStringLiteral("ADMIN01"), QStringLiteral("14.03.2026 12:00:00")};
        };
    }

    // The region data and `content` as the map file Trip.za, offered when
    // the page asks for a file.
    bool writeMap(const TMapContent &content)
    {
        chosenFile = mapName;
        return mapexample::writeRegionData(dir.path(), cyAfrica) && mapexample::saveMap(mapName, cyAfrica, content);
    }

    std::optional<MapVerdict> verdict() const
    {
        if (verdicts.isEmpty() || verdicts.last() == MapVerdict::Hidden)
            return std::nullopt;
        return verdicts.last();
    }

    // The device's map is `content` of Africa, by its reference and sums.
    bool deviceHolds(const TMapContent &content)
    {
        const auto expected = lowChecksums(*CalcMap_CheckSum(content, mapexample::africa()));
        const auto sums = rig.device.map().sums();
        for (std::size_t p = 0; p < sums.size(); ++p)
            if (int(sums[p]) != expected[p])
                return false;
        return rig.device.liveConfig().mapReference == mapexample::africaReference();
    }

    // Runs the map run that was started (or waits behind another) to its end.
    bool runToEnd()
    {
        rig.run(20);
        return rig.runUntilIdle(600000);
    }

    SimRig rig;
    QTemporaryDir dir;
    MapDocument document;
    RecordingPrompts prompts;
    RegionChoice region;
    MapProgramming programming{rig.session, region, document};
    QString mapName;
    QString chosenFile;
    QStringList titles;
    QList<MapVerdict> verdicts;
    QStringList memo;
    QString mapVersion;
    TPageProgress progress{};
    int editorOpened = 0;
};

} // namespace

class TestMapTransferSim : public QObject
{
    Q_OBJECT

private slots:
    void workedExample();
    void verifyAgainstTheDevice_data();
    void verifyAgainstTheDevice();
    void faultyDevice_data();
    void faultyDevice();
    void programDuringReadOutWaits();
    void verifyDuringProgrammingWaits();
    void nothingSent_data();
    void nothingSent();
    void programmedWithoutACoastLineFile();
    void mapEditorAfterTrackDownload();
    void refusedMapsSendNothing_data();
    void refusedMapsSendNothing();
    void oneMapRunAtATime();
    void editorClosedMidRunKeepsTheRunsExpectations();
    void restoredNameOfAnotherRegionIsRefused();
    void runAfterTrackDownloadProgramsTheMapPressed();
};

void TestMapTransferSim::workedExample()
{
    MapRig m;
    QVERIFY(m.rig.connectAndRead());
    QVERIFY(m.writeMap(mapexample::small()));
    const qsizetype from = m.rig.received().size();

    QVERIFY(m.programming.programMap());
    QCOMPARE(m.titles, QStringList{MapProgramming::openMapTitle()});
    QVERIFY(m.document.mapFileChosen());
    QVERIFY(m.runToEnd());

    const QStringList expected = QStringList{kVendX, QStringLiteral("PKVX,SET,ADM,ADMIN01,14.03.2026 12:00:00")}
                               + mapexample::smallBodies() + QStringList{kVendW, kGetRef, kGetMcs};
    QCOMPARE(m.rig.received(from), expected);
    QCOMPARE(MapMemory::sumsText(m.rig.device.map().sums()), mapexample::smallSums);
    QCOMPARE(m.memo, mapexample::smallSums.split(QLatin1Char(',')));
    QCOMPARE(m.mapVersion, mapexample::smallSums);
    QCOMPARE(m.rig.session.deviceRecord().Map_CheckSum_HDD,
             (std::array<int, 6>{0xFFFF, 0x0257, 0xFFFF, 0x4185, 0xFFFF, 0xFFFF}));
    QCOMPARE(m.rig.session.deviceRecord().Map_CheckSum_KRV, m.rig.session.deviceRecord().Map_CheckSum_HDD);
    QCOMPARE(m.region.expectedMapReference(), mapexample::africaReference());
    QCOMPARE(m.rig.session.deviceMapReference(), mapexample::africaReference());
    QCOMPARE(m.verdict(), std::optional<MapVerdict>(MapVerdict::Same));
    QCOMPARE(m.progress, (TPageProgress{100, 100, 100, 100, 100, 100}));
    QCOMPARE(m.rig.messages, QStringList{QStringLiteral("Information: ") + MapTransferSequence::programmedMessage()});
    QVERIFY(!m.rig.session.isBusy());
    // VEND,W stored the run: the device's history entry carries the sums.
    QCOMPARE(m.rig.device.history()[0].mapSums, mapexample::smallSums);
}

void TestMapTransferSim::verifyAgainstTheDevice_data()
{
    QTest::addColumn<int>("change"); // 0 none, 1 the device holds another region's map, 2 other marks on the PC
    QTest::addColumn<QStringList>("queries");
    QTest::addColumn<int>("verdict");
    QTest::newRow("same map") << 0 << QStringList{kGetRef, kGetMcs} << int(MapVerdict::Same);
    // Another region's reference ends the verification at once.
    QTest::newRow("other region") << 1 << QStringList{kGetRef} << int(MapVerdict::Different);
    // Same region, other marks: the checksums tell.
    QTest::newRow("other marks") << 2 << QStringList{kGetRef, kGetMcs} << int(MapVerdict::Different);
}

void TestMapTransferSim::verifyAgainstTheDevice()
{
    QFETCH(int, change);
    QFETCH(QStringList, queries);
    QFETCH(int, verdict);

    MapRig m;
    QVERIFY(m.rig.connectAndRead());
    QRandomGenerator rng(7);
    const TMapContent programmed = mapexample::scattered(rng, {12, 3, 0}, {2, 0, 1}, {1, 4, 2});
    QVERIFY(m.writeMap(programmed));
    QVERIFY(m.programming.programMap());
    QVERIFY(m.runToEnd());
    QCOMPARE(m.verdict(), std::optional<MapVerdict>(MapVerdict::Same));

    if (change == 1)
        m.rig.device.liveConfig().mapReference = QString::fromLatin1(region::of(cyQatar).mapReference);
    if (change == 2)
        QVERIFY(m.writeMap(mapexample::small()));
    m.verdicts.clear();
    m.rig.messages.clear();
    const qsizetype from = m.rig.received().size();
    QVERIFY(m.programming.verifyChosenMap());
    QCOMPARE(m.titles.last(), MapProgramming::selectMapTitle());
    // The PC's side is shown before the device is asked.
    QCOMPARE(m.mapVersion, checksumText(lowChecksums(*CalcMap_CheckSum(change == 2 ? mapexample::small() : programmed,
                                                                       mapexample::africa()))));
    QVERIFY(m.runToEnd());
    QCOMPARE(m.rig.received(from), queries);
    QCOMPARE(m.verdict(), std::optional<MapVerdict>(MapVerdict(verdict)));
    QVERIFY(m.rig.messages.isEmpty());
}

void TestMapTransferSim::faultyDevice_data()
{
    QTest::addColumn<double>("drop");
    QTest::addColumn<int>("latencyMs");
    QTest::addColumn<quint64>("seed");
    for (quint64 seed = 1; seed <= 5; ++seed)
        QTest::addRow("one answer in ten lost, seed %llu", static_cast<unsigned long long>(seed)) << 0.1 << 0 << seed;
    // Later than the entry commands wait, in time for the map sentences.
    QTest::newRow("answers 600 ms late") << 0.0 << 600 << quint64(1);
    // Later than a map sentence waits: each is sent again.
    QTest::newRow("answers 1200 ms late") << 0.0 << 1200 << quint64(1);
    QTest::newRow("late and lost") << 0.1 << 1200 << quint64(2);
}

// A device that answers late or not at all still gets the verdict that is
// true of the map it holds. It stores a sentence sent again a second time,
// so resends leave a different map: the verdict must then say so.
void TestMapTransferSim::faultyDevice()
{
    QFETCH(double, drop);
    QFETCH(int, latencyMs);
    QFETCH(quint64, seed);

    MapRig m;
    QVERIFY(m.rig.connectAndRead());
    QRandomGenerator rng(quint32(seed) + 100);
    const TMapContent content = mapexample::scattered(rng, {30, 8, 5}, {4, 2, 0}, {2, 0, 5});
    QVERIFY(m.writeMap(content));
    SimOptions faulty = m.rig.device.options();
    faulty.dropProbability = drop;
    faulty.latencyMs = latencyMs;
    faulty.seed = seed;
    m.rig.device.setOptions(faulty);

    QVERIFY(m.programming.programMap());
    QVERIFY(m.runToEnd());
    m.rig.run(3000); // answers still on their way
    QVERIFY(!m.rig.session.isBusy());
    if (m.rig.messages.contains(error(MapTransferSequence::noMapResponseMessage()))) {
        QVERIFY(!m.verdict());
        return;
    }
    const QStringList sent = m.rig.received();
    if (!m.verdict()) {
        // Only when the checksum query went unanswered three times.
        QCOMPARE(sent.mid(sent.lastIndexOf(kVendW)).count(kGetMcs), 3);
        return;
    }
    QCOMPARE(m.verdict(), std::optional<MapVerdict>(m.deviceHolds(content) ? MapVerdict::Same : MapVerdict::Different));
    if (drop == 0 && latencyMs < 1000) {
        QCOMPARE(m.verdict(), std::optional<MapVerdict>(MapVerdict::Same));
        QCOMPARE(sent.count(kVendX), 3); // its answers come after its waits
    }
}

void TestMapTransferSim::programDuringReadOutWaits()
{
    MapRig m;
    QVERIFY(m.rig.connectAndRead());
    QVERIFY(m.writeMap(mapexample::small()));
    const qsizetype from = m.rig.received().size();
    QVERIFY(m.rig.session.startReadOut());
    m.rig.run(300);
    const int readOutStep = m.rig.session.exchangeStep();
    QVERIFY(readOutStep > 1 && readOutStep < MapTransferSequence::kFirstStep);

    // Pressed during the read-out (twice) and "Verify Map" too: one run,
    // after the read-out, which keeps its course.
    QVERIFY(m.programming.programMap());
    QVERIFY(m.programming.running());
    QVERIFY(!m.programming.programMap()); // never twice
    QVERIFY(m.programming.verifyChosenMap());
    // Another exchange asked for after it waits its turn behind it.
    QVERIFY(m.rig.session.startReadOut(DeviceSession::StartWhen::AfterRunning));
    QCOMPARE(m.rig.session.exchangeStep(), readOutStep);
    QVERIFY(m.rig.runUntilIdle());
    const QStringList readOut = m.rig.received(from);
    QCOMPARE(readOut.last(), QStringLiteral("PKVX,GET,MMSI")); // the read-out's last query
    QVERIFY(!readOut.contains(kVendX));
    QVERIFY(m.runToEnd());

    const QStringList run = m.rig.received(from + readOut.size());
    QCOMPARE(run.first(), kVendX);
    QCOMPARE(run.count(kVendX), 1);
    QCOMPARE(run.mid(2, 8), mapexample::smallBodies());
    QCOMPARE(run.mid(10, 3), (QStringList{kVendW, kGetRef, kGetMcs}));
    QCOMPARE(m.verdict(), std::optional<MapVerdict>(MapVerdict::Same));
    QVERIFY(m.runToEnd());
    const QStringList second = m.rig.received(from + readOut.size() + 13);
    QCOMPARE(second.first(), QStringLiteral("PKVX,HIST,0"));
    QCOMPARE(second.last(), QStringLiteral("PKVX,GET,MMSI"));
    QVERIFY(!second.contains(kVendX));
    QCOMPARE(MapMemory::sumsText(m.rig.device.map().sums()), mapexample::smallSums);
}

// "Verify Map" pressed (or the map window closed) while a programming run
// is going: the run ends undisturbed, then the verification runs.
void TestMapTransferSim::verifyDuringProgrammingWaits()
{
    MapRig m;
    QVERIFY(m.rig.connectAndRead());
    QRandomGenerator rng(11);
    const TMapContent content = mapexample::scattered(rng, {20, 0, 3}, {3, 1, 0}, {0, 2, 6});
    QVERIFY(m.writeMap(content));
    const qsizetype from = m.rig.received().size();
    QVERIFY(m.programming.programMap());
    m.rig.run(60);
    QCOMPARE(m.rig.session.exchangeStep(), MapTransferSequence::kMapStep);
    QVERIFY(m.programming.verifyMap(MapProgramming::Trigger::User));
    m.rig.run(30);
    QVERIFY(m.programming.verifyMap(MapProgramming::Trigger::Automatic)); // asked for again: it runs once
    QVERIFY(m.runToEnd());
    QVERIFY(m.rig.session.isBusy() || m.rig.session.mapRunQueued()); // the verification follows
    QVERIFY(m.runToEnd());

    const QStringList sent = m.rig.received(from);
    QCOMPARE(sent.count(kVendX), 1);
    QCOMPARE(sent.mid(sent.indexOf(kVendW)), (QStringList{kVendW, kGetRef, kGetMcs, kGetRef, kGetMcs}));
    QVERIFY(m.deviceHolds(content));
    QCOMPARE(m.verdicts.count(MapVerdict::Same), 2);
    QCOMPARE(m.verdict(), std::optional<MapVerdict>(MapVerdict::Same));
}

void TestMapTransferSim::nothingSent_data()
{
    QTest::addColumn<QString>("missing"); // a file of the region data, or "" for none
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("message"); // part of it; empty: no message
    QTest::newRow("region map file") << QStringLiteral("Africa.za") << true << true << QStringLiteral("Africa.za");
    QTest::newRow("not connected") << QString() << false << true << MapProgramming::notConnectedMessage();
    QTest::newRow("no file chosen") << QString() << true << false << QString();
}

// Program Map stops before anything is sent when the map cannot be loaded,
// no device is connected or no map file was chosen.
void TestMapTransferSim::nothingSent()
{
    QFETCH(QString, missing);
    QFETCH(bool, connected);
    QFETCH(bool, chosen);
    QFETCH(QString, message);

    MapRig m;
    if (connected)
        QVERIFY(m.rig.connectAndRead());
    QVERIFY(m.writeMap(mapexample::small()));
    if (!missing.isEmpty())
        QVERIFY(QFile::remove(QDir(m.dir.path()).filePath(missing)));
    if (!chosen)
        m.chosenFile.clear();
    const qsizetype from = m.rig.received().size();
    m.rig.messages.clear();

    QVERIFY(!m.programming.programMap());
    m.rig.run(5000);
    QVERIFY(m.rig.received(from).isEmpty());
    QVERIFY(!m.rig.session.isBusy());
    QVERIFY(!m.verdict());
    if (message.isEmpty()) {
        QVERIFY(m.rig.messages.isEmpty());
        return;
    }
    QCOMPARE(m.rig.messages.size(), 1);
    QVERIFY2(m.rig.messages.first().startsWith(QStringLiteral("Error: ")), qPrintable(m.rig.messages.first()));
    QVERIFY2(m.rig.messages.first().contains(message), qPrintable(m.rig.messages.first()));
    if (!missing.isEmpty()) {
        QVERIFY(m.rig.messages.first().contains(QLatin1String("korvex-datagen")));
        // Verify Map says the same and asks the device nothing either.
        m.rig.messages.clear();
        QVERIFY(!m.programming.verifyChosenMap());
        m.rig.run(2000);
        QVERIFY(m.rig.received(from).isEmpty());
        QCOMPARE(m.rig.messages.size(), 1);
    }
}

// The coast line is only drawn: Program Map and Verify Map need the region
// map file and the map, not the coast-line file.
void TestMapTransferSim::programmedWithoutACoastLineFile()
{
    MapRig m;
    QVERIFY(m.rig.connectAndRead());
    QVERIFY(m.writeMap(mapexample::small()));
    QVERIFY(QFile::remove(QDir(m.dir.path()).filePath(QStringLiteral("Africa_CoastLine.dat"))));
    QVERIFY(m.programming.programMap());
    QVERIFY(m.runToEnd());
    QVERIFY(m.deviceHolds(mapexample::small()));
    QCOMPARE(m.verdict(), std::optional<MapVerdict>(MapVerdict::Same));
    QCOMPARE(m.rig.messages, QStringList{QStringLiteral("Information: ") + MapTransferSequence::programmedMessage()});
    QVERIFY(m.document.coastLine().empty());
}

// A download with points ends its exchange before the map editor opens on
// the track (the editor is modal): the page's "Edit Map-Data  (HDD)" opens
// it as the main window does on the result, and again on a press.
void TestMapTransferSim::mapEditorAfterTrackDownload()
{
    MapRig m;
    QVERIFY(m.rig.connectAndRead());
    QObject::connect(&m.rig.session, &DeviceSession::exchangeEnded, [&](const ExchangeResult &result) {
        const auto *download = std::get_if<TrackDownloadResult>(&result);
        QVERIFY(!m.rig.session.isBusy());
        if (download && download->opensEditor())
            m.programming.editMap();
    });
    QVERIFY(m.rig.session.downloadTrack(m.mapName, mapexample::africa()));
    QVERIFY(m.runToEnd());
    QCOMPARE(m.editorOpened, 1);
    m.programming.editMap();
    QCOMPARE(m.editorOpened, 2);
}

void TestMapTransferSim::refusedMapsSendNothing_data()
{
    QTest::addColumn<int>("country");
    QTest::addColumn<QString>("name");
    QTest::addColumn<TMapContent>("content");
    QTest::addColumn<QString>("message");

    const QString advice = QStringLiteral("\r\n") + MapTransferSequence::notHeldAdvice();
    TMapContent kuwaitCity;
    kuwaitCity.marks[2] = {TKoord{29.4, 48.0}};
    QTest::newRow("Kuwait City") << int(cyKuwait) << QStringLiteral("Gulf.ku") << kuwaitCity
                                 << QStringLiteral("\"Program Map\" sends nothing: the map \"Gulf.ku\" holds what the "
                                                   "device cannot hold:\r\nGulf_Map_2.dat, line 1: coast-line mark at "
                                                   "29.4000 N, 48.0000 E; the northmost latitude page 2 can hold is "
                                                   "27.0583 N.")
                                        + advice;
    TMapContent bermuda;
    bermuda.circles[2] = {TKoord{32.3, -64.8}};
    QTest::newRow("Bermuda") << int(cyNorthamerica_E) << QStringLiteral("Atlantic.ne") << bermuda
                             << QStringLiteral("\"Program Map\" sends nothing: the map \"Atlantic.ne\" holds what the "
                                               "device cannot hold:\r\nAtlantic_GeoFence_C2.dat, line 1: geofence "
                                               "circle at 32.3000 N, 64.8000 W; the eastmost longitude page 2 can hold "
                                               "is 66.0000 W.")
                                    + advice;
    TMapContent full;
    full.marks[1] = TCircleF(600, mapexample::at(1, 10, 10));
    QTest::newRow("600 marks") << int(cyAfrica) << QStringLiteral("Full.za") << full
                               << QStringLiteral("\"Program Map\" sends nothing: the map \"Full.za\" holds what the "
                                                 "device cannot hold:\r\nFull_Map_1.dat: page 1 holds 600 coast-line "
                                                 "marks; the device holds at most 511 a page.")
                                      + advice;
    QTest::newRow("another region's map")
        << int(cyAfrica) << QStringLiteral("Gulf.ku") << mapexample::small()
        << QStringLiteral("The map \"Gulf.ku\" belongs to the region Kuwait (extension \".ku\"), not to Africa (RSA)");
}

// "Program Map" refuses, sending nothing, a map that holds what the device
// cannot hold, an over-full page, or a map of another region.
void TestMapTransferSim::refusedMapsSendNothing()
{
    QFETCH(int, country);
    QFETCH(QString, name);
    QFETCH(TMapContent, content);
    QFETCH(QString, message);
    MapRig m;
    QVERIFY(m.rig.connectAndRead());
    m.region.setCountry(TCountry(country));
    QVERIFY(mapexample::writeRegionData(m.dir.path(), TCountry(country)));
    m.chosenFile = QDir(m.dir.path()).filePath(name);
    QVERIFY(mapexample::saveMap(m.chosenFile, TCountry(country), content));
    const qsizetype from = m.rig.received().size();
    const std::array<quint16, 6> sumsBefore = m.rig.device.map().sums();
    m.rig.messages.clear();

    QVERIFY(!m.programming.programMap());
    QVERIFY(!m.programming.running());
    m.rig.run(3000);
    QCOMPARE(m.rig.received(from), QStringList{});
    QCOMPARE(m.rig.device.map().sums(), sumsBefore);
    QVERIFY(!m.rig.session.isBusy());
    QCOMPARE(m.rig.messages.size(), 1);
    QVERIFY2(m.rig.messages[0].startsWith(error(message)), qPrintable(m.rig.messages[0]));
}

// The map run locks what would start another: a second "Program Map", the
// editor; the lock ends with the run.
void TestMapTransferSim::oneMapRunAtATime()
{
    MapRig m;
    QVERIFY(m.rig.connectAndRead());
    QVERIFY(m.writeMap(mapexample::small()));
    QSignalSpy running(&m.programming, &MapProgramming::runningChanged);
    const qsizetype from = m.rig.received().size();
    QVERIFY(m.programming.programMap());
    QVERIFY(m.programming.running());
    m.rig.run(50);
    QVERIFY(!m.programming.programMap());
    m.programming.editMap();
    QCOMPARE(m.editorOpened, 0);
    QVERIFY(m.runToEnd());
    QVERIFY(!m.programming.running());
    QCOMPARE(running.size(), 2);
    QCOMPARE(m.rig.received(from).count(kVendX), 1);
    QCOMPARE(m.verdict(), std::optional<MapVerdict>(MapVerdict::Same));
    m.programming.editMap();
    QCOMPARE(m.editorOpened, 1);

    // A verification locks too.
    QVERIFY(m.programming.verifyChosenMap());
    QVERIFY(m.programming.running());
    QVERIFY(!m.programming.programMap());
    QVERIFY(m.runToEnd());
    QVERIFY(!m.programming.running());
    QCOMPARE(m.rig.received(from).count(kVendX), 1);
}

// The map window closed (its map saved with another mark) while the run
// sends: the run's own verification still compares with the map it sent,
// then a verification of the map on disk follows.
void TestMapTransferSim::editorClosedMidRunKeepsTheRunsExpectations()
{
    MapRig m;
    QVERIFY(m.rig.connectAndRead());
    QRandomGenerator rng(5);
    const TMapContent sent = mapexample::scattered(rng, {20, 4, 0}, {2, 1, 0}, {1, 0, 3});
    QVERIFY(m.writeMap(sent));
    const std::array<int, 6> sentSums = lowChecksums(*CalcMap_CheckSum(sent, mapexample::africa()));
    QVERIFY(m.programming.programMap());
    m.rig.run(60);
    QCOMPARE(m.rig.session.exchangeStep(), MapTransferSequence::kMapStep);

    TMapContent edited = sent;
    edited.marks[0].append(mapexample::at(0, 5, 5));
    QVERIFY(m.writeMap(edited));
    QVERIFY(m.programming.verifyMap(MapProgramming::Trigger::Automatic));
    QCOMPARE(m.rig.session.deviceRecord().Map_CheckSum_HDD, sentSums);

    QVERIFY(m.runToEnd());
    QCOMPARE(m.verdicts.count(MapVerdict::Same), 1); // the run: the device holds what was sent
    QVERIFY(m.deviceHolds(sent));
    QVERIFY(m.runToEnd()); // the verification of the edited map
    QCOMPARE(m.verdict(), std::optional<MapVerdict>(MapVerdict::Different));
    QCOMPARE(m.rig.session.deviceRecord().Map_CheckSum_HDD,
             lowChecksums(*CalcMap_CheckSum(edited, mapexample::africa())));
    QVERIFY(!m.programming.running());
}

// A user settings file restores the name of a map of another region (it
// does not count as chosen): "Create Map" verifies it, and refuses it before
// asking the device anything; the name is dropped.
void TestMapTransferSim::restoredNameOfAnotherRegionIsRefused()
{
    MapRig m;
    QVERIFY(m.rig.connectAndRead());
    QVERIFY(m.writeMap(mapexample::small()));
    const QString gulf = QDir(m.dir.path()).filePath(QStringLiteral("Gulf.ku"));
    QVERIFY(mapexample::saveMap(gulf, cyAfrica, mapexample::small()));
    m.document.setMapName(gulf, false);
    const qsizetype from = m.rig.received().size();
    m.rig.messages.clear();

    QVERIFY(!m.programming.showCurrentMap());
    m.rig.run(2000);
    QCOMPARE(m.rig.received(from), QStringList{});
    QCOMPARE(m.rig.messages.size(), 1);
    QVERIFY2(m.rig.messages[0].startsWith(error(QStringLiteral("The map \"Gulf.ku\" belongs to the region Kuwait"))),
             qPrintable(m.rig.messages[0]));
    QVERIFY(m.rig.messages[0].endsWith(QStringLiteral("\r\nNothing was sent to the device.")));
    QCOMPARE(m.document.mapName(), QString());
    QVERIFY(!m.verdict());
    QVERIFY(m.mapVersion.isEmpty());
}

// "Program Map" pressed while a track download runs: the download ends by
// opening the map editor on the track's map, which loads another map. The
// run that waited programs, and verifies, the map that was checked when the
// button was pressed.
void TestMapTransferSim::runAfterTrackDownloadProgramsTheMapPressed()
{
    MapRig m;
    QVERIFY(m.rig.connectAndRead());
    QVERIFY(m.writeMap(mapexample::small()));
    QRandomGenerator rng(13);
    const TMapContent other = mapexample::scattered(rng, {6, 2, 0}, {1, 0, 2}, {0, 3, 1});
    const QString otherPath = QDir(m.dir.path()).filePath(QStringLiteral("Other.za"));
    QVERIFY(mapexample::saveMap(otherPath, cyAfrica, other));
    int editorOpened = 0;
    // As the main window opens the map editor on a downloaded track.
    QObject::connect(&m.rig.session, &DeviceSession::exchangeEnded, [&](const ExchangeResult &result) {
        const auto *download = std::get_if<TrackDownloadResult>(&result);
        if (!download || !download->opensEditor())
            return;
        ++editorOpened;
        m.document.setMapName(download->mapPath, true);
        QCOMPARE(m.document.loadMap(), QString());
    });
    const qsizetype from = m.rig.received().size();
    QVERIFY(m.rig.session.downloadTrack(otherPath, mapexample::africa()));
    QVERIFY(m.programming.programMap());
    QVERIFY(m.programming.running());
    QVERIFY(m.rig.runUntilIdle(600000)); // the download
    QCOMPARE(editorOpened, 1);
    QCOMPARE(m.document.mapName(), otherPath);
    QCOMPARE(m.document.content.marks[0].size(), other.marks[0].size());
    const qsizetype runFrom = m.rig.received().size();
    QVERIFY(!m.rig.received(from).mid(0, runFrom - from).contains(kVendX));
    QVERIFY(m.runToEnd());

    const QStringList run = m.rig.received(runFrom);
    QCOMPARE(run.first(), kVendX);
    QCOMPARE(run.mid(2, mapexample::smallBodies().size()), mapexample::smallBodies());
    QVERIFY(m.deviceHolds(mapexample::small()));
    QCOMPARE(m.rig.session.deviceRecord().Map_CheckSum_HDD,
             lowChecksums(*CalcMap_CheckSum(mapexample::small(), mapexample::africa())));
    QCOMPARE(m.verdict(), std::optional<MapVerdict>(MapVerdict::Same));
    QVERIFY(!m.programming.running());
}

KORVEX_TEST_GUILESS_MAIN(tst_map_transfer_sim, TestMapTransferSim)
#include "tst_map_transfer_sim.moc"
