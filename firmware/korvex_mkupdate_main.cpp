// korvex-mkupdate: writes the demo update file for the simulated device.
//   korvex-mkupdate --out FILE [--version TEXT] [--image-size BYTES]

#include "firmware/DemoUpdateFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The program name is dropped, and the rest is read as pairs of an option and its value.
    const QStringList args = app.arguments().mid(1);
    QString out;
    QString version = QString::fromLatin1(demoupdate::kDefaultVersion);
    qint64 imageSize = demoupdate::kDefaultImageSize;
    auto usage = [] {
        std::fprintf(stderr, "usage: korvex-mkupdate --out FILE [--version TEXT] [--image-size BYTES]\n");
        return 2;
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // An option with no value after it is a usage error, so a lone trailing "--out" exits with
        // code 2.
        if (i + 1 >= args.size())
            return usage();
        const QString value = args.at(++i);
        if (a == QLatin1String("--out")) {
            out = value;
        } else if (a == QLatin1String("--version")) {
            version = value;
            // An empty version, or one holding CR or LF, is refused with the usage text.
            if (version.isEmpty() || version.contains(QLatin1Char('\r')) || version.contains(QLatin1Char('\n')))
                return usage();
        } else if (a == QLatin1String("--image-size")) {
            bool ok = false;
            imageSize = value.toLongLong(&ok);
            // The image size must parse as a whole number from 0 to 64 MiB (67108864 bytes);
            // anything else exits with code 2.
            if (!ok || imageSize < 0 || imageSize > 64LL * 1024 * 1024)
                return usage();
        } else {
            return usage();
        }
    }
    if (out.isEmpty())
        return usage();

    QSaveFile file(out);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an earlier file at the path as it was and exits with code 1.
    if (!file.open(QIODevice::WriteOnly) || file.write(demoupdate::build(version, imageSize)) < 0 || !file.commit()) {
        std::fprintf(stderr, "korvex-mkupdate: cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
