#pragma once

#include "map/MapFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class MapDocument;

// "Save Map" once the file name is chosen and the region map file is read:
// whether the map may be saved under that name, which files the save
// replaces and whether it would replace a track. The window asks the plan's
// questions (caption "Map-Save", Yes or No) and writes with the answers.
struct TMapSavePlan
{
    QString path;            // the map file chosen
    QString refusal;         // why nothing may be written under `path`; empty when the save may go on
    QStringList replaced;    // files the save replaces (paths), the track file apart
    QString replaceQuestion; // names them and their folder; empty when there are none: Yes replaces them
    QString trackQuestion;   // the track file holds another track; empty when not: No keeps that file
    bool listsDrawn = false; // the nine list files are written (the map was drawn since the window was shown)
    QByteArray track;        // the track file's bytes: the track shown, or nothing
};

namespace mapsave {

inline constexpr auto Caption = "Map-Save";
inline constexpr auto Saved = "Map saved!";

// What saving the document's map as `path` does. Refused: no region map file
// has been read (there is nothing to copy), or the name's extension is
// another region's (the tool would refuse to open the map saved under it).
TMapSavePlan plan(const MapDocument &document, const QString &path);

// Writes the planned files (mapfiles::save, the user having agreed to replace
// them); `replaceTrack` false leaves the track file as it is (No to the track
// question). On success the saved file is the document's map from now on.
mapfiles::TMapSave write(MapDocument &document, const TMapSavePlan &plan, bool replaceTrack);

} // namespace mapsave
