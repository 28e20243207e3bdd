#include "map/RegionDataFiles.h"

#include <QDir>
#include <QFileInfo>

namespace regiondata {

QString missingFileText(const QString &path)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    return QStringLiteral("File \"%1\" is missing. The region data files are made by scripts/run, or by "
                          "build/korvex-datagen --out %2")
        .arg(QDir::toNativeSeparators(path), folder);
}

QString readErrorText(const QString &path, const QString &error)
{
    if (!QFileInfo::exists(path))
        return missingFileText(path);
    return error;
}

} // namespace regiondata
