// Measures laying coast-line marks in a band over a whole region: the
// region's coast-line file is loaded once, then the marks of a band over the
// region's whole view are planned (nothing stored) in several runs, at the
// radius asked for and at the smallest coastal zone width the device takes
// (the most steps along the shore). Prints for each the median time against
// the 200 ms a user may wait for the preview, and a single pass over the
// points (the least any plan must do) for scale.
//
//   build/korvex-bench-coastband FILE [--region NAME] [--radius NM] [--runs N]
//
// FILE is a "<Base>_CoastLine.dat", e.g. Norway's at full resolution:
//   build/korvex-datagen --out DIR --resolution full --regions Norway

#include "Benchmarks.h"
#include "map/CoastBand.h"
#include "map/CoastLineFile.h"
#include "config/ZoneWidth.h"
#include "domain/RegionCatalogue.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace benchcoastband {
namespace {

constexpr double BudgetMs = 200.0;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::optional<TCountry> countryNamed(const QString &name)
{
    for (const TRegion &r : region::all()) {
        const QString base = QString::fromLatin1(r.baseName.data(), qsizetype(r.baseName.size()));
        if (base.compare(name, Qt::CaseInsensitive) == 0)
            return r.country;
    }
    return std::nullopt;
}

} // namespace

int run(int argc, char *argv[])
{
    QString path;
    QString regionName = QStringLiteral("Norway");
    double radius = 3.0;
    int runs = 9;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--radius") == 0 && i + 1 < argc)
            radius = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--region") == 0 && i + 1 < argc)
            regionName = QString::fromLocal8Bit(argv[++i]);
        else if (path.isEmpty() && argv[i][0] != '-')
            path = QString::fromLocal8Bit(argv[i]);
        else {
            std::fprintf(stderr, "usage: korvex-bench-coastband FILE [--region NAME] [--radius NM] [--runs N]\n");
            return 2;
        }
    }
    const std::optional<TCountry> country = countryNamed(regionName);
    if (path.isEmpty() || !country || !(radius > 0.0)) {
        std::fprintf(stderr, "usage: korvex-bench-coastband FILE [--region NAME] [--radius NM] [--runs N]\n");
        return 2;
    }
    const TCoastLineLoad load = coastline::load(path);
    if (!load.ok) {
        std::fprintf(stderr, "korvex-bench-coastband: %s\n", qPrintable(load.error));
        return 1;
    }
    qsizetype points = 0;
    for (const TSegment &s : load.coastLine)
        points += s.Curve.size();

    const TViewEdges view = region::initialView(*country);
    TGeoMap band;
    band.Top = view.Top;
    band.Left = view.Left;
    band.Right = view.Right;
    band.Bottom = view.Bottom;
    const TMapPages map{*country, region::pages(*country)};

    // The smallest width above 0 that the device takes (staging keeps tenths).
    const double smallest = zonewidth::StepHundredths / 100.0;
    std::printf("%s: %lld points in %lld polylines, band over the whole region\n", qPrintable(regionName),
                static_cast<long long>(points), static_cast<long long>(load.coastLine.size()));
    bool withinBudget = true;
    for (const auto &[r, what] :
         {std::pair{radius, "radius asked for"}, std::pair{smallest, "smallest radius the device takes"}}) {
        std::vector<double> planMs;
        std::vector<double> passMs;
        TCoastBandPlan plan;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            double sum = 0.0;
            for (const TSegment &s : load.coastLine)
                for (const TKoord &p : s.Curve)
                    sum += p.Lat + p.Lon;
            passMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (sum == 0.123)
                std::printf(" ");
            timer.restart();
            plan = coastband::plan(load.coastLine, band, r, {}, map);
            planMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        const double measured = median(planMs);
        std::printf("%s: radius %.1f nm (step %.2f nm)\n", what, r, coastband::spacing(r));
        for (const QString &line : plan.summary())
            std::printf("  %s\n", qPrintable(line));
        std::printf("coast band plan   measured %8.1f ms   budget %6.1f ms   ratio %.2f   (median of %d runs; one pass "
                    "over the points %.1f ms)\n",
                    measured, BudgetMs, measured / BudgetMs, runs, median(passMs));
        withinBudget = withinBudget && measured <= BudgetMs;
    }
    return withinBudget ? 0 : 1;
}

} // namespace benchcoastband
