/*
 * Adds marks, circles and regions to the per-page lists of TMapContent, and removes them with a
 * rectangle. A mark or circle goes through addCentre, which takes the page of its centre, checks
 * the device limit (maplimits::pointFault), then the page's memory, and only then appends it. A
 * region goes through storeRegion: the pages of its two corners decide whether it is stored whole
 * or cut in two by the CutRules table. Every piece is checked against the device limits before any
 * piece is stored, and memory is then checked piece by piece. addManual parses the typed boxes and
 * sends them into these same paths.
 */
#include "map/MapEditing.h"

#include "domain/MapLimits.h"
#include "map/MapMemory.h"
#include "map/MapTextFields.h"

#include <algorithm>

namespace {

// Where a region whose corners lie in two different pages is cut: at the
// east edge or the south edge of one page.
enum class TCutEdge { East, South };

// One row of the table: a region of this layout whose upper-left corner lies in page `upper` and
// lower-right corner in page `lower` is split along the East or South bound of page `edgePage`.
struct TCutRule
{
    TPageLayout layout;
    int upper; // page of the upper-left corner
    int lower; // page of the lower-right corner
    TCutEdge edge;
    int edgePage;
};

// The cutting table. Any other pair of pages is not divided. The two
// northern pages of layout 4 are cut at page 0's east edge in every region
// of that layout (Mexico too).
constexpr TCutRule CutRules[] = {
    {plStrips, 0, 1, TCutEdge::East, 0},        {plStrips, 1, 2, TCutEdge::East, 1},
    {plNorthOverTwo, 0, 1, TCutEdge::South, 0}, {plNorthOverTwo, 1, 2, TCutEdge::East, 1},
    {plBands, 0, 1, TCutEdge::South, 0},        {plBands, 1, 2, TCutEdge::South, 1},
    {plTwoOverSouth, 0, 1, TCutEdge::East, 0},  {plTwoOverSouth, 0, 2, TCutEdge::South, 0},
    {plTwoOverSouth, 1, 2, TCutEdge::South, 1}, {plIndia, 0, 1, TCutEdge::South, 0},
    {plIndia, 2, 1, TCutEdge::South, 2},
};

// The page is used as it comes. It must lie in 0..MapPageCount-1 to index the content's per-page
// arrays.
std::size_t editPageIndex(int page)
{
    return static_cast<std::size_t>(page);
}

// Keeps only the four bounds, so every other member of the result keeps its default value.
TGeoMap regionOnly(const TGeoMap &r)
{
    TGeoMap region;
    region.Top = r.Top;
    region.Left = r.Left;
    region.Right = r.Right;
    region.Bottom = r.Bottom;
    return region;
}

QString text(const char *latin)
{
    return QString::fromLatin1(latin);
}

// The refusal of an object the device cannot hold.
QString notHeld(const QString &object, const QString &limit)
{
    // Capitalises the first character so the object's description can open the sentence. `object`
    // must be non-empty, because its first character is indexed.
    QString what = object;
    what[0] = what[0].toUpper();
    return what + QStringLiteral(" cannot be stored: ") + limit
         + QStringLiteral(".\r\nNothing was stored. Please place it within that limit.");
}

// Stores one piece of a region in its page, within the memory limit.
void storePiece(TMapContent &content, int page, const TGeoMap &piece, TRegionOutcome &outcome)
{
    // A refused piece adds "Memory full." to the messages and does not appear in storedPages.
    if (!mapmemory::regionPieceFits(content, page)) {
        outcome.messages.append(text(mapedit::MemoryFull));
        return;
    }
    content.regions[editPageIndex(page)].append(piece);
    outcome.storedPages.append(page);
}

} // namespace

namespace mapedit {

int pageOf(const TMapPages &map, const TKoord &point)
{
    return region::pageOfPoint(map.layout(), map.pages, point.Lat, point.Lon);
}

int cornerPage(const TMapPages &map, double lat, double lon)
{
    // For India the corner is placed by comparing it with the edges of pages 0 and 2, rather than
    // by region::pageOfPoint.
    if (map.country != cyIndia)
        return region::pageOfPoint(map.layout(), map.pages, lat, lon);
    const TPage p0 = mapref::page(map.pages, 0);
    const TPage p2 = mapref::page(map.pages, 2);
    if (lon > p0.West)
        return lat > p0.South ? 0 : 1;
    return lat > p2.South ? 2 : 1;
}

std::optional<std::pair<TGeoMap, TGeoMap>> cutRegion(const TMapPages &map, int upper, int lower, const TGeoMap &region)
{
    const TPageLayout layout = map.layout();
    // Exact match on layout and page order. For example, plStrips with upper 1 and lower 0 finds
    // no row, so storeRegion reports RegionNotDivisible.
    const auto rule = std::find_if(std::begin(CutRules), std::end(CutRules), [&](const TCutRule &r) {
        return r.layout == layout && r.upper == upper && r.lower == lower;
    });
    if (rule == std::end(CutRules))
        return std::nullopt;
    const TPage edgePage = mapref::page(map.pages, rule->edgePage);
    // Both pieces start as the whole rectangle, and only the shared bound moves. For an East cut
    // with Left 10, Right 30 and edgePage.East 20, the pieces are [10, 20] and [20, 30].
    TGeoMap first = regionOnly(region);
    TGeoMap second = first;
    if (rule->edge == TCutEdge::East) {
        first.Right = edgePage.East;
        second.Left = edgePage.East;
    } else {
        first.Bottom = edgePage.South;
        second.Top = edgePage.South;
    }
    return std::make_pair(first, second);
}

namespace {

// A centre joins the list of its page when the page's memory has room.
TAddOutcome addCentre(TMapContent &content, const TMapPages &map, const TKoord &centre,
                      std::array<TCircleF, MapPageCount> TMapContent::*lists, bool (*fits)(const TMapContent &, int),
                      maplimits::TObjectKind kind)
{
    // The order of the checks decides the outcome. A device-limit fault sets `error`, a page
    // without memory sets `message`, and only when both pass is the centre appended and `stored`
    // set. `lists` selects either the marks or the circles array.
    TAddOutcome outcome;
    outcome.page = pageOf(map, centre);
    if (const auto limit = maplimits::pointFault(map.pages, outcome.page, centre)) {
        outcome.error = notHeld(maplimits::objectText(kind, centre), *limit);
        return outcome;
    }
    if (!fits(content, outcome.page)) {
        outcome.message = text(MemoryFull);
        return outcome;
    }
    (content.*lists)[editPageIndex(outcome.page)].append(centre);
    outcome.stored = true;
    return outcome;
}

} // namespace

TAddOutcome addMark(TMapContent &content, const TMapPages &map, const TKoord &centre)
{
    return addCentre(content, map, centre, &TMapContent::marks, &mapmemory::markFits, maplimits::TObjectKind::Mark);
}

TAddOutcome addCircle(TMapContent &content, const TMapPages &map, const TKoord &centre)
{
    return addCentre(content, map, centre, &TMapContent::circles, &mapmemory::circleFits,
                     maplimits::TObjectKind::Circle);
}

TRegionOutcome storeRegion(TMapContent &content, const TMapPages &map, const TGeoMap &region)
{
    TRegionOutcome outcome;
    const TGeoMap rect = regionOnly(region);
    // The upper-left corner is (Top, Left) and the lower-right corner is (Bottom, Right).
    const int upper = cornerPage(map, rect.Top, rect.Left);
    const int lower = cornerPage(map, rect.Bottom, rect.Right);
    // The whole region or nothing of it: a piece the device cannot hold
    // refuses the region, not half of it.
    const auto held = [&](int page, const TGeoMap &piece) {
        if (const auto limit = maplimits::regionFault(map.pages, page, piece)) {
            outcome.errors.append(notHeld(maplimits::regionText(rect), *limit));
            return false;
        }
        return true;
    };
    // Both corners lie in one page, so the region is stored as one uncut piece.
    if (upper == lower) {
        if (held(upper, rect))
            storePiece(content, upper, rect, outcome);
        return outcome;
    }
    const auto pieces = cutRegion(map, upper, lower, rect);
    if (!pieces) {
        outcome.messages.append(text(RegionNotDivisible));
        return outcome;
    }
    // Both pieces pass the limit check before either is stored, so a limit fault stores nothing.
    // If the first piece fails, the second is not checked, so at most one error is added.
    if (!held(upper, pieces->first) || !held(lower, pieces->second))
        return outcome;
    // Memory is checked per piece: a page without room refuses its own piece while the other piece
    // can still be stored. storedPages lists only the pages actually written.
    storePiece(content, upper, pieces->first, outcome);
    storePiece(content, lower, pieces->second, outcome);
    return outcome;
}

void deleteInside(TMapContent &content, TMapObject kind, const TGeoMap &d)
{
    // The comparisons are strict, so a centre lying exactly on an edge of the rectangle is kept.
    const auto centreInside = [&](const TKoord &k) {
        return d.Bottom < k.Lat && k.Lat < d.Top && d.Left < k.Lon && k.Lon < d.Right;
    };
    const auto regionInside = [&](const TGeoMap &r) {
        // A region is removed only when it lies strictly inside on all four sides; one sharing an
        // edge with the rectangle stays.
        return r.Top < d.Top && r.Bottom > d.Bottom && r.Left > d.Left && r.Right < d.Right;
    };
    for (std::size_t p = 0; p < MapPageCount; ++p) {
        switch (kind) {
        case TMapObject::Circle:
            content.circles[p].removeIf(centreInside);
            break;
        case TMapObject::Mark:
            content.marks[p].removeIf(centreInside);
            break;
        case TMapObject::Region:
            content.regions[p].removeIf(regionInside);
            break;
        }
    }
}

namespace {

// A typed position must be one on the earth.
bool inRange(double lat, double lon, TManualOutcome &outcome)
{
    // Written as a negation so that NaN, which fails every comparison, is refused as well.
    if (!(lat >= -90.0 && lat <= 90.0)) {
        outcome.error = QStringLiteral("The latitude %1 is not a latitude: it must lie between -90 (south) and 90 "
                                       "(north). Nothing was stored.")
                            .arg(lat);
        return false;
    }
    if (!(lon >= -180.0 && lon <= 180.0)) {
        outcome.error = QStringLiteral("The longitude %1 is not a longitude: it must lie between -180 (west) and 180 "
                                       "(east). Nothing was stored.")
                            .arg(lon);
        return false;
    }
    return true;
}

} // namespace

TManualOutcome addManual(TMapContent &content, const TMapPages &map, TMapObject kind, const TManualEntry &entry)
{
    TManualOutcome outcome;
    // Fills `error` from the Latin-1 bytes of the box. The callers chain reads with ||, so the
    // first box that fails stops the reading and is the one named.
    const auto read = [&](const QString &box, double &value) {
        if (maptext::parseDecimal(QStringView(box), value))
            return true;
        const QByteArray latin = box.toLatin1();
        outcome.error =
            maptext::notANumber(std::string_view(latin.constData(), static_cast<std::size_t>(latin.size())));
        return false;
    };

    if (kind == TMapObject::Region) {
        TGeoMap region;
        // The boxes are read in the order west, north, east, south, so the first bad box in that
        // order is the one reported.
        if (!read(entry.lonTL, region.Left) || !read(entry.latTL, region.Top) || !read(entry.lonBR, region.Right)
            || !read(entry.latBR, region.Bottom))
            return outcome;
        if (!inRange(region.Top, region.Left, outcome) || !inRange(region.Bottom, region.Right, outcome))
            return outcome;
        // The negated comparisons also refuse equal corners, i.e. a region of zero height or
        // width.
        if (!(region.Top > region.Bottom) || !(region.Right > region.Left)) {
            outcome.error = text(RegionWithoutExtent);
            return outcome;
        }
        const TRegionOutcome stored = storeRegion(content, map, region);
        // All errors from storeRegion become one string joined by CR LF. It stays empty when there
        // were none.
        outcome.error = stored.errors.join(QStringLiteral("\r\n"));
        outcome.messages = stored.messages;
        return outcome;
    }

    TKoord centre;
    // A centre uses only the north-west boxes; the south-east boxes are ignored.
    if (!read(entry.lonTL, centre.Lon) || !read(entry.latTL, centre.Lat))
        return outcome;
    if (!inRange(centre.Lat, centre.Lon, outcome))
        return outcome;
    const TAddOutcome added =
        kind == TMapObject::Mark ? addMark(content, map, centre) : addCircle(content, map, centre);
    outcome.error = added.error;
    // A message is passed on only for an object that was not stored and has no error, i.e. a page
    // whose memory is full.
    if (!added.stored && added.error.isEmpty())
        outcome.messages.append(added.message);
    return outcome;
}

} // namespace mapedit
