// Coast-line marks laid along the shore inside a band: spacing along a
// straight and a curved shore, no gap, no mark beside an existing one, an
// islet's one mark, the band's edges, a page that fills up and positions the
// device cannot hold; a tiny radius costs no more than the pages hold.

#include "map/CoastBand.h"
#include "domain/MapLimits.h"
#include "support/TestCase.h"

#include <QElapsedTimer>
#include <QTest>

#include <cmath>
#include <numbers>

namespace {

constexpr double Radius = 3.0; // nm

TMapPages pagesOfRegion(TCountry country)
{
    return TMapPages{country, region::pages(country)};
}

// A point `north` and `east` degrees from the south-west corner of what
// page 0 of Norway can hold.
TKoord inPage0(double north, double east)
{
    const maplimits::THoldableArea area = maplimits::holdableArea(region::pages(cyNorway), 0);
    return TKoord{area.South + north, area.West + east};
}

// A shore along a meridian: `nm` nautical miles long, straight north.
TSegment meridianShore(const TKoord &start, double nm, int points = 50)
{
    TSegment s;
    for (int i = 0; i <= points; ++i)
        s.Curve.append(TKoord{start.Lat + nm / 60.0 * i / points, start.Lon});
    return s;
}

// A half circle of `radiusNm` around `centre`, drawn in nautical miles.
TSegment bayShore(const TKoord &centre, double radiusNm, int points = 400)
{
    TSegment s;
    const double lonPerNm = 1.0 / (60.0 * std::cos(centre.Lat * std::numbers::pi / 180.0));
    for (int i = 0; i <= points; ++i) {
        const double a = std::numbers::pi * i / points;
        s.Curve.append(
            TKoord{centre.Lat + radiusNm * std::sin(a) / 60.0, centre.Lon + radiusNm * std::cos(a) * lonPerNm});
    }
    return s;
}

TGeoMap around(const TCoastLine &coast, double margin = 0.5)
{
    TGeoMap r = geoRect(-90, 180, -180, 90);
    for (const TSegment &s : coast)
        for (const TKoord &p : s.Curve) {
            r.Top = std::max(r.Top, p.Lat + margin);
            r.Bottom = std::min(r.Bottom, p.Lat - margin);
            r.Left = std::min(r.Left, p.Lon - margin);
            r.Right = std::max(r.Right, p.Lon + margin);
        }
    return r;
}

QList<TKoord> positions(const TCoastBandPlan &plan)
{
    QList<TKoord> out;
    for (const TBandMark &m : plan.marks)
        out.append(m.position);
    return out;
}

// The farthest any point of the shore (sampled every 0.05 nm) lies from
// its nearest mark.
double widestGap(const TSegment &shore, const QList<TKoord> &marks)
{
    double widest = 0.0;
    for (qsizetype i = 0; i + 1 < shore.Curve.size(); ++i) {
        const TKoord a = shore.Curve[i];
        const TKoord b = shore.Curve[i + 1];
        const int samples = std::max(1, static_cast<int>(coastband::distanceNm(a, b) / 0.05));
        for (int k = 0; k <= samples; ++k) {
            const double t = double(k) / samples;
            const TKoord p{a.Lat + (b.Lat - a.Lat) * t, a.Lon + (b.Lon - a.Lon) * t};
            double nearest = 1e9;
            for (const TKoord &m : marks)
                nearest = std::min(nearest, coastband::distanceNm(p, m));
            widest = std::max(widest, nearest);
        }
    }
    return widest;
}

// The steps along a shore the band lays out: one more than whole steps fit
// in its length.
qint64 stepsAlongShore(const TSegment &shore, double step)
{
    double length = 0.0;
    for (qsizetype i = 1; i < shore.Curve.size(); ++i)
        length += coastband::distanceNm(shore.Curve[i - 1], shore.Curve[i]);
    return static_cast<qint64>(std::floor(length / step)) + 1;
}

// A plan that must not take long: far less than visiting every step.
constexpr qint64 TinyRadiusBudgetMs = 2000;

} // namespace

class TestCoastBand : public QObject
{
    Q_OBJECT

private slots:
    void straightShoreIsSpacedFromItsMiddle();
    void curvedShoreLeavesNoGap();
    void noMarkBesideAnExistingOne();
    void anIsletGetsOneMark();
    void onlyTheShoreInsideTheBand();
    void bothShoresOfANarrowSoundShareMarks();
    void aFullPageStopsTheMarks();
    void positionsTheDeviceCannotHoldAreLeftOut();
    void aTinyRadiusStopsWhenThePagesAreFull_data();
    void aTinyRadiusStopsWhenThePagesAreFull();
    void aTinyRadiusBeyondTheWordsIsCounted();
    void shoreWhereNothingCanBeLaidIsCountedWhole_data();
    void shoreWhereNothingCanBeLaidIsCountedWhole();
    void applyStoresEachMarkInItsPage();
    void summaryLines();
};

// 60 nm of straight shore at 3 nm: 12 marks sqrt(3) * 3 nm apart, the first
// and the last as far from the shore's ends.
void TestCoastBand::straightShoreIsSpacedFromItsMiddle()
{
    const TKoord start = inPage0(1.0, 1.0);
    const TCoastLine coast{meridianShore(start, 60.0)};
    const TCoastBandPlan plan = coastband::plan(coast, around(coast), Radius, {}, pagesOfRegion(cyNorway));

    const double step = std::sqrt(3.0) * Radius;
    QCOMPARE(coastband::spacing(Radius), step);
    QCOMPARE(plan.marks.size(), 12);
    const double offset = (60.0 - 11 * step) / 2.0;
    QVERIFY(std::abs(coastband::distanceNm(start, plan.marks.front().position) - offset) < 1e-6);
    QVERIFY(std::abs(coastband::distanceNm(coast[0].Curve.back(), plan.marks.back().position) - offset) < 1e-6);
    for (qsizetype i = 1; i < plan.marks.size(); ++i)
        QVERIFY(std::abs(coastband::distanceNm(plan.marks[i - 1].position, plan.marks[i].position) - step) < 1e-6);
    for (const TBandMark &m : plan.marks) {
        QCOMPARE(m.position.Lon, start.Lon);
        QCOMPARE(m.page, 0);
    }
    QVERIFY(widestGap(coast[0], positions(plan)) <= step / 2.0 + 1e-6);
    QCOMPARE(plan.added[0], 12);
    QCOMPARE(plan.wordsLeft[0], maplimits::MarksPerPage - 12);
}

// Round a bay of 10 nm radius: every point of the shore lies within the
// circle of a mark, neighbours are at most a step apart and never closer
// than the chord of a step.
void TestCoastBand::curvedShoreLeavesNoGap()
{
    const TCoastLine coast{bayShore(inPage0(2.0, 2.0), 10.0)};
    const TCoastBandPlan plan = coastband::plan(coast, around(coast), Radius, {}, pagesOfRegion(cyNorway));

    const double step = coastband::spacing(Radius);
    const double arc = std::numbers::pi * 10.0;
    QCOMPARE(plan.marks.size(), qsizetype(std::floor(arc / step)) + 1);
    QVERIFY(widestGap(coast[0], positions(plan)) < Radius);
    const double chord = 2.0 * 10.0 * std::sin(step / 10.0 / 2.0);
    for (qsizetype i = 1; i < plan.marks.size(); ++i) {
        const double d = coastband::distanceNm(plan.marks[i - 1].position, plan.marks[i].position);
        QVERIFY2(d <= step + 1e-3 && d >= chord - 1e-2, qPrintable(QString::number(d)));
    }
}

void TestCoastBand::noMarkBesideAnExistingOne()
{
    const TKoord start = inPage0(1.0, 1.0);
    const TCoastLine coast{meridianShore(start, 60.0)};
    TMapContent content;
    const TKoord existing{start.Lat + 30.0 / 60.0, start.Lon + 0.01};
    content.marks[0].append(existing);

    const TCoastBandPlan plan = coastband::plan(coast, around(coast), Radius, content, pagesOfRegion(cyNorway));
    const double step = coastband::spacing(Radius);
    QVERIFY(plan.nearExisting >= 1);
    QCOMPARE(plan.marks.size() + plan.nearExisting, 12);
    for (const TBandMark &m : plan.marks)
        QVERIFY(coastband::distanceNm(m.position, existing) >= step);
    QCOMPARE(plan.wordsLeft[0], maplimits::MarksPerPage - 1 - int(plan.marks.size()));
}

// A rock of 1 nm round, closed: one mark on its shore, which its circle
// covers whole.
void TestCoastBand::anIsletGetsOneMark()
{
    const TKoord c = inPage0(3.0, 3.0);
    TSegment islet;
    const double lonPerNm = 1.0 / (60.0 * std::cos(c.Lat * std::numbers::pi / 180.0));
    for (int i = 0; i <= 12; ++i) {
        const double a = 2.0 * std::numbers::pi * (i % 12) / 12;
        islet.Curve.append(TKoord{c.Lat + 0.16 * std::sin(a) / 60.0, c.Lon + 0.16 * std::cos(a) * lonPerNm});
    }
    TSegment pointIslet;
    pointIslet.Curve.append(inPage0(3.5, 3.5));
    const TCoastLine coast{islet, pointIslet};

    const TCoastBandPlan plan = coastband::plan(coast, around(coast), Radius, {}, pagesOfRegion(cyNorway));
    QCOMPARE(plan.marks.size(), 2);
    QVERIFY(widestGap(islet, {plan.marks[0].position}) < Radius);
    QCOMPARE(plan.marks[1].position, pointIslet.Curve.front());
}

// A shore that runs through the band: marks only between the band's edges,
// laid out on the part inside.
void TestCoastBand::onlyTheShoreInsideTheBand()
{
    const TKoord start = inPage0(1.0, 1.0);
    const TCoastLine coast{meridianShore(start, 120.0)};
    const TGeoMap band = geoRect(start.Lat + 1.5, start.Lon - 0.2, start.Lon + 0.2, start.Lat + 0.5);
    // Drawn from the south-east corner: the same band.
    const TGeoMap drawnBackwards = geoRect(band.Bottom, band.Right, band.Left, band.Top);

    const TCoastBandPlan plan = coastband::plan(coast, band, Radius, {}, pagesOfRegion(cyNorway));
    QCOMPARE(plan.marks.size(), 12); // the 60 nm inside
    for (const TBandMark &m : plan.marks)
        QVERIFY(m.position.Lat > band.Bottom && m.position.Lat < band.Top);
    QCOMPARE(coastband::plan(coast, drawnBackwards, Radius, {}, pagesOfRegion(cyNorway)).marks, plan.marks);

    const TGeoMap offshore = geoRect(start.Lat + 1.5, start.Lon + 0.5, start.Lon + 0.8, start.Lat + 0.5);
    const TCoastBandPlan none = coastband::plan(coast, offshore, Radius, {}, pagesOfRegion(cyNorway));
    QVERIFY(none.marks.isEmpty());
    QCOMPARE(none.summary(), QStringList{"The band crosses no coast line: no mark is added."});
}

// The two shores of a sound 1 nm wide: the second shore takes no mark
// within half a step of the first shore's marks.
void TestCoastBand::bothShoresOfANarrowSoundShareMarks()
{
    const TKoord west = inPage0(1.0, 1.0);
    const double lonPerNm = 1.0 / (60.0 * std::cos(west.Lat * std::numbers::pi / 180.0));
    const TCoastLine coast{meridianShore(west, 30.0), meridianShore(TKoord{west.Lat, west.Lon + lonPerNm}, 30.0)};
    const TCoastBandPlan plan = coastband::plan(coast, around(coast), Radius, {}, pagesOfRegion(cyNorway));
    const TCoastBandPlan one = coastband::plan({coast[0]}, around(coast), Radius, {}, pagesOfRegion(cyNorway));
    QCOMPARE(plan.marks.size(), one.marks.size());
    QVERIFY(widestGap(coast[1], positions(plan)) < Radius);
}

// A page holding 505 marks takes 6 more of the band's 12; the preview
// names where they stop.
void TestCoastBand::aFullPageStopsTheMarks()
{
    const TKoord start = inPage0(1.0, 1.0);
    const TCoastLine coast{meridianShore(start, 60.0)};
    TMapContent content;
    const TKoord elsewhere = inPage0(5.0, 5.0);
    for (int i = 0; i < 505; ++i)
        content.marks[0].append(elsewhere);

    const TCoastBandPlan all = coastband::plan(coast, around(coast), Radius, {}, pagesOfRegion(cyNorway));
    const TCoastBandPlan plan = coastband::plan(coast, around(coast), Radius, content, pagesOfRegion(cyNorway));
    QCOMPARE(plan.marks.size(), 6);
    QCOMPARE(plan.added[0], 6);
    QCOMPARE(plan.notAdded[0], 6);
    QCOMPARE(plan.wordsLeft[0], 0);
    QCOMPARE(*plan.stoppedAt[0], all.marks[6].position);

    TMapContent stored = content;
    coastband::apply(stored, plan);
    QCOMPARE(stored.marks[0].size(), maplimits::MarksPerPage);
    QVERIFY(mapedit::addMark(stored, pagesOfRegion(cyNorway), start).message == QLatin1String(mapedit::MemoryFull));
}

// Kuwait's pages reach further north than a map word: marks north of
// 27.0583 N are left out and the first is named with the limit.
void TestCoastBand::positionsTheDeviceCannotHoldAreLeftOut()
{
    const maplimits::THoldableArea area = maplimits::holdableArea(region::pages(cyKuwait), 1);
    QVERIFY(area.cutNorth);
    const TKoord start{area.North - 0.5, (area.West + area.East) / 2.0};
    const TCoastLine coast{meridianShore(start, 60.0)};
    const TCoastBandPlan plan = coastband::plan(coast, around(coast), Radius, {}, pagesOfRegion(cyKuwait));
    QVERIFY(plan.notHeld > 0);
    QCOMPARE(plan.marks.size() + plan.notHeld, 12);
    for (const TBandMark &m : plan.marks)
        QVERIFY(m.position.Lat <= area.North);
    QVERIFY(plan.firstNotHeld->contains(QStringLiteral("the northmost latitude page 1 can hold is 27.0583 N")));
}

// 12 nm of shore in each of Norway's pages at radii that make tens of
// millions of steps: each page takes its 511 marks from the shore's start,
// a step apart, and the rest of the shore is counted as not fitting, from
// its length, quickly.
void TestCoastBand::aTinyRadiusStopsWhenThePagesAreFull_data()
{
    QTest::addColumn<double>("radius"); // nm
    QTest::newRow("0.00001 nm") << 0.00001;
    QTest::newRow("0.0000001 nm") << 0.0000001;
}

void TestCoastBand::aTinyRadiusStopsWhenThePagesAreFull()
{
    QFETCH(double, radius);
    const TMapPages norway = pagesOfRegion(cyNorway);
    TCoastLine coast;
    for (int page = 0; page < MapPageCount; ++page) {
        const maplimits::THoldableArea area = maplimits::holdableArea(norway.pages, page);
        coast.append(meridianShore(TKoord{area.South + 0.2, area.West + 0.3}, 12.0));
    }
    const double step = coastband::spacing(radius);

    QElapsedTimer timer;
    timer.start();
    const TCoastBandPlan plan = coastband::plan(coast, geoRect(90, -180, 180, -90), radius, {}, norway);
    const qint64 elapsed = timer.elapsed();
    QVERIFY2(elapsed < TinyRadiusBudgetMs, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));

    QCOMPARE(plan.stretches, MapPageCount);
    QCOMPARE(plan.marks.size(), MapPageCount * maplimits::MarksPerPage);
    for (int page = 0; page < MapPageCount; ++page) {
        const auto at = size_t(page);
        QCOMPARE(plan.added[at], maplimits::MarksPerPage);
        QCOMPARE(plan.wordsLeft[at], 0);
        // Every step of the shore is laid or counted.
        const qint64 steps = stepsAlongShore(coast[page], step);
        QVERIFY2(std::abs(qint64(plan.added[at]) + plan.notAdded[at] - steps) <= 1,
                 qPrintable(QStringLiteral("page %1: %2 + %3 of %4 steps")
                                .arg(page)
                                .arg(plan.added[at])
                                .arg(plan.notAdded[at])
                                .arg(steps)));
        // The marks follow the shore a step apart; the first that did not
        // fit is the next step.
        const QList<TBandMark> marks = plan.marks.mid(page * maplimits::MarksPerPage, maplimits::MarksPerPage);
        for (qsizetype i = 1; i < marks.size(); ++i) {
            QCOMPARE(marks[i].page, page);
            QVERIFY(std::abs(coastband::distanceNm(marks[i - 1].position, marks[i].position) - step) < step * 1e-3);
        }
        QVERIFY(plan.stoppedAt[at].has_value());
        QVERIFY(std::abs(coastband::distanceNm(marks.back().position, *plan.stoppedAt[at]) - step) < step * 1e-3);
    }
    QCOMPARE(plan.notHeld, 0);
    QCOMPARE(plan.nearExisting, 0);
}

// A tiny radius over shore of which most lies north of what Kuwait's page 1
// can hold: the page takes its marks south of the limit, the steps beyond it
// are counted as positions the device cannot hold, and the first is named.
void TestCoastBand::aTinyRadiusBeyondTheWordsIsCounted()
{
    const TMapPages kuwait = pagesOfRegion(cyKuwait);
    const maplimits::THoldableArea area = maplimits::holdableArea(kuwait.pages, 1);
    QVERIFY(area.cutNorth);
    // 6 nm south of the limit, 54 nm beyond it.
    const TSegment shore = meridianShore(TKoord{area.North - 0.1, (area.West + area.East) / 2.0}, 60.0, 600);
    const double radius = 0.00001;
    const double step = coastband::spacing(radius);

    QElapsedTimer timer;
    timer.start();
    const TCoastBandPlan plan = coastband::plan({shore}, around({shore}), radius, {}, kuwait);
    const qint64 elapsed = timer.elapsed();
    QVERIFY2(elapsed < TinyRadiusBudgetMs, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));

    QCOMPARE(plan.added[1], maplimits::MarksPerPage);
    for (const TBandMark &m : plan.marks)
        QVERIFY(m.position.Lat <= area.North);
    // The steps beyond the limit, give or take the edges within a grid
    // unit (half a nautical mile) of it, counted as not fitting.
    const double beyondSteps = 54.0 / step;
    const double nearLimit = (0.5 + 2 * 0.1) / step;
    QVERIFY2(std::abs(plan.notHeld - beyondSteps) <= nearLimit,
             qPrintable(QStringLiteral("%1 of %2").arg(plan.notHeld).arg(beyondSteps)));
    QVERIFY2(std::abs(qint64(plan.added[1]) + plan.notAdded[1] + plan.notHeld - stepsAlongShore(shore, step)) <= 1,
             qPrintable(QStringLiteral("%1 + %2 + %3").arg(plan.added[1]).arg(plan.notAdded[1]).arg(plan.notHeld)));
    QVERIFY(plan.firstNotHeld->contains(QStringLiteral("the northmost latitude page 1 can hold is 27.0583 N")));
}

// A shore that lies wholly in a full page, or wholly beyond what its page's
// words hold, is counted whole: as many steps as the band would lay, the
// first named.
void TestCoastBand::shoreWhereNothingCanBeLaidIsCountedWhole_data()
{
    QTest::addColumn<bool>("beyond"); // else in a full page
    QTest::newRow("a full page") << false;
    QTest::newRow("beyond the northmost latitude") << true;
}

void TestCoastBand::shoreWhereNothingCanBeLaidIsCountedWhole()
{
    QFETCH(bool, beyond);
    const TMapPages pages = pagesOfRegion(beyond ? cyKuwait : cyNorway);
    const maplimits::THoldableArea area = maplimits::holdableArea(pages.pages, beyond ? 1 : 0);
    const TKoord start = beyond ? TKoord{area.North + 0.5, (area.West + area.East) / 2.0} : inPage0(1.0, 1.0);
    const TCoastLine coast{meridianShore(start, 60.0)};
    TMapContent content;
    if (!beyond)
        content.marks[0] = TCircleF(maplimits::MarksPerPage, inPage0(5.0, 5.0));
    // The first step: as far from the shore's start as the last from its end.
    const double step = coastband::spacing(Radius);
    const TKoord first{start.Lat + (60.0 - 11 * step) / 2.0 / 60.0, start.Lon};

    const TCoastBandPlan plan = coastband::plan(coast, around(coast), Radius, content, pages);
    QVERIFY(plan.marks.isEmpty());
    QCOMPARE(plan.stretches, 1);
    if (beyond) {
        QCOMPARE(plan.notHeld, 12);
        QCOMPARE(plan.added[1] + plan.notAdded[1], 0);
        QVERIFY2(plan.firstNotHeld->startsWith(maplimits::objectText(maplimits::TObjectKind::Mark, first)),
                 qPrintable(*plan.firstNotHeld));
        QVERIFY(plan.firstNotHeld->contains(QStringLiteral("the northmost latitude page 1 can hold is 27.0583 N")));
    } else {
        QCOMPARE(plan.notAdded[0], 12);
        QCOMPARE(plan.notHeld, 0);
        QVERIFY(coastband::distanceNm(*plan.stoppedAt[0], first) < 1e-6);
    }
}

void TestCoastBand::applyStoresEachMarkInItsPage()
{
    const TMapPages norway = pagesOfRegion(cyNorway);
    TCoastLine coast;
    for (int page = 0; page < MapPageCount; ++page) {
        const maplimits::THoldableArea area = maplimits::holdableArea(norway.pages, page);
        coast.append(meridianShore(TKoord{area.South + 0.2, area.West + 0.3}, 12.0));
    }
    TMapContent content;
    content.marks[1].append(inPage0(0.1, 0.1));
    const TCoastBandPlan plan = coastband::plan(coast, geoRect(90, -180, 180, -90), Radius, content, norway);
    coastband::apply(content, plan);
    QCOMPARE(content.marks[1].size(), 1 + plan.added[1]);
    for (int page = 0; page < MapPageCount; ++page) {
        QCOMPARE(plan.added[size_t(page)], 3);
        for (const TKoord &m : content.marks[size_t(page)].mid(page == 1 ? 1 : 0))
            QCOMPARE(mapedit::pageOf(norway, m), page);
    }
}

void TestCoastBand::summaryLines()
{
    TCoastBandPlan plan;
    plan.stretches = 3;
    plan.marks.resize(7);
    plan.added = {5, 0, 2};
    plan.wordsLeft = {0, 511, 1};
    plan.notAdded = {4, 0, 0};
    plan.stoppedAt[0] = TKoord{60.5, 5.25};
    plan.nearExisting = 2;
    plan.notHeld = 1;
    plan.firstNotHeld = QStringLiteral("coast-line mark at 29.4000 N, 48.0000 E; the northmost latitude page 1 can "
                                       "hold is 27.0583 N");
    QCOMPARE(plan.summary(),
             (QStringList{"7 coast-line marks: 5 in page 0 (0 words left), 2 in page 2 (1 word left).",
                          "Page 0 is full: its marks stop at 60.5000 N, 5.2500 E; 4 more marks did not fit.",
                          "2 places lie nearer than a step to a mark the map holds: no mark added there.",
                          "1 mark the device cannot hold left out, the first: coast-line mark at 29.4000 N, "
                          "48.0000 E; the northmost latitude page 1 can hold is 27.0583 N."}));
}

KORVEX_TEST_GUILESS_MAIN(tst_coast_band, TestCoastBand)
#include "tst_CoastBand.moc"
