#pragma once

#include <QString>
#include <QStringList>

// Where the tool finds its region data and where it saves the user's files,
// wherever it is started from.
namespace datafolders {

// True when `folder` holds region data (what korvex-datagen writes).
bool holdsRegionData(const QString &folder);

// The folders searched for region data, in order: the working folder, then
// the standard application data folders, then share/korvex beside the
// installed program (bin/../share/korvex).
QStringList candidates(const QString &workingFolder, const QStringList &appDataFolders, const QString &applicationDir);
QStringList candidates();

// The first candidate that holds region data; the working folder when none
// does (so that file errors name it).
QString dataFolder(const QStringList &searched);
QString dataFolder();

// The text that names every folder searched, for a missing region file.
QString searchedText(const QStringList &searched);

// The folder for the user's files (settings, traffic log, maps): the
// working folder when it is writable, otherwise "Korvex" in the user's
// documents folder (created when needed).
QString writableFolder(const QString &workingFolder, const QString &documentsFolder);
QString writableFolder();

} // namespace datafolders
