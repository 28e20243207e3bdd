/*
 * Checks without a window that the data folder holds usable files: region data, one region's logo
 * picture and one coast line file. Each check runs and adds a report line even after an earlier
 * one fails. run() returns 0 only when all pass, otherwise 1.
 */
#include "main/DataCheck.h"

#include "config/DataFolders.h"
#include "map/CoastLineFile.h"
#include "domain/RegionCatalogue.h"

#include <QDir>
#include <QImage>

namespace datacheck {

int run(QString *report)
{
    const QStringList searched = datafolders::candidates();
    const QString folder = datafolders::dataFolder(searched);
    QStringList lines{QStringLiteral("Data folder: ") + QDir::toNativeSeparators(folder)};
    bool ok = datafolders::holdsRegionData(folder);
    if (!ok)
        lines << QStringLiteral("No region data found. ") + datafolders::searchedText(searched);

    const QString logo = QDir(folder).filePath(region::logoFileName(cyAfrica));
    const QImage picture(logo);
    lines << QStringLiteral("Logo %1: %2")
                 .arg(QDir::toNativeSeparators(logo),
                      picture.isNull() ? QStringLiteral("not loaded")
                                       : QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height()));
    // The image must load; its size only goes into the report.
    ok = ok && !picture.isNull();

    const QString coast = QDir(folder).filePath(region::coastLineFileName(cyNorway));
    const TCoastLineLoad load = coastline::load(coast);
    qsizetype points = 0;
    for (const TSegment &segment : load.coastLine)
        points += segment.Curve.size();
    lines << QStringLiteral("Coast line %1: %2")
                 .arg(QDir::toNativeSeparators(coast),
                      load.ok ? QStringLiteral("%1 segments, %2 points").arg(load.coastLine.size()).arg(points)
                              : load.error);
    // A coast line that loads but has no points fails; e.g. 3 segments of 10, 20 and 5 points
    // report "3 segments, 35 points" and pass.
    ok = ok && load.ok && points > 0;

    // The report is optional; when given, its lines are joined and end with a newline.
    if (report)
        *report = lines.join(u'\n') + u'\n';
    return ok ? 0 : 1;
}

} // namespace datacheck
