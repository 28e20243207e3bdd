/*
 * Tracks one mouse gesture on the map canvas. press starts a delete band, a region band, or a mark
 * or circle placement by raising one Enable_ flag. move updates it, release turns it into an
 * action and clears the flag, and figure says what to draw in the meantime. Every point is clamped
 * to the canvas size given by setCanvas.
 */
#include "map/MapEditGesture.h"

#include <algorithm>

namespace {

void startBand(TEnterReg &band, int x, int y)
{
    band.X1 = band.X2 = x;
    band.Y1 = band.Y2 = y;
}

// The point must be strictly right of and below the band's start: a band started at (10, 10)
// accepts (11, 11) but not (5, 20) or (10, 30).
bool rightBelow(const TEnterReg &band, int x, int y)
{
    return x > band.X1 && y > band.Y1;
}

} // namespace

void TEditGesture::reset()
{
    Enable_Delete = Enable_Region = Enable_GeoF_cir = Enable_Map_cir = false;
}

void TEditGesture::setCanvas(int width, int height)
{
    m_width = width;
    m_height = height;
}

void TEditGesture::clamp(int &x, int &y) const
{
    // Before setCanvas gives a positive size, points pass through unclamped.
    if (m_width <= 0 || m_height <= 0)
        return;
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
}

void TEditGesture::press(int x, int y, bool deleteMode, TMapObject kind)
{
    clamp(x, y);
    if (deleteMode) {
        startBand(DeleteMap, x, y);
        Enable_Delete = true;
        return;
    }
    EnterMap.X = x;
    EnterMap.Y = y;
    switch (kind) {
    case TMapObject::Region:
        startBand(RegionMap, x, y);
        Enable_Region = true;
        break;
    case TMapObject::Mark:
        Enable_Map_cir = true;
        break;
    case TMapObject::Circle:
        Enable_GeoF_cir = true;
        break;
    }
}

bool TEditGesture::move(int x, int y)
{
    clamp(x, y);
    TEnterReg *band = Enable_Delete ? &DeleteMap : Enable_Region ? &RegionMap : nullptr;
    if (band) {
        // A point that would flip or flatten the band is ignored, and false says there is nothing
        // new to redraw.
        if (!rightBelow(*band, x, y))
            return false;
        band->X2 = x;
        band->Y2 = y;
        return true;
    }
    if (Enable_Map_cir || Enable_GeoF_cir) {
        EnterMap.X = x;
        EnterMap.Y = y;
        return true;
    }
    return false;
}

TEditGesture::TRelease TEditGesture::release(int x, int y)
{
    clamp(x, y);
    TRelease r;
    if (Enable_Delete) {
        // A release left of or above the start deletes nothing, but the gesture still ends and
        // reports the map as changed.
        if (rightBelow(DeleteMap, x, y))
            r.action = Action::Delete;
        Enable_Delete = false;
        r.mapChanged = true;
    } else if (Enable_Map_cir || Enable_GeoF_cir) {
        // The object goes at EnterMap, the last pressed or moved point; the release point itself
        // is not stored.
        r.action = Enable_Map_cir ? Action::AddMark : Action::AddCircle;
        Enable_Map_cir = Enable_GeoF_cir = false;
        r.mapChanged = true;
    } else if (Enable_Region) {
        if (rightBelow(RegionMap, x, y)) {
            RegionMap.X2 = x;
            RegionMap.Y2 = y;
            r.action = Action::StoreRegion;
        }
        Enable_Region = false;
        r.mapChanged = true;
    }
    return r;
}

TEditGesture::TFigure TEditGesture::figure() const
{
    TFigure f;
    if (Enable_Delete) {
        f.kind = Figure::DeleteBand;
        f.band = bandOf(DeleteMap);
    } else if (Enable_Region) {
        f.kind = Figure::RegionBand;
        f.band = bandOf(RegionMap);
    } else if (Enable_Map_cir || Enable_GeoF_cir) {
        f.kind = Enable_Map_cir ? Figure::MarkCircle : Figure::GeofenceCircle;
        f.x = EnterMap.X;
        f.y = EnterMap.Y;
    }
    return f;
}
