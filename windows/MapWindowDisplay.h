#pragma once

#include <QString>

namespace Ui {
class TForm_Map;
}
class TMapEditHistory;
struct TCoastBandPlan;
struct TGeoMap;
struct TMapContent;

// What the map window shows about its map, apart from the picture: the
// legend, the edges and the pointer's place, the water or land of the view's
// corners, the page gauges, the coast band's summary, the state of "Undo"
// and "Redo" and the map's name. The window's handlers call it; it reads
// nothing back from the controls.
class MapWindowDisplay
{
public:
    // Sets up the legend and the radius boxes' colour on `ui`.
    explicit MapWindowDisplay(Ui::TForm_Map &ui);

    void showEdges(const TGeoMap &view);
    void showPointer(double lon, double lat);
    void colourSquares(const TGeoMap &view);
    void showGauges(const TMapContent &content);
    void showBandPreview(const TCoastBandPlan &plan);
    void hideBandPreview();
    void showHistoryState(const TMapEditHistory &history);
    void showMapName(const QString &name);
    // The legend of the hatched parts beyond what a map word can hold:
    // shown while the region's pages have such parts.
    void showUnholdableLegend(bool shown);

private:
    Ui::TForm_Map &ui;
};
