#include "map/ImportPlan.h"

#include "map/CoastBand.h"
#include "domain/MapLimits.h"
#include "map/MapMemory.h"
#include "map/RectangleCover.h"

#include <algorithm>
#include <cmath>

namespace {

using maplimits::TObjectKind;

QString importCount(qsizetype n, const char *one, const char *many)
{
    return n == 1 ? QStringLiteral("1 %1").arg(QLatin1String(one))
                  : QStringLiteral("%1 %2").arg(n).arg(QLatin1String(many));
}

QString percent(double share)
{
    return QString::number(share * 100.0, 'f', 1) + QStringLiteral(" %");
}

QString pagesText(const QList<int> &pages)
{
    QStringList names;
    for (int p : pages)
        names.append(QString::number(p));
    return (pages.size() == 1 ? QStringLiteral("page ") : QStringLiteral("pages ")) + names.join(QStringLiteral(", "));
}

bool insideRegion(const TMapPages &map, const TKoord &p)
{
    for (int page = 0; page < MapPageCount; ++page) {
        const TPage edges = mapref::page(map.pages, page);
        if (p.Lat >= edges.South && p.Lat <= edges.North && p.Lon >= edges.West && p.Lon <= edges.East)
            return true;
    }
    return false;
}

bool anyInsideRegion(const TMapPages &map, const QList<TKoord> &points)
{
    return std::any_of(points.begin(), points.end(), [&](const TKoord &p) { return insideRegion(map, p); });
}

// The rectangle around the region's pages.
TGeoMap regionExtent(const TMapPages &map)
{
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

// The first line of a refusal of the map's editing ("... cannot be stored:
// <limit>."), without its advice.
QString firstLine(const QString &text)
{
    QString line = text.section(QStringLiteral("\r\n"), 0, 0);
    while (line.endsWith(QLatin1Char('.')))
        line.chop(1);
    return line;
}

class TPlanner
{
public:
    TPlanner(const TImportOptions &options, const TMapContent &content, const TMapPages &map)
        : m_options(options), m_map(map), m_work(content), m_before(content)
    {}

    void point(const TGisObject &object)
    {
        const TKoord p = object.points.front();
        if (!insideRegion(m_map, p))
            return leaveOut(object, outsideText(m_map));
        const bool asMark = m_options.points == TPointsAs::Marks;
        const TObjectKind kind = asMark ? TObjectKind::Mark : TObjectKind::Circle;
        const int page = mapedit::pageOf(m_map, p);
        if (const auto limit = maplimits::pointFault(m_map.pages, page, p))
            return leaveOut(object, maplimits::objectText(kind, p) + QStringLiteral(": ") + *limit);
        const auto at = static_cast<size_t>(page);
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
        if (!anyInsideRegion(m_map, object.points))
            return leaveOut(object, outsideText(m_map));
        if (!(m_options.markRadiusNm > 0.0) || !std::isfinite(m_options.markRadiusNm))
            return leaveOut(object, QStringLiteral("the coastal zone width (\"Radius:\") must be above 0 nm to space "
                                                   "marks along a line"));
        // The band is the line's own extent, a little wider so that a line
        // along a meridian or a parallel lies inside it, within the region's.
        constexpr double Margin = 1e-6;
        TGeoMap band = geoRect(-90.0, 180.0, -180.0, 90.0);
        for (const TKoord &p : object.points) {
            band.Top = std::max(band.Top, p.Lat + Margin);
            band.Bottom = std::min(band.Bottom, p.Lat - Margin);
            band.Left = std::min(band.Left, p.Lon - Margin);
            band.Right = std::max(band.Right, p.Lon + Margin);
        }
        const TGeoMap extent = regionExtent(m_map);
        band.Top = std::min(band.Top, extent.Top);
        band.Bottom = std::max(band.Bottom, extent.Bottom);
        band.Left = std::max(band.Left, extent.Left);
        band.Right = std::min(band.Right, extent.Right);
        if (!std::all_of(object.points.begin(), object.points.end(),
                         [&](const TKoord &p) { return insideRegion(m_map, p); }))
            leaveOut(object, QStringLiteral("the part that ") + outsideText(m_map));
        TCoastLine shore{TSegment{0, object.points}};
        const TCoastBandPlan marks = coastband::plan(shore, band, m_options.markRadiusNm, m_work, m_map);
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
            take(object, text);
        } else if (marks.nearExisting > 0 && marks.notHeld == 0
                   && std::all_of(marks.notAdded.begin(), marks.notAdded.end(), [](int n) { return n == 0; })) {
            take(object, QStringLiteral("no new mark: the map's marks cover it already"));
        }
        if (marks.notHeld > 0)
            leaveOut(object, QStringLiteral("%1 the device cannot hold, the first: %2")
                                 .arg(importCount(marks.notHeld, "mark", "marks"), *marks.firstNotHeld));
        for (int page = 0; page < MapPageCount; ++page) {
            const auto at = static_cast<size_t>(page);
            if (marks.notAdded[at] > 0)
                leaveOut(object, QStringLiteral("page %1 is full: %2 from %3 on")
                                     .arg(page)
                                     .arg(importCount(marks.notAdded[at], "mark", "marks"),
                                          maplimits::positionText(*marks.stoppedAt[at])));
        }
    }

    void polygon(const TGisObject &object)
    {
        if (object.polygon.rings.isEmpty() || !anyInsideRegion(m_map, object.polygon.rings.front()))
            return leaveOut(object, outsideText(m_map));
        const TRectangleCover cover = rectcover::cover(object.polygon, m_options.maxRectangles);
        if (cover.rectangles.isEmpty())
            return leaveOut(object, QStringLiteral("it has no area"));
        TMapContent trial = m_work;
        QList<int> pages;
        for (const TGeoMap &rectangle : cover.rectangles) {
            if (!insideRegion(m_map, TKoord{rectangle.Top, rectangle.Left})
                || !insideRegion(m_map, TKoord{rectangle.Bottom, rectangle.Right}))
                return leaveOut(object, maplimits::regionText(rectangle) + QStringLiteral(" of its cover ")
                                            + outsideText(m_map));
            const TRegionOutcome stored = mapedit::storeRegion(trial, m_map, rectangle);
            if (!stored.errors.isEmpty())
                return leaveOut(object, firstLine(stored.errors.front()));
            if (!stored.messages.isEmpty()) {
                if (stored.messages.front() == QLatin1String(mapedit::MemoryFull))
                    return leaveOut(object,
                                    QStringLiteral("%1 has too few geofence words left for its %2 (two words each)")
                                        .arg(pagesText(pagesOf(rectangle)),
                                             importCount(cover.rectangles.size(), "rectangle", "rectangles")));
                return leaveOut(object, firstLine(stored.messages.front()));
            }
            for (int p : stored.storedPages)
                if (!pages.contains(p))
                    pages.append(p);
        }
        m_work = trial;
        std::sort(pages.begin(), pages.end());

        const double area = rectcover::area(object.polygon);
        double coverArea = 0.0;
        double inside = 0.0;
        for (const TGeoMap &r : cover.rectangles) {
            coverArea += (r.Top - r.Bottom) * (r.Right - r.Left);
            inside += rectcover::areaInside(object.polygon, r);
        }
        m_polygonArea += area;
        m_insideArea += inside;
        m_coverArea += coverArea;
        ++m_polygons;
        take(object, QStringLiteral("%1 in %2 (%3 of the polygon covered, %4 of the cover outside it)")
                         .arg(importCount(cover.rectangles.size(), "geofence region", "geofence regions"),
                              pagesText(pages), percent(cover.polygonCovered), percent(cover.coverOutside)));
    }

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
        if (m_polygonArea > 0.0)
            m_plan.polygonCovered = std::clamp(m_insideArea / m_polygonArea, 0.0, 1.0);
        if (m_coverArea > 0.0)
            m_plan.coverOutside = std::clamp(1.0 - m_insideArea / m_coverArea, 0.0, 1.0);
        return m_plan;
    }

private:
    QList<int> pagesOf(const TGeoMap &rectangle) const
    {
        const int upper = mapedit::cornerPage(m_map, rectangle.Top, rectangle.Left);
        const int lower = mapedit::cornerPage(m_map, rectangle.Bottom, rectangle.Right);
        return upper == lower ? QList<int>{upper} : QList<int>{std::min(upper, lower), std::max(upper, lower)};
    }

    void take(const TGisObject &object, const QString &text)
    {
        m_plan.objects.append(TImportedObject{object.name, object.layer, text});
    }

    void leaveOut(const TGisObject &object, const QString &reason)
    {
        m_plan.leftOut.append(TLeftOut{object.name, reason});
    }

    const TImportOptions &m_options;
    const TMapPages &m_map;
    TMapContent m_work;
    const TMapContent &m_before;
    TImportPlan m_plan;
    int m_polygons = 0;
    double m_polygonArea = 0.0;
    double m_insideArea = 0.0;
    double m_coverArea = 0.0;
};

} // namespace

bool TImportPlan::empty() const
{
    for (int page = 0; page < MapPageCount; ++page) {
        const auto at = static_cast<size_t>(page);
        if (!added.marks[at].isEmpty() || !added.circles[at].isEmpty() || !added.regions[at].isEmpty())
            return false;
    }
    return true;
}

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
    if (polygons > 0)
        lines.append(
            QStringLiteral("The rectangles cover %1 of %2 and lie %3 outside %4.")
                .arg(percent(polygonCovered),
                     polygons == 1 ? QStringLiteral("the polygon") : QStringLiteral("the %1 polygons").arg(polygons),
                     percent(coverOutside), QLatin1String(polygons == 1 ? "it" : "them")));
    if (!leftOut.isEmpty())
        lines.append(QStringLiteral("Left out: %1, listed with the reason.")
                         .arg(importCount(leftOut.size(), "object or part", "objects or parts")));
    if (!skipped.isEmpty())
        lines.append(QStringLiteral("%1 of the file without a point, line or polygon.")
                         .arg(importCount(skipped.size(), "feature", "features")));
    return lines;
}

namespace importplan {

TImportPlan plan(const QList<TGisObject> &objects, const QStringList &skipped, const TImportOptions &options,
                 const TMapContent &content, const TMapPages &map)
{
    TPlanner planner(options, content, map);
    for (const TGisObject &object : objects) {
        switch (object.kind) {
        case TGisObject::Kind::Point:
            if (!object.points.isEmpty())
                planner.point(object);
            break;
        case TGisObject::Kind::Line:
            if (!object.points.isEmpty())
                planner.line(object);
            break;
        case TGisObject::Kind::Polygon:
            planner.polygon(object);
            break;
        }
    }
    return planner.finish(skipped);
}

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
