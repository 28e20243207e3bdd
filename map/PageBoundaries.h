#pragma once

#include "domain/MapContent.h"
#include "map/MapProjection.h"
#include "domain/RegionCatalogue.h"

#include <QList>

// The boundaries of a region's three pages in the current view, in pixels:
// the lines (drawn blue, dash-dot-dot, width 1) and then the rectangles
// outside all pages (filled and outlined in the window's face colour).
struct TBoundaryLine
{
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;

    friend bool operator==(const TBoundaryLine &, const TBoundaryLine &) = default;
};

struct TPageBoundaries
{
    QList<TBoundaryLine> lines;
    QList<TCanvasMap> faceRects; // top-left and bottom-right pixel

    friend bool operator==(const TPageBoundaries &, const TPageBoundaries &) = default;
};

TPageBoundaries pageBoundaries(TCountry country, const TMapReference &pages, const TMapProjection &projection);
