// Measures the map picture on the largest region, Norway, at both detail
// levels of the region data: the coast line's load, the first full redraw,
// a redraw after a zoom to one page, a redraw after a pan, the five water
// fills, the fills from the region's water seeds, and the full redraw
// against a plain one that draws a line to every point of the coast line
// without culling or merging. Every figure is
// printed beside the time to read the coast-line file's raw bytes measured
// in the same run.
//
//   build/korvex-bench-mapview [--out DIR] [--runs N]
//
// The region data is made with korvex-datagen into DIR/high and DIR/full
// (default: bench-mapview beside the program) unless it is there already;
// without GMT the benchmark is skipped. Run it from a release build and
// offscreen: QT_QPA_PLATFORM=offscreen build/korvex-bench-mapview

#include "Benchmarks.h"
#include "map/CoastLineFile.h"
#include "map/CoastLinePath.h"
#include "windows/MapPainter.h"
#include "map/MapProjection.h"
#include "map/MapView.h"
#include "map/RegionMapFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace benchmapview {
namespace {

constexpr TCountry Region = cyNorway;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The median time of `runs` calls of `work`, in milliseconds.
double timeOf(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    QElapsedTimer clock;
    for (int r = 0; r < runs; ++r) {
        clock.start();
        work();
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    return median(times);
}

qint64 readRaw(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().size();
}

// Makes the region's data in `folder` unless it is there and newer than the
// generator (data from an older generator would measure an older format).
bool makeData(const QString &folder, const char *resolution)
{
    const QString coast = QDir(folder).filePath(region::coastLineFileName(Region));
    const QString map = QDir(folder).filePath(region::regionMapFileName(Region));
    const QDateTime generator = QFileInfo(QStringLiteral(KORVEX_DATAGEN_PATH)).lastModified();
    if (QFileInfo::exists(coast) && QFileInfo(map).exists() && QFileInfo(map).lastModified() > generator)
        return true;
    QDir().mkpath(folder);
    std::printf("making the %s region data of Norway in %s ...\n", resolution, qPrintable(folder));
    std::fflush(stdout);
    QProcess datagen;
    datagen.setProcessChannelMode(QProcess::ForwardedChannels);
    datagen.start(QStringLiteral(KORVEX_DATAGEN_PATH),
                  {QStringLiteral("--out"), folder, QStringLiteral("--regions"), QStringLiteral("Norway"),
                   QStringLiteral("--resolution"), QString::fromLatin1(resolution)});
    if (!datagen.waitForFinished(-1) || datagen.exitStatus() != QProcess::NormalExit || datagen.exitCode() != 0) {
        std::fprintf(stderr, "korvex-bench-mapview: korvex-datagen failed for %s\n", resolution);
        return false;
    }
    return QFileInfo::exists(coast) && QFileInfo::exists(map);
}

// The redraw as it would be without culling and merging: a line from each
// point to the next, every point projected, then the same fill and page
// boundaries.
void plainBackground(QImage &picture, const mappaint::TBackground &scene)
{
    picture.fill(mappaint::LandColour);
    const TMapProjection projection(scene.view, scene.width, scene.height);
    {
        QPainter painter(&picture);
        painter.setPen(QPen(QColor::fromRgb(mappaint::CoastColour), 0));
        for (const TSegment &segment : *scene.coastLine) {
            const QList<TKoord> &c = segment.Curve;
            for (qsizetype i = 1; i < c.size(); ++i)
                painter.drawLine(QPoint(projection.x(c[i - 1].Lon), projection.y(c[i - 1].Lat)),
                                 QPoint(projection.x(c[i].Lon), projection.y(c[i].Lat)));
        }
    }
    mappaint::widenCoastLine(picture);
    if (scene.colour) {
        mappaint::fillWater(picture, scene.view);
        if (scene.waterSeeds)
            mappaint::fillWaterSeeds(picture, scene.view, *scene.waterSeeds);
    }
    mappaint::paintPageBoundaries(picture, scene.country, scene.pages, projection, scene.face);
}

int benchmark(const QString &folder, const char *resolution, int runs)
{
    const QString coastPath = QDir(folder).filePath(region::coastLineFileName(Region));
    const TRegionMapLoad regionFile = regionfile::load(QDir(folder).filePath(region::regionMapFileName(Region)));
    if (!regionFile.ok) {
        std::fprintf(stderr, "korvex-bench-mapview: %s\n", qPrintable(regionFile.error));
        return 1;
    }

    // Reading: warm the page cache, then the first load of this process and
    // the median of further runs, each beside the raw read.
    readRaw(coastPath);
    QElapsedTimer clock;
    clock.start();
    const qint64 bytes = readRaw(coastPath);
    const double firstRawMs = clock.nsecsElapsed() / 1e6;
    clock.start();
    const TCoastLineLoad load = coastline::load(coastPath);
    const double firstLoadMs = clock.nsecsElapsed() / 1e6;
    if (!load.ok) {
        std::fprintf(stderr, "korvex-bench-mapview: %s\n", qPrintable(load.error));
        return 1;
    }
    const double rawMs = timeOf(runs, [&] { readRaw(coastPath); });
    const double loadMs = timeOf(runs, [&] { coastline::load(coastPath); });
    clock.start();
    const TCoastLineIndex index(load.coastLine);
    const double indexMs = clock.nsecsElapsed() / 1e6;

    qint64 points = 0;
    for (const TSegment &s : load.coastLine)
        points += s.Curve.size();

    const TRegion &r = region::of(Region);
    mappaint::TBackground scene;
    scene.country = Region;
    scene.pages = regionFile.file.MapReference;
    scene.width = r.canvasWidth;
    scene.height = r.canvasHeight;
    scene.coastLine = &load.coastLine;
    scene.index = &index;
    scene.face = QColor(0xF0, 0xF0, 0xF0);
    scene.waterSeeds = &regionFile.file.WaterSeeds;
    TMapView initial;
    initial.zoomOneToOne(Region, scene.pages, regionFile.file.MapWaterKoord);
    const TGeoMap fullView = initial.GeoMap;

    QImage picture;
    TPixelPolylines scratch;
    // The first full redraw: a new picture, no memory kept from before.
    scene.view = fullView;
    clock.start();
    mappaint::paintBackground(picture, scene, scratch);
    const double firstRedrawMs = clock.nsecsElapsed() / 1e6;
    const double redrawMs = timeOf(runs, [&] { mappaint::paintBackground(picture, scene, scratch); });
    const std::size_t drawnPoints = scratch.points.size();
    scene.waterSeeds = nullptr;
    const double unseededMs = timeOf(runs, [&] { mappaint::paintBackground(picture, scene, scratch); });
    scene.waterSeeds = &regionFile.file.WaterSeeds;

    // The view of "Zoom" to page 1, and the view after a pan to the east
    // (which unticks "Color").
    TMapView view;
    view.setCanvas(r.canvasWidth, r.canvasHeight);
    view.GeoMap = fullView;
    const TMapProjection full(fullView, r.canvasWidth, r.canvasHeight);
    const TPage page1 = mapref::page(scene.pages, 1);
    view.zoomToBand(TCanvasMap{full.y(page1.North), full.x(page1.West), full.x(page1.East), full.y(page1.South)},
                    regionFile.file.MapWaterKoord);
    scene.view = view.GeoMap;
    const double pageMs = timeOf(runs, [&] { mappaint::paintBackground(picture, scene, scratch); });
    view.GeoMap = fullView;
    view.pan(pdRight);
    scene.view = view.GeoMap;
    scene.colour = false;
    const double panMs = timeOf(runs, [&] { mappaint::paintBackground(picture, scene, scratch); });
    scene.colour = true;

    // The five water fills alone, on the full view with its coast line.
    scene.view = fullView;
    QImage coastOnly = mappaint::blankPicture(r.canvasWidth, r.canvasHeight);
    coastpath::project(load.coastLine, index, full, scratch);
    mappaint::paintCoastLine(coastOnly, scratch);
    std::vector<double> fills;
    for (int i = 0; i < runs; ++i) {
        QImage work = coastOnly.copy();
        clock.start();
        mappaint::fillWater(work, fullView);
        fills.push_back(clock.nsecsElapsed() / 1e6);
    }
    const double fillMs = median(fills);
    // The seeds' fills after the five: each seed costs a pixel read, the few
    // whose area is still white a fill.
    std::vector<double> seedFills;
    int seedAreas = 0;
    for (int i = 0; i < runs; ++i) {
        QImage work = coastOnly.copy();
        mappaint::fillWater(work, fullView);
        clock.start();
        seedAreas = mappaint::fillWaterSeeds(work, fullView, regionFile.file.WaterSeeds);
        seedFills.push_back(clock.nsecsElapsed() / 1e6);
    }
    const double seedFillMs = median(seedFills);
    // The plain redraw, measured the same way.
    const double plainMs = timeOf(std::max(1, runs / 3), [&] { plainBackground(picture, scene); });

    std::printf("\nNorway, --resolution %s: %s, %lld bytes, %lld polylines, %lld points, area %d x %d\n", resolution,
                qPrintable(coastPath), static_cast<long long>(bytes), static_cast<long long>(load.coastLine.size()),
                static_cast<long long>(points), r.canvasWidth, r.canvasHeight);
    std::printf("  read raw bytes:         first %8.2f ms   median %8.2f ms\n", firstRawMs, rawMs);
    std::printf("  load coast line:        first %8.2f ms   median %8.2f ms   %.2f x raw (first %.2f x)\n", firstLoadMs,
                loadMs, loadMs / rawMs, firstLoadMs / firstRawMs);
    std::printf("  index the coast line:         %8.2f ms   (once per load)\n", indexMs);
    std::printf("  first full redraw:            %8.2f ms   (raw read %.2f ms)\n", firstRedrawMs, rawMs);
    std::printf("  full redraw:                  %8.2f ms   %lld points drawn of %lld\n", redrawMs,
                static_cast<long long>(drawnPoints), static_cast<long long>(points));
    std::printf("  full redraw without seeds:    %8.2f ms\n", unseededMs);
    std::printf("  redraw zoomed to page 1:      %8.2f ms   (raw read %.2f ms)\n", pageMs, rawMs);
    std::printf("  redraw after a pan:           %8.2f ms   (raw read %.2f ms)\n", panMs, rawMs);
    std::printf("  five water fills:             %8.2f ms   (raw read %.2f ms)\n", fillMs, rawMs);
    std::printf("  water seed fills:             %8.2f ms   %lld seeds, %d areas filled\n", seedFillMs,
                static_cast<long long>(regionFile.file.WaterSeeds.size()), seedAreas);
    std::printf("  plain redraw (line per point):%8.2f ms   full redraw / plain = %.3f\n", plainMs, redrawMs / plainMs);
    return 0;
}

} // namespace

int run(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString out = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench-mapview"));
    int runs = 9;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--out") && i + 1 < args.size()) {
            out = args[++i];
        } else if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) {
            runs = std::max(1, args[++i].toInt());
        } else {
            std::fprintf(stderr, "usage: korvex-bench-mapview [--out DIR] [--runs N]\n");
            return 2;
        }
    }
    if (QStandardPaths::findExecutable(QStringLiteral("gmt")).isEmpty()) {
        std::printf("korvex-bench-mapview: skipped, GMT is not installed (korvex-datagen needs it to make the "
                    "region data)\n");
        return 0;
    }
    for (const char *resolution : {"high", "full"}) {
        const QString folder = QDir(out).filePath(QString::fromLatin1(resolution));
        if (!makeData(folder, resolution))
            return 1;
        if (const int failed = benchmark(folder, resolution, runs))
            return failed;
    }
    return 0;
}

} // namespace benchmapview
