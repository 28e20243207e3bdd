#include "map/PageBoundaries.h"

#include <algorithm>
#include <span>

namespace {

// A pixel coordinate named by what it stands for: 0, the drawing area's
// width or height, or the projection of one page edge (x of a west or east
// edge, y of a south or north edge).
enum class TEdge : std::uint8_t { Zero, Width, Height, South, West, North, East };

struct TCoord
{
    TEdge edge;
    int page = 0;
};

struct TLineSpec
{
    TCoord x1, y1, x2, y2;
};

struct TRectSpec
{
    TCoord left, top, right, bottom;
};

constexpr TCoord Zero{TEdge::Zero};
constexpr TCoord Width{TEdge::Width};
constexpr TCoord Height{TEdge::Height};
constexpr TCoord S(int p)
{
    return {TEdge::South, p};
}
constexpr TCoord W(int p)
{
    return {TEdge::West, p};
}
constexpr TCoord E(int p)
{
    return {TEdge::East, p};
}

// Every region not named below: three strips from west to east.
constexpr TLineSpec StripLines[] = {
    {E(0), Zero, E(0), S(0)}, // vertical at x(P0.E) down to y(P0.S)
    {E(1), Zero, E(1), S(0)}, // vertical at x(P1.E) down to y(P0.S)
};

constexpr TCountry BandRegions[] = {cyBangladesh_Myanmar, cyBrasil, cyEcuador, cySE_Africa_Madagascar};
constexpr TLineSpec BandLines[] = {
    {Zero, S(0), E(0), S(0)}, // horizontal at y(P0.S) to x(P0.E)
    {Zero, S(1), E(1), S(1)}, // horizontal at y(P1.S) to x(P1.E)
};

constexpr TCountry NorthamericaWest[] = {cyNorthamerica_W};
constexpr TLineSpec NorthamericaWestLines[] = {
    {Zero, S(0), E(2), S(0)},
    {Zero, S(1), E(2), S(1)},
};

constexpr TCountry GulfRegions[] = {cyBahrain, cyQatar};
constexpr TLineSpec GulfLines[] = {
    {E(0), Zero, E(0), S(1)}, // vertical at x(P0.E) down to y(P1.S)
    {Zero, S(0), E(2), S(0)}, // horizontal at y(P0.S) to x(P2.E)
};

constexpr TCountry CaribbeanRegions[] = {cyGulfCarib, cyMexico, cyNorthamerica_E};
constexpr TLineSpec CaribbeanLines[] = {
    {Zero, S(0), E(1), S(0)}, // horizontal at y(P0.S) to x(P1.E)
    {E(0), Zero, E(0), S(0)}, // vertical at x(P0.E) down to y(P0.S)
};
constexpr TRectSpec CaribbeanFaces[] = {
    {Zero, S(0), W(2), Height},
};

constexpr TCountry NorthamericaEast[] = {cyNorthamerica_E};
constexpr TRectSpec NorthamericaEastFaces[] = {
    {Zero, S(0), W(2), Height},
    {E(2), S(1), Width, Height},
};

constexpr TCountry IndianOcean[] = {cyIndia};
constexpr TLineSpec IndianOceanLines[] = {
    {Zero, S(2), E(2), S(2)},  // horizontal at y(P2.S) to x(P2.E)
    {E(2), S(0), Width, S(0)}, // horizontal at y(P0.S) from x(P2.E) to the right edge
    {W(0), Zero, W(0), S(0)},  // vertical at x(P0.W) down to y(P0.S)
};
constexpr TRectSpec IndianOceanFaces[] = {
    {Zero, S(2), W(1), Height},
    {E(1), S(0), Width, Height},
};

struct TBoundaryRow
{
    std::span<const TCountry> regions;
    std::span<const TLineSpec> lines;
    std::span<const TRectSpec> faces;
};

// The first row naming a region applies; North-America-E draws the lines of
// the Caribbean with faces of its own, so its own row comes first.
constexpr TBoundaryRow Rows[] = {
    {BandRegions, BandLines, {}},
    {NorthamericaWest, NorthamericaWestLines, {}},
    {GulfRegions, GulfLines, {}},
    {NorthamericaEast, CaribbeanLines, NorthamericaEastFaces},
    {CaribbeanRegions, CaribbeanLines, CaribbeanFaces},
    {IndianOcean, IndianOceanLines, IndianOceanFaces},
};
constexpr TBoundaryRow StripRow{{}, StripLines, {}};

const TBoundaryRow &rowOf(TCountry country)
{
    for (const TBoundaryRow &row : Rows) {
        if (std::find(row.regions.begin(), row.regions.end(), country) != row.regions.end())
            return row;
    }
    return StripRow;
}

int pixel(const TCoord &c, const TMapReference &pages, const TMapProjection &projection)
{
    if (c.edge == TEdge::Zero)
        return 0;
    if (c.edge == TEdge::Width)
        return projection.width();
    if (c.edge == TEdge::Height)
        return projection.height();
    const TPage page = mapref::page(pages, c.page);
    switch (c.edge) {
    case TEdge::South:
        return projection.y(page.South);
    case TEdge::North:
        return projection.y(page.North);
    case TEdge::West:
        return projection.x(page.West);
    case TEdge::East:
        return projection.x(page.East);
    default:
        return 0;
    }
}

} // namespace

TPageBoundaries pageBoundaries(TCountry country, const TMapReference &pages, const TMapProjection &projection)
{
    const TBoundaryRow &row = rowOf(country);
    const auto at = [&](const TCoord &c) { return pixel(c, pages, projection); };
    TPageBoundaries out;
    for (const TLineSpec &l : row.lines)
        out.lines.append(TBoundaryLine{at(l.x1), at(l.y1), at(l.x2), at(l.y2)});
    for (const TRectSpec &r : row.faces)
        out.faceRects.append(TCanvasMap{at(r.top), at(r.left), at(r.right), at(r.bottom)});
    return out;
}
