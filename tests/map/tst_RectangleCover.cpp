// A polygon covered by at most N rectangles: the shares of the polygon
// covered and of the cover outside it, worked out by hand for an L, a
// triangle and a square with a hole.

#include "map/RectangleCover.h"
#include "support/TestCase.h"

#include <QTest>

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

KORVEX_TEST_GUILESS_MAIN(tst_rectangle_cover, TestRectangleCover)
#include "tst_RectangleCover.moc"
