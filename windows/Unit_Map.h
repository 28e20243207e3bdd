#pragma once

#include "map/MapEditing.h"
#include "windows/MapEditor.h"
#include "windows/MapFileDialogs.h"
#include "map/MapView.h"
#include "windows/MapWindowLinks.h"
#include "ui/Prompts.h"

#include <QDialog>
#include <QImage>

#include <memory>

class RegionChoice;
class MapCanvas;
class MapWindowDisplay;
class MapDocument;
class QLabel;
class QLineEdit;
struct TCoastBandPlan;
struct TKmlExport;
class WidgetPrompts;

namespace Ui {
class TForm_Map;
}

// The map window ("Coast Line (R210)"): shows the chosen region's coast line
// with water and land, the page boundaries, the map's geofences and
// coast-line marks and the GPS track; zooms and pans; edits the map with the
// mouse or by typed coordinates; saves the map files and exports KML. The
// map itself lives in the shared MapDocument; the region is the region choice's.
// The picture and the mouse are the canvas's (MapCanvas, PaintBox_Map);
// the map under edit with its history is the editor's (TMapEditor), and
// what loading, saving, closing and the KML exports decide is plain code
// of map/. The window holds the controls and their handlers, which read
// the controls, call these and show the outcome.
class TForm_Map : public QDialog
{
    Q_OBJECT

public:
    TForm_Map(RegionChoice &region, MapDocument &document, QWidget *parent = nullptr);
    ~TForm_Map() override;

    void setLinks(TMapWindowLinks links) { m_links = std::move(links); }
    // How the window asks the user: on screen unless other prompts are
    // given (tests). The prompts given must outlive the window.
    void setPrompts(Prompts &prompts) { m_prompts = &prompts; }

    // ---- for the main window and the "Create Map" page --------------------------

    // Open map editor ("Edit Map-Data  (HDD)", and after a track download):
    // the window modally; afterwards, when the map was changed, the note
    // that the device should be programmed again.
    void openEditor();
    static constexpr auto MapMayHaveChanged =
        "Map on HDD may have changed. Please press on \"Program Map\" to update Korvex!";

    // The file dialogs; the region choice presets them.
    TMapFileDialog OpenDialog_Map = mapdialogs::openDesign();
    TMapFileDialog SaveDialog_Map = mapdialogs::saveDesign();
    void presetDialogs(TCountry country, const QString &dataFolder);

    // The text of Panel_MapName (the map file without its folder).
    QString panelMapName() const;

    // ---- handlers ---------------------------------------------------------------

    void FormShow();
    void FormActivate();
    void BitBtn_DrawClick();   // "Re-Load Map"
    bool BitBtn_SaveClick();   // "Save Map": true when every file was written
    void BitBtn_RedrawClick(); // "Re-Draw"
    void BitBtn_ZoomClick();   // "Zoom "
    void BitBtn_1zu1Click();   // "Zoom  1 : 1"
    void BitBtn_BackClick();   // "Undo Zoom"
    void SpeedButton_PanClick(TPanDirection direction);
    void BitBtn_AddManClick();     // "Add manual"
    void BitBtn_UndoClick();       // "Undo", Ctrl+Z
    void BitBtn_RedoClick();       // "Redo", Ctrl+Shift+Z
    void BitBtn_GoogleEClick();    // "GoogleEarth"
    void BitBtn_ExportMapClick();  // "Export map (KML)"
    void BitBtn_ImportClick();     // "Import…"
    void BitBtn_BandAcceptClick(); // "Accept" of a coast band on preview
    void BitBtn_BandCancelClick(); // "Cancel" of a coast band on preview

    // ---- state --------------------------------------------------------------------

    // The drawing area: view, picture and mouse gestures.
    MapCanvas &canvas() const;
    const QImage &picture() const;
    // The object kind the radio buttons choose, and whether "Delete" is down.
    TMapObject chosenKind() const;
    bool deleteMode() const;
    bool coastBandMode() const;

    Ui::TForm_Map *ui;

signals:
    // The window closed (the close question let it): the "Create Map" page
    // verifies the map, the main window takes the map name.
    void closed();
    // Another region was chosen and the map file of the region before is
    // no longer the map: the main window clears its map name.
    void mapFileForgotten();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showError(const QString &text);
    void showInformation(const QString &text);
    // Lets the user choose an existing map file in OpenDialog_Map under
    // `title`; empty when cancelled.
    QString chooseMapFile(const QString &title);
    bool askToClose();

    // Loads the pages of the chosen region; tells a fault.
    bool loadRegion();
    void sizeCanvas();
    void colourSquares();
    void updateGauges();
    void drawn(bool objects);
    // "Save Map"'s questions: true for Yes.
    bool askToSave(const QString &question);
    // A KML file written is opened in the program the system has for it,
    // or where it is told when there is none; a failure is told.
    void showKml(const TKmlExport &written);
    void showZoneWidths();
    void zoneTextsChanged();
    // Editing of a radius box ended: a width the device does not take is
    // refused, and the box gets back its last good text.
    void zoneEditingFinished(QLineEdit *box, QString &good, const char *name);
    void kindChosen();
    void modeChosen();
    void edited(bool changed, const QStringList &errors, const QStringList &messages);
    // Undo or redo restored the map: drawn again.
    void historyRestored();
    void showTrackButton();

    RegionChoice &m_region;
    MapDocument &m_document;
    TMapWindowLinks m_links;
    std::unique_ptr<WidgetPrompts> m_ownPrompts;
    Prompts *m_prompts = nullptr;
    TMapEditor m_editor; // m_document with its undo history
    std::unique_ptr<MapWindowDisplay> m_display;

    bool m_copyingZones = false; // the radius boxes are being set from the main window
    // The texts of the radius boxes last shown or accepted.
    QString m_goodGeofenceText;
    QString m_goodCoastText;
    bool m_activatePending = false;
};
