// Measures the loading of a coast-line file against reading its raw bytes:
// prints the time to read the file, the time to load it as a coast line
// (reading included) and their ratio, as the median of several warm runs;
// once as elapsed time and once as the process's CPU time (user and
// system), which other load on the machine disturbs less.
//
//   build/korvex-bench-coastline FILE [--runs N]

#include "Benchmarks.h"
#include "map/CoastLineFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace benchcoastline {
namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Reads the whole file; the number of bytes, or -1.
qint64 readRaw(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().size();
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace

int run(int argc, char *argv[])
{
    QString path;
    int runs = 9;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (path.isEmpty() && argv[i][0] != '-')
            path = QString::fromLocal8Bit(argv[i]);
        else {
            std::fprintf(stderr, "usage: korvex-bench-coastline FILE [--runs N]\n");
            return 2;
        }
    }
    if (path.isEmpty()) {
        std::fprintf(stderr, "usage: korvex-bench-coastline FILE [--runs N]\n");
        return 2;
    }

    // Warm the page cache, then the first read and load of this process,
    // into memory the process never used: what the tool meets when it
    // loads a coast line for the first time.
    if (readRaw(path) < 0) {
        std::fprintf(stderr, "korvex-bench-coastline: cannot read %s\n", qPrintable(path));
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    const qint64 bytes = readRaw(path);
    const double firstRawMs = clock.nsecsElapsed() / 1e6;
    clock.start();
    const TCoastLineLoad first = coastline::load(path);
    const double firstLoadMs = clock.nsecsElapsed() / 1e6;
    if (!first.ok) {
        std::fprintf(stderr, "korvex-bench-coastline: %s\n", qPrintable(first.error));
        return 1;
    }
    qint64 points = 0;
    for (const TSegment &s : first.coastLine)
        points += s.Curve.size();

    std::vector<double> raw;
    std::vector<double> load;
    std::vector<double> rawCpu;
    std::vector<double> loadCpu;
    for (int r = 0; r < runs; ++r) {
        double cpu = cpuMs();
        clock.start();
        const qint64 n = readRaw(path);
        raw.push_back(clock.nsecsElapsed() / 1e6);
        rawCpu.push_back(cpuMs() - cpu);
        cpu = cpuMs();
        clock.start();
        const TCoastLineLoad loaded = coastline::load(path);
        load.push_back(clock.nsecsElapsed() / 1e6);
        loadCpu.push_back(cpuMs() - cpu);
        if (n != bytes || !loaded.ok) {
            std::fprintf(stderr, "korvex-bench-coastline: the file changed while measuring\n");
            return 1;
        }
    }

    const double rawMs = median(raw);
    const double loadMs = median(load);
    std::printf("%s: %lld bytes, %lld polylines, %lld points\n", qPrintable(path), static_cast<long long>(bytes),
                static_cast<long long>(first.coastLine.size()), static_cast<long long>(points));
    std::printf("first:   read raw bytes %8.2f ms   load coast line %8.2f ms   ratio %.2f   (fresh memory)\n",
                firstRawMs, firstLoadMs, firstLoadMs / firstRawMs);
    std::printf("elapsed: read raw bytes %8.2f ms   load coast line %8.2f ms   ratio %.2f   (median of %d runs)\n",
                rawMs, loadMs, loadMs / rawMs, runs);
    const double rawCpuMs = median(rawCpu);
    const double loadCpuMs = median(loadCpu);
    std::printf("cpu:     read raw bytes %8.2f ms   load coast line %8.2f ms   ratio %.2f\n", rawCpuMs, loadCpuMs,
                loadCpuMs / rawCpuMs);
    return 0;
}

} // namespace benchcoastline
