#pragma once

#include "domain/MapContent.h"
#include "map/MapEditing.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// Laying coast-line marks along the coast line inside a band the user draws.
//
// The marks follow each stretch of shore inside the band, spaced so that
// neighbouring circles of the coastal zone width overlap: sqrt(3) times the
// radius apart along the shore, which keeps a strip of half the radius on
// either side of a straight shore inside the circles without a gap. A
// stretch is laid out from its middle, so both of its ends lie within half a
// step of a mark; a stretch shorter than a step (an islet) gets one mark in
// the middle of its shore.
//
// No mark is laid closer than a step to a mark the map already holds, nor
// closer than half a step to one laid on another stretch of the band (the
// two shores of a narrow sound). A mark goes to the page it lies in and is
// left out where the device cannot hold it there (MapLimits.h) or the page
// is full; the plan says where each page's marks stop.
//
// The work is bounded by what the pages hold, whatever the radius: the
// steps along the shore are visited one by one only where a mark may still
// be laid. Along shore that lies in a full page, or beyond what its page's
// words can hold, the steps are counted from the shore's length (as marks
// that did not fit, or that the device cannot hold) without being built.

// One mark of the plan.
struct TBandMark
{
    TKoord position;
    int page = 0;

    friend bool operator==(const TBandMark &, const TBandMark &) = default;
};

struct TCoastBandPlan
{
    QList<TBandMark> marks; // in the order they were laid, shore by shore
    int stretches = 0;      // stretches of shore inside the band

    std::array<int, MapPageCount> added{};                       // new marks per page
    std::array<int, MapPageCount> wordsLeft{};                   // marks the page can still take after the plan
    std::array<int, MapPageCount> notAdded{};                    // marks that did not fit because the page is full
    std::array<std::optional<TKoord>, MapPageCount> stoppedAt{}; // the first mark that did not fit
    int nearExisting = 0;                                        // left out: an existing mark is nearer than a step
    int notHeld = 0;                                             // left out: the device cannot hold the position
    std::optional<QString> firstNotHeld;                         // why, for the first of them

    // The preview's lines: how many marks go to which page and how many
    // words remain, where a full page stops the marks, what was left out.
    QStringList summary() const;
};

namespace coastband {

// The distance between neighbouring marks, in nautical miles.
double spacing(double radiusNm);

// Distance between two points in nautical miles (one minute of latitude
// each; longitude shrinks with the cosine of the mean latitude).
double distanceNm(const TKoord &a, const TKoord &b);

// The marks a band adds to `content` (nothing is stored): `band` is the
// rectangle drawn (Top, Left, Right, Bottom in degrees), `radiusNm` the
// coastal zone width of "Radius:".
TCoastBandPlan plan(const TCoastLine &coast, const TGeoMap &band, double radiusNm, const TMapContent &content,
                    const TMapPages &map);

// Stores the plan's marks in their pages.
void apply(TMapContent &content, const TCoastBandPlan &plan);

} // namespace coastband
