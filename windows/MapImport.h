#pragma once

#include "map/ImportPlan.h"
#include "map/RegionMapFile.h"

#include <QString>

#include <functional>

class Prompts;
class QWidget;
class TImportDialog;
class TMapEditHistory;

// "Import…" of the map window: a GIS file chosen in an open dialog, read,
// previewed, and on "Accept" added to the map as one undo step. Nothing is
// added on "Cancel", nor when the file cannot be read (an error box names
// the file, the layer and the cause).
struct TMapImport
{
    QWidget *parent = nullptr; // the map window, parent of the dialog
    Prompts *prompts = nullptr;
    TMapEditHistory *history = nullptr;   // of the map's content: the step goes here
    const TMapContent *content = nullptr; // the content the history edits
    TMapPages map;                        // the region's pages
    // The region's coast line and region map file, drawn under the preview;
    // null: the preview shows plain water.
    const TCoastLine *coastLine = nullptr;
    const TRegionMapFile *regionFile = nullptr;
    double markRadiusNm = 3.0; // the coastal zone width of "Radius:"
    QString folder;            // where the open dialog starts; empty: the working folder
    // Shows the preview and returns whether it was accepted; by default the
    // dialog runs modally. Tests answer it themselves.
    std::function<bool(TImportDialog &)> showDialog;
};

namespace mapimport {

inline constexpr auto DialogObjectName = "OpenDialog_Import";

// True when an import was added to the map (the window draws it again).
bool run(const TMapImport &import);

// The same without the open dialog, for the file at `path`.
bool importFile(const TMapImport &import, const QString &path);

} // namespace mapimport
