#pragma once

#include "domain/MapContent.h"
#include "domain/RegionCatalogue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the device can hold of a map: the one rule that editing, loading and
// programming apply before an object is stored or sent.
//
// A map word keeps a point as offsets from its page's south-west corner:
// 11 bits of latitude (at most 2047/120 degree, about 17.06 degrees, north
// of the south edge) and 12 bits of longitude (at most 4095/120 degree east
// of the west edge). An object is held when it lies inside its page and
// inside these fields, after it has been put on the 1/120-degree grid as
// its word puts it. Three pages of the catalogue are taller than the
// latitude field (Kuwait and Saudi Arabia at 23 degrees, Indonesia-W page 2
// at 26 degrees): the northern part of these pages cannot be held.
//
// Each page holds 512 map words of geofences and 512 of coast-line marks,
// the end marker included: at most 511 marks, and at most 511 geofence
// words (a circle takes one, a region two).
namespace maplimits {

inline constexpr int LatitudeUnits = 2047;  // 11 bits
inline constexpr int LongitudeUnits = 4095; // 12 bits
inline constexpr double UnitsPerDegree = 120.0;
inline constexpr int WordsPerPage = 512;
inline constexpr int MarksPerPage = WordsPerPage - 1;
inline constexpr int GeofenceWordsPerPage = WordsPerPage - 1;

// The part of one page that map words can hold, in degrees.
struct THoldableArea
{
    double South = 0.0;
    double West = 0.0;
    double North = 0.0; // the page's north edge, or lower where the latitude field ends
    double East = 0.0;  // the page's east edge, or further west where the longitude field ends
    // The page reaches beyond what its words can hold.
    bool cutNorth = false;
    bool cutEast = false;
};

THoldableArea holdableArea(const TMapReference &pages, int page);

// How far a map word reaches from its page's south-west corner, as the map
// window names it beside the hatched parts of a page beyond that reach:
// "more than 17.06° north or 34.13° east of its page's south-west corner".
QString reachText();

// The part of a page beyond what its words can hold (hatched on the map)
// that holds `point`: the page and the limit the point passes ("the
// northmost latitude page 2 can hold is 27.0583 N"). Nothing where no such
// part lies.
struct TBeyondReach
{
    int page = 0;
    QString limit;
};
std::optional<TBeyondReach> beyondReach(const TMapReference &pages, const TKoord &point);

// The object kinds of the map, as messages name them.
enum class TObjectKind { Mark, Circle, Region };

// "coast-line mark", "geofence circle", "geofence region".
QString kindName(TObjectKind kind);

// "29.4000 N, 48.0000 E".
QString positionText(const TKoord &point);
// "coast-line mark at 29.4000 N, 48.0000 E", "geofence region from
// 30.0000 S, 20.0000 E to 31.0000 S, 21.0000 E".
QString objectText(TObjectKind kind, const TKoord &point);
QString regionText(const TGeoMap &region);

// Why a point or a region cannot be held in `page`, as the limit it passes
// ("the northmost latitude page 2 can hold is 27.0583 N"); nothing when it
// is held.
std::optional<QString> pointFault(const TMapReference &pages, int page, const TKoord &point);
std::optional<QString> regionFault(const TMapReference &pages, int page, const TGeoMap &region);

// One object the device cannot hold: its list (kind and page), its place in
// the list (from 0; the line of its list file is index + 1), what it is and
// the limit it passes.
struct TObjectFault
{
    TObjectKind kind = TObjectKind::Mark;
    int page = 0;
    int index = 0;
    QString object; // objectText / regionText
    QString limit;  // pointFault / regionFault
};

// A page that holds more than its memory: marks, or geofence words.
struct TCapacityFault
{
    bool marks = true; // coast-line marks; otherwise geofences
    int page = 0;
    int count = 0;   // marks, or geofence words
    int circles = 0; // for geofences: the circles and regions counted
    int regions = 0;
};

struct TMapCheck
{
    QList<TObjectFault> objects;
    QList<TCapacityFault> capacity;

    bool ok() const { return objects.isEmpty() && capacity.isEmpty(); }
    // Whether the object at `index` of that list is one the device cannot hold.
    bool faulty(TObjectKind kind, int page, int index) const;
};

// Every object of the content against the page of its list, and every
// page against its memory.
TMapCheck check(const TMapContent &content, const TMapReference &pages);

// The lines that name every fault, at most `maxLines` of them (then a line
// that says how many more). `fileOf` names the list file of a kind and page
// (the lines then begin with the file and the line number); without it the
// lines name the page alone.
QStringList faultLines(const TMapCheck &check, const std::function<QString(TObjectKind, int page)> &fileOf = {},
                       int maxLines = 12);

// A message for a map the device cannot hold: `heading`, the fault lines,
// then `advice`.
QString faultMessage(const QString &heading, const TMapCheck &check, const QString &advice,
                     const std::function<QString(TObjectKind, int page)> &fileOf = {});

} // namespace maplimits
