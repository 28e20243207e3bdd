/*
 * Finds the folder that holds region data and the folder for the user's files. The overloads that
 * take folders do the work, and the argument-free ones feed them the current directory, the
 * standard locations and the application directory. dataFolder() walks the candidates in order and
 * takes the first that passes holdsRegionData(). searchedText() lists the same candidates for a
 * message.
 */
#include "config/DataFolders.h"

#include "domain/RegionCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace datafolders {

bool holdsRegionData(const QString &folder)
{
    const QDir dir(folder);
    // A folder counts when it holds the marker ".complete" or the region map file of cyAfrica. The
    // empty check comes first because QDir treats an empty path as the current directory.
    return !folder.isEmpty()
        && (dir.exists(QStringLiteral(".complete")) || dir.exists(region::regionMapFileName(cyAfrica)));
}

QStringList candidates(const QString &workingFolder, const QStringList &appDataFolders, const QString &applicationDir)
{
    QStringList folders{QDir(workingFolder).absolutePath()};
    for (const QString &folder : appDataFolders)
        folders << QDir(folder).absolutePath();
    if (!applicationDir.isEmpty())
        folders << QDir::cleanPath(applicationDir + QStringLiteral("/../share/korvex"));
    // When the working folder is also an app data folder, it would be checked twice.
    // removeDuplicates() keeps the first occurrence, so the search order stays the same.
    folders.removeDuplicates();
    return folders;
}

QStringList candidates()
{
    // Without a QCoreApplication the application directory is passed empty, and the installed
    // share folder is left out of the candidates.
    return candidates(QDir::currentPath(), QStandardPaths::standardLocations(QStandardPaths::AppDataLocation),
                      QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
}

QString dataFolder(const QStringList &searched)
{
    for (const QString &folder : searched)
        if (holdsRegionData(folder))
            return folder;
    // With no folder holding data, the first candidate is returned. That is the working folder as
    // candidates() builds it. An empty list falls back to the current directory.
    return searched.value(0, QDir::currentPath());
}

QString dataFolder()
{
    return dataFolder(candidates());
}

QString searchedText(const QStringList &searched)
{
    QStringList lines;
    for (const QString &folder : searched)
        lines << QStringLiteral("  ") + QDir::toNativeSeparators(folder);
    return QStringLiteral("Searched:\r\n") + lines.join(QStringLiteral("\r\n"));
}

QString writableFolder(const QString &workingFolder, const QString &documentsFolder)
{
    const QFileInfo working(workingFolder);
    if (working.isDir() && working.isWritable())
        return working.absoluteFilePath();
    const QString folder = QDir(documentsFolder).filePath(QStringLiteral("Korvex"));
    QDir().mkpath(folder);
    return folder;
}

QString writableFolder()
{
    return writableFolder(QDir::currentPath(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

} // namespace datafolders
