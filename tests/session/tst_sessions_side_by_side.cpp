// Two device sessions in one program, on one event loop, each on its own
// serial line to its own simulated device (pseudo-terminals, real timers):
// a production line programs several devices at once. Neither sees the
// other's answers, each keeps its own traffic log, and stopping one leaves
// the other running.

#include "support/TestCase.h"

#include "config/StagedRecord.h"
#include "link/SerialLink.h"
#include "map/RegionChoice.h"
#include "session/DeviceSession.h"
#include "sim/PtyDevice.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// One station of the line: a simulated device on a pseudo-terminal, the
// session on the other end, its results and what it told.
struct Station
{
    Station(const QString &shipName, int mmsi)
    {
        SimOptions options;
        options.lineRate = 0; // as fast as possible: the content counts here, not the timing
        device = std::make_unique<PtyDevice>(options);
        // Programmed so: the live values and history entry 0 alike.
        SimConfig config = device->device().liveConfig();
        config.shipName = shipName;
        config.mmsi = mmsi;
        QJsonObject state = device->device().stateToJson();
        QJsonArray history = state.value(QStringLiteral("history")).toArray();
        history[0] = config.toJson();
        state[QStringLiteral("history")] = history;
        state[QStringLiteral("live")] = config.toJson();
        QVERIFY(device->device().stateFromJson(state));
        QVERIFY2(device->start(), qPrintable(device->errorString()));
        QVERIFY(logFolder.isValid());
        QVERIFY(session.openTrafficLog(logFolder.path()));
        QObject::connect(&session, &DeviceSession::exchangeEnded,
                         [this](const ExchangeResult &result) { results << result; });
        QObject::connect(&session, &DeviceSession::message,
                         [this](MessageKind, const QString &, const QString &text) { messages << text; });
    }

    bool connect() { return session.connectPort(QStringLiteral("STATION"), device->slavePath()); }

    // The results of one kind so far.
    template<typename Result> QList<Result> resultsOf() const
    {
        QList<Result> out;
        for (const ExchangeResult &r : results)
            if (const auto *typed = std::get_if<Result>(&r))
                out << *typed;
        return out;
    }

    QString trafficLog() const
    {
        QFile file(session.trafficLogPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }

    // "Save to Device" with `shipName`, the rest as the device reported it.
    bool write(const QString &shipName)
    {
        TFormValues values;
        if (const auto &identity = session.report().identity) {
            values.unitId = identity->unitId;
            values.mmsi = identity->mmsi;
        }
        values = displayRecord(defaultRecord(), values);
        values.shipsName = shipName;
        const StageResult staged =
            stageRecord(values, TDeviceData{}, QStringLiteral("LINE01"), QStringLiteral("14.03.2026 12:00:00"));
        WriteInputs in;
        in.mapReferencePc = RegionChoice().expectedMapReference();
        in.adminMode = true;
        in.adminId = staged.adminId;
        in.progDate = staged.progDate;
        return staged.ok && session.startWrite(staged.record, in);
    }

    std::unique_ptr<PtyDevice> device;
    QTemporaryDir logFolder;
    DeviceSession session{std::make_unique<SerialLink>()};
    QList<ExchangeResult> results;
    QStringList messages;
};

// Both stations' results of `kind` have come, at most `timeoutMs`.
template<typename Result> bool bothEnded(const Station &a, const Station &b, qsizetype count, int timeoutMs = 60000)
{
    return QTest::qWaitFor(
        [&] { return a.resultsOf<Result>().size() >= count && b.resultsOf<Result>().size() >= count; }, timeoutMs);
}

} // namespace

class TestSessionsSideBySide : public QObject
{
    Q_OBJECT

private slots:
    void twoDevicesAtOnce();
    void stoppingOneLeavesTheOther();
};

// Both connect and read out at once, then one writes while the other reads
// its history: each reads and writes its own device only.
void TestSessionsSideBySide::twoDevicesAtOnce()
{
    Station alpha(QStringLiteral("ALPHA"), 211000001);
    Station bravo(QStringLiteral("BRAVO"), 211000002);
    QVERIFY(alpha.connect());
    QVERIFY(bravo.connect());
    QVERIFY(alpha.session.isBusy() && bravo.session.isBusy());
    QVERIFY(bothEnded<ReadOutResult>(alpha, bravo, 1));
    for (Station *s : {&alpha, &bravo}) {
        const ReadOutResult read = s->resultsOf<ReadOutResult>().first();
        QCOMPARE(read.kind, ExchangeKind::Connect);
        QCOMPARE(read.outcome.end, ExchangeEnd::Completed);
        QVERIFY(read.connected);
        QCOMPARE(s->session.connectionState(), ConnectionState::Connected);
    }
    QCOMPARE(alpha.session.report().staticData->shipsName, QStringLiteral("ALPHA"));
    QCOMPARE(bravo.session.report().staticData->shipsName, QStringLiteral("BRAVO"));
    QCOMPARE(alpha.session.report().identity->mmsi, QStringLiteral("211000001"));
    QCOMPARE(bravo.session.report().identity->mmsi, QStringLiteral("211000002"));
    // Each device was asked once for each query: by its own session only.
    QCOMPARE(alpha.device->device().receivedBodies(), bravo.device->device().receivedBodies());
    QCOMPARE(alpha.device->device().receivedBodies().count(QStringLiteral("PKVX,GET,MMSI")), 2);

    QVERIFY(alpha.write(QStringLiteral("ALPHA TWO")));
    QVERIFY(bravo.session.startHistoryRead());
    QVERIFY(QTest::qWaitFor(
        [&] { return !alpha.resultsOf<WriteResult>().isEmpty() && bravo.resultsOf<ReadOutResult>().size() == 2; },
        60000));
    const WriteResult written = alpha.resultsOf<WriteResult>().first();
    QCOMPARE(written.outcome.end, ExchangeEnd::Completed);
    QCOMPARE(written.outcome.reason, QStringLiteral("Programming was successful"));
    QVERIFY(written.judged);
    QCOMPARE(alpha.device->device().liveConfig().shipName, QStringLiteral("ALPHA TWO"));
    QCOMPARE(bravo.device->device().liveConfig().shipName, QStringLiteral("BRAVO"));
    const ReadOutResult history = bravo.resultsOf<ReadOutResult>().last();
    QCOMPARE(history.kind, ExchangeKind::HistoryRead);
    QCOMPARE(history.outcome.end, ExchangeEnd::Completed);
    QCOMPARE(history.entriesRead, 3);
    QCOMPARE(history.report.staticData->shipsName, QStringLiteral("BRAVO"));
    QVERIFY(!bravo.device->device().receivedBodies().contains(QStringLiteral("PKVX,VEND,W")));
    QVERIFY(!alpha.device->device().receivedBodies().contains(QStringLiteral("PKVX,HIST,2")));
    // Nothing else ended, and nobody was told anything.
    QCOMPARE(alpha.results.size(), 2);
    QCOMPARE(bravo.results.size(), 2);
    QVERIFY2(alpha.messages.isEmpty(), qPrintable(alpha.messages.join(u'\n')));
    QVERIFY2(bravo.messages.isEmpty(), qPrintable(bravo.messages.join(u'\n')));

    // Each session logged its own traffic, in a file of its own.
    QVERIFY(alpha.session.trafficLogPath() != bravo.session.trafficLogPath());
    const QString alphaLog = alpha.trafficLog();
    const QString bravoLog = bravo.trafficLog();
    QVERIFY(alphaLog.contains(QLatin1String("ALPHA")));
    QVERIFY(!alphaLog.contains(QLatin1String("BRAVO")));
    QVERIFY(bravoLog.contains(QLatin1String("BRAVO")));
    QVERIFY(!bravoLog.contains(QLatin1String("ALPHA")));
}

// Both read out; one is stopped in the middle: it ends interrupted and
// sends nothing more, the other reads to its end.
void TestSessionsSideBySide::stoppingOneLeavesTheOther()
{
    Station alpha(QStringLiteral("ALPHA"), 211000001);
    Station bravo(QStringLiteral("BRAVO"), 211000002);
    QVERIFY(alpha.connect());
    QVERIFY(bravo.connect());
    QVERIFY(bothEnded<ReadOutResult>(alpha, bravo, 1));

    QVERIFY(alpha.session.startReadOut());
    QVERIFY(bravo.session.startReadOut());
    QVERIFY(QTest::qWaitFor(
        [&] { return alpha.device->device().receivedBodies().contains(QStringLiteral("PKVX,GET,SECURE")); }, 30000));
    alpha.session.stop();
    const qsizetype alphaSent = alpha.device->device().receivedBodies().size();
    QVERIFY(bothEnded<ReadOutResult>(alpha, bravo, 2));
    QTest::qWait(1500);
    QCOMPARE(alpha.resultsOf<ReadOutResult>().last().outcome.end, ExchangeEnd::Interrupted);
    QCOMPARE(bravo.resultsOf<ReadOutResult>().last().outcome.end, ExchangeEnd::Completed);
    QCOMPARE(alpha.device->device().receivedBodies().size(), alphaSent);
    QCOMPARE(bravo.device->device().receivedBodies().last(), QStringLiteral("PKVX,GET,MMSI"));
    QVERIFY(alpha.session.isOpen());
    QCOMPARE(alpha.results.size(), 2);
    QCOMPARE(bravo.results.size(), 2);
}

KORVEX_TEST_GUILESS_MAIN(tst_sessions_side_by_side, TestSessionsSideBySide)
#include "tst_sessions_side_by_side.moc"
