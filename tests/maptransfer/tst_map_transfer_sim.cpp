// Map programming and verification end to end against the simulated device
// in the same process: the sentences go through the tool's framing onto a
// 19200 baud line into the device, its answers come back through the
// capture framing, the response dispatcher and the map checksum parser.

#include "support/FakeSequencerTimer.h"

#include "MapExamples.h"

#include "device/FieldParsers.h"
#include "support/ScriptedDispatcher.h"
#include "exchange/MapTransferSequence.h"
#include "link/CaptureFramer.h"
#include "link/NmeaCodec.h"
#include "map/MapVerification.h"
#include "sim/SimDevice.h"

#include <QTest>

namespace {

SimOptions lineOptions(double dropProbability = 0, quint64 seed = 1)
{
    SimOptions o;
    o.lineRate = 19200;
    o.clockStart = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);
    o.dropProbability = dropProbability;
    o.seed = seed;
    return o;
}

class SimMapRun : public ISequencerHost, public IMapTransferHost, public IResponseSink
{
public:
    explicit SimMapRun(SimOptions options = lineOptions())
        : device(options), seq(timer, *this), dispatcher(seq, *this),
          exchange(std::make_shared<MapTransferSequence>(*this))
    {
        seq.addExchange(exchange);
        content = mapexample::small();
        pages = mapexample::africa();
    }

    bool runToEnd(qint64 maxMs = 600000)
    {
        const qint64 end = timer.now() + maxMs;
        while (timer.now() < end) {
            syncDevice();
            for (const QString &text : framer.feed(device.takeOutput()))
                dispatcher.dispatch(text);
            if (seq.ExchangeStep == 0 && seq.ResponseStatus == rs::Finished && !timer.isActive())
                return true;
            timer.advance(1);
        }
        return false;
    }

    std::optional<MapVerdict> verdict() const
    {
        if (verdicts.isEmpty() || verdicts.last() == MapVerdict::Hidden)
            return std::nullopt;
        return verdicts.last();
    }

    // The device's live map against the one the run was about.
    bool deviceHoldsTheMap()
    {
        std::array<int, WirePageCount> sums{};
        const auto deviceSums = device.map().sums();
        std::copy(deviceSums.begin(), deviceSums.end(), sums.begin());
        return mapverify::checksumsMatch(sums, expectedChecksums)
            && device.liveConfig().mapReference == expectedReference;
    }

    QStringList deviceMapSentences() const
    {
        QStringList out;
        for (const QString &b : device.receivedBodies())
            if (b.startsWith(QLatin1String("PKVX,SET,MAP")) || b.startsWith(QLatin1String("PKVX,SET,REF")))
                out << b;
        return out;
    }

    // ISequencerHost
    void sendNMEA(const QString &body) override
    {
        syncDevice();
        sent << body;
        device.receiveFromLine(nmea::frame(body));
    }
    void showProgress(bool, int) override {}
    void setBusyCursor(bool) override {}
    void showError(const QString &m) override { errors << m; }
    void showInformation(const QString &m) override { infos << m; }

    // IResponseSink
    bool applyResponse(ResponseKind kind, const QString &captured) override
    {
        if (kind == ResponseKind::MapReference) {
            if (const auto r = mapverify::afterReferenceAnswer(captured, expectedReference, mapVerifyActive))
                result = *r;
            seq.reportAnswer(100);
        } else if (kind == ResponseKind::MapChecksums) {
            const std::optional<MapChecksumValues> v = parseMapChecksums(captured);
            if (!v)
                return false;
            if (const auto r = mapverify::afterChecksumAnswer(v->words, expectedChecksums, mapVerifyActive))
                result = *r;
            seq.reportAnswer(100);
        }
        return true;
    }

    // IMapTransferHost
    TMapContent mapContent() override { return content; }
    TMapReference mapPages() override { return pages; }
    QString adminId() override { return QStringLiteral("ADMIN01"); }
    QString progDate() override { return QStringLiteral("14.03.2026 12:00:00"); }
    void showPageProgress(const TPageProgress &) override {}
    void setExpectedReference(const QString &reference) override { expectedReference = reference; }
    void setExpectedChecksums(const std::array<int, WirePageCount> &sums) override
    {
        expectedChecksums = sums;
        mapVerifyActive = true;
    }
    bool mapVerifyResult() override { return result; }
    void showVerdict(MapVerdict v) override { verdicts << v; }
    void openMapEditor() override {}

    SimDevice device;
    FakeSequencerTimer timer;
    ExchangeSequencer seq;
    ScriptedDispatcher dispatcher;
    std::shared_ptr<MapTransferSequence> exchange;
    CaptureFramer framer;

    TMapContent content;
    TMapReference pages;
    QStringList sent, errors, infos;
    QList<MapVerdict> verdicts;
    QString expectedReference;
    std::array<int, WirePageCount> expectedChecksums{};
    bool mapVerifyActive = false;
    bool result = false;

private:
    void syncDevice()
    {
        if (device.nowUs() < timer.now() * 1000)
            device.advanceToUs(timer.now() * 1000);
    }
};

} // namespace

class TestMapTransferSim : public QObject
{
    Q_OBJECT

private slots:
    void programThenVerify();
    void deviceWithAnotherMap_data();
    void deviceWithAnotherMap();
    void droppedAnswers_data();
    void droppedAnswers();
};

void TestMapTransferSim::programThenVerify()
{
    SimMapRun run;
    QVERIFY(run.exchange->startProgramming(run.seq));
    QVERIFY(run.runToEnd());
    QCOMPARE(run.deviceMapSentences(), mapexample::smallBodies());
    QCOMPARE(MapMemory::sumsText(run.device.map().sums()), QStringLiteral("FFFF,0257,FFFF,4185,FFFF,FFFF"));
    QCOMPARE(run.device.liveConfig().mapReference, mapexample::africaReference());
    QCOMPARE(run.infos, QStringList{MapTransferSequence::programmedMessage()});
    QVERIFY(run.errors.isEmpty());
    QCOMPARE(run.verdict(), std::optional<MapVerdict>(MapVerdict::Same));
    // VEND,W stored the run: the device's history entry carries the sums.
    QCOMPARE(run.device.history()[0].mapSums, QStringLiteral("FFFF,0257,FFFF,4185,FFFF,FFFF"));

    // Verifying again later finds the same map.
    run.verdicts.clear();
    run.device.clearLog();
    QVERIFY(run.exchange->startVerification(run.seq));
    QVERIFY(run.runToEnd());
    QCOMPARE(run.device.receivedBodies(), (QStringList{QStringLiteral("PKVX,GET,REF"), QStringLiteral("PKVX,GET,MCS")}));
    QCOMPARE(run.verdict(), std::optional<MapVerdict>(MapVerdict::Same));
}

void TestMapTransferSim::deviceWithAnotherMap_data()
{
    QTest::addColumn<bool>("otherRegion");
    QTest::addColumn<int>("queries");
    // Same region, other marks: the checksums tell.
    QTest::newRow("other content") << false << 2;
    // Another region's reference ends the verification at once.
    QTest::newRow("other region") << true << 1;
}

void TestMapTransferSim::deviceWithAnotherMap()
{
    QFETCH(bool, otherRegion);
    QFETCH(int, queries);
    SimMapRun run;
    QRandomGenerator rng(7);
    run.content = mapexample::scattered(rng, {12, 3, 0}, {2, 0, 1}, {1, 4, 2});
    QVERIFY(run.exchange->startProgramming(run.seq));
    QVERIFY(run.runToEnd());
    QCOMPARE(run.verdict(), std::optional<MapVerdict>(MapVerdict::Same));
    if (otherRegion)
        run.device.liveConfig().mapReference = QString::fromLatin1(region::of(cyQatar).mapReference);

    // The PC's map is the small example now.
    run.content = mapexample::small();
    run.verdicts.clear();
    run.device.clearLog();
    QVERIFY(run.exchange->startVerification(run.seq));
    QVERIFY(run.runToEnd());
    QCOMPARE(run.device.receivedBodies().size(), queries);
    QCOMPARE(run.verdict(), std::optional<MapVerdict>(MapVerdict::Different));
    QCOMPARE(QString::fromLatin1(mapverify::DifferentText), QStringLiteral("Korvex has different map !"));
}

void TestMapTransferSim::droppedAnswers_data()
{
    QTest::addColumn<quint64>("seed");
    for (quint64 seed = 1; seed <= 5; ++seed)
        QTest::addRow("seed %llu", static_cast<unsigned long long>(seed)) << seed;
}

// The simulated device loses one answer in ten. It stores a resent map
// sentence a second time, so a run with resends leaves a different map: the
// verification must say so, and must say OK only when the map is whole.
void TestMapTransferSim::droppedAnswers()
{
    QFETCH(quint64, seed);
    SimMapRun run(lineOptions(0.1, seed));
    QRandomGenerator rng(quint32(seed) + 100);
    run.content = mapexample::scattered(rng, {30, 8, 5}, {4, 2, 0}, {2, 0, 5});
    QVERIFY(run.exchange->startProgramming(run.seq));
    QVERIFY(run.runToEnd());
    if (run.errors.contains(MapTransferSequence::noMapResponseMessage())) {
        QVERIFY(!run.verdict());
        return;
    }
    // No verdict only when the checksum query went unanswered three times.
    QVERIFY(run.verdict() || run.sent.count(QStringLiteral("PKVX,GET,MCS")) == 3);
    if (!run.verdict())
        return;
    QCOMPARE(run.verdict(),
             std::optional<MapVerdict>(run.deviceHoldsTheMap() ? MapVerdict::Same : MapVerdict::Different));
}

QTEST_GUILESS_MAIN(TestMapTransferSim)
#include "tst_map_transfer_sim.moc"
