#pragma once

#include <QString>
#include <QStringList>

// The region data files of the data folder (region map files, coast-line
// files, logos) are made by the data generator, not kept with the program.
// When one is missing the user is told which and how to make it.
namespace regiondata {

// The folders the program searched for its region data (set once at start);
// a missing file names them all.
void setSearchedFolders(const QStringList &folders);

// "File "<path>" is missing. The region data files are made by scripts/run,
// or by build/korvex-datagen --out <its folder>." and the folders searched.
QString missingFileText(const QString &path);

// What to show when reading the region file at `path` failed with `error`:
// the text above when the file does not exist, else the reader's error.
QString readErrorText(const QString &path, const QString &error);

} // namespace regiondata
