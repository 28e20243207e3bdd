/*
 * Splits the view evenly into pixels and takes each pixel's centre. For example, 10 degrees over
 * width 200 gives 0.05 degrees per pixel, so column 0 lies at Left + 0.025.
 */
#include "data/WaterSamples.h"

std::array<TKoord, 5> waterSamplePoints(const TViewEdges &view, int width, int height)
{
    const double degreesPerPixelX = (view.Right - view.Left) / width;
    const double degreesPerPixelY = (view.Top - view.Bottom) / height;
    const auto at = [&](int x, int y) {
        return TKoord{view.Top - (y + 0.5) * degreesPerPixelY, view.Left + (x + 0.5) * degreesPerPixelX};
    };
    return {at(0, 0), at(width - 1, 0), at(width - 1, height - 1), at(0, height - 1), at(width / 2, height / 2)};
}
