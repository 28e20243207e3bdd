#pragma once

#include "domain/MapContent.h"
#include "map/MapProjection.h"

#include <QPointF>

#include <vector>

// The coast line as pixel polylines for one view, fast enough for the
// largest region at full detail (close to a million points):
//  - the points of each polyline are grouped in chunks whose extent is
//    known, so a view skips the chunks it does not show;
//  - consecutive points that fall on the same pixel are merged: a line
//    between them draws nothing;
//  - a line that lies wholly beyond one side of the drawing area is left
//    out, and one that crosses its border is cut at a margin around it, so
//    no coordinate far outside reaches the painter.
// The points are the projection's pixels, trunc((lon - Left) * sx) and
// trunc((Top - lat) * sy); a cut end lies on the line between two of them.

// The chunks of a coast line with their extent in degrees. Chunk k of a
// polyline holds its points first..last; the next chunk starts at the last
// point of this one, so every line between two points lies in one chunk.
class TCoastLineIndex
{
public:
    static constexpr int ChunkPoints = 64;

    struct TChunk
    {
        int segment = 0;
        int first = 0;
        int last = 0;
        double minLon = 0.0;
        double maxLon = 0.0;
        double minLat = 0.0;
        double maxLat = 0.0;
    };

    TCoastLineIndex() = default;
    explicit TCoastLineIndex(const TCoastLine &coastLine);

    const std::vector<TChunk> &chunks() const { return m_chunks; }

private:
    std::vector<TChunk> m_chunks;
};

// Polylines in pixels: `runs` holds the number of points of each polyline,
// whose points follow each other in `points`. Every run has two points or
// more.
struct TPixelPolylines
{
    std::vector<QPointF> points;
    std::vector<int> runs;

    void clear()
    {
        points.clear();
        runs.clear();
    }
};

namespace coastpath {

// How far beyond the drawing area lines are still drawn before they are cut
// (pixels): more than the pen reaches.
inline constexpr double Margin = 8.0;

// The polylines of the coast line that the view shows. `out` is cleared
// first; its memory is reused from call to call.
void project(const TCoastLine &coastLine, const TCoastLineIndex &index, const TMapProjection &projection,
             TPixelPolylines &out);

} // namespace coastpath
