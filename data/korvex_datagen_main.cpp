// korvex-datagen: writes the region data files the tool reads from its
// working folder (region map files, coast-line files, region logos) and the
// window pictures, from the GSHHG shoreline database through GMT.

#include "data/DataGenOptions.h"
#include "data/DataGenerator.h"
#include "data/GmtTool.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Pictures are painted off-screen; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const DataGenArguments args = parseDataGenArguments(app.arguments().mid(1));
    if (args.help) {
        std::fputs(qPrintable(dataGenUsage()), stdout);
        return 0;
    }
    if (!args.options) {
        std::fprintf(stderr, "korvex-datagen: %s\n%s", qPrintable(args.error), qPrintable(dataGenUsage()));
        return 2;
    }

    QElapsedTimer clock;
    clock.start();
    DataGenerator generator(*args.options, GmtTool(args.options->resolution));
    const bool ok = generator.run();
    for (const QString &error : generator.errors())
        std::fprintf(stderr, "korvex-datagen: %s\n", qPrintable(error));
    std::printf(
        "korvex-datagen: %lld regions, %lld files, %lld bytes in %s (%.1f s)\n",
        static_cast<long long>(args.options->regions.size()), static_cast<long long>(generator.writtenFiles().size()),
        static_cast<long long>(generator.bytesWritten()), qPrintable(args.options->outDir), clock.elapsed() / 1000.0);
    return ok ? 0 : 1;
}
