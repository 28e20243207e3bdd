/*
 * Generates the region data folder. Each region needs GMT shorelines and ocean tests, and each
 * logo file needs a land mask. run clears the completion marker first. It then runs all GMT work
 * as tasks on a pool of threads, where each task fills only its own slot of a result vector. After
 * that it writes every file on the calling thread through QSaveFile. Errors from tasks and writes
 * are collected in m_errors instead of stopping the run.
 */
#include "data/DataGenerator.h"

#include "data/CoastLineFile.h"
#include "data/LogoPainter.h"
#include "data/ShorelineSegments.h"
#include "data/WaterSamples.h"
#include "data/WaterSeeds.h"
#include "data/WindowPictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QSaveFile>
#include <QThread>

#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <thread>

namespace {

QString fromView(std::string_view v)
{
    return QString::fromLatin1(v.data(), static_cast<qsizetype>(v.size()));
}

// Runs the tasks on up to `jobs` threads and waits for all of them.
void runParallel(const std::vector<std::function<void()>> &tasks, int jobs)
{
    // The workers share one atomic counter. Each worker claims the next unclaimed task index until
    // the indices run out, so every task runs exactly once whatever its duration.
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t i = next++; i < tasks.size(); i = next++)
            tasks[i]();
    };
    // The calling thread is one of the workers, so count - 1 threads are started. With no tasks,
    // count is 1 and the worker returns at once.
    const int count = std::max(1, std::min<int>(jobs, static_cast<int>(tasks.size())));
    std::vector<std::thread> threads;
    for (int t = 1; t < count; ++t)
        threads.emplace_back(worker);
    worker();
    for (std::thread &t : threads)
        t.join();
}

const QByteArray SourceNotice = "Coast lines, water flags, water seeds and region logos in this folder are\r\n"
                                "derived from GSHHG, the Global Self-consistent, Hierarchical, High-resolution\r\n"
                                "Geography Database by P. Wessel and W. H. F. Smith, which is based on the\r\n"
                                "World Vector Shoreline of the U.S. National Oceanic and Atmospheric\r\n"
                                "Administration (NOAA). GSHHG is distributed under the GNU Lesser General\r\n"
                                "Public License (LGPL) 3 or later: https://www.soest.hawaii.edu/pwessel/gshhg/\r\n";

} // namespace

DataGenerator::DataGenerator(DataGenOptions options, GmtTool gmt) : m_options(std::move(options)), m_gmt(std::move(gmt))
{}

GeoBox DataGenerator::regionBox(TCountry country)
{
    const TMapReference points = region::pages(country);
    const TPage first = mapref::page(points, 0);
    GeoBox box{first.West, first.East, first.South, first.North};
    for (int p = 1; p < 3; ++p) {
        const TPage page = mapref::page(points, p);
        box = box.united(GeoBox{page.West, page.East, page.South, page.North});
    }
    return box;
}

GeoBox DataGenerator::coastBox(TCountry country)
{
    return regionBox(country).grownBy(CoastMargin);
}

std::vector<DataGenerator::LogoPlan> DataGenerator::logoPlans(const std::vector<TCountry> &regions)
{
    // Logo files of the chosen regions, in catalogue order of first use.
    QStringList files;
    for (TCountry c : regions) {
        const QString file = region::logoFileName(c);
        if (!files.contains(file))
            files << file;
    }
    // A shared logo must cover every region that uses it, even those not
    // being generated now, so that the picture is the same either way.
    std::vector<LogoPlan> plans;
    const QSize area = LogoPainter::maskSize();
    const double aspect = double(area.width()) / area.height();
    for (const QString &file : files) {
        std::vector<TCountry> sharing;
        for (const TRegion &r : region::all()) {
            if (fromView(r.logoFile) == file)
                sharing.push_back(r.country);
        }
        GeoBox box = regionBox(sharing.front());
        for (TCountry c : sharing)
            box = box.united(regionBox(c));
        // The box covers every region that shares the file, plus 0.3 degrees on each side, with
        // latitude clamped at the poles.
        box = box.grownBy(0.3);
        // Widen to the picture's proportions with one degree of longitude
        // cos(mid-latitude) times as long as one of latitude.
        const double c = std::cos((box.North + box.South) / 2 * std::numbers::pi / 180.0);
        const double shownWidth = box.width() * c;
        if (shownWidth / box.height() < aspect) {
            // Example: a 10 by 10 degree box at 60 degrees mid-latitude has c = 0.5 and a shown
            // width of 5. For an aspect of 1.5, grow is (1.5 * 10 / 0.5 - 10) / 2 = 10, so the box
            // becomes 30 wide, shows as 15 wide, and the ratio is 1.5.
            const double grow = (aspect * box.height() / c - box.width()) / 2;
            box.West -= grow;
            box.East += grow;
        } else {
            // A box that is too wide grows taller by the missing shown height, split over both
            // sides and clamped at the poles.
            const double grow = (shownWidth / aspect - box.height()) / 2;
            box.South = std::max(-90.0, box.South - grow);
            box.North = std::min(90.0, box.North + grow);
        }
        // The caption is the file name before "_Logo", or the whole name when it has no "_Logo". A
        // logo used by only one region takes that region's choice caption instead.
        QString caption = file.left(file.indexOf(QLatin1String("_Logo")));
        if (sharing.size() == 1)
            caption = fromView(region::of(sharing.front()).choiceCaption);
        plans.push_back({file, caption, box});
    }
    return plans;
}

DataGenerator::Region DataGenerator::generateRegion(TCountry country) const
{
    Region out;
    out.country = country;
    // This method runs on worker threads. It is const, and it reports failure in out.error rather
    // than in the generator's error list.
    const GmtTool::Result shore = m_gmt.shorelines(coastBox(country));
    if (!shore.ok) {
        out.error = shore.error;
        return out;
    }
    const std::vector<CoastPolyline> polylines = parseShorelineSegments(shore.output);
    out.coastLineFile = coastLineFile(polylines);
    out.polylines = static_cast<qsizetype>(polylines.size());
    for (const CoastPolyline &line : polylines)
        out.points += static_cast<qsizetype>(line.size());

    const TRegion &r = region::of(country);
    const TMapReference points = region::pages(country);
    const TViewEdges fullView = region::initialView(country, points);
    const auto samples = waterSamplePoints(fullView, r.canvasWidth, r.canvasHeight);
    const std::vector<TKoord> grid = waterSeedGrid(fullView, WaterSeedColumns, WaterSeedRows);
    // The five flags and the seed grid in one run of GMT.
    std::vector<TKoord> asked(samples.begin(), samples.end());
    asked.insert(asked.end(), grid.begin(), grid.end());
    QString error;
    const auto ocean = m_gmt.inOcean(asked, &error);
    if (!ocean) {
        out.error = error;
        return out;
    }
    for (std::size_t i = 0; i < out.water.size(); ++i)
        out.water[i] = (*ocean)[i];
    const std::vector<bool> clear =
        clearOfCoast(grid, polylines, fullView, r.canvasWidth, r.canvasHeight, WaterSeedClearance);
    // A grid point becomes a water seed only when GMT puts it in the ocean and it keeps
    // WaterSeedClearance away from every shoreline.
    for (std::size_t i = 0; i < grid.size(); ++i) {
        if ((*ocean)[samples.size() + i] && clear[i])
            out.waterSeeds.push_back(grid[i]);
    }
    out.regionMapFile = regionMapFile(points, out.water) + waterSeedsBlock(out.waterSeeds);
    return out;
}

bool DataGenerator::writeFile(const QString &name, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file in place.
    QSaveFile file(QDir(m_options.outDir).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        m_errors << QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    // Names and byte counts are recorded only for committed files, and only on the calling thread.
    m_written << name;
    m_bytes += bytes.size();
    return true;
}

bool DataGenerator::writeJpeg(const QString &name, const QImage &image)
{
    // The JPEG is encoded in memory so that it reaches disk through writeFile. Optimized and
    // progressive writing stay off to keep the settings fixed.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(JpegQuality);
    writer.setOptimizedWrite(false);
    writer.setProgressiveScanWrite(false);
    if (!writer.write(image)) {
        m_errors << QStringLiteral("%1: %2").arg(name, writer.errorString());
        return false;
    }
    return writeFile(name, bytes);
}

bool DataGenerator::run()
{
    m_errors.clear();
    m_written.clear();
    m_bytes = 0;
    QDir out(m_options.outDir);
    if (!out.mkpath(QStringLiteral("."))) {
        m_errors << QStringLiteral("cannot create the folder %1").arg(m_options.outDir);
        return false;
    }
    // The old marker is removed before any other work, so a run that fails or stops partway never
    // leaves the folder marked complete.
    const QString marker = out.filePath(QStringLiteral(".complete"));
    if (QFile::exists(marker) && !QFile::remove(marker)) {
        m_errors << QStringLiteral("cannot remove %1").arg(marker);
        return false;
    }
    if (!m_gmt.available()) {
        m_errors << QStringLiteral("the program \"gmt\" was not found (Debian packages gmt, gmt-gshhg-high)");
        return false;
    }

    const std::vector<LogoPlan> plans = logoPlans(m_options.regions);
    std::vector<Region> regions(m_options.regions.size());
    std::vector<std::optional<QByteArray>> masks(plans.size());
    std::vector<QString> maskErrors(plans.size());
    std::vector<std::function<void()>> tasks;
    // Each task writes only its own element of regions, masks or maskErrors. These vectors are
    // sized beforehand and not resized while the tasks run.
    for (std::size_t i = 0; i < regions.size(); ++i)
        tasks.emplace_back([this, &regions, i] { regions[i] = generateRegion(m_options.regions[i]); });
    for (std::size_t i = 0; i < plans.size(); ++i) {
        tasks.emplace_back([this, &plans, &masks, &maskErrors, i] {
            const QSize size = LogoPainter::maskSize();
            masks[i] = m_gmt.landMask(plans[i].box, size.width(), size.height(), &maskErrors[i]);
        });
    }
    // A jobs value of 0 means one thread per core as Qt reports it, and at least one.
    runParallel(tasks, m_options.jobs > 0 ? m_options.jobs : std::max(1, QThread::idealThreadCount()));

    bool ok = true;
    for (const Region &r : regions) {
        const QString base = fromView(region::of(r.country).baseName);
        if (!r.error.isEmpty()) {
            m_errors << QStringLiteral("%1: %2").arg(base, r.error);
            ok = false;
            continue;
        }
        // ok stands on the right of &&, so each file is still written after an earlier failure.
        ok = writeFile(region::regionMapFileName(r.country), r.regionMapFile) && ok;
        ok = writeFile(region::coastLineFileName(r.country), r.coastLineFile) && ok;
    }
    for (std::size_t i = 0; i < plans.size(); ++i) {
        if (!masks[i]) {
            m_errors << QStringLiteral("%1: %2").arg(plans[i].fileName, maskErrors[i]);
            ok = false;
            continue;
        }
        ok = writeJpeg(plans[i].fileName, LogoPainter::paint(*masks[i], plans[i].caption)) && ok;
    }
    for (const windowpictures::Picture &picture : windowpictures::all())
        ok = writeJpeg(picture.fileName, picture.image) && ok;
    ok = writeFile(QStringLiteral("GSHHG_Notice.txt"), SourceNotice) && ok;

    // The marker is written last, and only for a run over all regions with no error. It records
    // the region count and resolution name, for example "regions 37, resolution high".
    if (ok && m_options.allRegions) {
        const std::string_view name = shorelineResolutionName(m_options.resolution).name;
        const QByteArray resolution(name.data(), qsizetype(name.size()));
        ok = writeFile(QStringLiteral(".complete"), "regions " + QByteArray::number(qsizetype(regions.size()))
                                                        + ", resolution " + resolution + "\n");
    }
    return ok;
}
