/*
 * Turns a view's water flags into fill seeds and reads flags back from a drawn picture through a
 * pixel callback. Each corner search walks inward past coast lines and other marks to the first
 * water or land pixel.
 */
#include "map/MapWaterFlags.h"

namespace mapwater {

namespace {

constexpr int CornerSearch = 51;

int cornerFlag(const TPixelReader &pixel, int x, int y, int stepX, int stepY)
{
    TPixelKind kind = TPixelKind::Other;
    for (int k = 0; k < CornerSearch; ++k) {
        kind = pixel(x + k * stepX, y + k * stepY);
        if (kind != TPixelKind::Other)
            break;
    }
    // When all 51 pixels are Other, the flag is 0, the same as land.
    return kind == TPixelKind::Water ? 1 : 0;
}

} // namespace

std::array<TFillSeed, WaterFlagCount> fillSeeds(const TGeoMap &view, int width, int height)
{
    return {{
        {width / 2, height / 2, view.Col_MM == 1},
        {0, 0, view.Col_TL == 1},
        {width - 1, 0, view.Col_TR == 1},
        {width - 1, height - 1, view.Col_BR == 1},
        {0, height - 1, view.Col_BL == 1},
    }};
}

TWaterFlags flagsFromPicture(const TCanvasMap &band, const TPixelReader &pixel)
{
    const int l = band.Left;
    const int t = band.Top;
    const int r = band.Right;
    const int b = band.Bottom;
    TWaterFlags flags{};
    flags[0] = cornerFlag(pixel, l + 1, t + 1, 1, 0);  // top-left, rightwards
    // The right and bottom corners start two pixels inside r and b, while the left and top corners
    // start one pixel inside l and t.
    flags[1] = cornerFlag(pixel, r - 2, t + 1, 0, 1);  // top-right, downwards
    flags[2] = cornerFlag(pixel, r - 2, b - 2, 0, -1); // bottom-right, upwards
    flags[3] = cornerFlag(pixel, l + 1, b - 2, 1, 0);  // bottom-left, rightwards
    flags[4] = pixel(l + (r - l) / 2, t + (b - t) / 2) == TPixelKind::Water ? 1 : 0;
    return flags;
}

} // namespace mapwater
