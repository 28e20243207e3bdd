#pragma once

#include "domain/MapContent.h"
#include "map/MapEditing.h"

// The entry in progress: a circle or mark centre following the pointer.
struct TEnterCir
{
    double Lat = 0.0;
    double Lon = 0.0;
    int X = 0;
    int Y = 0;
    double Scale_x = 0.0;
    double Scale_y = 0.0;
    int Radius_Map = 0;  // pixel radius of marks at the last redraw
    int Radius_GeoF = 0; // pixel radius of geofence circles at the last redraw
};

// A band of a region entry or a deletion: anchor (X1, Y1), opposite corner
// (X2, Y2), and the rectangle in degrees.
struct TEnterReg
{
    int X1 = 0;
    int X2 = 0;
    int Y1 = 0;
    int Y2 = 0;
    double Top = 0.0;
    double Left = 0.0;
    double Right = 0.0;
    double Bottom = 0.0;
};

// The mouse gestures of map editing on the drawing area, for presses the
// zoom did not take (TZoomGesture): a band to delete inside, a band to
// enter a region, or a circle or mark that follows the pointer until the
// release places it. Feedback figures are drawn with the inverting pen: on
// a change the window draws the figure before and the figure after.
class TEditGesture
{
public:
    enum class Figure {
        None,
        DeleteBand,     // fuchsia, dotted, no fill
        RegionBand,     // the same band for a region entry (a red dot marks its anchor)
        MarkCircle,     // blue, dotted, hatched; radius EnterMap.Radius_Map
        GeofenceCircle, // red, dotted, hatched; radius EnterMap.Radius_GeoF
    };
    struct TFigure
    {
        Figure kind = Figure::None;
        TCanvasMap band; // the bands
        int x = 0;       // the circles' centre
        int y = 0;
    };
    enum class Action {
        None,
        Delete,      // delete inside DeleteMap's band (then redraw)
        StoreRegion, // store the region of RegionMap's band
        AddCircle,   // add a geofence circle at (EnterMap.X, EnterMap.Y)
        AddMark,     // add a coast-line mark there
    };
    struct TRelease
    {
        Action action = Action::None;
        bool mapChanged = false; // every ended editing gesture changes the map
    };

    bool Enable_Delete = false;
    bool Enable_Region = false;
    bool Enable_GeoF_cir = false;
    bool Enable_Map_cir = false;
    TEnterCir EnterMap;
    TEnterReg RegionMap;
    TEnterReg DeleteMap;

    // Window shown: no gesture in progress.
    void reset();

    // The drawing area: every position a gesture takes is held inside it,
    // so that a figure dragged beyond the area ends at its edge. Without a
    // canvas positions are taken as they come.
    void setCanvas(int width, int height);

    // A press with "Delete" or "Enter" pressed and the object kind chosen.
    void press(int x, int y, bool deleteMode, TMapObject kind);

    // A move; true when the figure changed (draw the one figure() gave
    // before the move, then the new one).
    bool move(int x, int y);

    TRelease release(int x, int y);

    TFigure figure() const;

private:
    void clamp(int &x, int &y) const;

    int m_width = 0;
    int m_height = 0;

    static TCanvasMap bandOf(const TEnterReg &r) { return TCanvasMap{r.Y1, r.X1, r.X2, r.Y2}; }
};
