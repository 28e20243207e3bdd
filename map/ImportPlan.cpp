/*
 * Turns the objects read from a GIS file into a plan of coast-line marks, geofence circles and
 * geofence rectangles for the region's map pages, without touching the map itself.
 * importplan::plan walks the objects in order: it first refuses coordinates that cannot be
 * degrees, then hands points, lines and polygons to TPlanner. TPlanner works on a copy of the map
 * content, so each object is checked against what earlier objects of the same import have already
 * taken. Each result is recorded as taken with a description, or as left out with a reason; an
 * object that only partly fits gets both. finish lists what was added on each page as the part of
 * the copy beyond the original content, and apply appends those lists to a map content. Progress
 * is weighed by corner count, and a stop request abandons the whole plan.
 */
#include "map/ImportPlan.h"

#include "map/CoastBand.h"
#include "map/LineClip.h"
#include "domain/MapLimits.h"
#include "map/MapMemory.h"
#include "map/RectangleCover.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using maplimits::TObjectKind;

// Singular for exactly one ("1 coast-line mark"), otherwise the plural with the number, so zero
// reads "0 coast-line marks".
QString importCount(qsizetype n, const char *one, const char *many)
{
    return n == 1 ? QStringLiteral("1 %1").arg(QLatin1String(one))
                  : QStringLiteral("%1 %2").arg(n).arg(QLatin1String(many));
}

// A share of 0.1234 gives "12.3 %", rounded to one decimal.
QString percent(double share)
{
    return QString::number(share * 100.0, 'f', 1) + QStringLiteral(" %");
}

// {2} gives "page 2" and {0, 3} gives "pages 0, 3"; the list is joined in the order given, so
// callers sort it first.
QString pagesText(const QList<int> &pages)
{
    QStringList names;
    for (int p : pages)
        names.append(QString::number(p));
    return (pages.size() == 1 ? QStringLiteral("page ") : QStringLiteral("pages ")) + names.join(QStringLiteral(", "));
}

// Edges are inclusive, so a point on an edge shared by two pages is inside both.
bool insidePage(const TPage &page, const TKoord &p)
{
    return p.Lat >= page.South && p.Lat <= page.North && p.Lon >= page.West && p.Lon <= page.East;
}

// True if any of the MapPageCount pages holds the point; gaps between pages count as outside.
bool insideRegion(const TMapPages &map, const TKoord &p)
{
    for (int page = 0; page < MapPageCount; ++page)
        if (insidePage(mapref::page(map.pages, page), p))
            return true;
    return false;
}

// The rectangle around the region's pages.
TGeoMap regionExtent(const TMapPages &map)
{
    // Starts inverted (top at -90, bottom at 90, left at 180, right at -180), so the first page
    // replaces every edge and the max/min steps need no special case.
    TGeoMap r = geoRect(-90.0, 180.0, -180.0, 90.0);
    for (int page = 0; page < MapPageCount; ++page) {
        const TPage edges = mapref::page(map.pages, page);
        r.Top = std::max(r.Top, edges.North);
        r.Bottom = std::min(r.Bottom, edges.South);
        r.Left = std::min(r.Left, edges.West);
        r.Right = std::max(r.Right, edges.East);
    }
    return r;
}

QString outsideText(const TMapPages &map)
{
    return QStringLiteral("lies outside the pages of the region %1")
        .arg(QString::fromLatin1(region::of(map.country).choiceCaption));
}

// In square degrees; a negative width or height counts as zero, so an inverted rectangle has no
// area.
double area(const TGeoMap &r)
{
    return std::max(0.0, r.Right - r.Left) * std::max(0.0, r.Top - r.Bottom);
}

// One piece of a rectangle, in the page it goes to.
struct TPiece
{
    int page = 0;
    TGeoMap rectangle;
};

// The parts of a rectangle inside the region's pages: the rectangle is cut
// along every page edge that crosses it; a cell in no page is dropped, one
// in several (where pages overlap) goes to the page the map gives its
// centre; the cells of a page are joined again where they line up, first
// along each row, then rows of the same span.
QList<TPiece> piecesInPages(const TMapPages &map, const TGeoMap &r)
{
    // xs and ys start as the rectangle's own edges; page edges strictly inside it are added. For
    // example, a rectangle from longitude 0 to 10 with a page edge at 4 gives xs {0, 4, 10}, that
    // is, two columns of cells.
    std::array<TPage, MapPageCount> pages;
    QList<double> xs{r.Left, r.Right};
    QList<double> ys{r.Bottom, r.Top};
    for (int page = 0; page < MapPageCount; ++page) {
        const TPage p = mapref::page(map.pages, page);
        pages[static_cast<size_t>(page)] = p;
        for (const double x : {p.West, p.East})
            if (x > r.Left && x < r.Right)
                xs.append(x);
        for (const double y : {p.South, p.North})
            if (y > r.Bottom && y < r.Top)
                ys.append(y);
    }
    // Sorting and removing duplicates leaves each cut once, even where several pages share an
    // edge.
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    // The cell's centre picks its page: the page mapedit::pageOf names, if that page holds the
    // centre; otherwise the lowest-numbered page that does; otherwise -1 when no page holds it.
    const auto cellPage = [&](qsizetype i, qsizetype j) {
        const TKoord centre{(ys[j] + ys[j + 1]) / 2.0, (xs[i] + xs[i + 1]) / 2.0};
        int first = -1;
        const int preferred = mapedit::pageOf(map, centre);
        for (int page = 0; page < MapPageCount; ++page) {
            if (!insidePage(pages[static_cast<size_t>(page)], centre))
                continue;
            if (page == preferred)
                return page;
            if (first < 0)
                first = page;
        }
        return first;
    };
    // A run of neighbouring cells in one row that go to the same page.
    struct TSpan
    {
        qsizetype from = 0; // first and last cell of the row
        qsizetype to = 0;
        int page = 0;
        TGeoMap rectangle;
    };
    QList<TPiece> pieces;
    // Spans of the previous row, each with a rectangle that has grown up to that row's top.
    QList<TSpan> open; // spans that may still grow northwards
    for (qsizetype j = 0; j + 1 < ys.size(); ++j) {
        QList<TSpan> row;
        for (qsizetype i = 0; i + 1 < xs.size(); ++i) {
            const int page = cellPage(i, j);
            if (page < 0)
                continue;
            // A cell extends the last span only if it has the same page and directly follows it; a
            // dropped cell between the two starts a new span.
            if (!row.isEmpty() && row.back().page == page && row.back().to == i - 1)
                row.back().to = i;
            else
                row.append(TSpan{i, i, page, {}});
        }
        QList<TSpan> next;
        for (TSpan span : row) {
            // A span grows northward only from an open span of the row below with exactly the same
            // cells and page. Erasing that span lets it match once. For example, cells 0–1 of page
            // 2 in rows 0 and 1 give one rectangle two rows high; if row 1 held only cell 0, the
            // row-0 span would close and a new one would start.
            const auto below = std::find_if(open.begin(), open.end(), [&](const TSpan &s) {
                return s.from == span.from && s.to == span.to && s.page == span.page;
            });
            if (below != open.end()) {
                span.rectangle = below->rectangle;
                span.rectangle.Top = ys[j + 1];
                open.erase(below);
            } else {
                span.rectangle = geoRect(ys[j + 1], xs[span.from], xs[span.to + 1], ys[j]);
            }
            next.append(span);
        }
        // Open spans that found no continuation in this row are finished pieces.
        for (const TSpan &done : std::as_const(open))
            pieces.append(TPiece{done.page, done.rectangle});
        open = next;
    }
    // The spans of the top row are still open after the loop and are finished here.
    for (const TSpan &done : std::as_const(open))
        pieces.append(TPiece{done.page, done.rectangle});
    // A stable sort groups the pieces by page and keeps their south-to-north order within each
    // page.
    std::stable_sort(pieces.begin(), pieces.end(), [](const TPiece &a, const TPiece &b) { return a.page < b.page; });
    return pieces;
}

bool couldBeDegrees(const TKoord &k)
{
    return std::abs(k.Lat) <= 90.0 && std::abs(k.Lon) <= 180.0;
}

// The first coordinate of the object that cannot be degrees, if any.
std::optional<TKoord> notDegrees(const TGisObject &object)
{
    for (const TKoord &k : object.points)
        if (!couldBeDegrees(k))
            return k;
    // The polygon's rings are checked after the points, outer ring first.
    for (const QList<TKoord> &ring : object.polygon.rings)
        for (const TKoord &k : ring)
            if (!couldBeDegrees(k))
                return k;
    return std::nullopt;
}

// Ten significant digits, so large projected values such as metres are shown in full rather than
// rounded.
QString coordinate(double v)
{
    return QString::number(v, 'g', 10);
}

// The parts of a line inside the region's pages, each a polyline, and the
// line's length and theirs.
struct TLineInside
{
    // The inside parts as polylines, each built like a coast-line segment with 0 as its first
    // value.
    TCoastLine parts;
    double length = 0.0; // nautical miles
    // Also in nautical miles: the length of the parts inside the pages.
    double inside = 0.0;
    bool cut = false; // some of it lies outside the pages
};

// Linear in latitude and longitude; t runs from 0 at a to 1 at b.
TKoord pointAlong(const TKoord &a, const TKoord &b, double t)
{
    return TKoord{a.Lat + (b.Lat - a.Lat) * t, a.Lon + (b.Lon - a.Lon) * t};
}

TLineInside lineInside(const TMapPages &map, const QList<TKoord> &points)
{
    TLineInside result;
    // A single point is one part if it lies in a page; otherwise the line is wholly cut.
    if (points.size() == 1) {
        if (insideRegion(map, points.front()))
            result.parts.append(TSegment{0, points});
        result.cut = result.parts.isEmpty();
        return result;
    }
    QList<TKoord> current;
    // Closes the polyline being built as a part; it does nothing when no polyline is being built.
    const auto flush = [&] {
        if (!current.isEmpty())
            result.parts.append(TSegment{0, current});
        current.clear();
    };
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const TKoord &a = points[i];
        const TKoord &b = points[i + 1];
        // The full length counts every edge, inside or not, so that inside and length can be
        // compared.
        result.length += coastband::distanceNm(a, b);
        // The parts of the edge in each page, joined where they meet.
        QList<std::pair<double, double>> spans;
        // Each page's clip of the edge is taken as a range of fractions from a to b, as pointAlong
        // uses them.
        for (int page = 0; page < MapPageCount; ++page) {
            const TPage p = mapref::page(map.pages, page);
            if (const auto part = clipLine(a.Lon, a.Lat, b.Lon, b.Lat, p.West, p.South, p.East, p.North))
                spans.append(*part);
        }
        // Sorted ranges that touch or overlap are merged, so that pages meeting along the edge
        // give one range: [0, 0.4] and [0.4, 1] become [0, 1].
        std::sort(spans.begin(), spans.end());
        QList<std::pair<double, double>> joined;
        for (const auto &span : std::as_const(spans)) {
            if (!joined.isEmpty() && span.first <= joined.back().second)
                joined.back().second = std::max(joined.back().second, span.second);
            else
                joined.append(span);
        }
        // The line is cut whenever an edge is not covered by a single range from 0 to 1.
        if (joined.isEmpty() || joined.front().first > 0.0 || joined.back().second < 1.0 || joined.size() > 1)
            result.cut = true;
        // An edge wholly outside the pages ends the part in progress.
        if (joined.isEmpty())
            flush();
        for (const auto &[from, to] : std::as_const(joined)) {
            const TKoord start = pointAlong(a, b, from);
            const TKoord end = pointAlong(a, b, to);
            // A range that starts after 0 means the line re-enters the pages, so a new part begins
            // at the entry point. A range from 0 continues the previous edge's part, which already
            // ends at a, so only the end point is added.
            if (from > 0.0 || current.isEmpty()) {
                flush();
                current.append(start);
            }
            current.append(end);
            result.inside += coastband::distanceNm(start, end);
            // Leaving the edge before b means the line leaves the pages, so the part ends there.
            if (to < 1.0)
                flush();
        }
    }
    // Keeps the last part if the line ends inside the pages.
    flush();
    return result;
}

QString nm(double miles)
{
    return QString::number(miles, 'f', 1);
}

// The first line of a refusal of the map's editing ("... cannot be stored:
// <limit>."), without its advice.
QString firstLine(const QString &text)
{
    // Only the text before the first CRLF is kept, or the whole text if it has none; trailing full
    // stops are removed so the caller can add its own punctuation.
    QString line = text.section(QStringLiteral("\r\n"), 0, 0);
    while (line.endsWith(QLatin1Char('.')))
        line.chop(1);
    return line;
}

// How far the plan got: each object weighs as many corners as it has.
class TPlanProgress
{
public:
    // The total weight is fixed once here; the watch is kept by reference, so it must outlive this
    // object.
    TPlanProgress(const TPlanWatch &watch, const QList<TGisObject> &objects) : m_watch(watch)
    {
        for (const TGisObject &o : objects)
            m_total += weight(o);
    }

    // A polygon with an outer ring of 5 corners and a hole of 4 weighs 9; an empty object still
    // weighs 1, so it moves the bar.
    static double weight(const TGisObject &o)
    {
        double corners = double(o.points.size());
        for (const QList<TKoord> &ring : o.polygon.rings)
            corners += double(ring.size());
        return std::max(1.0, corners);
    }

    // With no stop callback set, the plan is never stopped.
    bool stopped() const { return m_watch.stopped && m_watch.stopped(); }

    // Inside an object: `share` of it is done.
    void within(const TGisObject &o, double share) const { report(m_done + weight(o) * std::clamp(share, 0.0, 1.0)); }

    // Called after each object; within reports partial progress without moving m_done.
    void done(const TGisObject &o)
    {
        m_done += weight(o);
        report(m_done);
    }

private:
    // The fraction is clamped to [0, 1]; nothing is reported without a progress callback or with
    // no objects.
    void report(double done) const
    {
        if (m_watch.progress && m_total > 0.0)
            m_watch.progress(std::clamp(done / m_total, 0.0, 1.0));
    }

    const TPlanWatch &m_watch;
    double m_total = 0.0;
    double m_done = 0.0;
};

class TPlanner
{
public:
    // m_work is a copy that planning appends to; m_before stays the original, and finish compares
    // the two. Options, map and progress are held by reference and must outlive the planner.
    TPlanner(const TImportOptions &options, const TMapContent &content, const TMapPages &map,
             const TPlanProgress &progress)
        : m_options(options), m_map(map), m_work(content), m_before(content), m_progress(progress)
    {}

    // Coordinates that cannot be degrees: of a layer without a reference
    // system, listed as such instead of as outside the region; of any other
    // layer, as not on the earth. Either way the object is left out whole.
    bool refusedAsNotDegrees(const TGisObject &object)
    {
        const std::optional<TKoord> first = notDegrees(object);
        if (!first)
            return false;
        if (object.unreferenced)
            leaveOut(object, QStringLiteral("its layer \"%1\" has no reference system, and its coordinates (the "
                                            "first: x %2, y %3) are not degrees of longitude and latitude; please "
                                            "save the file with its reference system (a Shapefile with its .prj "
                                            "file) or in WGS 84, and import it again")
                                 .arg(object.layer, coordinate(first->Lon), coordinate(first->Lat)));
        else
            leaveOut(object, QStringLiteral("it does not lie on the earth: the first of its coordinates beyond 90 "
                                            "degrees of latitude or 180 of longitude is x %1, y %2; please check "
                                            "the file in a GIS program")
                                 .arg(coordinate(first->Lon), coordinate(first->Lat)));
        return true;
    }

    void point(const TGisObject &object)
    {
        // Only the first point of a point object is used.
        const TKoord p = object.points.front();
        if (!insideRegion(m_map, p))
            return leaveOut(object, outsideText(m_map));
        const bool asMark = m_options.points == TPointsAs::Marks;
        const TObjectKind kind = asMark ? TObjectKind::Mark : TObjectKind::Circle;
        // The page comes from mapedit::pageOf, so where pages overlap the point goes to the map's
        // choice of page.
        const int page = mapedit::pageOf(m_map, p);
        if (const auto limit = maplimits::pointFault(m_map.pages, page, p))
            return leaveOut(object, maplimits::objectText(kind, p) + QStringLiteral(": ") + *limit);
        const auto at = static_cast<size_t>(page);
        // Capacity is checked against m_work, so marks and circles taken by earlier objects of
        // this import count.
        if (asMark) {
            if (!mapmemory::markFits(m_work, page))
                return leaveOut(object, QStringLiteral("page %1 holds %2 coast-line marks already, the most it can")
                                            .arg(page)
                                            .arg(maplimits::MarksPerPage));
            m_work.marks[at].append(p);
        } else {
            if (!mapmemory::circleFits(m_work, page))
                return leaveOut(object, QStringLiteral("page %1 has no geofence word left for a circle").arg(page));
            m_work.circles[at].append(p);
        }
        take(object, maplimits::objectText(kind, p) + QStringLiteral(" in page %1").arg(page));
    }

    void line(const TGisObject &object)
    {
        const TLineInside inside = lineInside(m_map, object.points);
        if (inside.parts.isEmpty())
            return leaveOut(object, outsideText(m_map));
        // Checked only after the line is known to touch the pages; the negated test also refuses
        // NaN.
        if (!(m_options.markRadiusNm > 0.0) || !std::isfinite(m_options.markRadiusNm))
            return leaveOut(object, QStringLiteral("the coastal zone width (\"Radius:\") must be above 0 nm to space "
                                                   "marks along a line"));
        // The band is the extent of the line's parts inside the pages, a
        // little wider so that a part along a meridian or a parallel lies
        // inside it.
        constexpr double Margin = 1e-6;
        // Starts inverted, like regionExtent, so the first point sets every edge.
        TGeoMap band = geoRect(-90.0, 180.0, -180.0, 90.0);
        for (const TSegment &part : inside.parts) {
            for (const TKoord &p : part.Curve) {
                band.Top = std::max(band.Top, p.Lat + Margin);
                band.Bottom = std::min(band.Bottom, p.Lat - Margin);
                band.Left = std::min(band.Left, p.Lon - Margin);
                band.Right = std::max(band.Right, p.Lon + Margin);
            }
        }
        // The outside part is listed as left out even though the rest may still be taken below.
        if (inside.cut)
            leaveOut(object, QStringLiteral("the part that ") + outsideText(m_map));
        // The marks are applied to m_work at once, so later objects are spaced against them too.
        const TCoastBandPlan marks = coastband::plan(inside.parts, band, m_options.markRadiusNm, m_work, m_map);
        coastband::apply(m_work, marks);

        QList<int> pages;
        for (int page = 0; page < MapPageCount; ++page)
            if (marks.added[static_cast<size_t>(page)] > 0)
                pages.append(page);
        if (!marks.marks.isEmpty()) {
            QString text = importCount(marks.marks.size(), "coast-line mark", "coast-line marks")
                         + QStringLiteral(" along it in ") + pagesText(pages);
            if (marks.nearExisting > 0)
                text += QStringLiteral("; %1 beside marks the map holds")
                            .arg(importCount(marks.nearExisting, "place needs none", "places need none"));
            if (inside.cut)
                text +=
                    QStringLiteral("; %1 of its %2 nm lie inside the pages").arg(nm(inside.inside), nm(inside.length));
            take(object, text);
        } else if (marks.nearExisting > 0 && marks.notHeld == 0
                   && std::all_of(marks.notAdded.begin(), marks.notAdded.end(), [](int n) { return n == 0; })) {
            // No new mark was needed and nothing failed: taken with a note. If no mark was placed
            // and something failed, only the entries below are recorded.
            take(object, QStringLiteral("no new mark: the map's marks cover it already"));
        }
        // The count of marks the device cannot hold is given with the first of them.
        if (marks.notHeld > 0)
            leaveOut(object, QStringLiteral("%1 the device cannot hold, the first: %2")
                                 .arg(importCount(marks.notHeld, "mark", "marks"), *marks.firstNotHeld));
        // One entry for each full page, naming the position where its marks stopped.
        for (int page = 0; page < MapPageCount; ++page) {
            const auto at = static_cast<size_t>(page);
            if (marks.notAdded[at] > 0)
                leaveOut(object, QStringLiteral("page %1 is full: %2 from %3 on")
                                     .arg(page)
                                     .arg(importCount(marks.notAdded[at], "mark", "marks"),
                                          maplimits::positionText(*marks.stoppedAt[at])));
        }
    }

    // False when the plan was given up half-way.
    bool polygon(const TGisObject &object)
    {
        // A polygon without rings is reported as outside the region.
        if (object.polygon.rings.isEmpty()) {
            leaveOut(object, outsideText(m_map));
            return true;
        }
        // The polygon's part in the pages: clipped to the rectangle around
        // them, and measured in the pages themselves.
        const TGeoMap extent = regionExtent(m_map);
        // Clipped to the extent first, so the cover works only on what could lie in pages.
        const TPolygon part = rectcover::clipped(object.polygon, extent);
        const QList<TPiece> pageAreas = piecesInPages(m_map, extent);
        double pagesArea = 0.0;
        for (const TPiece &p : pageAreas)
            pagesArea += area(p.rectangle);
        // If the pages tile their extent (their total area matches to a relative 1e-12), the
        // clipped polygon's area is the inside area; otherwise gaps between pages are excluded by
        // measuring the polygon inside each page piece.
        const bool pagesFillExtent = std::abs(pagesArea - area(extent)) <= 1e-12 * area(extent);
        double insideArea = 0.0;
        if (pagesFillExtent) {
            insideArea = rectcover::area(part);
        } else {
            for (const TPiece &p : pageAreas)
                insideArea += rectcover::areaInside(part, p.rectangle);
        }
        const double wholeArea = rectcover::area(object.polygon);
        // With no area inside, the polygon is said to have no area if its outer ring touches a
        // page and its own area is not positive; otherwise it is outside.
        if (!(insideArea > 0.0)) {
            const bool touches = !object.polygon.rings.front().isEmpty()
                              && std::any_of(object.polygon.rings.front().begin(), object.polygon.rings.front().end(),
                                             [&](const TKoord &k) { return insideRegion(m_map, k); });
            leaveOut(object, touches && !(wholeArea > 0.0) ? QStringLiteral("it has no area") : outsideText(m_map));
            return true;
        }
        // The share of the polygon outside the pages: a whole area of 10 with 7.5 inside gives
        // 0.25, shown as "25.0 %".
        const double cutOff = wholeArea > 0.0 ? std::clamp(1.0 - insideArea / wholeArea, 0.0, 1.0) : 0.0;
        const bool cut = cutOff >= 0.0005; // shown as 0.1 % or more

        // The callback reports progress within this object and returns false to stop the cover.
        const TRectangleCover cover = rectcover::cover(part, m_options.maxRectangles, [&](double share) {
            m_progress.within(object, share);
            return !m_progress.stopped();
        });
        // A stop during the cover abandons the whole plan, not just this object.
        if (m_progress.stopped())
            return false;
        if (cover.rectangles.isEmpty()) {
            leaveOut(object, QStringLiteral("it has no area"));
            return true;
        }

        // Each rectangle in its pieces, one per page it crosses.
        QList<QList<TPiece>> pieces;
        // Each rectangle is split at page edges; every piece is stored as its own region.
        qsizetype pieceCount = 0;
        for (const TGeoMap &rectangle : cover.rectangles) {
            pieces.append(piecesInPages(m_map, rectangle));
            pieceCount += pieces.back().size();
        }
        // Pieces go into a trial copy; any failure returns before m_work is replaced, so the
        // polygon adds all of its rectangles or none.
        TMapContent trial = m_work;
        QList<int> pages;
        for (const QList<TPiece> &ofRectangle : std::as_const(pieces)) {
            for (const TPiece &piece : ofRectangle) {
                if (const auto limit = maplimits::regionFault(m_map.pages, piece.page, piece.rectangle)) {
                    QString what = maplimits::regionText(piece.rectangle);
                    // Capitalised because the text starts the sentence.
                    what[0] = what[0].toUpper();
                    leaveOut(object, what + QStringLiteral(" cannot be stored: ") + firstLine(*limit));
                    return true;
                }
                // The message names every page of this rectangle's pieces, not only the page that
                // is full.
                if (!mapmemory::regionPieceFits(trial, piece.page)) {
                    QList<int> full;
                    for (const TPiece &p : ofRectangle)
                        if (!full.contains(p.page))
                            full.append(p.page);
                    std::sort(full.begin(), full.end());
                    QString rectangles = importCount(cover.rectangles.size(), "rectangle", "rectangles");
                    if (pieceCount > cover.rectangles.size())
                        rectangles += QStringLiteral(" in %1 pieces").arg(pieceCount);
                    leaveOut(object, QStringLiteral("%1 has too few geofence words left for its %2 (two words each)")
                                         .arg(pagesText(full), rectangles));
                    return true;
                }
                trial.regions[static_cast<size_t>(piece.page)].append(piece.rectangle);
                if (!pages.contains(piece.page))
                    pages.append(piece.page);
            }
        }
        // Every piece fitted, so the trial becomes the working content.
        m_work = trial;
        std::sort(pages.begin(), pages.end());

        // The shares, of what the device holds: the pieces.
        double coverArea = 0.0;
        double covered = 0.0;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            double piecesArea = 0.0;
            for (const TPiece &piece : pieces[i])
                piecesArea += area(piece.rectangle);
            coverArea += piecesArea;
            const TGeoMap &rectangle = cover.rectangles[i];
            if (std::abs(piecesArea - area(rectangle)) <= 1e-12 * area(rectangle)) {
                covered += cover.inside[i];
            } else {
                for (const TPiece &piece : pieces[i])
                    covered += rectcover::areaInside(part, piece.rectangle);
            }
        }
        // polygonCovered is the share of the inside area that the pieces cover; coverOutside is
        // the share of the pieces' area not on the polygon.
        const double polygonCovered = std::clamp(covered / insideArea, 0.0, 1.0);
        const double coverOutside = coverArea > 0.0 ? std::clamp(1.0 - covered / coverArea, 0.0, 1.0) : 0.0;
        // The totals feed finish, so that its shares are weighted by area across all polygons.
        m_polygonArea += insideArea;
        m_insideArea += covered;
        m_coverArea += coverArea;
        ++m_polygons;

        // For example: "2 geofence regions in pages 1, 2 (93.4 % of the polygon covered, 4.1 % of
        // the cover outside it)".
        QString text = QStringLiteral("%1 in %2 (%3 of %4 covered, %5 of the cover outside it)")
                           .arg(importCount(cover.rectangles.size(), "geofence region", "geofence regions"),
                                pagesText(pages), percent(polygonCovered),
                                cut ? QStringLiteral("its part inside the pages") : QStringLiteral("the polygon"),
                                percent(coverOutside));
        // Shown only when page edges split some rectangle; each piece takes two geofence words.
        if (pieceCount > cover.rectangles.size())
            text += QStringLiteral(", stored as %1 pieces (%2 geofence words): cut at page boundaries")
                        .arg(pieceCount)
                        .arg(pieceCount * 2);
        // The part cut off is listed as left out next to the taken entry.
        if (cut)
            leaveOut(object,
                     QStringLiteral("the part that %1: %2 of its area").arg(outsideText(m_map), percent(cutOff)));
        take(object, text);
        return true;
    }

    // Each page's additions are the items of m_work past the original sizes; this holds because
    // planning only appends. Marks left is clamped at zero.
    TImportPlan finish(const QStringList &skipped)
    {
        m_plan.skipped = skipped;
        for (int page = 0; page < MapPageCount; ++page) {
            const auto at = static_cast<size_t>(page);
            m_plan.added.marks[at] = m_work.marks[at].mid(m_before.marks[at].size());
            m_plan.added.circles[at] = m_work.circles[at].mid(m_before.circles[at].size());
            m_plan.added.regions[at] = m_work.regions[at].mid(m_before.regions[at].size());
            m_plan.marksLeft[at] = std::max(0, maplimits::MarksPerPage - static_cast<int>(m_work.marks[at].size()));
            m_plan.geofenceWordsLeft[at] =
                std::max(0, maplimits::GeofenceWordsPerPage - mapmemory::geofenceWords(m_work, page));
        }
        m_plan.polygons = m_polygons;
        // With no polygon area, the plan keeps its own default shares.
        if (m_polygonArea > 0.0)
            m_plan.polygonCovered = std::clamp(m_insideArea / m_polygonArea, 0.0, 1.0);
        if (m_coverArea > 0.0)
            m_plan.coverOutside = std::clamp(1.0 - m_insideArea / m_coverArea, 0.0, 1.0);
        return m_plan;
    }

    // A fresh plan marked stopped: everything planned so far is dropped.
    TImportPlan stop()
    {
        TImportPlan given;
        given.stopped = true;
        return given;
    }

private:
    void take(const TGisObject &object, const QString &text)
    {
        m_plan.objects.append(TImportedObject{object.name, object.layer, text});
    }

    void leaveOut(const TGisObject &object, const QString &reason)
    {
        m_plan.leftOut.append(TLeftOut{object.name, reason});
    }

    // Options, map, original content and progress are references; only m_work and m_plan are
    // owned.
    const TImportOptions &m_options;
    const TMapPages &m_map;
    TMapContent m_work;
    const TMapContent &m_before;
    const TPlanProgress &m_progress;
    TImportPlan m_plan;
    // Area totals over the polygons placed so far, for the overall shares in finish.
    int m_polygons = 0;
    double m_polygonArea = 0.0;
    double m_insideArea = 0.0;
    double m_coverArea = 0.0;
};

} // namespace

// Left-out and skipped entries do not count; only additions do.
bool TImportPlan::empty() const
{
    for (int page = 0; page < MapPageCount; ++page) {
        const auto at = static_cast<size_t>(page);
        if (!added.marks[at].isEmpty() || !added.circles[at].isEmpty() || !added.regions[at].isEmpty())
            return false;
    }
    return true;
}

// Pages with nothing to add are left out of the per-page list.
QStringList TImportPlan::summary() const
{
    QStringList lines;
    QStringList perPage;
    for (int page = 0; page < MapPageCount; ++page) {
        const auto at = static_cast<size_t>(page);
        QStringList parts;
        if (!added.marks[at].isEmpty())
            parts.append(importCount(added.marks[at].size(), "coast-line mark", "coast-line marks"));
        if (!added.circles[at].isEmpty())
            parts.append(importCount(added.circles[at].size(), "geofence circle", "geofence circles"));
        if (!added.regions[at].isEmpty())
            parts.append(importCount(added.regions[at].size(), "geofence region", "geofence regions"));
        if (parts.isEmpty())
            continue;
        perPage.append(QStringLiteral("page %1: %2 (%3 and %4 left)")
                           .arg(page)
                           .arg(parts.join(QStringLiteral(", ")), importCount(marksLeft[at], "mark word", "mark words"),
                                importCount(geofenceWordsLeft[at], "geofence word", "geofence words")));
    }
    if (perPage.isEmpty())
        lines.append(QStringLiteral("Nothing to add."));
    else
        lines.append(QStringLiteral("To add, ") + perPage.join(QStringLiteral("; ")) + QLatin1Char('.'));
    // Uses the area-weighted shares that finish computed.
    if (polygons > 0)
        lines.append(
            QStringLiteral("The rectangles cover %1 of %2 and lie %3 outside %4.")
                .arg(percent(polygonCovered),
                     polygons == 1 ? QStringLiteral("the polygon") : QStringLiteral("the %1 polygons").arg(polygons),
                     percent(coverOutside), QLatin1String(polygons == 1 ? "it" : "them")));
    // One object can be counted more than once here, as when a polygon is placed but a part of it
    // is cut off.
    if (!leftOut.isEmpty())
        lines.append(QStringLiteral("Left out: %1, listed with the reason.")
                         .arg(importCount(leftOut.size(), "object or part", "objects or parts")));
    if (!skipped.isEmpty())
        lines.append(QStringLiteral("%1 of the file without a point, line or polygon.")
                         .arg(importCount(skipped.size(), "feature", "features")));
    return lines;
}

namespace importplan {

// Objects are planned in file order, and earlier ones take page capacity first.
TImportPlan plan(const QList<TGisObject> &objects, const QStringList &skipped, const TImportOptions &options,
                 const TMapContent &content, const TMapPages &map, const TPlanWatch &watch)
{
    TPlanProgress progress(watch, objects);
    TPlanner planner(options, content, map, progress);
    for (const TGisObject &object : objects) {
        // The stop request is checked before each object as well as during covers.
        if (progress.stopped())
            return planner.stop();
        // A refused object is still counted as done for progress.
        if (!planner.refusedAsNotDegrees(object)) {
            switch (object.kind) {
            case TGisObject::Kind::Point:
                // A point or line without points gets neither a taken nor a left-out entry.
                if (!object.points.isEmpty())
                    planner.point(object);
                break;
            case TGisObject::Kind::Line:
                if (!object.points.isEmpty())
                    planner.line(object);
                break;
            case TGisObject::Kind::Polygon:
                // False only when the cover was stopped.
                if (!planner.polygon(object))
                    return planner.stop();
                break;
            }
        }
        progress.done(object);
    }
    return planner.finish(skipped);
}

// Appends each page's additions after what the content already holds. This matches the tails
// computed by finish when the content is the one the plan was made against.
void apply(TMapContent &content, const TImportPlan &plan)
{
    for (int page = 0; page < MapPageCount; ++page) {
        const auto at = static_cast<size_t>(page);
        content.marks[at].append(plan.added.marks[at]);
        content.circles[at].append(plan.added.circles[at]);
        content.regions[at].append(plan.added.regions[at]);
    }
}

} // namespace importplan
