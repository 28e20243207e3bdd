#include "map/FloodFill.h"

#include <vector>

// Span filling (after Heckbert, "A Seed Fill Algorithm", Graphics Gems I):
// each popped span is a run of a row whose pixels may still have the old
// colour; it is filled leftwards and rightwards as far as the old colour
// goes, and the parts of the rows above and below that the filled run
// touches are pushed. Every pixel is read a small constant number of times.

namespace floodfill {

namespace {

struct TSpan
{
    int x1;
    int x2;
    int y;
    int dy;
};

} // namespace

qsizetype fill(const TPixels &picture, int x, int y, quint32 colour)
{
    const int width = picture.width;
    const int height = picture.height;
    if (!picture.bits || x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const quint32 target = picture.bits[qsizetype(y) * picture.stride + x];
    if (target == colour)
        return 0;

    qsizetype changed = 0;
    std::vector<TSpan> stack;
    stack.reserve(256);
    stack.push_back({x, x, y, 1});
    stack.push_back({x, x, y - 1, -1});
    while (!stack.empty()) {
        TSpan span = stack.back();
        stack.pop_back();
        if (span.y < 0 || span.y >= height)
            continue;
        quint32 *row = picture.bits + qsizetype(span.y) * picture.stride;
        const auto inside = [&](int px) { return px >= 0 && px < width && row[px] == target; };
        int x1 = span.x1;
        const int x2 = span.x2;
        int left = x1;
        if (inside(left)) {
            while (inside(left - 1)) {
                --left;
                row[left] = colour;
                ++changed;
            }
            if (left < x1)
                stack.push_back({left, x1 - 1, span.y - span.dy, -span.dy});
        }
        while (x1 <= x2) {
            while (inside(x1)) {
                row[x1] = colour;
                ++changed;
                ++x1;
            }
            if (x1 > left)
                stack.push_back({left, x1 - 1, span.y + span.dy, span.dy});
            if (x1 - 1 > x2)
                stack.push_back({x2 + 1, x1 - 1, span.y - span.dy, -span.dy});
            ++x1;
            while (x1 < x2 && !inside(x1))
                ++x1;
            left = x1;
        }
    }
    return changed;
}

} // namespace floodfill
