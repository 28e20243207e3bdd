/*
 * Drives the zoom rubber band through press, move and release, with the three Enable_ flags
 * carrying the state between calls. Release either keeps the band for a second click or reports
 * the zoom.
 */
#include "map/MapZoomGesture.h"

#include "map/MapProjection.h"
#include "domain/RoundHalfEven.h"

void TZoomGesture::setCanvas(int width, int height)
{
    m_width = width > 0 ? width : 1;
    m_height = height > 0 ? height : 1;
}

void TZoomGesture::reset()
{
    Enable_Gummi = false;
    Enable_Zoom_ClickNW = false;
    Enable_Zoom_ClickSE = false;
}

TZoomGesture::Press TZoomGesture::press(int x, int y, bool rightButton)
{
    // The band starts as one point: Left = Right = x and Top = Bottom = y.
    if (rightButton || Enable_Zoom_ClickNW) {
        GummiMap = TCanvasMap{y, x, x, y};
        Enable_Gummi = true;
        return Press::BandStarted;
    }
    if (Enable_Zoom_ClickSE || Enable_Gummi)
        return Press::Swallowed;
    return Press::NotTaken;
}

bool TZoomGesture::move(int x, int y, TCanvasMap *before)
{
    if (!Enable_Gummi)
        return false;
    const auto next = followPointer(GummiMap, x, y, m_width, m_height);
    if (!next)
        return false;
    if (before)
        *before = GummiMap;
    GummiMap = *next;
    return true;
}

TZoomGesture::Release TZoomGesture::release()
{
    // The first release of a two-click zoom switches from the NW state to the SE state. The band
    // stays active, so moves keep resizing it, and a following left press is swallowed.
    if (Enable_Zoom_ClickNW && Enable_Gummi) {
        Enable_Zoom_ClickNW = false;
        Enable_Zoom_ClickSE = true;
        return Release::BandKept;
    }
    if (!Enable_Gummi && !Enable_Zoom_ClickSE)
        return Release::NotTaken;
    Enable_Zoom_ClickSE = false;
    Enable_Gummi = false;
    return Release::Zoom;
}

std::optional<TCanvasMap> TZoomGesture::followPointer(const TCanvasMap &band, int x, int y, int width, int height)
{
    const double dx = static_cast<double>(x) - band.Left;
    const double dy = static_cast<double>(y) - band.Top;
    const double a = static_cast<double>(height) / width;
    int cornerX = x;
    int cornerY = y;
    // On 880x626, a ≈ 0.711. With the anchor at (0,0) and the pointer at (100,50), 100 >= 70.3, so
    // cornerY = 71 and the band gets Right 102 and Bottom 73.
    if (dx >= dy / a)
        cornerY = truncToPixel(band.Top + roundHalfEven(dx * a));
    else
        cornerX = truncToPixel(band.Left + roundHalfEven(dy / a));
    if (!(cornerX > band.Left && cornerY > band.Top))
        return std::nullopt;
    TCanvasMap next = band;
    next.Right = truncToPixel(static_cast<double>(cornerX) + 2);
    next.Bottom = truncToPixel(static_cast<double>(cornerY) + 2);
    return next;
}
