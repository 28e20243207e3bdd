#pragma once

#include "domain/MapContent.h"

#include <optional>

// The rubber band of a zoom, in pixels, as the mouse drives it. A band is
// pulled with the right button, or by two clicks after "Zoom ": the first
// press anchors it, the band follows the pointer, the next press and
// release zoom. The band always keeps the drawing area's proportion.
//
// The window forwards its mouse events here first; what the gesture does
// not take belongs to map editing.
class TZoomGesture
{
public:
    enum class Press {
        NotTaken,    // not a zoom press: map editing may take it
        BandStarted, // draw band() (inverting pen)
        Swallowed,   // the left press of a two-click zoom: nothing to do
    };
    enum class Release {
        NotTaken, // not a zoom release
        BandKept, // first release of a two-click zoom: the band keeps following
        Zoom,     // zoom to band(); the band is finished
    };

    bool Enable_Gummi = false;
    bool Enable_Zoom_ClickNW = false;
    bool Enable_Zoom_ClickSE = false;
    TCanvasMap GummiMap;

    // The drawing area's size (for the band's proportion).
    void setCanvas(int width, int height);

    // "Zoom ": the next press starts a band.
    void armTwoClick() { Enable_Zoom_ClickNW = true; }

    // Window shown: no gesture in progress.
    void reset();

    // A zoom is under way: map editing ignores presses.
    bool zoomInProgress() const { return Enable_Zoom_ClickNW || Enable_Zoom_ClickSE; }

    Press press(int x, int y, bool rightButton);

    // A move; true when the band changed: erase `before`, draw band().
    bool move(int x, int y, TCanvasMap *before = nullptr);

    Release release();

    const TCanvasMap &band() const { return GummiMap; }

    // The band's new south-east corner for the pointer (x, y): with
    // dx = x - Left, dy = y - Top and a = H / W, (x, Top + round(dx * a)) when
    // dx >= dy / a, else (Left + round(dy / a), y), rounded to even on ties.
    // Nothing when that corner is not strictly right of and below the
    // anchor; otherwise the band's Right and Bottom, 2 pixels beyond it.
    static std::optional<TCanvasMap> followPointer(const TCanvasMap &band, int x, int y, int width, int height);

private:
    int m_width = 880;
    int m_height = 626;
};
