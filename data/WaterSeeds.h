#pragma once

#include "data/ShorelineSegments.h"
#include "domain/RegionCatalogue.h"

#include <QByteArray>

#include <span>
#include <vector>

// Water seeds: points of a region's full view that lie in open sea. The map
// window fills the water area around each seed that its five water flags
// did not reach (inner seas such as the Gulf of Bothnia, bays the coast cuts
// off from the view's corners). They are taken from an even grid over the
// full view, kept when the sea covers them and no coast line passes close
// by, and written after the water flags of the region map file.

inline constexpr int WaterSeedColumns = 64;
inline constexpr int WaterSeedRows = 40;
// How far a seed stays from every coast line, in pixels of the region's full
// view: a point this far out lies on the water side of the drawn coast line
// at the full view and at every closer one.
inline constexpr double WaterSeedClearance = 3.0;

// The centres of the columns x rows equal cells of the view, row by row from
// the north-west, each as the region map file writes it (on the 1/120-degree
// grid, 7 significant digits), so that the points classified are exactly
// the points read back. A point that falls onto an earlier one is left out.
std::vector<TKoord> waterSeedGrid(const TViewEdges &view, int columns, int rows);

// For each point: true when no segment of the polylines (on the coast-line
// file's grid) passes closer than `clearance` pixels of a width x height
// drawing of the view.
std::vector<bool> clearOfCoast(std::span<const TKoord> points, const std::vector<CoastPolyline> &coast,
                               const TViewEdges &view, int width, int height, double clearance);

// The block that follows the water flags: the line "WaterSeeds", then one
// "longitude<TAB>latitude" line per seed in the number format of the corner
// lines, CR LF line ends. With no seeds, the header line alone.
QByteArray waterSeedsBlock(std::span<const TKoord> seeds);
