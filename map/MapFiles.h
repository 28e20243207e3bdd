#pragma once

#include "domain/MapContent.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// A map on disk: the user's map file (a copy of the region map file) and ten
// companion files named after it, all plain text with CR LF line ends:
//   <base>_Map_0.dat .. _Map_2.dat               coast-line marks of page 0..2
//   <base>_GeoFence_C0.dat .. _GeoFence_C2.dat   geofence circles
//   <base>_GeoFence_R0.dat .. _GeoFence_R2.dat   geofence regions
//   <base>_Track.dat                             GPS track
// The base is the map file's path without its last three characters:
// "Trip.my" gives "Trip", "Trip.map" gives "Trip." (so "Trip._Map_0.dat").
// A mark or circle line is "longitude TAB latitude", a region line "west TAB
// north TAB east TAB south", each number on the 1/120-degree grid with 6
// decimals (mapnumber::gridText).
namespace mapfiles {

QString baseName(const QString &mapName);

struct TMapFileNames
{
    QString map;
    std::array<QString, MapPageCount> marks;
    std::array<QString, MapPageCount> circles;
    std::array<QString, MapPageCount> regions;
    QString track;

    // All eleven, in the order a save writes them: map file, marks, circles,
    // regions, track.
    QStringList all() const;
};

TMapFileNames fileNames(const QString &mapName);

// One line without its line end.
QByteArray pointLine(const TKoord &centre);
QByteArray regionLine(const TGeoMap &region);

// Whole list files; an empty list is an empty file.
QByteArray pointListFile(const TCircleF &points);
QByteArray regionListFile(const TRegionF &regions);

struct TListLoad
{
    bool ok = true;
    QString error; // names the file and the line (from 1)
};

// Appends the lines of a list file to `into`; at a malformed line stops with
// the lines before it appended. `fileName` only names the file in errors.
TListLoad parsePointList(QByteArrayView bytes, const QString &fileName, TCircleF &into);
TListLoad parseRegionList(QByteArrayView bytes, const QString &fileName, TRegionF &into);

// Loads the nine list files of the map into `content`, in this order: for
// each page the marks (that page's list emptied first); then all circle lists
// emptied and each page's file read; then the same for the regions. A file
// that cannot be opened leaves its list empty, without a message. A
// malformed line stops the loading: the lists loaded up to then stay (and
// the lines before it in its file), the later lists are not touched.
TListLoad loadLists(const QString &mapName, TMapContent &content);

enum class TOverwrite {
    Refuse,    // an existing file stops the save before anything is written
    Confirmed, // the user has agreed to replace existing files
};

struct TMapSave
{
    bool ok = false;
    QString failedPath; // the file that stopped the save
    QString error;      // why, for the message box
};

// The files a save writes: the map file, the nine list files only when the
// map has been drawn since the window was shown, and the track file.
QStringList filesToWrite(const QString &mapName, bool listsDrawn);

// Those of them that exist already: the window asks before replacing them.
QStringList existingFiles(const QString &mapName, bool listsDrawn);

// Writes the map: the region map file's lines as the map file, the nine list
// files when `listsDrawn`, and `trackFile` (the track file's bytes, empty
// when the map has no track; nothing leaves the track file as it is) as the
// track file, in this order. Each file
// is replaced whole or not at all; the first one that cannot be written
// stops the save (the files before it stay written) and is named in the
// result. Nothing is written without region map file lines to copy, nor,
// under TOverwrite::Refuse, when one of the files exists.
TMapSave save(const QString &mapName, const QList<QByteArray> &regionFileLines, const TMapContent &content,
              bool listsDrawn, TOverwrite overwrite, const std::optional<QByteArray> &trackFile = QByteArray());

} // namespace mapfiles
