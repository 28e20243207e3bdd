// Import plans worked out on a thread of their own: the plan asked for last
// arrives, once, and the ones it superseded never do; progress rises to the
// end; a watch that says stop ends a plan half-way; a runner closed while
// it works leaves nothing behind.

#include "map/ImportPlanRunner.h"
#include "support/TestCase.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <numbers>

namespace {

const TMapPages RunnerNorway{cyNorway, region::pages(cyNorway)};

// A wavy zone of `corners` corners around (62 N, 15 E) in page 1, about 2
// by 1 degrees, and a harbour in page 0.
QList<TGisObject> wavyZoneAndHarbour(int corners)
{
    TGisObject zone;
    zone.kind = TGisObject::Kind::Polygon;
    zone.name = QStringLiteral("Wavy");
    QList<TKoord> ring;
    for (int i = 0; i < corners; ++i) {
        const double a = 2.0 * std::numbers::pi * i / corners;
        const double r = 1.0 + 0.3 * std::sin(7.0 * a) + 0.05 * std::sin(131.0 * a);
        ring.append(TKoord{62.0 + 0.5 * r * std::sin(a), 15.0 + r * std::cos(a)});
    }
    zone.polygon.rings = {ring};
    TGisObject harbour;
    harbour.name = QStringLiteral("Harbour");
    harbour.points = {TKoord{59.5, 5.25}};
    return {zone, harbour};
}

TImportPlanRunner::TRequest runnerRequest(const QList<TGisObject> &objects, int n)
{
    TImportPlanRunner::TRequest request;
    request.objects = objects;
    request.options.maxRectangles = n;
    request.map = RunnerNorway;
    return request;
}

// Long enough for a plan of a few thousand corners under the sanitizers.
constexpr int PlanTimeoutMs = 120000;

} // namespace

class TestImportPlanRunner : public QObject
{
    Q_OBJECT

private slots:
    void newestRequestIsTheOnePlanned();
    void progressRisesToTheEnd();
    void watchStopsThePlan();
    void closedWhileWorking();
};

void TestImportPlanRunner::newestRequestIsTheOnePlanned()
{
    const QList<TGisObject> objects = wavyZoneAndHarbour(2500);
    TImportPlanRunner runner;
    QSignalSpy planned(&runner, &TImportPlanRunner::planned);
    // Three steps of the spin box in a row: the first is being worked out
    // when the others come, and only the last is wanted.
    for (const int n : {1, 2, 3})
        runner.request(runnerRequest(objects, n));
    QVERIFY(runner.busy());
    QVERIFY(planned.wait(PlanTimeoutMs));
    QVERIFY(!runner.busy());
    QCOMPARE(planned.size(), 1);

    const TImportPlan plan = planned.front().front().value<TImportPlan>();
    const TImportPlan expected = importplan::plan(objects, {}, runnerRequest(objects, 3).options, {}, RunnerNorway);
    QVERIFY(!plan.stopped);
    QCOMPARE(plan.added, expected.added);
    QCOMPARE(plan.added.regions[1].size(), 3);
    QCOMPARE(plan.objects.size(), 2);
    QCOMPARE(plan.objects[0].text, expected.objects[0].text);

    // The next request is planned as well.
    runner.request(runnerRequest(objects, 1));
    QVERIFY(planned.wait(PlanTimeoutMs));
    QCOMPARE(planned.size(), 2);
    QCOMPARE(planned.back().front().value<TImportPlan>().added.regions[1].size(), 1);
}

void TestImportPlanRunner::progressRisesToTheEnd()
{
    TImportPlanRunner runner;
    QSignalSpy progressed(&runner, &TImportPlanRunner::progressed);
    QSignalSpy planned(&runner, &TImportPlanRunner::planned);
    runner.request(runnerRequest(wavyZoneAndHarbour(2500), 4));
    QVERIFY(planned.wait(PlanTimeoutMs));
    QList<int> percents;
    for (const QList<QVariant> &signal : std::as_const(progressed))
        percents.append(signal.front().toInt());
    QVERIFY2(percents.size() >= 3, qPrintable(QString::number(percents.size())));
    QVERIFY(std::is_sorted(percents.begin(), percents.end()));
    QVERIFY(percents.front() < 100);
    QCOMPARE(percents.back(), 100);
}

void TestImportPlanRunner::watchStopsThePlan()
{
    const QList<TGisObject> objects = wavyZoneAndHarbour(2500);
    int asked = 0;
    TPlanWatch watch;
    watch.stopped = [&] { return ++asked > 10; };
    const TImportPlan plan = importplan::plan(objects, {}, TImportOptions{}, {}, RunnerNorway, watch);
    QVERIFY(plan.stopped);
    QVERIFY(plan.empty());
    QVERIFY(plan.objects.isEmpty());
    // It gives up at the next question after the tenth: a plan worked out
    // to its end asks hundreds of times.
    QVERIFY2(asked <= 12, qPrintable(QString::number(asked)));
}

void TestImportPlanRunner::closedWhileWorking()
{
    auto runner = std::make_unique<TImportPlanRunner>();
    int heard = 0;
    connect(runner.get(), &TImportPlanRunner::planned, this, [&] { ++heard; });
    connect(runner.get(), &TImportPlanRunner::progressed, this, [&] { ++heard; });
    runner->request(runnerRequest(wavyZoneAndHarbour(2500), 64));
    runner.reset();
    // Whatever the thread posted went with the runner.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(heard, 0);
}

KORVEX_TEST_GUILESS_MAIN(tst_import_plan_runner, TestImportPlanRunner)
#include "tst_ImportPlanRunner.moc"
