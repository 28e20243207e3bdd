/*
 * Builds the texts shown when a region data file cannot be read, listing the folders searched,
 * which a static list set at start holds.
 */
#include "map/RegionDataFiles.h"

#include <QDir>
#include <QFileInfo>

namespace regiondata {

namespace {

QStringList &searched()
{
    static QStringList folders;
    return folders;
}

} // namespace

void setSearchedFolders(const QStringList &folders)
{
    searched() = folders;
}

QString missingFileText(const QString &path)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    QString text = QStringLiteral("File \"%1\" is missing. The region data files are made by scripts/run, or by "
                                  "build/korvex-datagen --out %2")
                       .arg(QDir::toNativeSeparators(path), folder);
    // With no folders set, the text ends after the sentence on how the files are made.
    if (!searched().isEmpty()) {
        text += QStringLiteral("\r\nFolders searched for the region data:");
        for (const QString &f : searched())
            text += QStringLiteral("\r\n  ") + QDir::toNativeSeparators(f);
    }
    return text;
}

QString readErrorText(const QString &path, const QString &error)
{
    // Only a path that does not exist gets the missing-file text; an existing file that failed to
    // read keeps the reader's own error.
    if (!QFileInfo::exists(path))
        return missingFileText(path);
    return error;
}

} // namespace regiondata
