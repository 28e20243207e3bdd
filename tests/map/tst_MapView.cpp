// The map view without a window: projection, view state (1 : 1, undo, pan,
// band and wheel zoom), the zoom gesture, water flags and the texts of the
// view's numbers.

#include "domain/MapNumberText.h"
#include "map/MapProjection.h"
#include "map/MapView.h"
#include "map/MapWaterFlags.h"
#include "map/MapZoomGesture.h"
#include "support/TestCase.h"

#include <QLocale>
#include <QTest>

#include <clocale>
#include <cmath>
#include <limits>
#include <numbers>

Q_DECLARE_METATYPE(TPanDirection)

namespace {

// The view of the projection example: 99° E to 120° E, equator to 8° N.
const TGeoMap ExampleView = geoRect(8, 99, 120, 0);
constexpr int W = 880;
constexpr int H = 626;

bool near(double a, double b, double tolerance = 1e-9)
{
    return std::abs(a - b) <= tolerance * std::max(1.0, std::abs(b));
}

// The proportion the correction establishes: width = height * W / H / cos(m).
double neededWidth(double height, double middleLatitude, int width, int height_)
{
    return height * width / height_ / std::cos(middleLatitude * std::numbers::pi / 180);
}

TMapView exampleView()
{
    TMapView v;
    v.setCanvas(W, H);
    v.GeoMap = ExampleView;
    v.OldGeoMap = ExampleView;
    return v;
}

} // namespace

class TestMapView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void projection_data();
    void projection();
    void pixelsToDegrees();
    void radius_data();
    void radius();
    void pixelsOfHugeValues();

    void zoomOneToOne_data();
    void zoomOneToOne();
    void undoTwiceRestores();
    void panMovesByHalfAndCorrects_data();
    void panMovesByHalfAndCorrects();
    void panAtSixtyDegreesDoublesTheWidth();
    void panPastThePoleIsRefused();

    void bandFollowsPointer_data();
    void bandFollowsPointer();
    void zoomToBand_data();
    void zoomToBand();
    void bandWithoutExtentKeepsTheView();
    void zoomGestureRightDrag();
    void zoomGestureTwoClicks();
    void wheelZoomKeepsThePointUnderThePointer_data();
    void wheelZoomKeepsThePointUnderThePointer();

    void fillSeeds();
    void flagsFromPicture_data();
    void flagsFromPicture();

    void numberTexts_data();
    void numberTexts();
};

void TestMapView::initTestCase()
{
    // Numbers must not follow the locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_ALL, "de_DE.UTF-8");
}

void TestMapView::projection_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("example 0.5 N 100 E") << 0.5 << 100.0 << 41 << 586;
    QTest::newRow("north-west corner") << 8.0 << 99.0 << 0 << 0;
    QTest::newRow("south-east corner") << 0.0 << 120.0 << 880 << 626;
    // Cut towards zero, not down: just west and north of the view is 0.
    QTest::newRow("just outside north-west") << 8.01 << 98.99 << 0 << 0;
    QTest::newRow("one degree outside north-west") << 9.0 << 98.0 << -41 << -78;
}

void TestMapView::projection()
{
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(int, x);
    QFETCH(int, y);
    const TMapProjection p(ExampleView, W, H);
    QCOMPARE(p.x(lon), x);
    QCOMPARE(p.y(lat), y);
}

void TestMapView::pixelsToDegrees()
{
    const TMapProjection p(ExampleView, W, H);
    QCOMPARE(p.sx(), 880.0 / 21);
    QCOMPARE(p.sy(), 626.0 / 8);
    QCOMPARE(p.koordAt(0, 0), (TKoord{8, 99}));
    // Not rounded to the pixel grid: 41 pixels is 0.97840909... degrees.
    QCOMPARE(p.lon(41), 99 + 41 / (880.0 / 21));
    QCOMPARE(p.lat(586), 8 - 586 / (626.0 / 8));
    const TGeoMap r = p.rectAt(0, 0, 440, 313);
    QCOMPARE(r.Left, 99.0);
    QCOMPARE(r.Top, 8.0);
    QCOMPARE(r.Right, 109.5);
    QCOMPARE(r.Bottom, 4.0);
}

void TestMapView::radius_data()
{
    QTest::addColumn<double>("miles");
    QTest::addColumn<int>("pixels");
    // sy = 78.25 pixels per degree, one degree is 60 nautical miles.
    QTest::newRow("6 nm") << 6.0 << 7; // 7.825
    QTest::newRow("3 nm") << 3.0 << 3; // 3.9125
    QTest::newRow("60 nm") << 60.0 << 78;
    QTest::newRow("0 nm") << 0.0 << 0;
}

void TestMapView::radius()
{
    QFETCH(double, miles);
    QFETCH(int, pixels);
    QCOMPARE(TMapProjection(ExampleView, W, H).radiusPixels(miles), pixels);
}

void TestMapView::pixelsOfHugeValues()
{
    QCOMPARE(truncToPixel(std::numeric_limits<double>::quiet_NaN()), 0);
    QCOMPARE(truncToPixel(1e300), std::numeric_limits<int>::max());
    QCOMPARE(truncToPixel(-1e300), std::numeric_limits<int>::min());
    QCOMPARE(truncToPixel(-2.9), -2);
    // A point far outside a deeply zoomed view.
    const TMapProjection deep(geoRect(1.000001, 100, 100.000001, 1), W, H);
    QCOMPARE(deep.x(-179), std::numeric_limits<int>::min());
}

void TestMapView::zoomOneToOne_data()
{
    QTest::addColumn<TCountry>("country");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("bottom");
    // Page 2 reaches 19° S, but the view's south edge is page 0's.
    QTest::newRow("Indonesia-W") << cyIndonesia_W << 7.0 << 94.0 << 118.0 << -9.0;
    // West edge of page 2, south edge of page 1, east edge of page 0.
    QTest::newRow("Indian Ocean") << cyIndia << 25.5 << 62.5 << 0x2B5C / 120.0 << 5.5;
}

void TestMapView::zoomOneToOne()
{
    QFETCH(TCountry, country);
    QFETCH(double, top);
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(double, bottom);
    TMapView v = exampleView();
    TGeoMap before = ExampleView;
    before.Col_MM = 1;
    v.GeoMap = before;
    v.zoomOneToOne(country, region::pages(country), TWaterFlags{1, 0, 2, 1, 0});
    QCOMPARE(v.OldGeoMap, before);
    QCOMPARE(v.GeoMap.Top, top);
    QCOMPARE(v.GeoMap.Left, left);
    QCOMPARE(v.GeoMap.Right, right);
    QCOMPARE(v.GeoMap.Bottom, bottom);
    // The file's flags as they are (2 stays 2: it counts as land).
    QCOMPARE(v.GeoMap.Col_TL, 1);
    QCOMPARE(v.GeoMap.Col_TR, 0);
    QCOMPARE(v.GeoMap.Col_BR, 2);
    QCOMPARE(v.GeoMap.Col_BL, 1);
    QCOMPARE(v.GeoMap.Col_MM, 0);
}

void TestMapView::undoTwiceRestores()
{
    TMapView v = exampleView();
    QVERIFY(v.zoomToBand(TCanvasMap{100, 100, 202, 173}, TWaterFlags{1, 1, 1, 1, 1}));
    const TGeoMap zoomed = v.GeoMap;
    QCOMPARE(v.OldGeoMap, ExampleView);
    v.undoZoom();
    QCOMPARE(v.GeoMap, ExampleView);
    QCOMPARE(v.OldGeoMap, zoomed);
    v.undoZoom();
    QCOMPARE(v.GeoMap, zoomed);
    QCOMPARE(v.OldGeoMap, ExampleView);
}

void TestMapView::panMovesByHalfAndCorrects_data()
{
    QTest::addColumn<TPanDirection>("direction");
    QTest::addColumn<double>("dLat");
    QTest::addColumn<double>("dLon");
    const double h = 2.0;
    const double w = h * W / H; // the proportion at the equator
    QTest::newRow("up") << pdUp << h / 2 << 0.0;
    QTest::newRow("right") << pdRight << 0.0 << w / 2;
    QTest::newRow("down") << pdDown << -h / 2 << 0.0;
    QTest::newRow("left") << pdLeft << 0.0 << -w / 2;
}

// A view of the right proportion around the equator moves by half its
// height or width; the correction then changes it only by the small
// difference of cos(m) from 1.
void TestMapView::panMovesByHalfAndCorrects()
{
    QFETCH(TPanDirection, direction);
    QFETCH(double, dLat);
    QFETCH(double, dLon);
    TMapView v;
    v.setCanvas(W, H);
    const double w = 2.0 * W / H;
    v.GeoMap = geoRect(1, 10, 10 + w, -1);
    v.GeoMap.Col_TL = 1;
    v.OldGeoMap = geoRect(50, 50, 60, 40);
    QVERIFY(v.pan(direction));
    QVERIFY(near(v.GeoMap.Left, 10 + dLon));
    QVERIFY(near(v.GeoMap.Bottom, -1 + dLat));
    const double m = dLat; // the middle latitude moved from the equator
    const double height = v.GeoMap.Top - v.GeoMap.Bottom;
    QVERIFY(near(v.GeoMap.Right - v.GeoMap.Left, neededWidth(height, m, W, H)));
    QVERIFY(height >= 2.0 - 1e-12 && v.GeoMap.Right - v.GeoMap.Left >= w - 1e-12); // never narrowed
    // A pan is no zoom: "Undo Zoom" still goes to the view before.
    QCOMPARE(v.OldGeoMap, geoRect(50, 50, 60, 40));
    QCOMPARE(v.GeoMap.Col_TL, 1);
}

void TestMapView::panAtSixtyDegreesDoublesTheWidth()
{
    TMapView v;
    v.setCanvas(W, H);
    // 4° high around 60° N after the move up (56..60 moves to 58..62).
    v.GeoMap = geoRect(60, 0, 5, 56);
    QVERIFY(v.pan(pdUp));
    QCOMPARE(v.GeoMap.Top, 62.0);
    QCOMPARE(v.GeoMap.Bottom, 58.0);
    QCOMPARE(v.GeoMap.Left, 0.0);
    // Too narrow for 60°: widened to twice the height * W / H.
    QVERIFY(near(v.GeoMap.Right, 2 * 4.0 * W / H));

    // Too wide: heightened instead, the width stays.
    v.GeoMap = geoRect(60, 0, 30, 56);
    QVERIFY(v.pan(pdUp));
    QCOMPARE(v.GeoMap.Right, 30.0);
    QCOMPARE(v.GeoMap.Bottom, 58.0);
    QVERIFY(near(v.GeoMap.Top - v.GeoMap.Bottom, 30.0 / 2 * H / W));
}

void TestMapView::panPastThePoleIsRefused()
{
    TMapView v;
    v.setCanvas(W, H);
    v.GeoMap = geoRect(88, 0, 10, 80);
    bool refused = false;
    for (int i = 0; i < 10 && !refused; ++i) {
        const TGeoMap before = v.GeoMap;
        refused = !v.pan(pdUp);
        if (refused)
            QCOMPARE(v.GeoMap, before);
        QVERIFY(mapview::hasExtent(v.GeoMap));
    }
    QVERIFY(refused);
}

void TestMapView::bandFollowsPointer_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("bottom");
    // Anchor (100, 100); a = H / W.
    QTest::newRow("wide drag: height from width") << W << H << 200 << 150 << true << 202 << 173; // 71.14
    QTest::newRow("tall drag: width from height") << W << H << 150 << 200 << true << 243 << 202; // 140.58
    QTest::newRow("up and left") << W << H << 90 << 90 << false << 0 << 0;
    // Left of the anchor but far below: the height decides, the corner is right.
    QTest::newRow("left and below") << W << H << 90 << 300 << true << 383 << 302;
    QTest::newRow("on the anchor") << W << H << 100 << 100 << false << 0 << 0;
    // Far right and a little above: the width decides, the corner is below.
    QTest::newRow("right and above") << W << H << 200 << 90 << true << 202 << 173;
    // Ties round to even: 5 * 0.5 = 2.5 gives 2, 3 * 0.5 = 1.5 gives 2.
    QTest::newRow("tie 2.5") << 880 << 440 << 105 << 101 << true << 107 << 104;
    QTest::newRow("tie 1.5") << 880 << 440 << 103 << 101 << true << 105 << 104;
    QTest::newRow("tie 3.5") << 880 << 440 << 107 << 101 << true << 109 << 106;
}

void TestMapView::bandFollowsPointer()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, changes);
    QFETCH(int, right);
    QFETCH(int, bottom);
    const TCanvasMap anchor{100, 100, 100, 100};
    const auto next = TZoomGesture::followPointer(anchor, x, y, width, height);
    QCOMPARE(next.has_value(), changes);
    if (changes)
        QCOMPARE(*next, (TCanvasMap{100, 100, right, bottom}));
}

void TestMapView::zoomToBand_data()
{
    QTest::addColumn<TCanvasMap>("band");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("bottom");
    // Worked out by hand from the band's edges and the correction.
    QTest::newRow("wide band is heightened") << TCanvasMap{100, 100, 202, 173} << 7.5103511459265 << 101.38636363636364
                                             << 103.82045454545454 << 5.789137380191693;
    QTest::newRow("tall band is widened") << TCanvasMap{100, 100, 150, 300} << 6.722044728434504 << 101.38636363636364
                                          << 104.99561735448442 << 4.166134185303514;
}

void TestMapView::zoomToBand()
{
    QFETCH(TCanvasMap, band);
    QFETCH(double, top);
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(double, bottom);
    TMapView v = exampleView();
    v.OldGeoMap = geoRect(1, 2, 3, 0);
    QVERIFY(v.zoomToBand(band, TWaterFlags{1, 0, 1, 0, 1}));
    QVERIFY(near(v.GeoMap.Top, top));
    QVERIFY(near(v.GeoMap.Left, left));
    QVERIFY(near(v.GeoMap.Right, right));
    QVERIFY(near(v.GeoMap.Bottom, bottom));
    QCOMPARE(v.GeoMap.Col_TL, 1);
    QCOMPARE(v.GeoMap.Col_TR, 0);
    QCOMPARE(v.GeoMap.Col_MM, 1);
    QCOMPARE(v.OldGeoMap, ExampleView);
}

void TestMapView::bandWithoutExtentKeepsTheView()
{
    TMapView v = exampleView();
    v.GeoMap.Col_BL = 1;
    const TGeoMap before = v.GeoMap;
    QVERIFY(!v.zoomToBand(TCanvasMap{300, 400, 400, 300}, TWaterFlags{0, 0, 0, 0, 0}));
    QCOMPARE(v.GeoMap, before);
    QCOMPARE(v.OldGeoMap, before);
    // Zero width but some height: widened by the correction.
    QVERIFY(v.zoomToBand(TCanvasMap{300, 400, 400, 350}, TWaterFlags{0, 0, 0, 0, 0}));
    QVERIFY(v.GeoMap.Right > v.GeoMap.Left);
}

void TestMapView::zoomGestureRightDrag()
{
    TZoomGesture g;
    g.setCanvas(W, H);
    QCOMPARE(g.press(10, 10, false), TZoomGesture::Press::NotTaken);
    QCOMPARE(g.release(), TZoomGesture::Release::NotTaken);

    QCOMPARE(g.press(100, 100, true), TZoomGesture::Press::BandStarted);
    QCOMPARE(g.band(), (TCanvasMap{100, 100, 100, 100}));
    TCanvasMap before;
    QVERIFY(g.move(200, 150, &before));
    QCOMPARE(before, (TCanvasMap{100, 100, 100, 100}));
    QCOMPARE(g.band(), (TCanvasMap{100, 100, 202, 173}));
    // Dragged back up and left of the anchor: the band stays.
    QVERIFY(!g.move(50, 50, &before));
    QCOMPARE(g.band(), (TCanvasMap{100, 100, 202, 173}));
    QCOMPARE(g.release(), TZoomGesture::Release::Zoom);
    QVERIFY(!g.Enable_Gummi);
    QVERIFY(!g.move(300, 300));
}

void TestMapView::zoomGestureTwoClicks()
{
    TZoomGesture g;
    g.setCanvas(W, H);
    g.armTwoClick();
    QVERIFY(g.zoomInProgress());
    QCOMPARE(g.press(100, 100, false), TZoomGesture::Press::BandStarted);
    QCOMPARE(g.release(), TZoomGesture::Release::BandKept);
    QVERIFY(g.Enable_Zoom_ClickSE);
    QVERIFY(!g.Enable_Zoom_ClickNW);
    QVERIFY(g.zoomInProgress());
    // The band follows the pointer without a button held.
    QVERIFY(g.move(150, 200));
    QCOMPARE(g.band(), (TCanvasMap{100, 100, 243, 202}));
    // The second left press does nothing, its release zooms.
    QCOMPARE(g.press(160, 210, false), TZoomGesture::Press::Swallowed);
    QCOMPARE(g.band(), (TCanvasMap{100, 100, 243, 202}));
    QCOMPARE(g.release(), TZoomGesture::Release::Zoom);
    QVERIFY(!g.zoomInProgress());

    // A right press while the band follows starts a new band.
    g.armTwoClick();
    g.press(100, 100, false);
    g.release();
    QCOMPARE(g.press(300, 300, true), TZoomGesture::Press::BandStarted);
    QCOMPARE(g.band(), (TCanvasMap{300, 300, 300, 300}));
    QCOMPARE(g.release(), TZoomGesture::Release::Zoom);
    QVERIFY(!g.zoomInProgress());

    g.armTwoClick();
    g.reset();
    QVERIFY(!g.zoomInProgress());
    QCOMPARE(g.press(1, 1, false), TZoomGesture::Press::NotTaken);
}

void TestMapView::wheelZoomKeepsThePointUnderThePointer_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<double>("factor");
    QTest::newRow("in at the centre") << 440 << 313 << 2.0;
    QTest::newRow("in near a corner") << 20 << 600 << 1.25;
    QTest::newRow("out") << 700 << 100 << 0.5;
}

void TestMapView::wheelZoomKeepsThePointUnderThePointer()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(double, factor);
    TMapView v;
    v.setCanvas(W, H);
    v.GeoMap = geoRect(62, 0, 10, 58);
    v.GeoMap.Col_TR = 1;
    const TGeoMap before = v.GeoMap;
    const TKoord under = v.projection().koordAt(x, y);

    const TWheelZoom zoom = v.wheelZoom(x, y, factor);
    QVERIFY(zoom.changed);
    QCOMPARE(v.OldGeoMap, before);
    const TKoord after = v.projection().koordAt(x, y);
    QVERIFY(near(after.Lat, under.Lat) && near(after.Lon, under.Lon));
    // Scaled by about the factor, never narrower than the correction asks.
    const double width = v.GeoMap.Right - v.GeoMap.Left;
    const double height = v.GeoMap.Top - v.GeoMap.Bottom;
    QVERIFY(std::abs(height - 4.0 / factor) < 0.1 * 4.0 / factor || std::abs(width - 10 / factor) < 0.1 * 10 / factor);
    const double m = (v.GeoMap.Top + v.GeoMap.Bottom) / 2;
    QVERIFY(std::abs(width / neededWidth(height, m, W, H) - 1) < 0.02);
    QCOMPARE(v.GeoMap.Col_TR, 1);
    // Where the new view lies in the old picture.
    const TMapProjection old(before, W, H);
    QCOMPARE(zoom.band,
             (TCanvasMap{old.y(v.GeoMap.Top), old.x(v.GeoMap.Left), old.x(v.GeoMap.Right), old.y(v.GeoMap.Bottom)}));
    QCOMPARE(zoom.inside, factor > 1);

    QVERIFY(!v.wheelZoom(x, y, 0).changed);
    QVERIFY(!v.wheelZoom(x, y, -2).changed);
}

void TestMapView::fillSeeds()
{
    TGeoMap v = ExampleView;
    v.Col_TL = 1;
    v.Col_TR = 0;
    v.Col_BR = 2; // anything but 1 is land
    v.Col_BL = 1;
    v.Col_MM = 1;
    const auto seeds = mapwater::fillSeeds(v, 625, 335);
    const std::array<mapwater::TFillSeed, 5> expected{{
        {312, 167, true},
        {0, 0, true},
        {624, 0, false},
        {624, 334, false},
        {0, 334, true},
    }};
    QCOMPARE(seeds, expected);
}

void TestMapView::flagsFromPicture_data()
{
    QTest::addColumn<int>("coastWidth");
    QTest::addColumn<TWaterFlags>("flags");
    // Water left of x = 300, land right of it, the coast line between.
    QTest::newRow("thin coast") << 2 << TWaterFlags{1, 0, 0, 1, 1};
    // The top-left corner looks 51 pixels along the top edge at most: a
    // coast line 51 pixels wide hides the water beyond it.
    QTest::newRow("coast beyond the search") << 51 << TWaterFlags{0, 0, 0, 1, 0};
    QTest::newRow("coast within the search") << 50 << TWaterFlags{1, 0, 0, 1, 0};
}

void TestMapView::flagsFromPicture()
{
    QFETCH(int, coastWidth);
    QFETCH(TWaterFlags, flags);
    const TCanvasMap band{100, 150, 410, 180};
    // Water left of x = 300, land right of it, a coast line of 2 pixels
    // between. Along the band's top edge (y = 101) a line covers
    // x = 151 .. 151 + coastWidth - 1; a wide one also covers the centre.
    const mapwater::TPixelReader picture = [&](int x, int y) {
        if (y == 101 && x >= 151 && x < 151 + coastWidth)
            return mapwater::TPixelKind::Other;
        if (x >= 300 && x < 302)
            return mapwater::TPixelKind::Other;
        if (x == 280 && y == 140 && coastWidth >= 50)
            return mapwater::TPixelKind::Other;
        return x < 300 ? mapwater::TPixelKind::Water : mapwater::TPixelKind::Land;
    };
    QCOMPARE(mapwater::flagsFromPicture(band, picture), flags);
}

void TestMapView::numberTexts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("edge") << "edge" << 103.76543 << "103.765";
    QTest::newRow("edge small") << "edge" << 1.2345678 << "1.235";
    QTest::newRow("edge negative") << "edge" << -33.8766432 << "-33.877";
    QTest::newRow("edge near zero") << "edge" << -0.0001 << "0.000";
    QTest::newRow("pointer") << "pointer" << 103.76543 << "103.7650";
    QTest::newRow("pointer small") << "pointer" << 1.23456789 << "1.2346";
    QTest::newRow("pointer six digits decide") << "pointer" << 12.3456789 << "12.3457";
    QTest::newRow("grid 1.2345") << "grid" << 1.2345 << "1.233333";
    QTest::newRow("grid 103.77") << "grid" << 103.77 << "103.766700";
    QTest::newRow("grid -0.25") << "grid" << -0.25 << "-0.250000";
    QTest::newRow("grid 1.5083333") << "grid" << 1.5083333 << "1.508333";
    QTest::newRow("grid 103.5083333") << "grid" << 103.5083333 << "103.508300";
    QTest::newRow("grid -179.99") << "grid" << -179.99 << "-179.991700";
    QTest::newRow("grid tie to even 0.5 unit") << "grid" << 0.5 / 120 << "0.000000";
    QTest::newRow("grid tie to even 1.5 units") << "grid" << 1.5 / 120 << "0.016667";
    QTest::newRow("grid tiny negative") << "grid" << -0.001 << "0.000000";
}

void TestMapView::numberTexts()
{
    QFETCH(QString, kind);
    QFETCH(double, value);
    QFETCH(QString, text);
    if (kind == QLatin1String("edge"))
        QCOMPARE(mapnumber::edgeText(value), text);
    else if (kind == QLatin1String("pointer"))
        QCOMPARE(mapnumber::pointerText(value), text);
    else
        QCOMPARE(QString::fromLatin1(mapnumber::gridText(value)), text);
}

KORVEX_TEST_GUILESS_MAIN(tst_map_view, TestMapView)
#include "tst_MapView.moc"
