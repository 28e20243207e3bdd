// Page boundaries of the map view as lines and face-colour rectangles in
// pixels, for the region's initial view at 10 pixels per degree.

#include "map/MapView.h"
#include "map/PageBoundaries.h"
#include "support/TestCase.h"
#include "support/TestMetaTypes.h"

#include <QTest>

using Lines = QList<TBoundaryLine>;
using Faces = QList<TCanvasMap>;

class TestPageBoundaries : public QObject
{
    Q_OBJECT

private slots:
    void boundaries_data();
    void boundaries();
    void followTheView();
};

void TestPageBoundaries::boundaries_data()
{
    QTest::addColumn<TCountry>("country");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<Faces>("faces");

    // Pages 15..20..29..35° E, 36..25° S: two verticals down to page 0's
    // south edge.
    QTest::newRow("strips (Africa)") << cyAfrica << 200 << 110 << Lines{{50, 0, 50, 110}, {140, 0, 140, 110}}
                                     << Faces{};
    // Bands at 6° S and 23° S over 60..26° W.
    QTest::newRow("bands (Brazil)") << cyBrasil << 340 << 510 << Lines{{0, 170, 340, 170}, {0, 340, 340, 340}}
                                    << Faces{};
    // Bands at 54° N and 37° N, each to page 2's east edge (100° W).
    QTest::newRow("North-America-W") << cyNorthamerica_W << 540 << 510 << Lines{{0, 170, 540, 170}, {0, 340, 540, 340}}
                                     << Faces{};
    // Page 0 north of 27.5° N between 47 and 53° E, page 2 east of 53° E.
    QTest::newRow("north over two (Bahrain)")
        << cyBahrain << 119 << 70 << Lines{{60, 0, 60, 70}, {0, 30, 119, 30}} << Faces{};
    // Two pages north of 40° N split at 75° W, page 2 from 100 to 66° W.
    QTest::newRow("two over south (North-America-E)")
        << cyNorthamerica_E << 680 << 340 << Lines{{0, 170, 680, 170}, {340, 0, 340, 170}}
        << Faces{TCanvasMap{170, 0, 90, 340}, TCanvasMap{170, 430, 680, 340}};
    QTest::newRow("two over south (Mexico)") << cyMexico << 430 << 230 << Lines{{0, 150, 430, 150}, {200, 0, 200, 150}}
                                             << Faces{TCanvasMap{150, 0, 90, 230}};
    // Indian Ocean: page 2 north-west, page 0 north-east, page 1 south.
    QTest::newRow("Indian Ocean") << cyIndia << 300 << 200
                                  << Lines{{0, 95, 150, 95}, {150, 137, 300, 137}, {150, 0, 150, 137}}
                                  << Faces{TCanvasMap{95, 0, 40, 200}, TCanvasMap{137, 280, 300, 200}};
}

void TestPageBoundaries::boundaries()
{
    QFETCH(TCountry, country);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(Lines, lines);
    QFETCH(Faces, faces);

    TMapView view;
    view.setCanvas(width, height);
    view.zoomOneToOne(country, region::pages(country), TWaterFlags{});
    QCOMPARE(view.projection().sx(), 10.0);
    QCOMPARE(view.projection().sy(), 10.0);

    const TPageBoundaries b = pageBoundaries(country, region::pages(country), view.projection());
    QCOMPARE(b.lines, lines);
    QCOMPARE(b.faceRects, faces);
}

// Zoomed into the middle of Africa's page 1 the verticals lie outside the
// picture, where the window clips them.
void TestPageBoundaries::followTheView()
{
    TGeoMap zoomed;
    zoomed.Top = -30;
    zoomed.Bottom = -31;
    zoomed.Left = 24;
    zoomed.Right = 25;
    const TPageBoundaries b = pageBoundaries(cyAfrica, region::pages(cyAfrica), TMapProjection(zoomed, 100, 100));
    QCOMPARE(b.lines, (Lines{{-400, 0, -400, 600}, {500, 0, 500, 600}}));
}

KORVEX_TEST_GUILESS_MAIN(tst_page_boundaries, TestPageBoundaries)
#include "tst_PageBoundaries.moc"
