/*
 * Checks map objects against what the device's map words can hold, and words the resulting
 * messages. Every test turns degrees into 1/120-degree offsets from the page's south-west corner.
 * These offsets are compared with the field limits, clipped to the page's own extent. pointFault
 * is the base test, and regionFault, check and beyondReach build on it. check collects capacity
 * and per-object faults, which faultLines and faultMessage then turn into text.
 */
#include "domain/MapLimits.h"

#include "domain/RoundHalfEven.h"

#include <algorithm>
#include <cmath>

namespace maplimits {

namespace {

// Offsets from the page's south-west corner as the map word takes them.
double units(double degrees, double edge)
{
    // Example: a point 1.0 degree north of the south edge gives 120 units.
    return roundHalfEven((degrees - edge) * UnitsPerDegree);
}

// A page together with its reach in units; each reach is the smaller of the field limit and the
// page's own extent.
struct TUnitArea
{
    TPage page;
    double latUnits = 0; // the northmost offset held
    double lonUnits = 0; // the eastmost offset held
};

TUnitArea unitArea(const TMapReference &pages, int page)
{
    TUnitArea a;
    a.page = mapref::page(pages, page);
    // Example: a page 23 degrees tall spans 2760 units and is capped at 2047; a page 10 degrees
    // tall keeps its 1200.
    a.latUnits = std::min<double>(LatitudeUnits, units(a.page.North, a.page.South));
    a.lonUnits = std::min<double>(LongitudeUnits, units(a.page.East, a.page.West));
    return a;
}

QString number(double degrees)
{
    // Only the magnitude is printed; the hemisphere letter carries the sign.
    return QString::number(std::abs(degrees), 'f', 4);
}

// "0.0000 N" rather than "0.0000 S" for a value that rounds to 0.
QString signedText(double degrees, const char *positive, const char *negative)
{
    const QString text = number(degrees);
    // Comparing the formatted text catches values such as -0.00004, which print as 0.0000 and so
    // read N.
    const bool south = degrees < 0 && text != QLatin1String("0.0000");
    return text + QLatin1Char(' ') + QLatin1String(south ? negative : positive);
}

QString latitudeText(double lat)
{
    return signedText(lat, "N", "S");
}

QString longitudeText(double lon)
{
    return signedText(lon, "E", "W");
}

QString limitText(const char *which, int page, const QString &value)
{
    return QStringLiteral("the %1 page %2 can hold is %3").arg(QLatin1String(which)).arg(page).arg(value);
}

QString capacityLine(const TCapacityFault &f, const std::function<QString(TObjectKind, int)> &fileOf)
{
    QString files;
    if (fileOf) {
        // A mark fault names the one mark file. A geofence fault names both the circle and the
        // region file, because both lists share the page's geofence words.
        files = f.marks
                  ? fileOf(TObjectKind::Mark, f.page)
                  : fileOf(TObjectKind::Circle, f.page) + QStringLiteral(", ") + fileOf(TObjectKind::Region, f.page);
        files += QStringLiteral(": ");
    }
    if (f.marks)
        return files
             + QStringLiteral("page %1 holds %2 coast-line marks; the device holds at most %3 a page.")
                   .arg(f.page)
                   .arg(f.count)
                   .arg(MarksPerPage);
    return files
         + QStringLiteral("page %1 holds %2 geofence circles and %3 geofence regions, %4 map words; the device "
                          "holds at most %5 geofence words a page (a circle takes one, a region two).")
               .arg(f.page)
               .arg(f.circles)
               .arg(f.regions)
               .arg(f.count)
               .arg(GeofenceWordsPerPage);
}

QString objectLine(const TObjectFault &f, const std::function<QString(TObjectKind, int)> &fileOf)
{
    // Without fileOf, the line begins with the page alone and no line number.
    const QString where = fileOf ? QStringLiteral("%1, line %2: ").arg(fileOf(f.kind, f.page)).arg(f.index + 1)
                                 : QStringLiteral("Page %1: ").arg(f.page);
    return where + f.object + QStringLiteral("; ") + f.limit + QLatin1Char('.');
}

} // namespace

// North and East first take the field's reach. They fall back to the page's own edge when the page
// fits its field, so an uncut page reports its exact edges instead of a value rebuilt from rounded
// units.
THoldableArea holdableArea(const TMapReference &pages, int page)
{
    const TUnitArea a = unitArea(pages, page);
    THoldableArea h;
    h.South = a.page.South;
    h.West = a.page.West;
    h.North = a.page.South + a.latUnits / UnitsPerDegree;
    h.East = a.page.West + a.lonUnits / UnitsPerDegree;
    // The uncapped extent decides the cut: a page 23 degrees tall spans 2760 units, more than
    // 2047, so cutNorth is set.
    h.cutNorth = units(a.page.North, a.page.South) > LatitudeUnits;
    h.cutEast = units(a.page.East, a.page.West) > LongitudeUnits;
    if (!h.cutNorth)
        h.North = a.page.North;
    if (!h.cutEast)
        h.East = a.page.East;
    return h;
}

QString reachText()
{
    const auto degrees = [](int units) {
        return QString::number(units / UnitsPerDegree, 'f', 2) + QChar(0x00B0); // degree sign
    };
    return QStringLiteral("more than %1 north or %2 east of its page's south-west corner")
        .arg(degrees(LatitudeUnits), degrees(LongitudeUnits));
}

std::optional<TBeyondReach> beyondReach(const TMapReference &pages, const TKoord &point)
{
    for (int p = 0; p < MapPageCount; ++p) {
        const THoldableArea held = holdableArea(pages, p);
        const TPage page = mapref::page(pages, p);
        const bool inPage =
            point.Lat >= page.South && point.Lat <= page.North && point.Lon >= page.West && point.Lon <= page.East;
        // A page with neither edge cut has no part beyond reach, so the flags gate each
        // comparison.
        const bool beyond = (held.cutNorth && point.Lat > held.North) || (held.cutEast && point.Lon > held.East);
        if (!inPage || !beyond)
            continue;
        // pointFault may still find nothing here: a point a fraction of a unit past the rebuilt
        // north or east edge rounds back onto the last unit. The search then tries the next page.
        if (std::optional<QString> limit = pointFault(pages, p, point))
            return TBeyondReach{p, *limit};
    }
    return std::nullopt;
}

QString kindName(TObjectKind kind)
{
    switch (kind) {
    case TObjectKind::Mark:
        return QStringLiteral("coast-line mark");
    case TObjectKind::Circle:
        return QStringLiteral("geofence circle");
    case TObjectKind::Region:
        return QStringLiteral("geofence region");
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

QString positionText(const TKoord &point)
{
    return latitudeText(point.Lat) + QStringLiteral(", ") + longitudeText(point.Lon);
}

QString objectText(TObjectKind kind, const TKoord &point)
{
    return kindName(kind) + QStringLiteral(" at ") + positionText(point);
}

QString regionText(const TGeoMap &region)
{
    // A region is printed from its north-west corner (Top, Left) to its south-east corner (Bottom,
    // Right).
    return kindName(TObjectKind::Region) + QStringLiteral(" from ") + positionText(TKoord{region.Top, region.Left})
         + QStringLiteral(" to ") + positionText(TKoord{region.Bottom, region.Right});
}

std::optional<QString> pointFault(const TMapReference &pages, int page, const TKoord &point)
{
    // Non-finite coordinates are rejected first, because every unit comparison with NaN is false
    // and would let the point pass.
    if (!std::isfinite(point.Lat) || !std::isfinite(point.Lon))
        return QStringLiteral("a position must be a number of degrees");
    const TUnitArea a = unitArea(pages, page);
    const double north = units(point.Lat, a.page.South);
    const double east = units(point.Lon, a.page.West);
    // The order of the tests decides which limit is named when a point passes several: north,
    // south, west, then east.
    if (north > a.latUnits)
        return limitText("northmost latitude", page, latitudeText(a.page.South + a.latUnits / UnitsPerDegree));
    if (north < 0)
        return limitText("southmost latitude", page, latitudeText(a.page.South));
    if (east < 0)
        return limitText("westmost longitude", page, longitudeText(a.page.West));
    if (east > a.lonUnits)
        return limitText("eastmost longitude", page, longitudeText(a.page.West + a.lonUnits / UnitsPerDegree));
    return std::nullopt;
}

std::optional<QString> regionFault(const TMapReference &pages, int page, const TGeoMap &region)
{
    // Both corners must be held before the edge order is tested; the north-west corner's fault is
    // reported first.
    if (auto fault = pointFault(pages, page, TKoord{region.Top, region.Left}))
        return fault;
    if (auto fault = pointFault(pages, page, TKoord{region.Bottom, region.Right}))
        return fault;
    const TPage p = mapref::page(pages, page);
    // The edges are compared after rounding to units, so two edges that round to the same unit
    // still pass.
    if (units(region.Top, p.South) < units(region.Bottom, p.South))
        return QStringLiteral("its north edge must lie north of its south edge");
    if (units(region.Right, p.West) < units(region.Left, p.West))
        return QStringLiteral("its west edge must lie west of its east edge");
    return std::nullopt;
}

bool TMapCheck::faulty(TObjectKind kind, int page, int index) const
{
    // A linear search over the object faults; index is the list position that check recorded.
    return std::any_of(objects.begin(), objects.end(),
                       [&](const TObjectFault &f) { return f.kind == kind && f.page == page && f.index == index; });
}

TMapCheck check(const TMapContent &content, const TMapReference &pages)
{
    TMapCheck result;
    for (int p = 0; p < MapPageCount; ++p) {
        const auto page = static_cast<std::size_t>(p);
        const int marks = static_cast<int>(content.marks[page].size());
        const int circles = static_cast<int>(content.circles[page].size());
        const int regions = static_cast<int>(content.regions[page].size());
        // Example: 511 marks pass, and 512 fail.
        if (marks > MarksPerPage)
            result.capacity.append(TCapacityFault{true, p, marks, 0, 0});
        // Example: 300 circles and 106 regions make 300 + 212 = 512 words, one over the 511
        // allowed.
        if (circles + 2 * regions > GeofenceWordsPerPage)
            result.capacity.append(TCapacityFault{false, p, circles + 2 * regions, circles, regions});
    }
    for (int p = 0; p < MapPageCount; ++p) {
        const auto page = static_cast<std::size_t>(p);
        // Marks and circles are both point lists, so one lambda records their faults with each
        // list's own index. Regions need the two-corner test below.
        const auto points = [&](TObjectKind kind, const TCircleF &list) {
            for (int i = 0; i < list.size(); ++i) {
                if (const auto limit = pointFault(pages, p, list[i]))
                    result.objects.append(TObjectFault{kind, p, i, objectText(kind, list[i]), *limit});
            }
        };
        points(TObjectKind::Mark, content.marks[page]);
        points(TObjectKind::Circle, content.circles[page]);
        const TRegionF &regions = content.regions[page];
        for (int i = 0; i < regions.size(); ++i) {
            if (const auto limit = regionFault(pages, p, regions[i]))
                result.objects.append(TObjectFault{TObjectKind::Region, p, i, regionText(regions[i]), *limit});
        }
    }
    return result;
}

QStringList faultLines(const TMapCheck &check, const std::function<QString(TObjectKind, int)> &fileOf, int maxLines)
{
    QStringList lines;
    for (const TCapacityFault &f : check.capacity)
        lines.append(capacityLine(f, fileOf));
    for (const TObjectFault &f : check.objects)
        lines.append(objectLine(f, fileOf));
    // Example with maxLines 12 and 20 lines: 11 lines are kept and the last says "... and 9
    // more.", so exactly 12 lines remain. A maxLines of 0 or below keeps every line.
    if (maxLines > 0 && lines.size() > maxLines) {
        const qsizetype more = lines.size() - (maxLines - 1);
        lines.resize(maxLines - 1);
        lines.append(QStringLiteral("... and %1 more.").arg(more));
    }
    return lines;
}

QString faultMessage(const QString &heading, const TMapCheck &check, const QString &advice,
                     const std::function<QString(TObjectKind, int)> &fileOf)
{
    // The faultLines default of 12 lines applies here, since no count is passed; everything is
    // joined with CRLF.
    return heading + QStringLiteral("\r\n") + faultLines(check, fileOf).join(QStringLiteral("\r\n"))
         + QStringLiteral("\r\n") + advice;
}

} // namespace maplimits
