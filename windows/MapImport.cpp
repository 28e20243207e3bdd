/*
 * Runs the map window's GIS import. run asks for a file through the prompts' open dialog and
 * passes the chosen path to importFile. importFile reads the file under a wait cursor and reports
 * a failed read through the prompts. Otherwise it shows the preview dialog, with the coast only
 * when both coast line and region file are given. An accepted, non-empty plan is applied to the
 * content as one named step of the edit history.
 */
#include "windows/MapImport.h"

#include "map/GisImport.h"
#include "windows/ImportDialog.h"
#include "windows/MapEditHistory.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QFileInfo>

namespace {

// The wait cursor while a file is read, the normal one on every way out.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

} // namespace

namespace mapimport {

bool run(const TMapImport &import)
{
    PromptFile dialog;
    dialog.title = QStringLiteral("Import");
    dialog.folder = import.folder;
    dialog.filter = gisimport::fileFilter();
    dialog.objectName = QLatin1String(DialogObjectName);
    const QString path = import.prompts->openFile(dialog);
    // An empty path means the dialog was cancelled: nothing is read.
    if (path.isEmpty())
        return false;
    return importFile(import, path);
}

bool importFile(const TMapImport &import, const QString &path)
{
    TGisRead read;
    {
        // The block ends the wait cursor before an error box or the preview can appear.
        const TWaitCursor wait;
        read = gisimport::read(path);
    }
    if (!read.ok()) {
        import.prompts->error(read.error
                              + QStringLiteral("\r\nNothing was imported. Please check the file in a GIS program, "
                                               "or choose a KML, GPX, GeoJSON, Shapefile or GeoPackage file."));
        return false;
    }
    TImportDialog dialog(path, read, *import.content, import.map, import.markRadiusNm, import.parent);
    if (import.coastLine && import.regionFile)
        dialog.showCoast(*import.coastLine, *import.regionFile);
    // A set showDialog replaces the modal exec, so the preview can be answered without a user.
    const bool accepted = import.showDialog ? import.showDialog(dialog) : dialog.exec() == QDialog::Accepted;
    // A refused preview, one still reporting planning(), or an empty plan adds nothing.
    if (!accepted || dialog.planning() || dialog.plan().empty())
        return false;
    const TImportPlan plan = dialog.plan();
    // The step is named after the file name alone, e.g. "Import coast.kml" for "/data/coast.kml".
    return import.history->edit(QStringLiteral("Import %1").arg(QFileInfo(path).fileName()),
                                [&](TMapContent &content) { importplan::apply(content, plan); });
}

} // namespace mapimport
