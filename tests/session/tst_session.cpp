/*
 * Drives the device session on its own against the simulated device, and checks the bodies the
 * device receives, the messages in rig.messages and the signals the session emits. Most tests
 * first connect and read: a PKVX,GET,MMSI handshake, then PKVX,HIST,0 and one read-out. They then
 * start an exchange and run the virtual clock until the session is idle. Device faults come from
 * SimOptions (silent queries, a locked identity, no satellite, HIST ignored) or from breaking the
 * line. kReadOutQueries fixes the order of one read-out, and defaultsWrite with write() sends the
 * factory defaults in several tests.
 */
#include "support/SessionProbe.h"
#include "support/SimRig.h"
#include "support/TestCase.h"

#include "exchange/ReadOutSequence.h"
#include "exchange/WriteSequence.h"
#include "link/NmeaCodec.h"
#include "config/StagedRecord.h"
#include "map/RegionChoice.h"

#include <QSignalSpy>
#include <QTest>

// The device session on its own, with no window at all, against the
// simulated device on a virtual clock.
namespace {

// Bodies of one read-out, in the order the device receives them after the PKVX,HIST command that
// picks the entry. Tests compare received bodies against this list exactly, so a query added,
// removed or moved in the read-out must be mirrored here. It ends with PKVX,GET,MMSI, which tests
// use as the mark of a finished read-out through sent.last().
const QStringList kReadOutQueries = {
    "AIAIQ,SSD",           "DUAIQ,VSD",           "PKVX,GET,TAMPER", "PKVX,GET,ACCU",   "PKVX,GET,SECURE",
    "PKVX,GET,PROX",       "PKVX,GET,GEOF",       "PKVX,GET,RR",     "PKVX,GET,GPSTP",  "PKVX,GET,FREQ",
    "PKVX,GET,DEVICE",     "PKVX,GET,MCS",        "PKVX,GET,TPG",    "PKVX,GET,REF",    "PKVX,GET,ADM",
    "PKVX,GET,CS",         "PKVX,GET,HFPWR",      "PKVX,GET,DSC",    "PKVX,GET,BTM",    "PKVX,GET,SATSETUP",
    "PKVX,GET,SATEXPAND,", "PKVX,GET,SATNUMBER,", "PKVX,GET,MSG27",  "PKVX,GET,MARPIN", "PKVX,GET,MMSI",
};

// The single message that a write leaves when its read-back agrees with what was written.
const QString kSuccess = QStringLiteral("Information: Programming was successful");

// What "Save to Device" hands the session for the factory defaults.
struct SessionWrite
{
    TDeviceData record;
    WriteInputs inputs;
};

// Builds the defaults write from defaultRecord() with admin enabled and admin mode on. The map
// version and track page are copied from the session's last report, or left empty when the report
// lacks them, so they are filled only after a read-out. The programming date is a fixed string, so
// WriteSequence::commandFor rebuilds in the test the same commands the session sends.
SessionWrite defaultsWrite(const DeviceSession &session)
{
    SessionWrite w;
    w.record = defaultRecord();
    w.record.AdminEnabled = true;
    w.inputs.adminMode = true;
    w.inputs.adminId = QStringLiteral("USER");
    w.inputs.progDate = QStringLiteral("12.12.26 10:00:00");
    w.inputs.mapReferencePc = RegionChoice().expectedMapReference(); // the region chosen at the start
    w.inputs.mapVersionDevice = session.report().mapChecksums ? session.report().mapChecksums->text : QString();
    w.inputs.trackPage = session.report().trackPage ? session.report().trackPage->page : QString();
    return w;
}

// Returns false only if the write is refused at start or runUntilIdle fails. A write whose verdict
// is a failure still returns true, and the verdict is read from rig.messages; several tests below
// rely on this.
bool write(SimRig &rig)
{
    const SessionWrite w = defaultsWrite(rig.session);
    return rig.session.startWrite(w.record, w.inputs) && rig.runUntilIdle();
}

} // namespace

// QtTest runs these slots in declaration order, but each slot builds its own SimRig, so no test
// depends on another.
class TestSession : public QObject
{
    Q_OBJECT

private slots:
    void readOutWithoutWindow();
    void writeAndReadBackWithoutWindow();
    void differenceFailsTheVerdict();
    void unansweredWriteIsNotConfirmed();
    void silentDeviceGivesUpAtSsd();
    void lockedIdentityStopsBeforeAdm();
    void deviceWithoutSatelliteHidesGroups();
    void historyReadWalksThreeEntries();
    void deviceIgnoringHistContinues();
    void commandListSendsEachAndReportsProgress();
    void lostLineEndsTheReadOut();
    void lostServiceLineIsReported();
    void nothingStartsDuringTheHandshake();
    void queuedStartWaitsForTheRunningExchange();
    void repeatedMalformedAnswerGivesOneMessage();
    void disconnectEndsARunningExchangeQuietly();
    void failedOpenLeavesConnectUsable();
};

void TestSession::readOutWithoutWindow()
{
    SimRig rig;
    // Counted from before the connect, so both the busy change at the connect and the one at the
    // end of the read-out are caught.
    QSignalSpy busy(&rig.session, &DeviceSession::busyChanged);
    QVERIFY(rig.connectAndRead());
    QCOMPARE(rig.received(), QStringList{"PKVX,GET,MMSI"} + QStringList{"PKVX,HIST,0"} + kReadOutQueries);
    QVERIFY(rig.messages.isEmpty());
    // Busy from the connect to the end of the read-out, once.
    QCOMPARE(busy.count(), 2);
    QVERIFY(!rig.session.isBusy());
    const DeviceReport &report = rig.session.report();
    QVERIFY(report.identity && report.staticData && report.frequency && report.marPin && report.mapReference);
    // The unit id is the device's number as nine zero-padded decimal digits; for example, 1234
    // gives "000001234".
    QCOMPARE(report.identity->unitId,
             QStringLiteral("%1").arg(rig.device.liveConfig().unitId, 9, 10, QLatin1Char('0')));
    QCOMPARE(rig.session.deviceRecord().SWver, rig.device.firmwareVersion());
    QCOMPARE(rig.session.responseStatus(), quint8(rs::Finished));
}

// A full write: steps 101 to 127, then a read-back of entry 0, then a verdict of success, with the
// tamper acknowledgement signalled once.
void TestSession::writeAndReadBackWithoutWindow()
{
    SimRig rig;
    QVERIFY(rig.connectAndRead());
    const qsizetype before = rig.device.receivedBodies().size();
    QSignalSpy tamper(&rig.session, &DeviceSession::tamperAcknowledged);
    const SessionWrite w = defaultsWrite(rig.session);
    QVERIFY(rig.session.startWrite(w.record, w.inputs));
    QVERIFY(rig.runUntilIdle());

    QStringList expected;
    // Steps 101 through 127 inclusive make 27 write commands, each rebuilt from the same record
    // and inputs the session got.
    for (int step = 101; step <= 127; ++step)
        expected << WriteSequence::commandFor(step, w.record, w.inputs);
    expected << QStringLiteral("PKVX,HIST,0") << kReadOutQueries;
    QCOMPARE(rig.received(before), expected);
    QCOMPARE(rig.messages, QStringList{kSuccess});
    const QList<WriteResult> judged = rig.resultsOf<WriteResult>();
    QCOMPARE(judged.size(), 1);
    QVERIFY(judged.first().judged);
    QCOMPARE(judged.first().outcome.end, ExchangeEnd::Completed);
    QVERIFY(judged.first().tamperAcknowledged);
    QCOMPARE(tamper.count(), 1);
    // The write record had AdminEnabled true, yet the record after the read-back shows it false.
    QVERIFY(!rig.session.deviceRecord().AdminEnabled);
    for (const IndicatorRow &row : indicatorTable()) {
        const IndicatorState &state = rig.session.indicator(row.id);
        QVERIFY2(state.enabled && !state.down, row.objectName);
    }
    QCOMPARE(rig.device.liveConfig().shipType, 90);
}

// The device acknowledges the geofence write, but a different value is read back. The group's
// indicator goes down, and the verdict names that group as differing.
void TestSession::differenceFailsTheVerdict()
{
    SimRig rig;
    QVERIFY(rig.connectAndRead());
    const SessionWrite w = defaultsWrite(rig.session);
    QVERIFY(rig.session.startWrite(w.record, w.inputs));
    // The device takes the geofence width, then holds another one when it
    // is read back.
    for (int i = 0; i < 5000 && !rig.received().contains(QStringLiteral("PKVX,SET,GEOF,0200,1")); ++i)
        rig.run(1);
    // Twenty more milliseconds let the device take the set. Changing its stored width afterwards
    // makes only the read-back disagree with what was written.
    rig.run(20);
    rig.device.liveConfig().geofRadius = 500;
    QVERIFY(rig.runUntilIdle());
    QCOMPARE(rig.messages,
             QStringList{QStringLiteral("Error: Programming failed!\r\nThe device reports other values for:\r\n"
                                        "Geofence Zone\r\nCheck the device and the connection, then press \"Save to "
                                        "Device\" again.")});
    QVERIFY(rig.session.indicator(IndicatorId::Geof).down);
    QVERIFY(!rig.session.indicator(IndicatorId::ShipName).down);
}

// An unacknowledged set leaves the Geof indicator disabled rather than down, unlike the differing
// value in differenceFailsTheVerdict.
void TestSession::unansweredWriteIsNotConfirmed()
{
    SimRig rig;
    QVERIFY(rig.connectAndRead());
    // The device keeps its geofence width and does not acknowledge the new
    // one: equal or not, the group is not confirmed.
    SimOptions o = rig.device.options();
    o.silent = QStringList{QStringLiteral("SET,GEOF")};
    rig.device.setOptions(o);
    QVERIFY(write(rig));
    QCOMPARE(rig.messages,
             QStringList{QStringLiteral("Error: Programming failed!\r\nThe device did not confirm:\r\nGeofence Zone\r\n"
                                        "Check the device and the connection, then press \"Save to Device\" again.")});
    QVERIFY(!rig.session.indicator(IndicatorId::Geof).enabled);
}

void TestSession::silentDeviceGivesUpAtSsd()
{
    SimOptions o = SimRig::quick();
    SimRig rig(o);
    QVERIFY(rig.connectAndRead());
    o.silent = QStringList{QStringLiteral("VEND"), QStringLiteral("SET,SSD")};
    rig.device.setOptions(o);
    const qsizetype before = rig.device.receivedBodies().size();
    QVERIFY(write(rig));
    // Three tries of each step: the unanswered VEND step does not end the write, and the SSD step
    // ends it after its third unanswered try. Nothing after SSD is sent.
    const QStringList vendX(3, QStringLiteral("PKVX,VEND,X"));
    const QStringList ssd(3, QStringLiteral("AISSD,,,0,0,0,0,0,AI"));
    QCOMPARE(rig.received(before), vendX + ssd);
    QCOMPARE(rig.messages,
             QStringList{QStringLiteral("Error: No SSD response from KORVEX (R210/215).\r\nTry to connect again.")});
}

// With the identity locked, the IMO set is sent three times and is the last body. The write stops
// there, so no ADM set ever reaches the device.
void TestSession::lockedIdentityStopsBeforeAdm()
{
    SimOptions o = SimRig::quick();
    o.lockedIdentity = true;
    SimRig rig(o);
    QVERIFY(rig.connectAndRead());
    QVERIFY(write(rig));
    const QStringList sent = rig.received();
    QCOMPARE(sent.last(), QStringLiteral("PKVX,SET,IMO,000000000,887210001"));
    QCOMPARE(sent.count(QStringLiteral("PKVX,SET,IMO,000000000,887210001")), 3);
    QVERIFY(!sent.join(QLatin1Char('|')).contains(QStringLiteral("PKVX,SET,ADM")));
    QCOMPARE(rig.messages, QStringList{QStringLiteral("Error: You cannot change MMSI. Send unit back to your "
                                                      "distributor for programming MMSI!")});
}

void TestSession::deviceWithoutSatelliteHidesGroups()
{
    SimOptions o = SimRig::quick();
    o.satellite = false;
    SimRig rig(o);
    QHash<OptionalGroup, bool> visible;
    QObject::connect(&rig.session, &DeviceSession::optionalGroupReported,
                     [&](OptionalGroup g, bool v) { visible[g] = v; });
    QVERIFY(rig.connectAndRead());
    const QStringList sent = rig.received();
    // Each unanswered satellite query is sent three times before the read-out moves on, and the
    // read-out still ends with the MMSI query.
    QCOMPARE(sent.count(QStringLiteral("PKVX,GET,SATSETUP")), 3);
    QCOMPARE(sent.count(QStringLiteral("PKVX,GET,SATEXPAND,")), 3);
    QCOMPARE(sent.count(QStringLiteral("PKVX,GET,SATNUMBER,")), 3);
    // Each default is the opposite of the expected value, so a group that was never reported fails
    // its check.
    QCOMPARE(visible.value(OptionalGroup::Satellite, true), false);
    QCOMPARE(visible.value(OptionalGroup::SatInterval, true), false);
    QCOMPARE(visible.value(OptionalGroup::Thuraya, true), false);
    QCOMPARE(visible.value(OptionalGroup::Msg27, false), true); // answered: shown
    QCOMPARE(sent.last(), QStringLiteral("PKVX,GET,MMSI"));
    QVERIFY(rig.messages.isEmpty());
    // A plain read sets no indicator.
    for (const IndicatorRow &row : indicatorTable())
        QVERIFY(!rig.session.indicator(row.id).enabled);
}

// A history read walks entries 2, 1 and 0, each as a HIST command followed by a full read-out.
// Identity answers carry the history column entry + 1, so 3, 2, 1.
void TestSession::historyReadWalksThreeEntries()
{
    SimRig rig;
    QVERIFY(rig.connectAndRead());
    QList<int> columns;
    QObject::connect(&rig.session, &DeviceSession::answered, [&](const DeviceAnswer &a) {
        if (a.kind == ResponseKind::Identity)
            columns << a.historyColumn;
    });
    const qsizetype before = rig.device.receivedBodies().size();
    QVERIFY(rig.session.startHistoryRead());
    QVERIFY(rig.runUntilIdle());
    QStringList expected;
    for (int entry : {2, 1, 0})
        expected << QStringLiteral("PKVX,HIST,%1").arg(entry) << kReadOutQueries;
    QCOMPARE(rig.received(before), expected);
    QCOMPARE(columns, (QList<int>{3, 2, 1}));
}

void TestSession::deviceIgnoringHistContinues()
{
    SimOptions o = SimRig::quick();
    o.ignoreHist = true;
    SimRig rig(o);
    QVERIFY(rig.connectAndRead());
    const qsizetype before = rig.device.receivedBodies().size();
    QVERIFY(rig.session.startHistoryRead());
    QVERIFY(rig.runUntilIdle());
    const QStringList sent = rig.received(before);
    // The unanswered PKVX,HIST,2 is tried three times. After that the session goes on with a
    // single read-out and requests neither entry 1 nor entry 0.
    QCOMPARE(sent.mid(0, 3), QStringList(3, QStringLiteral("PKVX,HIST,2")));
    QCOMPARE(sent.mid(3), kReadOutQueries); // one read, entry 0
}

void TestSession::commandListSendsEachAndReportsProgress()
{
    SimRig rig;
    QVERIFY(rig.connectAndRead());
    const QStringList commands = {"PKVX,SET,TRACK,1,0x1,0x2", "PKVX,SET,TRACK,1,0x3,0x4", "PKVX,SET,TRACK,1,0x5,0x6"};
    QList<int> progress;
    // ProgressBar_TrackProg: index x 100 / (count - 1) after each answer.
    QObject::connect(&rig.session, &DeviceSession::progress, [&](const ExchangeProgress &p) {
        // The maximum > 0 guard avoids a division by zero for a one-command list, whose maximum
        // would be count - 1 = 0. Equal successive percentages are kept once. With three commands
        // the maximum is 2, so values 1 and 2 give 50 and 100.
        if (p.kind == ExchangeKind::CommandList && p.maximum > 0
            && (progress.isEmpty() || progress.last() != int(p.value * 100 / p.maximum)))
            progress << int(p.value * 100 / p.maximum);
    });
    const qsizetype before = rig.device.receivedBodies().size();
    QVERIFY(rig.session.startCommandList(commands));
    QVERIFY(rig.runUntilIdle());
    QCOMPARE(rig.received(before), commands);
    QCOMPARE(progress, (QList<int>{50, 100}));
}

void TestSession::lostLineEndsTheReadOut()
{
    SimRig rig;
    QSignalSpy lost(&rig.session, &DeviceSession::lineLost);
    QVERIFY(rig.session.connectPort(QStringLiteral("KORVEX-SIM"), QStringLiteral("/dev/sim")));
    // 1500 ms of virtual time lies past the handshake and inside the read-out, as the next two
    // checks confirm.
    rig.run(1500); // in the middle of the read-out
    QVERIFY(rig.session.isBusy());
    QCOMPARE(rig.session.connectionState(), ConnectionState::Connected);
    rig.line->breakLine(QStringLiteral("Resource error"));
    // The loss ends the exchange at once, within the breakLine call, without running the clock.
    QVERIFY(!rig.session.isBusy());
    QCOMPARE(rig.session.connectionState(), ConnectionState::Disconnected);
    QCOMPARE(lost.count(), 1);
    QCOMPARE(rig.messages.size(), 1);
    QVERIFY(rig.messages.first().contains(QStringLiteral("KORVEX-SIM")));
    QVERIFY(rig.messages.first().contains(QStringLiteral("lost")));
    // Nothing is sent any more, and no step gives up later with a second box.
    rig.run(10000);
    QCOMPARE(rig.line->writesWhileClosed, 0);
    QCOMPARE(rig.messages.size(), 1);
    // And the tool connects again.
    QVERIFY(rig.connectAndRead());
}

// The terminal and the update window open the line without a handshake.
void TestSession::lostServiceLineIsReported()
{
    // A service open leaves the connection state Disconnected. The loss is therefore observed
    // through lineLost, the disconnected signal and isOpen.
    SimRig rig;
    QSignalSpy lost(&rig.session, &DeviceSession::lineLost);
    QSignalSpy resets(&rig.session, &DeviceSession::disconnected);
    QVERIFY(rig.session.openForService(QStringLiteral("KORVEX-SIM"), QStringLiteral("/dev/sim")));
    SessionProbe::sendNMEA(rig.session, QStringLiteral("PKVX,GET,MMSI"));
    rig.run(100);
    QCOMPARE(rig.session.connectionState(), ConnectionState::Disconnected);
    rig.line->breakLine(QStringLiteral("Resource error"));
    QCOMPARE(lost.count(), 1);
    QCOMPARE(lost.first().first().toString(), QStringLiteral("KORVEX-SIM"));
    QCOMPARE(resets.count(), 1);
    QVERIFY(!rig.session.isOpen());
    QCOMPARE(rig.messages.size(), 1);
    QVERIFY(rig.messages.first().contains(QStringLiteral("KORVEX-SIM")));
    QVERIFY(rig.messages.first().contains(QStringLiteral("lost")));
    rig.run(10000);
    QCOMPARE(rig.line->writesWhileClosed, 0);
    QCOMPARE(rig.messages.size(), 1);
}

void TestSession::nothingStartsDuringTheHandshake()
{
    SimRig rig;
    QVERIFY(rig.session.connectPort(QStringLiteral("KORVEX-SIM"), QStringLiteral("/dev/sim")));
    rig.run(1050);
    // At 1050 ms the exchange step is 1, and the connect has not finished its handshake. Every
    // start below must be refused.
    QCOMPARE(rig.session.exchangeStep(), 1);
    QVERIFY(!rig.session.startReadOut());
    const SessionWrite w = defaultsWrite(rig.session);
    QVERIFY(!rig.session.startWrite(w.record, w.inputs));
    QVERIFY(!rig.session.startHistoryRead());
    QVERIFY(rig.runUntilIdle());
    // One handshake, one read-out: nothing else was started.
    QCOMPARE(rig.received(), QStringList{"PKVX,GET,MMSI"} + QStringList{"PKVX,HIST,0"} + kReadOutQueries);
}

void TestSession::queuedStartWaitsForTheRunningExchange()
{
    SimRig rig;
    QVERIFY(rig.connectAndRead());
    // The first read-out is started without a queue option. The second waits behind it only
    // because it asks for StartWhen::AfterRunning.
    QVERIFY(rig.session.startReadOut());
    rig.run(300);
    const qsizetype before = rig.device.receivedBodies().size();
    // A second read-out queued behind the first runs after it.
    QSignalSpy busy(&rig.session, &DeviceSession::busyChanged);
    QVERIFY(rig.session.startReadOut(DeviceSession::StartWhen::AfterRunning));
    // The loop polls in 1 ms steps, at most 60000, until the running read-out ends with
    // exchangeStep 0.
    for (int ms = 0; ms < 60000 && rig.session.exchangeStep() != 0; ++ms)
        rig.run(1);
    QCOMPARE(rig.session.exchangeStep(), 0);
    // Exactly one MMSI query after 'before': the first read-out's final query. The queued read-out
    // has not started yet.
    QCOMPARE(rig.received(before).count(QStringLiteral("PKVX,GET,MMSI")), 1);
    // Until the queued one starts the tool stays busy: no other start gets
    // through, and none changes what the queued one works with.
    QVERIFY(rig.session.isBusy());
    const TDeviceData record = rig.session.deviceRecord();
    const auto indicators = rig.session.indicators();
    // The session's state is captured before the refused starts, so the checks below prove that
    // none of them changed it.
    const int histIndex = SessionProbe::exchanges(rig.session).historyEntry();
    QVERIFY(!rig.session.startHistoryRead());
    const SessionWrite w = defaultsWrite(rig.session);
    QVERIFY(!rig.session.startWrite(w.record, w.inputs));
    QVERIFY(!rig.session.startCommandList(QStringList{QStringLiteral("PKVX,SET,TRACK,1,0x1,0x2")}));
    QCOMPARE(SessionProbe::exchanges(rig.session).historyEntry(), histIndex);
    QVERIFY(rig.session.deviceRecord() == record);
    QVERIFY(rig.session.indicators() == indicators);
    QVERIFY(rig.resultsOf<WriteResult>().isEmpty());
    // Twenty milliseconds at rest let the session's tick start the queued read-out.
    rig.run(20); // the tick at rest starts the queued one
    QVERIFY(rig.session.isBusy());
    QVERIFY(rig.runUntilIdle());
    const QStringList sent = rig.received(before);
    QCOMPARE(sent.count(QStringLiteral("PKVX,GET,MMSI")), 2);
    QCOMPARE(sent.last(), QStringLiteral("PKVX,GET,MMSI"));
    // HIST,2 would appear only if the refused history read had run.
    QVERIFY(!sent.contains(QStringLiteral("PKVX,HIST,2")));
    // Busy across the hand-over: one change, at the very end.
    QCOMPARE(busy.count(), 1);
    QCOMPARE(busy.first().first().toBool(), false);
}

// A line that answers the geofence query with a radius that is no number.
void TestSession::repeatedMalformedAnswerGivesOneMessage()
{
    SimRig rig;
    QVERIFY(rig.connectAndRead());
    SimOptions o = rig.device.options();
    // The device itself stays silent on GEOF, so the only answers are the malformed ones injected
    // below.
    o.silent = QStringList{QStringLiteral("GEOF")};
    rig.device.setOptions(o);
    // Each GEOF query is answered by a malformed radius.
    QObject::connect(&rig.session, &DeviceSession::traffic, [&](const QString &line, TrafficDirection d) {
        // Each transmitted GEOF query gets a malformed reply. It is invoked queued, so the reply
        // arrives after the send has returned rather than inside it.
        if (d == TrafficDirection::Transmitted && line.contains(QLatin1String("PKVX,GET,GEOF")))
            QMetaObject::invokeMethod(
                &rig.session,
                [&] { emit rig.line->captured(nmea::withChecksum(QStringLiteral("PKVX,RES,GEOF,06X0,1")) + u'\r'); },
                Qt::QueuedConnection);
    });
    QVERIFY(rig.session.startReadOut());
    // The loop is capped at 600 steps of 10 ms. processEvents delivers the queued replies between
    // clock steps.
    for (int i = 0; i < 600 && rig.session.isBusy(); ++i) {
        rig.run(10);
        QCoreApplication::processEvents();
    }
    QVERIFY(!rig.session.isBusy());
    // The parse error is reported once, although every try got the same bad radius, and then the
    // step gives up with its own message.
    QCOMPARE(
        rig.messages,
        (QStringList{QStringLiteral("Error: '06X0' is not a valid integer value"),
                     QStringLiteral("Error: No GeoFence response from KORVEX (R210/215).\r\nTry to connect again.")}));
}

void TestSession::disconnectEndsARunningExchangeQuietly()
{
    SimRig rig;
    QVERIFY(rig.connectAndRead());
    QVERIFY(rig.session.startReadOut());
    rig.run(300);
    // A disconnect while the read-out is running ends it at once. The ten seconds that follow show
    // no step sending or reporting afterwards.
    rig.session.disconnectPort();
    QVERIFY(!rig.session.isBusy());
    rig.run(10000);
    QVERIFY(rig.messages.isEmpty());
    QCOMPARE(rig.line->writesWhileClosed, 0);
}

void TestSession::failedOpenLeavesConnectUsable()
{
    SimRig rig;
    // A device that never answers: the handshake gives up first.
    SimOptions o = rig.device.options();
    // With MMSI silent the handshake never gets an answer and gives up, leaving the session
    // Disconnected.
    o.silent = QStringList{QStringLiteral("MMSI")};
    rig.device.setOptions(o);
    QVERIFY(rig.session.connectPort(QStringLiteral("KORVEX-SIM"), QStringLiteral("/dev/sim")));
    QVERIFY(rig.runUntilIdle());
    QCOMPARE(rig.session.connectionState(), ConnectionState::Disconnected);
    QCOMPARE(rig.messages, QStringList{QStringLiteral("Error: Connection failed.")});
    rig.messages.clear();
    // The next Connect cannot open the port: only that is reported.
    rig.line->refuseOpen = true;
    QSignalSpy states(&rig.session, &DeviceSession::connectionChanged);
    QVERIFY(!rig.session.connectPort(QStringLiteral("KORVEX-SIM"), QStringLiteral("/dev/sim")));
    QCOMPARE(rig.session.connectionState(), ConnectionState::Disconnected);
    // It never showed as connecting.
    QCOMPARE(states.count(), 0);
    QVERIFY(!rig.session.isBusy());
    QCOMPARE(rig.messages.size(), 1);
    QVERIFY(rig.messages.first().contains(QStringLiteral("/dev/sim")));
}

KORVEX_TEST_GUILESS_MAIN(tst_session, TestSession)
#include "tst_session.moc"
