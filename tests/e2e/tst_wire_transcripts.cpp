// What goes over the line in every exchange the tool has with the device,
// pinned byte for byte: each test runs one exchange against the simulated
// device and compares the whole transcript, both directions in wire order,
// with its reference under tests/data/golden/wire/ (format: see
// support/WireTranscript.h). A change of the session or of an exchange that
// changes one byte on the wire, a retry or the order of the sentences fails
// here with the lines that differ.
//
// Most run through the device session alone on the virtual clock (SimRig),
// with fixed dates and a fixed device clock; the last one runs through the
// windows on a real pseudo-terminal, so that what the windows hand to the
// session is pinned too (there the programming date is the wall clock's and
// is masked in its place).
//
// A change on the wire that is meant: renew the references with
//   KORVEX_UPDATE_GOLDEN=1 build-test/tests/tests_windows tst_wire_transcripts
// review the difference and give its reason in the commit message.

#include "SimHarness.h"
#include "support/GoldenFile.h"
#include "support/SimRig.h"
#include "support/TestCase.h"
#include "support/TestFiles.h"
#include "support/WireTranscript.h"

#include "../maptransfer/MapExamples.h"

#include "config/StagedRecord.h"
#include "domain/MapSnapshot.h"
#include "exchange/CommandList.h"
#include "exchange/MapTransferSequence.h"
#include "firmware/DemoUpdateFile.h"
#include "link/NmeaCodec.h"
#include "map/RegionChoice.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kWireAdminId = QStringLiteral("ADMIN01");
const QString kWireProgDate = QStringLiteral("14.03.2026 12:00:00");
const QString kWireSuccess = QStringLiteral("Information: Programming was successful");
const AdminStamp kWireStamp{kWireAdminId, kWireProgDate};
constexpr qint64 kWireImageSize = UpdateFile::kBlockSize + 100; // two blocks, the second short

QString wireReference(const QString &name)
{
    return QStringLiteral("wire/") + name + QStringLiteral(".golden");
}

// A session against the simulated device on the virtual clock, its line
// recorded.
struct WireRig : SimRig
{
    explicit WireRig(SimOptions options = SimRig::quick()) : SimRig(options) { line->transcript = &wire; }

    // Connects with the read-out; the transcript starts after it.
    bool connected()
    {
        if (!connectAndRead() || !messages.isEmpty())
            return false;
        wire.clear();
        return true;
    }

    // Runs until `done` holds, at most `limitMs`.
    bool runUntil(const std::function<bool()> &done, qint64 limitMs = 60000)
    {
        for (qint64 ms = 0; ms < limitMs; ++ms) {
            if (done())
                return true;
            run(1);
        }
        return done();
    }

    WireTranscript wire;
};

// The factory defaults as the window shows them after a read-out (the
// identity stays the device's), and a record the user changed from them.
TFormValues wireDefaults(const DeviceSession &session)
{
    TFormValues read;
    if (const auto &identity = session.report().identity) {
        read.unitId = identity->unitId;
        read.mmsi = identity->mmsi;
    }
    return displayRecord(defaultRecord(), read);
}

TFormValues wireChanged(const DeviceSession &session)
{
    TFormValues v = wireDefaults(session);
    v.shipsName = QStringLiteral("SEA STAR");
    v.callSign = QStringLiteral("DK2XY");
    v.destination = QStringLiteral("NORTH SEA");
    v.freq2 = QStringLiteral("2084");
    v.proxRadius = QStringLiteral("12.5");
    v.geoRadius = QStringLiteral("6.0");
    v.dscAlert = true;
    return v;
}

// "Save to Device": the window's values staged, then the write.
bool wireSave(WireRig &rig, const TFormValues &values, bool adminMode)
{
    const StageResult staged = stageRecord(values, TDeviceData{}, kWireAdminId, kWireProgDate);
    if (!staged.ok) {
        qWarning("staging refused: %s", qPrintable(staged.error));
        return false;
    }
    WriteInputs in;
    in.gpsTamperTicked = values.gpsTamper;
    in.supplyTamperTicked = values.supplyTamper;
    in.solarPanelChosen = values.solarPanel;
    const DeviceReport &report = rig.session.report();
    in.mapVersionDevice = report.mapChecksums ? report.mapChecksums->text : QString();
    in.trackPage = report.trackPage ? report.trackPage->page : QString();
    in.mapReferencePc = RegionChoice().expectedMapReference(); // the region chosen at the start
    in.adminMode = adminMode;
    in.adminId = staged.adminId;
    in.progDate = staged.progDate;
    return rig.session.startWrite(staged.record, in) && rig.runUntilIdle();
}

// Marks, geofence circles and geofence regions on all three pages of
// Africa, on the grid of 1/120 degree.
TMapContent wireMap()
{
    using mapexample::at;
    using mapexample::regionAt;
    TMapContent c;
    c.marks[0] = {at(0, 100, 200), at(0, 700, 410)};
    c.marks[2] = {at(2, 1200, 30)};
    c.circles[1] = {at(1, 600, 300)};
    c.circles[2] = {at(2, 50, 500), at(2, 900, 100)};
    c.regions[0] = {regionAt(0, 400, 100, 390, 180)};
    c.regions[1] = {regionAt(1, 1000, 20, 995, 60), regionAt(1, 300, 400, 298, 520)};
    return c;
}

MapSnapshot wireMapSource()
{
    // The example map encodes; value() would throw otherwise.
    return takeMapSnapshot(wireMap(), mapexample::africa()).value();
}

// The update window: the administrator entry opens it, it closes when a run
// ends; in between, `inWindow` does what the user clicked.
bool wireUpdateWindow(WireRig &rig, const std::function<bool()> &inWindow)
{
    int opened = 0;
    const QMetaObject::Connection c =
        QObject::connect(&rig.session, &DeviceSession::vendorModeEntered, [&] { ++opened; });
    const bool entered = rig.session.startAdminEntry(kWireStamp) && rig.runUntil([&] { return opened > 0; }, 5000);
    QObject::disconnect(c);
    if (!entered || opened != 1)
        return false;
    const bool done = inWindow();
    rig.session.endUpdate();
    // The entry has ended with the update, once.
    return done && rig.resultsOf<AdminEntryResult>().size() == 1;
}

// The traffic the simulated device on the pseudo-terminal saw: what it
// received as "-->", what it sent as "<--". The programming date of
// PKVX,SET,ADM is the wall clock's there: it is masked in its place, its
// form and its checksum checked.
QStringList ptyTranscript(const QList<SimLogEntry> &log)
{
    static const QRegularExpression adm(QStringLiteral(
        "^\\$(PKVX,SET,ADM,[^,*]*,)(\\d\\d\\.\\d\\d\\.\\d\\d\\d\\d \\d\\d:\\d\\d:\\d\\d)\\*([0-9A-F]{2})$"));
    QStringList out;
    for (const SimLogEntry &e : log) {
        if (e.text.isEmpty() || e.note == QLatin1String("dropped"))
            continue;
        QString text = e.text;
        const QRegularExpressionMatch m = adm.match(text);
        if (m.hasMatch() && nmea::framedText(m.captured(1) + m.captured(2)) == text)
            text = QStringLiteral("$") + m.captured(1) + QStringLiteral("<dd.MM.yyyy hh:mm:ss>*<hh>");
        out << (e.direction == SimLogEntry::Direction::Received ? QStringLiteral("--> ") : QStringLiteral("<-- "))
                   + text;
    }
    return out;
}

} // namespace

class TestWireTranscripts : public QObject
{
    Q_OBJECT

private slots:
    void connectWithReadOut();
    void connectToDeviceWithoutOptions();
    void connectWithoutAnswer();
    void writeDefaults();
    void writeChangedRecord_data();
    void writeChangedRecord();
    void writeRefusedByLockedIdentity();
    void readHistory();
    void readOutDevice();
    void updateAfterAdminEntry();
    void readConfig();
    void configKorvex();
    void programMap();
    void verifyMap();
    void downloadTrack();
    void deleteTrack();
    void mothershipsReadAndSave();
    void factoryReset();
    void deviceInfo();
    void trackCommandList();
    void historyAndMapThroughTheWindows();
};

void TestWireTranscripts::connectWithReadOut()
{
    WireRig rig;
    QVERIFY(rig.connectAndRead());
    QVERIFY(rig.messages.isEmpty());
    KORVEX_COMPARE_GOLDEN(wireReference(QStringLiteral("connect")), rig.wire.lines());
}

// Satellite, MarPin and the long-range message unanswered: each query is
// asked three times, then skipped.
void TestWireTranscripts::connectToDeviceWithoutOptions()
{
    SimOptions o = SimRig::quick();
    o.satellite = false;
    o.marpin = false;
    o.msg27 = false;
    WireRig rig(o);
    QVERIFY(rig.connectAndRead());
    QVERIFY(rig.messages.isEmpty());
    KORVEX_COMPARE_GOLDEN(wireReference(QStringLiteral("connect_without_options")), rig.wire.lines());
}

void TestWireTranscripts::connectWithoutAnswer()
{
    SimOptions o = SimRig::quick();
    o.silent = {QStringLiteral("GET"), QStringLiteral("SET"), QStringLiteral("HIST"), QStringLiteral("VEND")};
    WireRig rig(o);
    QVERIFY(rig.session.connectPort(QStringLiteral("KORVEX-SIM"), QStringLiteral("/dev/sim")));
    QVERIFY(rig.runUntilIdle());
    QCOMPARE(rig.session.connectionState(), ConnectionState::Disconnected);
    QCOMPARE(rig.messages, QStringList{QStringLiteral("Error: Connection failed.")});
    KORVEX_COMPARE_GOLDEN(wireReference(QStringLiteral("connect_without_answer")), rig.wire.lines());
}

void TestWireTranscripts::writeDefaults()
{
    WireRig rig;
    QVERIFY(rig.connected());
    QVERIFY(wireSave(rig, wireDefaults(rig.session), true));
    QCOMPARE(rig.messages, QStringList{kWireSuccess});
    KORVEX_COMPARE_GOLDEN(wireReference(QStringLiteral("write_defaults")), rig.wire.lines());
}

void TestWireTranscripts::writeChangedRecord_data()
{
    QTest::addColumn<bool>("adminMode");
    QTest::addColumn<QString>("reference");
    // Only the administrator writes the group ID (IMO).
    QTest::newRow("administrator: IMO") << true << QStringLiteral("write_changed_admin");
    QTest::newRow("locked: OTMMSI") << false << QStringLiteral("write_changed_locked");
}

void TestWireTranscripts::writeChangedRecord()
{
    QFETCH(bool, adminMode);
    QFETCH(QString, reference);
    WireRig rig;
    QVERIFY(rig.connected());
    TFormValues values = wireChanged(rig.session);
    if (adminMode)
        values.groupId = QStringLiteral("4711");
    QVERIFY(wireSave(rig, values, adminMode));
    QCOMPARE(rig.messages, QStringList{kWireSuccess});
    QCOMPARE(rig.device.liveConfig().shipName, QStringLiteral("SEA STAR"));
    KORVEX_COMPARE_GOLDEN(wireReference(reference), rig.wire.lines());
}

// The device refuses the identity: the write gives up there.
void TestWireTranscripts::writeRefusedByLockedIdentity()
{
    SimOptions o = SimRig::quick();
    o.lockedIdentity = true;
    WireRig rig(o);
    QVERIFY(rig.connected());
    QVERIFY(wireSave(rig, wireDefaults(rig.session), true));
    QCOMPARE(rig.messages, QStringList{QStringLiteral("Error: You cannot change MMSI. Send unit back to your "
                                                      "distributor for programming MMSI!")});
    KORVEX_COMPARE_GOLDEN(wireReference(QStringLiteral("write_refused")), rig.wire.lines());
}

void TestWireTranscripts::readHistory()
{
    WireRig rig;
    QVERIFY(rig.connected());
    QVERIFY(rig.session.startHistoryRead());
    QVERIFY(rig.runUntilIdle());
    QVERIFY(rig.messages.isEmpty());
    QVERIFY(!rig.session.writeRefusal());
    KORVEX_COMPARE_GOLDEN(wireReference(QStringLiteral("read_history")), rig.wire.lines());
}

void TestWireTranscripts::readOutDevice()
{
    WireRig rig;
    QVERIFY(rig.connected());
    QVERIFY(rig.session.startReadOut());
    QVERIFY(rig.runUntilIdle());
    QVERIFY(rig.messages.isEmpty());
    KORVEX_COMPARE_GOLDEN(wireReference(QStringLiteral("read_out_device")), rig.wire.lines());
}

// File > Update: steps 150 and 151, then "Start Update" with a demo file of
// two blocks; the window closes with the verdict, and the device restarts
// with the new firmware.
void TestWireTranscripts::updateAfterAdminEntry()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = QDir(dir.path()).filePath(demoupdate::fileName());
    QVERIFY(writeAll(path, demoupdate::build(QString::fromLatin1(demoupdate::kDefaultVersion), kWireImageSize)));
    SimOptions o = SimRig::quick();
    o.imageSize = kWireImageSize;
    WireRig rig(o);
    QVERIFY(rig.connected());
    QList<RunOutcome> ended;
    QObject::connect(&rig.session, &DeviceSession::exchangeEnded, [&](const ExchangeResult &r) {
        if (const auto *run = std::get_if<BootloaderRunResult>(&r); run && run->run)
            ended << *run->run;
    });
    QVERIFY(wireUpdateWindow(rig, [&] {
        return rig.session.startUpdate(path) == BootloaderRun::StartResult::Started
            && rig.runUntil([&] { return !ended.isEmpty(); }, 120000);
    }));
    QCOMPARE(ended, QList<RunOutcome>{RunOutcome::UpdateConfirmed});
    rig.run(3000); // the restart and its greeting
    QCOMPARE(rig.device.firmwareVersion(), QStringLiteral("4.08"));
    QVERIFY(!rig.session.isBusy());
    KORVEX_COMPARE_GOLDEN(wireReference(QStringLiteral("update")), rig.wire.lines());
}

// "Read Config" in the update window: the device restarts and greets.
void TestWireTranscripts::readConfig()
{
    WireRig rig;
    QVERIFY(rig.connected());
    int greetings = 0;
    QObject::connect(&rig.session, &DeviceSession::answered, [&](const DeviceAnswer &a) {
        if (a.kind == ResponseKind::DeviceIdentity)
            ++greetings;
    });
    QVERIFY(wireUpdateWindow(
        rig, [&] { return rig.session.readConfiguration() && rig.runUntil([&] { return greetings > 0; }, 5000); }));
    rig.run(3000);
    QCOMPARE(greetings, 1);
    QVERIFY(!rig.session.isBusy());
    KORVEX_COMPARE_GOLDEN(wireReference(QStringLiteral("read_config")), rig.wire.lines());
}

// "Config Korvex": the production record into the bootloader.
void TestWireTranscripts::configKorvex()
{
    WireRig rig;
    QVERIFY(rig.connected());
    QList<RunOutcome> ended;
    QObject::connect(&rig.session, &DeviceSession::exchangeEnded, [&](const ExchangeResult &r) {
        if (const auto *run = std::get_if<BootloaderRunResult>(&r); run && run->run)
            ended << *run->run;
    });
    const ConfigRecordInput input{QStringLiteral("7"), QStringLiteral("ABCDEFGHI"), QStringLiteral("X123"),
                                  QStringLiteral("140326")};
    QVERIFY(wireUpdateWindow(rig, [&] {
        return rig.session.startConfiguration(input) == BootloaderRun::StartResult::Started
            && rig.runUntil([&] { return !ended.isEmpty(); }, 30000);
    }));
    QCOMPARE(ended, QList<RunOutcome>{RunOutcome::ConfigSent});
    rig.run(3000);
    QCOMPARE(rig.device.productionRecord().serialNumber, QByteArray("ABCDEFGHI"));
    KORVEX_COMPARE_GOLDEN(wireReference(QStringLiteral("config_korvex")), rig.wire.lines());
}

// "Program Map" with its verification.
void TestWireTranscripts::programMap()
{
    WireRig rig;
    QVERIFY(rig.connected());
    QList<MapVerdict> verdicts;
    QObject::connect(&rig.session, &DeviceSession::exchangeEnded, [&](const ExchangeResult &r) {
        if (const auto *run = std::get_if<MapRunResult>(&r))
            verdicts << run->verdict;
    });
    QVERIFY(rig.session.programMap(wireMapSource(), kWireStamp));
    rig.run(20);
    QVERIFY(rig.runUntilIdle(600000));
    QCOMPARE(rig.messages, QStringList{QStringLiteral("Information: ") + MapTransferSequence::programmedMessage()});
    QVERIFY(!verdicts.isEmpty());
    QCOMPARE(verdicts.last(), MapVerdict::Same);
    KORVEX_COMPARE_GOLDEN(wireReference(QStringLiteral("program_map")), rig.wire.lines());
}

// Verify map on its own, against the map the device holds.
void TestWireTranscripts::verifyMap()
{
    WireRig rig;
    QVERIFY(rig.connected());
    QVERIFY(rig.session.programMap(wireMapSource(), kWireStamp));
    rig.run(20);
    QVERIFY(rig.runUntilIdle(600000));
    rig.wire.clear();
    rig.messages.clear();
    QList<MapVerdict> verdicts;
    QObject::connect(&rig.session, &DeviceSession::exchangeEnded, [&](const ExchangeResult &r) {
        if (const auto *run = std::get_if<MapRunResult>(&r))
            verdicts << run->verdict;
    });
    QVERIFY(rig.session.verifyMap(wireMapSource()));
    rig.run(20);
    QVERIFY(rig.runUntilIdle());
    QVERIFY(!verdicts.isEmpty());
    QCOMPARE(verdicts.last(), MapVerdict::Same);
    KORVEX_COMPARE_GOLDEN(wireReference(QStringLiteral("verify_map")), rig.wire.lines());
}

// "Download" of the simulator's trip.
void TestWireTranscripts::downloadTrack()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    WireRig rig;
    QVERIFY(rig.connected());
    QVERIFY(rig.session.downloadTrack(QDir(dir.path()).filePath(QStringLiteral("Africa.za")), mapexample::africa()));
    QVERIFY(rig.runUntilIdle());
    const QList<TrackDownloadResult> ended = rig.resultsOf<TrackDownloadResult>();
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().outcome, TrackDownloadResult::Outcome::Complete);
    QVERIFY(ended.first().points > 10);
    KORVEX_COMPARE_GOLDEN(wireReference(QStringLiteral("download_track")), rig.wire.lines());
}

void TestWireTranscripts::deleteTrack()
{
    WireRig rig;
    QVERIFY(rig.connected());
    QList<UnsolicitedAnswer> unsolicited;
    QObject::connect(&rig.session, &DeviceSession::unsolicited, [&](const UnsolicitedAnswer &a) { unsolicited << a; });
    QVERIFY(rig.session.deleteTrack());
    rig.run(500);
    QCOMPARE(unsolicited.size(), 1);
    QVERIFY(unsolicited.first().trackDeleted);
    QVERIFY(rig.device.track().words().isEmpty());
    KORVEX_COMPARE_GOLDEN(wireReference(QStringLiteral("delete_track")), rig.wire.lines());
}

// The mothership window opens (the eight queries), two slots are set, one
// cleared, and "Save and Close" writes and reads back.
void TestWireTranscripts::mothershipsReadAndSave()
{
    WireRig rig;
    rig.device.motherships()[2] = QStringLiteral("211234560");
    QVERIFY(rig.connected());
    QVERIFY(rig.session.readMotherships());
    QVERIFY(rig.runUntilIdle());
    std::optional<mothership::Slots> shown;
    if (const QList<MothershipReadResult> reads = rig.resultsOf<MothershipReadResult>(); reads.size() == 1)
        shown = reads.first().values;
    QVERIFY(shown);
    QCOMPARE((*shown)[2], QStringLiteral("211234560"));
    mothership::Slots fields = *shown;
    fields[0] = QStringLiteral("244123456");
    fields[2] = QString();
    fields[7] = QStringLiteral("538009876");
    mothership::ReadSlots read;
    read.fill(true); // every query was answered before the fill
    QVERIFY(rig.session.writeMotherships(fields, read));
    QVERIFY(rig.runUntilIdle());
    const QList<MothershipWriteResult> written = rig.resultsOf<MothershipWriteResult>();
    QCOMPARE(written.size(), 1);
    QVERIFY(written.first().success());
    QCOMPARE(rig.device.motherships()[7], QStringLiteral("538009876"));
    KORVEX_COMPARE_GOLDEN(wireReference(QStringLiteral("motherships")), rig.wire.lines());
}

// "Factory Reset": one command, which the device does not answer.
void TestWireTranscripts::factoryReset()
{
    WireRig rig;
    QVERIFY(rig.connected());
    QVERIFY(rig.session.factoryReset());
    rig.run(1000);
    QCOMPARE(rig.device.liveConfig().adminId, QStringLiteral("FACTORY"));
    KORVEX_COMPARE_GOLDEN(wireReference(QStringLiteral("factory_reset")), rig.wire.lines());
}

// "Device Info": the device restarts and greets.
void TestWireTranscripts::deviceInfo()
{
    WireRig rig;
    QVERIFY(rig.connected());
    int greetings = 0;
    QObject::connect(&rig.session, &DeviceSession::answered, [&](const DeviceAnswer &a) {
        if (a.kind == ResponseKind::DeviceIdentity)
            ++greetings;
    });
    rig.session.requestDeviceInfo();
    rig.run(3000);
    QCOMPARE(greetings, 1);
    KORVEX_COMPARE_GOLDEN(wireReference(QStringLiteral("device_info")), rig.wire.lines());
}

// "Track =>": the commands made from a track text file, one by one.
void TestWireTranscripts::trackCommandList()
{
    WireRig rig;
    QVERIFY(rig.connected());
    const trackupload::Result upload = trackupload::fromLines({
        QStringLiteral("$PKVX,RES,TRACK,1,00AB12,00CD34,00EF56,001122*4F"),
        QStringLiteral("$PKVX,RES,TRACK,0,0A1B2C,3D4E5F*11"),
    });
    QCOMPARE(upload.commands.size(), 3);
    QVERIFY(rig.session.startCommandList(upload.commands));
    QVERIFY(rig.runUntilIdle());
    QVERIFY(rig.messages.isEmpty());
    KORVEX_COMPARE_GOLDEN(wireReference(QStringLiteral("track_command_list")), rig.wire.lines());
}

// Through the windows on a real pseudo-terminal: "Read History", then
// "Program Map" on the Create Map page with the map file chosen there.
void TestWireTranscripts::historyAndMapThroughTheWindows()
{
    SimOptions o = SimHarness::fastOptions();
    o.clockStart = SimRig::quick().clockStart;
    SimHarness h(o);
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QString mapName = QDir(data.path()).filePath(QStringLiteral("Wire.za"));
    QVERIFY(mapexample::writeRegionData(data.path(), cyAfrica));
    QVERIFY(mapexample::saveMap(mapName, cyAfrica, wireMap()));
    h.form.mapDocument().setDataFolder(data.path());
    h.prompts.fileRule = [&](const RecordingPrompts::Call &) { return mapName; };
    QVERIFY(h.connectAndRead());
    QVERIFY(h.messages.isEmpty());

    h.device.device().clearLog();
    pageForms(h.form).history.Button_History->click();
    QVERIFY(h.waitForEnd(60000));
    QVERIFY(h.messages.isEmpty());
    const QStringList history = ptyTranscript(h.device.device().log());

    h.device.device().clearLog();
    pageForms(h.form).createMap.BitBtn_ProgMap->click();
    QVERIFY(h.waitForEnd());
    QCOMPARE(h.messages, QStringList{QStringLiteral("Information: ") + MapTransferSequence::programmedMessage()});
    QVERIFY(!pageForms(h.form).createMap.Label_VerifyMap_OK->isHidden());
    const QStringList map = ptyTranscript(h.device.device().log());

    KORVEX_COMPARE_GOLDEN(wireReference(QStringLiteral("windows_read_history")), history);
    KORVEX_COMPARE_GOLDEN(wireReference(QStringLiteral("windows_program_map")), map);
}

KORVEX_TEST_MAIN(tst_wire_transcripts, TestWireTranscripts)
#include "tst_wire_transcripts.moc"
