// Every exchange a session accepts ends in exactly one result: by itself,
// given up, stopped with stop(), ended by Disconnect or by a lost line. A
// stopped exchange sends nothing more (a write never closes with
// PKVX,VEND,W) and leaves the line open. Against the simulated device on
// the virtual clock.

#include "../maptransfer/MapExamples.h"
#include "support/SimRig.h"
#include "support/TestCase.h"
#include "support/TestFiles.h"

#include "config/StagedRecord.h"
#include "firmware/DemoUpdateFile.h"
#include "map/RegionChoice.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

const AdminStamp kResultsStamp{QStringLiteral("ADMIN01"), QStringLiteral("14.03.2026 12:00:00")};
constexpr qint64 kResultsImageSize = 6 * 1024; // several blocks: the update can be stopped halfway

// How a case stops the exchange it started.
enum class Ending { Stop, Disconnect, LineLost };

// A rig for one exchange: what it needs before it starts, how it starts and
// when it is far enough in to be cut off.
struct ResultsRig : SimRig
{
    explicit ResultsRig(SimOptions options = quick()) : SimRig(options) { QVERIFY(dir.isValid()); }

    bool connected() { return connectAndRead() && messages.isEmpty(); }

    // Runs until the device has received a body that starts with `prefix`
    // (from the start of the exchange), at most `limitMs`.
    bool runUntilSent(const QString &prefix, qsizetype from, qint64 limitMs = 60000)
    {
        for (qint64 ms = 0; ms < limitMs; ++ms) {
            const QStringList sent = received(from);
            for (const QString &body : sent)
                if (body.startsWith(prefix))
                    return true;
            run(1);
        }
        return false;
    }

    bool runUntil(const std::function<bool()> &done, qint64 limitMs = 60000)
    {
        for (qint64 ms = 0; ms < limitMs && !done(); ++ms)
            run(1);
        return done();
    }

    // The write of the factory defaults, as "Save to Device" hands it over.
    bool startWrite()
    {
        TFormValues read;
        if (const auto &identity = session.report().identity) {
            read.unitId = identity->unitId;
            read.mmsi = identity->mmsi;
        }
        const StageResult staged = stageRecord(displayRecord(defaultRecord(), read), TDeviceData{},
                                               kResultsStamp.adminId, kResultsStamp.progDate);
        WriteInputs in;
        in.mapReferencePc = RegionChoice().expectedMapReference();
        in.adminMode = true;
        in.adminId = staged.adminId;
        in.progDate = staged.progDate;
        return staged.ok && session.startWrite(staged.record, in);
    }

    MapSnapshot map() const
    {
        TMapContent c;
        c.marks[0] = {mapexample::at(0, 100, 200), mapexample::at(0, 700, 410)};
        c.circles[1] = {mapexample::at(1, 600, 300)};
        return takeMapSnapshot(c, mapexample::africa()).value();
    }

    QString updateFile()
    {
        const QString path = QDir(dir.path()).filePath(demoupdate::fileName());
        if (!QFileInfo::exists(path))
            writeAll(path, demoupdate::build(QString::fromLatin1(demoupdate::kDefaultVersion), kResultsImageSize));
        return path;
    }

    // Ends what runs as `ending` says.
    void end(Ending ending)
    {
        switch (ending) {
        case Ending::Stop:
            session.stop();
            break;
        case Ending::Disconnect:
            session.disconnectPort();
            break;
        case Ending::LineLost:
            line->breakLine(QStringLiteral("Resource error"));
            break;
        }
    }

    QTemporaryDir dir;
};

ExchangeEnd endOf(Ending ending)
{
    switch (ending) {
    case Ending::Stop:
    case Ending::Disconnect:
        return ExchangeEnd::Interrupted;
    case Ending::LineLost:
        break;
    }
    return ExchangeEnd::LineLost;
}

// One case: the exchange, how it is started (connected before, unless it
// is the connect), and the body whose arrival at the device puts it in
// its middle.
struct ResultCase
{
    ExchangeKind kind;
    std::function<bool(ResultsRig &)> start;
    QString midway;
};

QList<ResultCase> resultCases()
{
    const auto connect = [](ResultsRig &r) {
        return r.session.connectPort(QStringLiteral("KORVEX-SIM"), QStringLiteral("/dev/sim"));
    };
    const QStringList commands = {QStringLiteral("PKVX,SET,TRACK,1,0x1,0x2"),
                                  QStringLiteral("PKVX,SET,TRACK,1,0x3,0x4"),
                                  QStringLiteral("PKVX,SET,TRACK,1,0x5,0x6")};
    mothership::Slots fields;
    fields[0] = QStringLiteral("244123456");
    fields[7] = QStringLiteral("538009876");
    mothership::ReadSlots read;
    read.fill(true);
    return {
        {ExchangeKind::Connect, connect, QStringLiteral("PKVX,GET,TAMPER")},
        {ExchangeKind::ReadOut, [](ResultsRig &r) { return r.session.startReadOut(); },
         QStringLiteral("PKVX,GET,PROX")},
        {ExchangeKind::HistoryRead, [](ResultsRig &r) { return r.session.startHistoryRead(); },
         QStringLiteral("PKVX,HIST,1")},
        {ExchangeKind::Write, [](ResultsRig &r) { return r.startWrite(); }, QStringLiteral("PKVX,SET,GEOF")},
        {ExchangeKind::CommandList, [commands](ResultsRig &r) { return r.session.startCommandList(commands); },
         commands.first()},
        {ExchangeKind::MothershipRead, [](ResultsRig &r) { return r.session.readMotherships(); },
         QStringLiteral("PKVX,GET,NSHID,3")},
        {ExchangeKind::MothershipWrite,
         [fields, read](ResultsRig &r) { return r.session.writeMotherships(fields, read); },
         QStringLiteral("PKVX,SET,NSHID,0")},
        {ExchangeKind::AdminEntry, [](ResultsRig &r) { return r.session.startAdminEntry(kResultsStamp); },
         QStringLiteral("PKVX,SET,ADM")},
        {ExchangeKind::MapProgramming, [](ResultsRig &r) { return r.session.programMap(r.map(), kResultsStamp); },
         QStringLiteral("PKVX,SET,MAP,")},
        {ExchangeKind::MapVerification, [](ResultsRig &r) { return r.session.verifyMap(r.map()); },
         QStringLiteral("PKVX,GET,REF")},
        {ExchangeKind::TrackDownload,
         [](ResultsRig &r) {
             return r.session.downloadTrack(QDir(r.dir.path()).filePath(QStringLiteral("Cut.za")),
                                            mapexample::africa());
         },
         QStringLiteral("PKVX,GET,TRACK")},
        {ExchangeKind::TrackDelete, [](ResultsRig &r) { return r.session.deleteTrack(); },
         QStringLiteral("PKVX,SET,TRACK,0")},
        {ExchangeKind::DeviceInfo, [](ResultsRig &r) { return r.session.requestDeviceInfo(); },
         QStringLiteral("PKVX,SET,RESET")},
    };
}

QString kindName(ExchangeKind kind)
{
    return QString::number(int(kind));
}

} // namespace

class TestSessionResults : public QObject
{
    Q_OBJECT

private slots:
    void eachExchangeEndsOnce_data();
    void eachExchangeEndsOnce();
    void endedFromOutsideOnce_data();
    void endedFromOutsideOnce();
    void stoppedWriteNeverClosesTheWrite();
    void waitingExchangesEndWithTheRunningOne();
    void stoppedUpdateSendsNoMoreFrames();
    void refusedStartHasNoResult();
    void factoryResetEndsAsSent();
    void updateWindowRunsEndOnce();
    void lateDeleteAcknowledgementStillCounts();
};

// Run to their end, the exchanges each give one result of their kind,
// completed.
void TestSessionResults::eachExchangeEndsOnce_data()
{
    QTest::addColumn<int>("index");
    const QList<ResultCase> cases = resultCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(qPrintable(kindName(cases[i].kind))) << i;
}

void TestSessionResults::eachExchangeEndsOnce()
{
    QFETCH(int, index);
    const ResultCase c = resultCases().at(index);
    ResultsRig rig;
    if (c.kind != ExchangeKind::Connect)
        QVERIFY(rig.connected());
    rig.results.clear();
    const qsizetype from = rig.received().size();
    QVERIFY(c.start(rig));
    if (c.kind == ExchangeKind::AdminEntry) {
        QVERIFY(rig.runUntilSent(QStringLiteral("PKVX,SET,ADM"), from));
        rig.run(500);
        QVERIFY(rig.results.isEmpty()); // the entry lasts until the update is over
        rig.session.endUpdate();
    }
    QVERIFY(rig.runUntil([&] { return !rig.session.isBusy(); }, 600000));
    rig.run(20000);
    QCOMPARE(rig.results.size(), 1);
    QCOMPARE(kindOf(rig.results.first()), c.kind);
    QCOMPARE(outcomeOf(rig.results.first()).end, ExchangeEnd::Completed);
}

// Stopped, disconnected or cut off in their middle, they give one result
// each, how they ended, and nothing more is sent; a stop keeps the line.
void TestSessionResults::endedFromOutsideOnce_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("ending");
    const QList<ResultCase> cases = resultCases();
    for (int i = 0; i < cases.size(); ++i)
        for (const auto &[ending, name] : {std::pair{Ending::Stop, "stop"}, std::pair{Ending::Disconnect, "disconnect"},
                                           std::pair{Ending::LineLost, "line lost"}})
            QTest::newRow(qPrintable(kindName(cases[i].kind) + u' ' + QLatin1String(name))) << i << int(ending);
}

void TestSessionResults::endedFromOutsideOnce()
{
    QFETCH(int, index);
    QFETCH(int, ending);
    const ResultCase c = resultCases().at(index);
    ResultsRig rig;
    if (c.kind != ExchangeKind::Connect)
        QVERIFY(rig.connected());
    rig.results.clear();
    rig.messages.clear();
    const qsizetype from = rig.received().size();
    QVERIFY(c.start(rig));
    QVERIFY(rig.runUntilSent(c.midway, from));

    rig.end(Ending(ending));
    QVERIFY(!rig.session.isBusy());
    QCOMPARE(rig.results.size(), 1);
    QCOMPARE(kindOf(rig.results.first()), c.kind);
    QCOMPARE(outcomeOf(rig.results.first()).end, endOf(Ending(ending)));
    // A stop keeps the line; the others close it.
    QCOMPARE(rig.session.isOpen(), Ending(ending) == Ending::Stop);

    const qsizetype sent = rig.received().size();
    const qint64 bytes = rig.line->bytesWritten;
    rig.run(20000);
    QCOMPARE(rig.received().size(), sent);
    QCOMPARE(rig.line->bytesWritten, bytes);
    QCOMPARE(rig.line->writesWhileClosed, 0);
    QCOMPARE(rig.results.size(), 1);
    // A lost line is told once, for the line; a stop and a Disconnect are
    // the user's own doing.
    QCOMPARE(rig.messages.size(), Ending(ending) == Ending::LineLost ? 1 : 0);
}

// The write is stopped after the geofence width: nothing after it, not
// PKVX,VEND,W nor the read-back; the next exchange starts normally.
void TestSessionResults::stoppedWriteNeverClosesTheWrite()
{
    ResultsRig rig;
    QVERIFY(rig.connected());
    rig.results.clear();
    const qsizetype from = rig.received().size();
    QVERIFY(rig.startWrite());
    QVERIFY(rig.runUntilSent(QStringLiteral("PKVX,SET,GEOF"), from));
    rig.session.stop();
    rig.run(20000);
    const QStringList sent = rig.received(from);
    QCOMPARE(sent.first(), QStringLiteral("PKVX,VEND,X"));
    QVERIFY(sent.last().startsWith(QStringLiteral("PKVX,SET,GEOF")));
    QVERIFY(!sent.contains(QStringLiteral("PKVX,VEND,W")));
    QVERIFY(!sent.contains(QStringLiteral("PKVX,HIST,0")));
    const QList<WriteResult> written = rig.resultsOf<WriteResult>();
    QCOMPARE(written.size(), 1);
    QCOMPARE(written.first().outcome.end, ExchangeEnd::Interrupted);
    QVERIFY(!written.first().judged);
    QVERIFY(rig.session.isOpen());
    QCOMPARE(rig.session.connectionState(), ConnectionState::Connected);
    // The line and the session go on.
    QVERIFY(rig.session.startReadOut());
    QVERIFY(rig.runUntilIdle());
    QCOMPARE(rig.resultsOf<ReadOutResult>().size(), 1);
    QCOMPARE(rig.resultsOf<ReadOutResult>().first().outcome.end, ExchangeEnd::Completed);
}

// A map programming waits behind a read-out and a verification behind it:
// the stop ends all three, each once.
void TestSessionResults::waitingExchangesEndWithTheRunningOne()
{
    ResultsRig rig;
    QVERIFY(rig.connected());
    rig.results.clear();
    QVERIFY(rig.session.startReadOut());
    rig.run(300);
    QVERIFY(rig.session.programMap(rig.map(), kResultsStamp));
    QVERIFY(!rig.session.programMap(rig.map(), kResultsStamp)); // one waits already: refused, no result
    QVERIFY(rig.session.verifyMap(rig.map()));
    QVERIFY(rig.session.mapRunQueued());
    const qsizetype sent = rig.received().size();
    rig.session.stop();
    QVERIFY(!rig.session.isBusy());
    QVERIFY(!rig.session.mapRunQueued());
    rig.run(20000);
    QCOMPARE(rig.received().size(), sent);
    QCOMPARE(rig.results.size(), 3);
    QCOMPARE(kindOf(rig.results[0]), ExchangeKind::ReadOut);
    QCOMPARE(kindOf(rig.results[1]), ExchangeKind::MapProgramming);
    QCOMPARE(kindOf(rig.results[2]), ExchangeKind::MapVerification);
    for (const ExchangeResult &r : rig.results)
        QCOMPARE(outcomeOf(r).end, ExchangeEnd::Interrupted);
}

// "Start Update" stopped in the middle of the transfer: no more frames go
// out, the run ends as interrupted, and the administrator entry with it.
void TestSessionResults::stoppedUpdateSendsNoMoreFrames()
{
    SimOptions o = SimRig::quick();
    o.imageSize = kResultsImageSize;
    ResultsRig rig(o);
    QVERIFY(rig.connected());
    rig.results.clear();
    int entered = 0;
    QObject::connect(&rig.session, &DeviceSession::vendorModeEntered, [&] { ++entered; });
    QVERIFY(rig.session.startAdminEntry(kResultsStamp));
    QVERIFY(rig.runUntil([&] { return entered == 1; }, 5000));
    QCOMPARE(rig.session.startUpdate(rig.updateFile()), BootloaderRun::StartResult::Started);
    QVERIFY(rig.session.isBusy());
    QCOMPARE(rig.session.runningExchange(), ExchangeKind::Update);
    QVERIFY(rig.runUntil([&] { return rig.session.bootloaderRun().progress().sent > 0; }, 30000));
    rig.session.stop();
    const qint64 bytes = rig.line->bytesWritten;
    rig.run(30000);
    QCOMPARE(rig.line->bytesWritten, bytes);
    QVERIFY(!rig.session.bootloaderActive());
    QVERIFY(!rig.session.isBusy());
    const QList<BootloaderRunResult> runs = rig.resultsOf<BootloaderRunResult>();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first().kind, ExchangeKind::Update);
    QCOMPARE(runs.first().outcome.end, ExchangeEnd::Interrupted);
    const QList<AdminEntryResult> entries = rig.resultsOf<AdminEntryResult>();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().outcome.end, ExchangeEnd::Interrupted);
    QCOMPARE(rig.results.size(), 2);
    // The update's end afterwards changes nothing more.
    rig.session.endUpdate();
    rig.run(1000);
    QCOMPARE(rig.results.size(), 2);
}

// A start that is refused gives no result.
void TestSessionResults::refusedStartHasNoResult()
{
    ResultsRig rig;
    QVERIFY(rig.connected());
    rig.results.clear();
    QVERIFY(rig.session.startReadOut());
    QVERIFY(!rig.session.startHistoryRead());
    QVERIFY(!rig.startWrite());
    QVERIFY(!rig.session.readMotherships());
    QVERIFY(!rig.session.deleteTrack());
    QVERIFY(!rig.session.requestDeviceInfo());
    QVERIFY(!rig.session.startAdminEntry(kResultsStamp));
    QVERIFY(rig.runUntilIdle());
    rig.run(20000);
    QCOMPARE(rig.results.size(), 1);
    QCOMPARE(kindOf(rig.results.first()), ExchangeKind::ReadOut);
}

// "Factory Reset" is not answered: it has ended, completed, as it is sent.
void TestSessionResults::factoryResetEndsAsSent()
{
    ResultsRig rig;
    QVERIFY(rig.connected());
    rig.results.clear();
    QVERIFY(rig.session.factoryReset());
    QCOMPARE(rig.received().last(), QStringLiteral("PKVX,SET,FACTORY"));
    QCOMPARE(rig.results.size(), 1);
    QCOMPARE(kindOf(rig.results.first()), ExchangeKind::FactoryReset);
    QCOMPARE(outcomeOf(rig.results.first()).end, ExchangeEnd::Completed);
    QVERIFY(!rig.session.isBusy());
    rig.session.stop();
    rig.run(2000);
    QCOMPARE(rig.results.size(), 1);
}

// Inside the update: "Read Config" ends with the device's greeting (pressed
// again before it, the first ends unanswered), "Config Korvex" once the
// record went out, and the administrator entry with the update.
void TestSessionResults::updateWindowRunsEndOnce()
{
    ResultsRig rig;
    QVERIFY(rig.connected());
    rig.results.clear();
    int entered = 0;
    QObject::connect(&rig.session, &DeviceSession::vendorModeEntered, [&] { ++entered; });
    QVERIFY(rig.session.startAdminEntry(kResultsStamp));
    QVERIFY(rig.runUntil([&] { return entered == 1; }, 5000));

    QVERIFY(rig.session.readConfiguration());
    QVERIFY(rig.session.readConfiguration());
    QVERIFY(rig.runUntil([&] { return rig.results.size() == 2; }, 10000));
    const QList<BootloaderRunResult> reads = rig.resultsOf<BootloaderRunResult>();
    QCOMPARE(reads[0].kind, ExchangeKind::ReadConfiguration);
    QCOMPARE(reads[0].outcome.end, ExchangeEnd::NoAnswer);
    QCOMPARE(reads[1].kind, ExchangeKind::ReadConfiguration);
    QCOMPARE(reads[1].outcome.end, ExchangeEnd::Completed);
    QVERIFY(reads[1].identity);
    QCOMPARE(reads[1].identity->identity, rig.session.deviceIdentity());
    rig.run(3000);

    const ConfigRecordInput input{QStringLiteral("7"), QStringLiteral("ABCDEFGHI"), QStringLiteral("X123"),
                                  QStringLiteral("140326")};
    QCOMPARE(rig.session.startConfiguration(input), BootloaderRun::StartResult::Started);
    QCOMPARE(rig.session.runningExchange(), ExchangeKind::Configuration);
    QVERIFY(rig.runUntil([&] { return rig.results.size() == 3; }, 30000));
    const BootloaderRunResult config = rig.resultsOf<BootloaderRunResult>().last();
    QCOMPARE(config.kind, ExchangeKind::Configuration);
    QCOMPARE(config.run, std::optional<RunOutcome>(RunOutcome::ConfigSent));
    QCOMPARE(config.outcome.end, ExchangeEnd::Completed);
    QCOMPARE(rig.device.productionRecord().serialNumber, QByteArray("ABCDEFGHI"));

    rig.session.endUpdate();
    rig.run(3000);
    QCOMPARE(rig.results.size(), 4);
    QCOMPARE(rig.resultsOf<AdminEntryResult>().size(), 1);
    QCOMPARE(rig.resultsOf<AdminEntryResult>().first().outcome.end, ExchangeEnd::Completed);
    QVERIFY(rig.resultsOf<AdminEntryResult>().first().adminAcknowledged);
}

// The device acknowledges the delete only after the exchange gave up
// waiting: the result says it did not answer, and the late acknowledgement
// still arrives as an unsolicited answer.
void TestSessionResults::lateDeleteAcknowledgementStillCounts()
{
    SimOptions o = SimRig::quick();
    o.delayed = {{QStringLiteral("SET,TRACK"), 8000}};
    ResultsRig rig(o);
    QVERIFY(rig.connected());
    rig.results.clear();
    int acknowledged = 0;
    QObject::connect(&rig.session, &DeviceSession::unsolicited, [&](const UnsolicitedAnswer &a) {
        if (a.trackDeleted)
            ++acknowledged;
    });
    QVERIFY(rig.session.deleteTrack());
    QVERIFY(rig.session.isBusy());
    rig.run(6000);
    QVERIFY(!rig.session.isBusy());
    QCOMPARE(rig.results.size(), 1);
    QCOMPARE(outcomeOf(rig.results.first()).end, ExchangeEnd::NoAnswer);
    QVERIFY(rig.messages.isEmpty());
    QCOMPARE(acknowledged, 0);
    rig.run(5000);
    QCOMPARE(acknowledged, 1);
    QCOMPARE(rig.results.size(), 1);
}

KORVEX_TEST_GUILESS_MAIN(tst_session_results, TestSessionResults)
#include "tst_session_results.moc"
