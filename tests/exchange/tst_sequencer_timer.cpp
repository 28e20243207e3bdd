#include "exchange/SequencerTimer.h"
#include "support/TestCase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <functional>

// The real sequencer timer on the event loop: a tick never comes before it
// is due, and a wait started from an event runs from that event. Only lower
// bounds and generous upper bounds are checked: the machine may be busy.
class TestSequencerTimer : public QObject
{
    Q_OBJECT

private slots:
    void tickNeverComesEarly_data();
    void tickNeverComesEarly();
    void waitFromATickRunsFromItsDueTime();
    void waitFromAnArrivalRunsFromTheArrival();
    void waitOutsideAnyEventRunsFromNow();
    void stopCancelsTheTick();
};

namespace {

void busyFor(qint64 ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {}
}

// Runs the event loop until `done` holds, for at most 5 s.
bool runUntil(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

} // namespace

void TestSequencerTimer::tickNeverComesEarly_data()
{
    QTest::addColumn<int>("ms");
    QTest::newRow("0") << 0;
    QTest::newRow("1") << 1;
    QTest::newRow("3") << 3;
    QTest::newRow("10") << 10;
    QTest::newRow("25") << 25;
}

void TestSequencerTimer::tickNeverComesEarly()
{
    QFETCH(int, ms);
    QtSequencerTimer timer;
    QElapsedTimer clock;
    QList<qint64> lateNs;
    qint64 armedAt = 0;
    timer.setTickHandler([&] { lateNs << clock.nsecsElapsed() - armedAt - ms * 1'000'000LL; });
    clock.start();
    for (int i = 0; i < 10; ++i) {
        armedAt = clock.nsecsElapsed();
        timer.start(ms);
        QVERIFY(timer.isActive());
        QCOMPARE(timer.interval(), ms);
        QVERIFY(runUntil([&] { return lateNs.size() == i + 1; }));
        QVERIFY(!timer.isActive());
    }
    for (qint64 late : lateNs)
        QVERIFY2(late >= 0, qPrintable(QStringLiteral("%1 ns early").arg(-late)));
}

// A tick whose handling took 50 ms starts a 100 ms wait: it ends 100 ms
// after the tick was due, not 100 ms after the handling.
void TestSequencerTimer::waitFromATickRunsFromItsDueTime()
{
    QtSequencerTimer timer;
    QElapsedTimer clock;
    int ticks = 0;
    qint64 firstAt = 0, handledAt = 0, secondAt = 0;
    timer.setTickHandler([&] {
        if (++ticks == 1) {
            firstAt = clock.nsecsElapsed();
            busyFor(50);
            handledAt = clock.nsecsElapsed();
            timer.startFromEvent(100);
        } else {
            secondAt = clock.nsecsElapsed();
        }
    });
    clock.start();
    const qint64 armedAt = clock.nsecsElapsed();
    timer.start(5);
    QVERIFY(runUntil([&] { return ticks == 2; }));
    const qint64 dueAt = armedAt + 5'000'000;
    QVERIFY(secondAt - dueAt >= 100'000'000);
    // Well before a wait from the end of the handling would have ended.
    QVERIFY2(secondAt < handledAt + 90'000'000,
             qPrintable(QStringLiteral("%1 ms after the handling").arg((secondAt - handledAt) / 1e6)));
    QVERIFY(firstAt >= dueAt);
}

void TestSequencerTimer::waitFromAnArrivalRunsFromTheArrival()
{
    QtSequencerTimer timer;
    QElapsedTimer clock;
    qint64 tickAt = 0;
    timer.setTickHandler([&] { tickAt = clock.nsecsElapsed(); });
    clock.start();
    const qint64 arrivedAt = clock.nsecsElapsed();
    timer.beginEvent();
    busyFor(50); // the answer is parsed and shown
    const qint64 handledAt = clock.nsecsElapsed();
    timer.startFromEvent(100);
    timer.endEvent();
    QVERIFY(runUntil([&] { return tickAt != 0; }));
    QVERIFY(tickAt - arrivedAt >= 100'000'000);
    QVERIFY2(tickAt < handledAt + 90'000'000,
             qPrintable(QStringLiteral("%1 ms after the handling").arg((tickAt - handledAt) / 1e6)));
}

void TestSequencerTimer::waitOutsideAnyEventRunsFromNow()
{
    QtSequencerTimer timer;
    QElapsedTimer clock;
    qint64 tickAt = 0;
    timer.setTickHandler([&] { tickAt = clock.nsecsElapsed(); });
    clock.start();
    timer.beginEvent();
    busyFor(20);
    timer.endEvent(); // the event is over: what follows is not part of it
    const qint64 armedAt = clock.nsecsElapsed();
    timer.startFromEvent(30);
    QVERIFY(runUntil([&] { return tickAt != 0; }));
    QVERIFY(tickAt - armedAt >= 30'000'000);
}

void TestSequencerTimer::stopCancelsTheTick()
{
    QtSequencerTimer timer;
    int ticks = 0;
    timer.setTickHandler([&] { ++ticks; });
    timer.start(5);
    timer.stop();
    QVERIFY(!timer.isActive());
    QTest::qWait(30);
    QCOMPARE(ticks, 0);
}

KORVEX_TEST_GUILESS_MAIN(tst_sequencer_timer, TestSequencerTimer)
#include "tst_sequencer_timer.moc"
