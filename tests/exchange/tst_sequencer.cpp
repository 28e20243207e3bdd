#include "support/FakeSequencerTimer.h"
#include "support/SequencerProbe.h"
#include "support/TestCase.h"

#include "device/ResponseDispatcher.h"
#include "exchange/ConnectHandshake.h"
#include "exchange/ExchangeSequencer.h"

#include <QTest>

namespace {

struct Sent
{
    qint64 at;
    QString body;
};

const QString kReopenFailed = QStringLiteral("The port could not be opened again.");

// Records what the step machine reports, as the session would show it.
class SequencerHost : public ISequencerHost, public IConnectHost
{
public:
    explicit SequencerHost(FakeSequencerTimer &timer) : timer(timer) {}

    void sendNMEA(const QString &body) override
    {
        sent.push_back({timer.now(), body});
        if (onSend)
            onSend(body);
    }
    // The bars show the step modulo their maximum, hidden at rest.
    void armed(int step) override
    {
        progressVisible = step != 0;
        progress = step % ExchangeSequencer::kProgressMaximum;
    }
    void exchangeEnded(const ExchangeOutcome &outcome) override
    {
        ++ended;
        if (!outcome.reason.isEmpty())
            (outcome.completed() ? infos : errors) << outcome.reason;
    }

    void handshakeStarted() override { panel = QStringLiteral("Connecting to KORVEX (R210/215). Wait..."); }
    bool reopenForHandshake(QString *error) override
    {
        ++reopens;
        sendNMEA(QStringLiteral("PKVX,GET,MMSI"));
        if (!reopenWorks && error)
            *error = kReopenFailed;
        return reopenWorks;
    }
    void handshakeFailed() override
    {
        ++aborts;
        panel = QStringLiteral("Disconnected");
    }
    void deviceAnswered() override { panel = QStringLiteral("Connected"); }

    FakeSequencerTimer &timer;
    ExchangeSequencer *seq = nullptr;
    std::vector<Sent> sent;
    std::function<void(const QString &)> onSend;
    QStringList errors, infos;
    QString panel;
    bool progressVisible = false;
    int progress = -1;
    bool reopenWorks = true;
    int reopens = 0;
    int aborts = 0;
    int ended = 0;
};

// A one-step exchange at step 5 built from a CommonStep.
class OneStep : public IExchange
{
public:
    explicit OneStep(CommonStep step) : step(std::move(step)) {}
    bool handles(int s) const override { return s == 5; }
    void tick(ExchangeSequencer &seq) override { seq.runCommonStep(step); }
    CommonStep step;
};

// What the device session does with a captured text: recognise it under
// the current status, parse it and report it as its row says.
bool dispatch(ExchangeSequencer &seq, const QString &text)
{
    const DispatchResult result = dispatchResponse(seq.status(), text);
    if (!result.recognised() || !result.parsed())
        return false;
    seq.reportRecognised(result.row->arm);
    return true;
}

} // namespace

class TestSequencer : public QObject
{
    Q_OBJECT

private slots:
    void silentStepGivesUpAfterThreeSends();
    void silentStepSkipsAfterThreeSends();
    void answeredStepAdvances();
    void pacesRunFromTheirEventWaitsFromTheSend_data();
    void pacesRunFromTheirEventWaitsFromTheSend();
    void answerInsideTheSend_data();
    void answerInsideTheSend();
    void progressShowsStepModulo30_data();
    void progressShowsStepModulo30();
    void unexpectedStatusLeavesTimerStopped();
    void keepRetryCountForClosingQuery();
    void handshakeSilentPeerFails();
    void handshakeAnsweredAtFirstTick();
    void handshakeReopenFailureAbortsOnce();
};

void TestSequencer::silentStepGivesUpAfterThreeSends()
{
    FakeSequencerTimer timer;
    SequencerHost host(timer);
    ExchangeSequencer seq(timer, host);
    CommonStep step;
    step.command = QStringLiteral("PKVX,GET,ACCU");
    step.timeoutMs = 1000;
    step.waitStatus = rs::WaitAccu;
    step.giveUpMessage = QStringLiteral("No battery response from KORVEX (R210/215).\r\nTry to connect again.");
    seq.addExchange(std::make_shared<OneStep>(step));
    seq.start(5, 10);
    timer.advance(10000);

    QCOMPARE(host.sent.size(), size_t(3));
    QCOMPARE(host.sent[0].at, 10);
    QCOMPARE(host.sent[1].at, 1010); // one second apart
    QCOMPARE(host.sent[2].at, 2010);
    for (const Sent &s : host.sent)
        QCOMPARE(s.body, QStringLiteral("PKVX,GET,ACCU"));
    QCOMPARE(host.errors, QStringList{step.giveUpMessage});
    QCOMPARE(seq.step(), 0);
    QCOMPARE(seq.status(), quint8(rs::Finished));
    QVERIFY(!host.progressVisible); // the last arm at step 0 hides the bars
}

void TestSequencer::silentStepSkipsAfterThreeSends()
{
    FakeSequencerTimer timer;
    SequencerHost host(timer);
    ExchangeSequencer seq(timer, host);
    bool hidden = false;
    CommonStep step;
    step.command = QStringLiteral("PKVX,GET,SATSETUP");
    step.timeoutMs = 300;
    step.waitStatus = rs::WaitSatSetup;
    step.silence = CommonStep::Silence::Skip;
    step.onSkip = [&] { hidden = true; };
    seq.addExchange(std::make_shared<OneStep>(step));
    seq.start(5, 10);
    timer.advance(905);
    QCOMPARE(host.sent.size(), size_t(3));
    QCOMPARE(host.sent[2].at - host.sent[0].at, 600); // 300 ms apart
    QVERIFY(!hidden);
    timer.advance(10);
    QVERIFY(hidden);
    QVERIFY(host.errors.isEmpty());
    QCOMPARE(seq.step(), 6);
    QCOMPARE(seq.status(), quint8(rs::Start));
}

void TestSequencer::answeredStepAdvances()
{
    FakeSequencerTimer timer;
    SequencerHost host(timer);
    ExchangeSequencer seq(timer, host);
    int followUps = 0;
    CommonStep step;
    step.command = QStringLiteral("PKVX,GET,RR");
    step.waitStatus = rs::WaitRR;
    step.onAnswer = [&] { ++followUps; };
    seq.addExchange(std::make_shared<OneStep>(step));
    seq.start(5, 10);
    timer.advance(10);
    QCOMPARE(seq.status(), quint8(rs::WaitRR));
    seq.reportAnswer(1);
    timer.advance(1);
    QCOMPARE(followUps, 1);
    QCOMPARE(seq.step(), 6);
    QCOMPARE(timer.interval(), 10);
    QCOMPARE(host.sent.size(), size_t(1));
}

// The short paces between steps run from the event that began them, the
// arrival of the answer or the due time of the tick, however long its
// handling took; a wait for an answer runs from the send.
void TestSequencer::pacesRunFromTheirEventWaitsFromTheSend_data()
{
    QTest::addColumn<bool>("armBeforeSend");
    QTest::newRow("read-out step: arm, then send") << true;
    QTest::newRow("write step: send, then arm") << false;
}

void TestSequencer::pacesRunFromTheirEventWaitsFromTheSend()
{
    QFETCH(bool, armBeforeSend);
    FakeSequencerTimer timer;
    SequencerHost host(timer);
    ExchangeSequencer seq(timer, host);
    host.onSend = [&](const QString &) { timer.elapse(4); }; // the send takes 4 ms
    int followUps = 0;
    CommonStep step;
    step.command = QStringLiteral("PKVX,GET,RR");
    step.timeoutMs = 200;
    step.waitStatus = rs::WaitRR;
    step.armBeforeSend = armBeforeSend;
    step.onAnswer = [&] {
        ++followUps;
        timer.elapse(3); // the follow-up takes 3 ms
    };
    seq.addExchange(std::make_shared<OneStep>(step));
    seq.start(5, 10);
    timer.advance(10);
    QCOMPARE(host.sent.size(), size_t(1));
    // Armed before the send, the wait counts from the tick; after it, from
    // the end of the send. Never from earlier than the command went out.
    QCOMPARE(timer.due(), armBeforeSend ? 10 + 200 : 14 + 200);

    timer.advance(20); // the answer arrives at 34
    {
        const ExchangeSequencer::Arrival arrival(seq);
        timer.elapse(2); // parsing and showing it take 2 ms
        seq.reportAnswer(1);
    }
    QCOMPARE(timer.due(), 34 + 1);
    timer.advance(1);
    QCOMPARE(followUps, 1);
    QCOMPARE(seq.step(), 6);
    QCOMPARE(timer.due(), 35 + 10); // from the tick's due time, not from 38
    // Outside any event a wait starts now.
    timer.elapse(50);
    seq.reportAnswer(100);
    QCOMPARE(timer.due(), timer.now() + 100);
}

void TestSequencer::answerInsideTheSend_data()
{
    QTest::addColumn<bool>("armBeforeSend");
    QTest::addColumn<int>("stepAfter");
    // Armed first: the answer that arrives inside the send is seen under
    // the waiting status and taken.
    QTest::newRow("arm then send") << true << 6;
    // Sent first: inside the send the status is still "start", so the
    // dispatcher does not take the answer and the step times out.
    QTest::newRow("send then arm") << false << 5;
}

void TestSequencer::answerInsideTheSend()
{
    QFETCH(bool, armBeforeSend);
    QFETCH(int, stepAfter);
    FakeSequencerTimer timer;
    SequencerHost host(timer);
    ExchangeSequencer seq(timer, host);
    host.onSend = [&](const QString &) { dispatch(seq, QStringLiteral("PKVX,RES,RR,0025,0060*00\r")); };
    CommonStep step;
    step.command = QStringLiteral("PKVX,GET,RR");
    step.timeoutMs = 1000;
    step.waitStatus = rs::WaitRR;
    step.armBeforeSend = armBeforeSend;
    seq.addExchange(std::make_shared<OneStep>(step));
    seq.start(5, 10);
    timer.advance(20);
    QCOMPARE(seq.step(), stepAfter);
}

void TestSequencer::progressShowsStepModulo30_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("value");
    QTest::newRow("27") << 27 << true << 27;
    QTest::newRow("100") << 100 << true << 10;
    QTest::newRow("30") << 30 << true << 0;
    QTest::newRow("0 hides") << 0 << false << 0;
}

void TestSequencer::progressShowsStepModulo30()
{
    QFETCH(int, step);
    QFETCH(bool, visible);
    QFETCH(int, value);
    FakeSequencerTimer timer;
    SequencerHost host(timer);
    ExchangeSequencer seq(timer, host);
    seq.start(step, 10, rs::Start);
    QCOMPARE(host.progressVisible, visible);
    QCOMPARE(host.progress, value);
}

void TestSequencer::unexpectedStatusLeavesTimerStopped()
{
    FakeSequencerTimer timer;
    SequencerHost host(timer);
    ExchangeSequencer seq(timer, host);
    CommonStep step;
    step.command = QStringLiteral("PKVX,GET,RR");
    step.waitStatus = rs::WaitRR;
    seq.addExchange(std::make_shared<OneStep>(step));
    seq.start(5, 10, rs::WaitGeof);
    timer.advance(10);
    QVERIFY(!timer.isActive());
    QVERIFY(host.sent.empty());
    // An unknown step number does nothing either.
    seq.start(77, 10, rs::Start);
    timer.advance(10);
    QVERIFY(!timer.isActive());
}

void TestSequencer::keepRetryCountForClosingQuery()
{
    FakeSequencerTimer timer;
    SequencerHost host(timer);
    ExchangeSequencer seq(timer, host);
    CommonStep step;
    step.command = QStringLiteral("PKVX,GET,MMSI");
    step.waitStatus = rs::WaitMMSI;
    step.resetRetries = false;
    step.giveUpArmMs = 100;
    step.giveUpMessage = QStringLiteral("No MMSI response from KORVEX (R210/215).\r\nTry to connect again.");
    seq.addExchange(std::make_shared<OneStep>(step));
    SequencerProbe::setRetries(seq, 1); // what the step before left
    seq.start(5, 10);
    timer.advance(10 + 1000);
    QCOMPARE(host.sent.size(), size_t(1));
    QCOMPARE(host.errors.size(), 1);
    QCOMPARE(timer.interval(), 100);
}

void TestSequencer::handshakeSilentPeerFails()
{
    FakeSequencerTimer timer;
    SequencerHost host(timer);
    ExchangeSequencer seq(timer, host);
    host.seq = &seq;
    seq.addExchange(std::make_shared<ConnectHandshake>(host, [&seq] { seq.start(2, 10); }));
    seq.start(ConnectHandshake::kStep, 1000);
    timer.advance(1000);
    QCOMPARE(host.panel, QStringLiteral("Connecting to KORVEX (R210/215). Wait..."));
    timer.advance(5000);
    QCOMPARE(host.sent.size(), size_t(2));
    QCOMPARE(host.sent[0].at - 1000, 100);  // about 0.1 s after the first tick
    QCOMPARE(host.sent[1].at - 1000, 1100); // and 1.1 s
    QCOMPARE(host.errors, QStringList{QStringLiteral("Connection failed.")});
    QCOMPARE(host.aborts, 1);
    QCOMPARE(seq.status(), quint8(rs::ConnectFailed));
}

void TestSequencer::handshakeAnsweredAtFirstTick()
{
    FakeSequencerTimer timer;
    SequencerHost host(timer);
    ExchangeSequencer seq(timer, host);
    host.seq = &seq;
    seq.addExchange(std::make_shared<ConnectHandshake>(host, [&seq] { seq.start(2, 10); }));
    seq.start(ConnectHandshake::kStep, 1000);
    timer.advance(1000);
    // A device that reports fixes on its own is connected before any query.
    QVERIFY(dispatch(seq, QStringLiteral("GPRMC,120000,A*00\r")));
    timer.advance(1);
    QCOMPARE(host.panel, QStringLiteral("Connected"));
    QCOMPARE(seq.step(), 2);
    QVERIFY(host.sent.empty());
    QCOMPARE(host.ended, 0); // the read-out goes on as the same exchange
}

void TestSequencer::handshakeReopenFailureAbortsOnce()
{
    FakeSequencerTimer timer;
    SequencerHost host(timer);
    ExchangeSequencer seq(timer, host);
    host.seq = &seq;
    host.reopenWorks = false;
    seq.addExchange(std::make_shared<ConnectHandshake>(host, [&seq] { seq.start(2, 10); }));
    seq.start(ConnectHandshake::kStep, 1000);
    timer.advance(1100);
    QCOMPARE(host.reopens, 1);
    QCOMPARE(seq.status(), quint8(rs::ConnectFailed));
    QVERIFY(!timer.isActive());
    // The connect ends once, with the port's reason, not "Connection failed.".
    QCOMPARE(host.aborts, 1);
    QCOMPARE(host.errors, QStringList{kReopenFailed});
    QCOMPARE(host.ended, 1);
}

KORVEX_TEST_GUILESS_MAIN(tst_sequencer, TestSequencer)
#include "tst_sequencer.moc"
