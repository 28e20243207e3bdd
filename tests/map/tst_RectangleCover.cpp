// A polygon covered by at most N rectangles: the shares of the polygon
// covered and of the cover outside it, worked out by hand for an L, a
// triangle and a square with a hole; a needle read from a broken file, a
// ring of many corners, and a cover stopped half-way.

#include "map/RectangleCover.h"
#include "support/TestCase.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

TPolygon polygon(std::initializer_list<std::pair<double, double>> lonLat)
{
    QList<TKoord> ring;
    for (const auto &[lon, lat] : lonLat)
        ring.append(TKoord{lat, lon});
    return TPolygon{{ring}};
}

// 2 x 2 degrees less its north-east quarter, at 20 E 30 S; closed ring.
TPolygon ellShape()
{
    return polygon({{20, -30}, {22, -30}, {22, -29}, {21, -29}, {21, -28}, {20, -28}, {20, -30}});
}

bool overlap(const TGeoMap &a, const TGeoMap &b)
{
    return std::min(a.Right, b.Right) > std::max(a.Left, b.Left) + 1e-12
        && std::min(a.Top, b.Top) > std::max(a.Bottom, b.Bottom) + 1e-12;
}

// A wavy ring of `corners` corners around (62 N, 15 E), about 2 by 1 degrees.
TPolygon wavyRing(int corners)
{
    QList<TKoord> ring;
    ring.reserve(corners);
    for (int i = 0; i < corners; ++i) {
        const double a = 2.0 * std::numbers::pi * i / corners;
        const double r = 1.0 + 0.3 * std::sin(7.0 * a) + 0.05 * std::sin(131.0 * a);
        ring.append(TKoord{62.0 + 0.5 * r * std::sin(a), 15.0 + r * std::cos(a)});
    }
    return TPolygon{{ring}};
}

void verifyDisjoint(const TRectangleCover &c)
{
    for (qsizetype i = 0; i < c.rectangles.size(); ++i) {
        const TGeoMap &r = c.rectangles[i];
        QVERIFY(std::isfinite(r.Top) && std::isfinite(r.Bottom) && std::isfinite(r.Left) && std::isfinite(r.Right));
        QVERIFY(r.Top > r.Bottom && r.Right > r.Left);
        for (qsizetype j = i + 1; j < c.rectangles.size(); ++j)
            QVERIFY(!overlap(r, c.rectangles[j]));
    }
}

} // namespace

class TestRectangleCover : public QObject
{
    Q_OBJECT

private slots:
    void areas();
    void ell_data();
    void ell();
    void triangleShrinksItsExcessWithMoreRectangles();
    void aHoleStaysInsideTheCover();
    void noAreaNoCover();
    void needleKeepsItsCover_data();
    void needleKeepsItsCover();
    void manyCornersAreCoveredWhole();
    void coverStopsWhenNoLongerWanted();
};

void TestRectangleCover::areas()
{
    QCOMPARE(rectcover::area(ellShape()), 3.0);
    QCOMPARE(rectcover::areaInside(ellShape(), geoRect(-28, 20, 21, -30)), 2.0);
    QCOMPARE(rectcover::areaInside(ellShape(), geoRect(-28.5, 20.5, 23, -31)), 1.5 + 0.25);
    QCOMPARE(rectcover::areaInside(ellShape(), geoRect(-20, 30, 31, -21)), 0.0);
}

// N = 1: the bounding box, a quarter of it outside the L. N = 2 and 4: the
// L's two arms exactly.
void TestRectangleCover::ell_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("rectangles");
    QTest::addColumn<double>("covered");
    QTest::addColumn<double>("outside");
    QTest::addColumn<double>("coverArea");
    QTest::newRow("N = 1") << 1 << 1 << 1.0 << 0.25 << 4.0;
    QTest::newRow("N = 2") << 2 << 2 << 1.0 << 0.0 << 3.0;
    QTest::newRow("N = 4") << 4 << 2 << 1.0 << 0.0 << 3.0;
}

void TestRectangleCover::ell()
{
    QFETCH(int, n);
    QFETCH(int, rectangles);
    QFETCH(double, covered);
    QFETCH(double, outside);
    QFETCH(double, coverArea);

    const TRectangleCover c = rectcover::cover(ellShape(), n);
    QCOMPARE(c.rectangles.size(), rectangles);
    QCOMPARE(c.polygonCovered, covered);
    QVERIFY(qAbs(c.coverOutside - outside) < 1e-12);
    double total = 0.0;
    for (const TGeoMap &r : c.rectangles) {
        QVERIFY(r.Top > r.Bottom && r.Right > r.Left);
        QCOMPARE(r.Col_MM, 0);
        total += (r.Right - r.Left) * (r.Top - r.Bottom);
    }
    QCOMPARE(total, coverArea);
    for (qsizetype i = 0; i < c.rectangles.size(); ++i)
        for (qsizetype j = i + 1; j < c.rectangles.size(); ++j)
            QVERIFY(!overlap(c.rectangles[i], c.rectangles[j]));
}

// A right triangle fills half its box; more rectangles leave less outside
// and keep covering all of it.
void TestRectangleCover::triangleShrinksItsExcessWithMoreRectangles()
{
    const TPolygon triangle = polygon({{10, 50}, {14, 50}, {10, 54}});
    double previous = 1.0;
    for (const int n : {1, 2, 4, 8, 16}) {
        const TRectangleCover c = rectcover::cover(triangle, n);
        QVERIFY(c.rectangles.size() <= n);
        QVERIFY(qAbs(c.polygonCovered - 1.0) < 1e-9);
        QVERIFY2(c.coverOutside < previous || n == 1, qPrintable(QString::number(c.coverOutside)));
        previous = c.coverOutside;
    }
    QVERIFY(qAbs(rectcover::cover(triangle, 1).coverOutside - 0.5) < 1e-12);
    // A staircase of n steps under the diagonal leaves 1 / (n + 1) outside at best.
    QVERIFY(rectcover::cover(triangle, 4).coverOutside < 0.25);
}

void TestRectangleCover::aHoleStaysInsideTheCover()
{
    TPolygon frame = polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    frame.rings.append(polygon({{1, 1}, {3, 1}, {3, 3}, {1, 3}}).rings.front());
    QCOMPARE(rectcover::area(frame), 12.0);
    const TRectangleCover c = rectcover::cover(frame, 4);
    QCOMPARE(c.rectangles.size(), 1);
    QCOMPARE(c.coverOutside, 0.25);
    QCOMPARE(c.polygonCovered, 1.0);
}

void TestRectangleCover::noAreaNoCover()
{
    QVERIFY(rectcover::cover(TPolygon{}, 3).rectangles.isEmpty());
    QVERIFY(rectcover::cover(polygon({{0, 0}, {1, 1}, {2, 2}}), 3).rectangles.isEmpty());
    QVERIFY(rectcover::cover(polygon({{0, 0}, {1, 1}}), 3).rectangles.isEmpty());
}

// A KML file whose ring begins at "12,62999999999963" (a latitude without its
// decimal point): next to a corner 6.3e13 degrees north, the rest of the
// ring is a sliver that rounding leaves without area on either side of a
// cut. Such a cut once took the rectangle out of the cover, and the next
// pass read past the end of the list of cuts.
void TestRectangleCover::needleKeepsItsCover_data()
{
    QTest::addColumn<int>("n");
    for (const int n : {1, 2, 3, 4, 8})
        QTest::addRow("N = %d", n) << n;
}

void TestRectangleCover::needleKeepsItsCover()
{
    QFETCH(int, n);
    const TPolygon needle = polygon({{12, 62999999999963.0}, {13, 63}, {13, 64}, {12, 64}, {12, 62}});
    const TRectangleCover c = rectcover::cover(needle, n);
    QVERIFY(!c.rectangles.isEmpty());
    QVERIFY(c.rectangles.size() <= n);
    verifyDisjoint(c);
    // The square from 63 N to 64 N, the one part of the needle with an
    // area that rounding leaves, lies in the cover.
    double square = 0.0;
    for (const TGeoMap &r : c.rectangles)
        square += rectcover::areaInside(polygon({{12, 63}, {13, 63}, {13, 64}, {12, 64}}), r);
    QVERIFY2(std::abs(square - 1.0) < 1e-9, qPrintable(QString::number(square)));
}

// 2500 corners: the cuts are chosen on a thinned ring, the rectangles are
// still the bounding boxes of the ring's own parts, and more of them leave
// less outside.
void TestRectangleCover::manyCornersAreCoveredWhole()
{
    const TPolygon wavy = wavyRing(2500);
    double previous = 1.0;
    for (const int n : {1, 4, 8}) {
        const TRectangleCover c = rectcover::cover(wavy, n);
        QCOMPARE(c.rectangles.size(), n);
        verifyDisjoint(c);
        QVERIFY2(std::abs(c.polygonCovered - 1.0) < 1e-9, qPrintable(QString::number(c.polygonCovered)));
        QVERIFY2(c.coverOutside < previous, qPrintable(QString::number(c.coverOutside)));
        previous = c.coverOutside;
        // Every corner lies in a rectangle.
        for (const TKoord &k : wavy.rings.front())
            QVERIFY(std::any_of(c.rectangles.begin(), c.rectangles.end(), [&](const TGeoMap &r) {
                return k.Lat >= r.Bottom && k.Lat <= r.Top && k.Lon >= r.Left && k.Lon <= r.Right;
            }));
    }
    QVERIFY2(previous < 0.25, qPrintable(QString::number(previous)));
}

void TestRectangleCover::coverStopsWhenNoLongerWanted()
{
    const TPolygon wavy = wavyRing(2500);
    QList<double> heard;
    const TRectangleCover whole = rectcover::cover(wavy, 4, [&](double share) {
        heard.append(share);
        return true;
    });
    QCOMPARE(whole.rectangles.size(), 4);
    QVERIFY(!heard.isEmpty());
    QVERIFY(std::is_sorted(heard.begin(), heard.end()));
    QVERIFY(heard.front() >= 0.0 && heard.back() <= 1.0);

    int calls = 0;
    const TRectangleCover stopped = rectcover::cover(wavy, 4, [&](double share) { return ++calls < 20 && share < 1; });
    QCOMPARE(calls, 20);
    QVERIFY(stopped.rectangles.isEmpty());
}

KORVEX_TEST_GUILESS_MAIN(tst_rectangle_cover, TestRectangleCover)
#include "tst_RectangleCover.moc"
