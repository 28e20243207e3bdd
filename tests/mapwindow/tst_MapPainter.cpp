// The map picture: the coast line drawn with culling and merging looks as
// a line to every point does, the water fill, the page boundaries, and the
// inverting figures that give back the picture when drawn twice.

#include "MapWindowFixture.h"
#include "support/TestCase.h"
#include "support/TestMetaTypes.h"

#include "map/CoastLineFile.h"
#include "map/CoastLinePath.h"

#include <QPainter>
#include <QRandomGenerator>

Q_DECLARE_METATYPE(TGeoMap)

namespace {

constexpr int W = 880;
constexpr int H = 626;

// A rugged coast: random walks with steps far below a pixel at the full
// view, so that many points share a pixel, plus one long straight line
// whose ends lie far outside any zoomed view.
TCoastLine ruggedCoast()
{
    QRandomGenerator random(20240611);
    TCoastLine coast;
    for (int s = 0; s < 30; ++s) {
        TSegment segment;
        double lon = 100.0 + random.bounded(20.0);
        double lat = random.bounded(8.0);
        for (int i = 0; i < 3000; ++i) {
            lon += random.bounded(0.02) - 0.01;
            lat += random.bounded(0.02) - 0.01;
            segment.Curve.append(TKoord{lat, lon});
        }
        coast.append(segment);
    }
    TSegment across;
    across.Curve = {TKoord{-40.0, 60.0}, TKoord{50.0, 160.0}, TKoord{3.0, 110.0}};
    coast.append(across);
    TSegment lonely;
    lonely.Curve = {TKoord{4.0, 104.0}}; // one point draws nothing
    coast.append(lonely);
    return coast;
}

// Every point projected and each polyline drawn whole, only points on the
// pixel of the one before left out: what the drawing must look like.
QImage plainDrawing(const TCoastLine &coast, const TMapProjection &projection)
{
    QImage picture = mappaint::blankPicture(projection.width(), projection.height());
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 0));
    for (const TSegment &segment : coast) {
        QList<QPointF> points;
        for (const TKoord &k : segment.Curve) {
            const QPointF p(std::trunc((k.Lon - projection.lon(0)) * projection.sx()),
                            std::trunc((projection.lat(0) - k.Lat) * projection.sy()));
            if (points.isEmpty() || p.x() != points.last().x() || p.y() != points.last().y())
                points.append(p);
        }
        if (points.size() > 1)
            painter.drawPolyline(points.constData(), int(points.size()));
    }
    painter.end();
    mappaint::widenCoastLine(picture);
    return picture;
}

bool black(const QImage &a, int x, int y)
{
    return x >= 0 && y >= 0 && x < a.width() && y < a.height()
        && (a.pixel(x, y) | 0xFF000000u) == mappaint::CoastColour;
}

// Black pixels of `a` with no black pixel of `b` on or beside them (the
// picture's outermost pixels left aside).
int uncovered(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 1; y < a.height() - 1; ++y) {
        for (int x = 1; x < a.width() - 1; ++x) {
            if (!black(a, x, y))
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = black(b, x + dx, y + dy);
            n += near ? 0 : 1;
        }
    }
    return n;
}

// The full view of the test region, corners water, centre land.
TGeoMap lagoonView()
{
    TGeoMap v = geoRect(8, 99, 120, 0);
    v.Col_TL = v.Col_TR = v.Col_BR = v.Col_BL = 1;
    v.Col_MM = 0;
    return v;
}

int blackPixels(const QImage &a)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += (a.pixel(x, y) | 0xFF000000u) == mappaint::CoastColour ? 1 : 0;
    return n;
}

} // namespace

class TestMapPainter : public QObject
{
    Q_OBJECT

private slots:
    void coastLineAsAPlainDrawingShowsIt_data()
    {
        QTest::addColumn<TGeoMap>("view");
        QTest::newRow("whole coast") << geoRect(8, 99, 120, 0);
        QTest::newRow("one page") << geoRect(7, 104, 111, 2);
        const TKoord walk = ruggedCoast()[3].Curve[1500];
        QTest::newRow("close up on a walk")
            << geoRect(walk.Lat + 0.1, walk.Lon - 0.15, walk.Lon + 0.15, walk.Lat - 0.1);
        QTest::newRow("close up on a long line") << geoRect(4.05, 110.85, 111.15, 3.85);
        QTest::newRow("far beyond the coast") << geoRect(-20, 20, 30, -30);
    }

    void coastLineAsAPlainDrawingShowsIt()
    {
        QFETCH(TGeoMap, view);
        static const TCoastLine coast = ruggedCoast();
        static const TCoastLineIndex index(coast);
        const TMapProjection projection(view, W, H);
        TPixelPolylines lines;
        coastpath::project(coast, index, projection, lines);
        QImage fast = mappaint::blankPicture(W, H);
        mappaint::paintCoastLine(fast, lines);
        const QImage plain = plainDrawing(coast, projection);
        // The same lines: a line cut at the margin may be rasterised a pixel
        // aside here and there, but no line is missing or added.
        QVERIFY(blackPixels(plain) > 0 || view.Top < 0);
        QCOMPARE(uncovered(plain, fast), 0);
        QCOMPARE(uncovered(fast, plain), 0);
        // Nothing handed to the painter lies far outside.
        for (const QPointF &p : lines.points) {
            QVERIFY(p.x() >= -coastpath::Margin - 1e-6 && p.x() <= W + coastpath::Margin + 1e-6);
            QVERIFY(p.y() >= -coastpath::Margin - 1e-6 && p.y() <= H + coastpath::Margin + 1e-6);
        }
        for (const int run : lines.runs)
            QVERIFY(run >= 2);
    }

    void samePixelPointsAreMerged()
    {
        // Ten points on one pixel, then a point further east: one line.
        TCoastLine coast(1);
        for (int i = 0; i < 10; ++i)
            coast[0].Curve.append(TKoord{4.003, 100.003 + i * 0.0001});
        coast[0].Curve.append(TKoord{4.003, 101.003});
        for (int i = 0; i < 10; ++i)
            coast[0].Curve.append(TKoord{4.003 - i * 0.0001, 101.003});
        TPixelPolylines lines;
        const TMapProjection projection(geoRect(8, 99, 120, 0), W, H);
        coastpath::project(coast, TCoastLineIndex(coast), projection, lines);
        QCOMPARE(lines.runs, std::vector<int>{2});
        QCOMPARE(lines.points[0], QPointF(projection.x(100.003), projection.y(4.003)));
        QCOMPARE(lines.points[1], QPointF(projection.x(101.003), projection.y(4.003)));

        // On a rugged coast no two consecutive points of a polyline share a
        // pixel.
        const TCoastLine rugged = ruggedCoast();
        coastpath::project(rugged, TCoastLineIndex(rugged), projection, lines);
        std::size_t at = 0;
        for (const int run : lines.runs) {
            for (int i = 1; i < run; ++i)
                QVERIFY(lines.points[at + i] != lines.points[at + i - 1]);
            at += std::size_t(run);
        }
        QCOMPARE(at, lines.points.size());
    }

    void chunksBeyondTheViewAreSkipped()
    {
        // A polyline far longer than a chunk that passes through the view
        // once: only the lines near the view are handed on.
        TCoastLine coast(1);
        for (int i = 0; i <= 2000; ++i)
            coast[0].Curve.append(TKoord{4.0, 60.0 + i * 0.05}); // 60° E to 160° E
        const TCoastLineIndex index(coast);
        QVERIFY(index.chunks().size() > 30);
        TPixelPolylines lines;
        coastpath::project(coast, index, TMapProjection(geoRect(5, 109, 111, 3), W, H), lines);
        QCOMPARE(lines.runs.size(), std::size_t(1));
        QVERIFY2(lines.points.size() < 60, qPrintable(QString::number(lines.points.size())));
        QCOMPARE(lines.points.front().x(), -coastpath::Margin);
        QCOMPARE(lines.points.back().x(), W + coastpath::Margin);
    }

    void waterFillStopsAtTheCoast()
    {
        // The island of the test region, in its full view: the centre seed
        // is land, the four corners water.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("c.dat"));
        QVERIFY(writeAll(path, singapore::islandCoastLine()));
        const TCoastLineLoad load = coastline::load(path);
        QVERIFY(load.ok);
        const TCoastLineIndex index(load.coastLine);
        mappaint::TBackground scene;
        scene.country = cySingapore;
        scene.pages = region::pages(cySingapore);
        scene.view = geoRect(8, 99, 120, 0);
        scene.view.Col_TL = scene.view.Col_TR = scene.view.Col_BR = scene.view.Col_BL = 1;
        scene.width = singapore::Width;
        scene.height = singapore::Height;
        scene.coastLine = &load.coastLine;
        scene.index = &index;
        scene.face = Qt::gray;
        QImage picture;
        TPixelPolylines scratch;
        mappaint::paintBackground(picture, scene, scratch);
        QCOMPARE(mappaint::pixelKind(picture, 10, 10), mapwater::TPixelKind::Water);
        QCOMPARE(mappaint::pixelKind(picture, 440, 167), mapwater::TPixelKind::Land);
        QCOMPARE(mappaint::pixelKind(picture, 335, 167), mapwater::TPixelKind::Other); // the coast
        // A flag other than 1 is land.
        scene.view.Col_TL = scene.view.Col_TR = scene.view.Col_BR = scene.view.Col_BL = 2;
        mappaint::paintBackground(picture, scene, scratch);
        QCOMPARE(mappaint::pixelKind(picture, 10, 10), mapwater::TPixelKind::Land);
        // Without "Color" nothing is filled.
        scene.view.Col_TL = 1;
        scene.colour = false;
        mappaint::paintBackground(picture, scene, scratch);
        QCOMPARE(mappaint::pixelKind(picture, 10, 10), mapwater::TPixelKind::Land);
    }

    void waterSeedsFillWhatTheFlagsMiss_data()
    {
        using namespace singapore;
        QTest::addColumn<QList<TKoord>>("seeds");
        QTest::addColumn<bool>("colour");
        QTest::addColumn<int>("filled");
        QTest::newRow("no seeds") << QList<TKoord>{} << true << 0;
        QTest::newRow("a seed in the inner sea") << QList<TKoord>{InnerSea} << true << 1;
        QTest::newRow("two seeds in the inner sea fill it once")
            << QList<TKoord>{InnerSea, TKoord{3.0, 104.0}} << true << 1;
        QTest::newRow("a seed in the open sea, already water") << QList<TKoord>{OpenSea} << true << 0;
        QTest::newRow("a seed on the coast line") << QList<TKoord>{TKoord{4.0, 107.0}} << true << 0;
        QTest::newRow("a seed outside the view") << QList<TKoord>{TKoord{4.0, 125.0}, TKoord{-3.0, 105.0}} << true << 0;
        // 41.9 pixels a degree: 0.05 degrees are 2 pixels.
        QTest::newRow("a seed two pixels inside the inner sea's coast")
            << QList<TKoord>{TKoord{4.0, 103.05}} << true << 0;
        QTest::newRow("a seed five pixels inside it") << QList<TKoord>{TKoord{4.0, 103.12}} << true << 1;
        QTest::newRow("without Color") << QList<TKoord>{InnerSea} << false << 0;
    }

    // The five flags leave the inner sea white; a seed in it turns that
    // area aqua and changes no other pixel.
    void waterSeedsFillWhatTheFlagsMiss()
    {
        using namespace singapore;
        QFETCH(QList<TKoord>, seeds);
        QFETCH(bool, colour);
        QFETCH(int, filled);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("c.dat"));
        QVERIFY(writeAll(path, lagoonCoastLine()));
        const TCoastLineLoad load = coastline::load(path);
        QVERIFY(load.ok);
        const TCoastLineIndex index(load.coastLine);
        mappaint::TBackground scene;
        scene.country = cySingapore;
        scene.pages = region::pages(cySingapore);
        scene.view = lagoonView();
        scene.width = Width;
        scene.height = Height;
        scene.coastLine = &load.coastLine;
        scene.index = &index;
        scene.face = Qt::gray;
        scene.colour = colour;
        const TMapProjection projection(scene.view, Width, Height);
        const auto kind = [&](const QImage &picture, const TKoord &k) {
            return mappaint::pixelKind(picture, projection.x(k.Lon), projection.y(k.Lat));
        };
        QImage before;
        TPixelPolylines scratch;
        mappaint::paintBackground(before, scene, scratch);
        QCOMPARE(kind(before, InnerSea), mapwater::TPixelKind::Land);
        QCOMPARE(kind(before, OpenSea), colour ? mapwater::TPixelKind::Water : mapwater::TPixelKind::Land);

        scene.waterSeeds = &seeds;
        QImage after;
        mappaint::paintBackground(after, scene, scratch);
        QCOMPARE(kind(after, InnerSea), filled ? mapwater::TPixelKind::Water : mapwater::TPixelKind::Land);
        QCOMPARE(kind(after, OnTheIsland), mapwater::TPixelKind::Land);
        // Only white pixels of the inner sea turned aqua.
        const QRect innerSea(QPoint(projection.x(103.0), projection.y(5.5)),
                             QPoint(projection.x(107.0), projection.y(2.5)));
        int changed = 0;
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                const QRgb was = before.pixel(x, y) | 0xFF000000u;
                const QRgb is = after.pixel(x, y) | 0xFF000000u;
                if (was == is)
                    continue;
                ++changed;
                QVERIFY2(was == mappaint::LandColour && is == mappaint::WaterColour && innerSea.contains(x, y),
                         qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
            }
        }
        QCOMPARE(changed > 0, filled > 0);
        if (colour) {
            // The fill on its own reports the areas it filled.
            QImage again = before;
            QCOMPARE(mappaint::fillWaterSeeds(again, scene.view, seeds), filled);
            QCOMPARE(again, after);
        }
    }

    void faceColourOutsideThePages()
    {
        // Gulf-Caribbean: the area west of page 2 below page 0 is no page.
        mappaint::TBackground scene;
        scene.country = cyGulfCarib;
        scene.pages = region::pages(cyGulfCarib);
        const TViewEdges e = region::initialView(cyGulfCarib, scene.pages);
        scene.view = geoRect(e.Top, e.Left, e.Right, e.Bottom);
        scene.width = region::of(cyGulfCarib).canvasWidth;
        scene.height = region::of(cyGulfCarib).canvasHeight;
        scene.face = QColor(0x12, 0x34, 0x56);
        QImage picture;
        TPixelPolylines scratch;
        mappaint::paintBackground(picture, scene, scratch);
        QCOMPARE(picture.pixel(2, scene.height - 2) | 0xFF000000u, QColor(0x12, 0x34, 0x56).rgb());
        QCOMPARE(picture.pixel(scene.width - 2, scene.height - 2) | 0xFF000000u, mappaint::LandColour);
    }

    void invertingFiguresTwiceGiveThePictureBack_data()
    {
        QTest::addColumn<int>("figure");
        QTest::newRow("band") << 0;
        QTest::newRow("band of no extent") << 1;
        QTest::newRow("mark circle") << 2;
        QTest::newRow("geofence circle") << 3;
        QTest::newRow("anchor dot") << 4;
        QTest::newRow("circle over the edge") << 5;
    }

    void invertingFiguresTwiceGiveThePictureBack()
    {
        QFETCH(int, figure);
        MapWindowFixture f;
        f.openMap(QStringLiteral("Trip.sg"));
        f.document.content.circles[0] = {TKoord{4.0, 103.0}};
        f.form->BitBtn_RedrawClick();
        QImage picture = f.picture();
        const QImage before = picture;
        const auto draw = [&] {
            switch (figure) {
            case 0:
                mappaint::invertBand(picture, TCanvasMap{50, 100, 500, 300});
                break;
            case 1:
                mappaint::invertBand(picture, TCanvasMap{50, 100, 100, 50});
                break;
            case 2:
                mappaint::invertCircle(picture, QPoint(335, 167), 30, true);
                break;
            case 3:
                mappaint::invertCircle(picture, QPoint(200, 100), 12, false);
                break;
            case 4:
                mappaint::invertAnchorDot(picture, QPoint(335, 167));
                break;
            case 5:
                mappaint::invertCircle(picture, QPoint(2, 330), 40, false);
                break;
            }
        };
        draw();
        QVERIFY(picture != before);
        draw();
        QCOMPARE(picture, before);
    }

    void invertedBandShowsItsColourOnWhite()
    {
        QImage picture = mappaint::blankPicture(100, 100);
        mappaint::invertBand(picture, TCanvasMap{10, 10, 60, 60});
        QCOMPARE(picture.pixel(10, 10) | 0xFF000000u, 0xFFFF00FFu); // fuchsia
        QCOMPARE(picture.pixel(30, 30) | 0xFF000000u, mappaint::LandColour);
    }
};

KORVEX_TEST_MAIN(tst_map_painter, TestMapPainter)
#include "tst_MapPainter.moc"
