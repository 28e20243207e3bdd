/*
 * Paints the map window's off-screen picture with QPainter and direct 32-bit pixel access.
 * paintBackground rebuilds the base layer in a fixed order: white land, a coast line widened to
 * two pixels, a water flood fill from the view's flags and then from seeds, page boundaries, and
 * hatched unholdable parts. paintZoomedBackground repeats this over a chain of narrowing views,
 * reading each step's water flags from the picture before. The object painters draw on top and
 * skip figures far outside the picture. The inverting helpers xor a mask into the pixels, so a
 * second identical call restores them.
 */
#include "windows/MapPainter.h"

#include "map/FloodFill.h"
#include "domain/MapLimits.h"
#include "map/MapView.h"
#include "map/PageBoundaries.h"

#include <QPainter>

#include <algorithm>

namespace mappaint {

namespace {

// Figure colours used by painting, inverting and legends alike; the base-layer colours are the
// header's QRgb constants.
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);
const QColor Green(0, 128, 0);
const QColor Yellow(255, 255, 0);
const QColor Fuchsia(255, 0, 255);

// The pixels a figure given by two corners covers, the second corner
// excluded: (x1, y1) to (x2 - 1, y2 - 1).
QRect cornerRect(int x1, int y1, int x2, int y2)
{
    // E.g. corners (10, 20) and (15, 25) give the 5 x 5 pixels from (10, 20) to (14, 24).
    return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
}

// The same for drawing with a one-pixel outline, which adds a pixel.
QRect outlineRect(int x1, int y1, int x2, int y2)
{
    // A one-pixel pen outlines width + 1 pixels, so e.g. x1 = 10, x2 = 15 gives width 4 and an
    // outline on pixels 10 to 14, like cornerRect.
    return QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}

QPen dottedPen(const QColor &colour)
{
    return QPen(colour, 1, Qt::DotLine, Qt::FlatCap, Qt::MiterJoin);
}

void hatchedCircle(QPainter &painter, const QColor &colour, const QPoint &c, int radius, int dotRadius, bool frames)
{
    // Zone widths beyond MaxRadiusPixels are drawn at MaxRadiusPixels.
    radius = std::min(radius, MaxRadiusPixels);
    painter.setBrush(QBrush(colour, Qt::FDiagPattern));
    // With radius 0 or less, only the centre dot is drawn, still filled with the hatch brush set
    // above.
    if (radius > 0) {
        painter.setPen(frames ? dottedPen(colour) : QPen(Qt::NoPen));
        painter.drawEllipse(outlineRect(c.x() - radius, c.y() - radius, c.x() + radius, c.y() + radius));
    }
    // The dot gets a round 2-pixel pen with frames and no pen without them.
    painter.setPen(frames ? QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) : QPen(Qt::NoPen));
    painter.drawEllipse(outlineRect(c.x() - dotRadius, c.y() - dotRadius, c.x() + dotRadius, c.y() + dotRadius));
}

// Whether a figure of `reach` pixels around `p` can touch the picture.
bool nearPicture(const QPoint &p, int reach, int width, int height)
{
    // Two extra pixels allow for pen width; qint64 keeps the sums from overflowing when a
    // projected point lies near the int limits. E.g. x = -10, reach 5: -10 + 7 < 0, so it is
    // skipped.
    const qint64 r = std::max(reach, 0) + 2;
    return qint64(p.x()) + r >= 0 && qint64(p.x()) - r < width && qint64(p.y()) + r >= 0 && qint64(p.y()) - r < height;
}

// Draws `draw` into a mask and inverts the picture where the mask is set:
// pixel = not (figure colour xor pixel). On white this shows the figure's
// colour; doing it twice gives back every pixel.
template<typename Draw> void invertWith(QImage &picture, QRect bounds, Draw draw)
{
    // Only pixels inside the picture are touched; a figure wholly outside costs nothing.
    bounds &= picture.rect();
    if (bounds.isEmpty())
        return;
    // The mask starts fully transparent, so only pixels the figure paints get a non-zero alpha and
    // are changed.
    QImage mask(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(0);
    {
        QPainter p(&mask);
        // The translation lets `draw` use picture coordinates.
        p.translate(-bounds.topLeft());
        draw(p);
    }
    for (int y = 0; y < bounds.height(); ++y) {
        const auto *m = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
        auto *d = reinterpret_cast<QRgb *>(picture.scanLine(bounds.top() + y)) + bounds.left();
        for (int x = 0; x < bounds.width(); ++x) {
            // E.g. fuchsia FF00FF on white: xor gives 00FF00, inverted FF00FF. The same mask
            // again: FF00FF xor FF00FF is 000000, inverted FFFFFF. Alpha is forced opaque.
            if (qAlpha(m[x]) != 0)
                d[x] = (~(m[x] ^ d[x]) & 0x00FFFFFFu) | 0xFF000000u;
        }
    }
}

QRect aroundPoint(const QPoint &c, int reach)
{
    // A margin of 3 covers pen width and dots; e.g. reach 5 gives r = 8, a 17 x 17 square centred
    // on c.
    const int r = std::clamp(reach, 0, MaxRadiusPixels) + 3;
    return QRect(c.x() - r, c.y() - r, 2 * r + 1, 2 * r + 1);
}

} // namespace

QImage blankPicture(int width, int height)
{
    // The size is at least 1 x 1, so a zero or negative area still yields a non-null picture.
    QImage picture(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    picture.fill(LandColour);
    return picture;
}

void paintCoastLine(QImage &picture, const TPixelPolylines &lines)
{
    {
        QPainter painter(&picture);
        // Pen width 0 is Qt's cosmetic one-pixel line, which widenCoastLine then doubles.
        painter.setPen(QPen(QColor::fromRgb(CoastColour), 0));
        const QPointF *at = lines.points.data();
        // `runs` holds the point count of each polyline, stored one after another in `points`.
        // E.g. runs {3, 2} draws points 0 to 2, then 3 to 4.
        for (const int n : lines.runs) {
            painter.drawPolyline(at, n);
            at += n;
        }
    }
    widenCoastLine(picture);
}

void widenCoastLine(QImage &picture)
{
    // From the last pixel back, so that a pixel coloured here is not seen
    // again as part of the line.
    const int w = picture.width();
    const int h = picture.height();
    for (int y = h - 1; y >= 0; --y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        QRgb *below = y + 1 < h ? reinterpret_cast<QRgb *>(picture.scanLine(y + 1)) : nullptr;
        for (int x = w - 1; x >= 0; --x) {
            // Alpha is ignored by OR-ing it opaque, so only black pixels grow.
            if ((row[x] | 0xFF000000u) != CoastColour)
                continue;
            // E.g. a black pixel at (10, 5) also colours (11, 5) and (10, 6). Both were already
            // visited in this backward scan.
            if (x + 1 < w)
                row[x + 1] = CoastColour;
            if (below)
                below[x] = CoastColour;
        }
    }
}

void fillWater(QImage &picture, const TGeoMap &view)
{
    // The stride is in pixels, taken from bytes per line.
    const floodfill::TPixels pixels{reinterpret_cast<quint32 *>(picture.bits()), picture.width(), picture.height(),
                                    picture.bytesPerLine() / 4};
    // Seeds run in the order fillSeeds returns them. A later seed in an area an earlier one filled
    // recolours that area.
    for (const mapwater::TFillSeed &seed : mapwater::fillSeeds(view, picture.width(), picture.height()))
        floodfill::fill(pixels, seed.x, seed.y, seed.water ? WaterColour : LandColour);
}

int fillWaterSeeds(QImage &picture, const TGeoMap &view, const QList<TKoord> &seeds)
{
    const int w = picture.width();
    const int h = picture.height();
    // With no seeds, a view without extent, or a format other than 32-bit RGB, nothing changes and
    // 0 is returned. The raw pixel reads need that format.
    if (seeds.isEmpty() || !mapview::hasExtent(view) || picture.format() != QImage::Format_RGB32)
        return 0;
    const TMapProjection projection(view, w, h);
    const floodfill::TPixels pixels{reinterpret_cast<quint32 *>(picture.bits()), w, h, picture.bytesPerLine() / 4};
    const auto at = [&](int x, int y) -> quint32 & { return pixels.bits[qsizetype(y) * pixels.stride + x]; };
    // Scans a square of 2 * SeedClearance + 1 pixels per side (7 x 7), clipped at the picture's
    // edges.
    const auto coastNear = [&](int x, int y) {
        for (int py = std::max(0, y - SeedClearance); py <= std::min(h - 1, y + SeedClearance); ++py) {
            for (int px = std::max(0, x - SeedClearance); px <= std::min(w - 1, x + SeedClearance); ++px) {
                if ((at(px, py) | 0xFF000000u) == CoastColour)
                    return true;
            }
        }
        return false;
    };
    int filled = 0;
    for (const TKoord &seed : seeds) {
        const int x = projection.x(seed.Lon);
        const int y = projection.y(seed.Lat);
        // E.g. a seed at (100, 50) with a coast pixel at (102, 52) is within 3 in both axes and is
        // skipped. So is a seed on an aqua, black or boundary pixel.
        if (x < 0 || y < 0 || x >= w || y >= h || at(x, y) != LandColour || coastNear(x, y))
            continue;
        floodfill::fill(pixels, x, y, WaterColour);
        // Only fills actually started are counted.
        ++filled;
    }
    return filled;
}

void paintPageBoundaries(QImage &picture, TCountry country, const TMapReference &pages,
                         const TMapProjection &projection, const QColor &face)
{
    const TPageBoundaries boundaries = pageBoundaries(country, pages, projection);
    QPainter painter(&picture);
    painter.setPen(QPen(Blue, 1, Qt::DashDotDotLine, Qt::FlatCap, Qt::MiterJoin));
    // Clamping ends to 16 pixels beyond the picture keeps huge projected coordinates away from
    // QPainter, while lines still run off the edges.
    const QRect area = picture.rect().adjusted(-16, -16, 16, 16);
    for (const TBoundaryLine &line : boundaries.lines) {
        // Lines are vertical or horizontal: keep their ends near the picture.
        const QPoint a(std::clamp(line.x1, area.left(), area.right()), std::clamp(line.y1, area.top(), area.bottom()));
        const QPoint b(std::clamp(line.x2, area.left(), area.right()), std::clamp(line.y2, area.top(), area.bottom()));
        painter.drawLine(a, b);
    }
    for (const TCanvasMap &r : boundaries.faceRects) {
        // Face rectangles are clamped the same way and exclude their right and bottom edges.
        // Painted after the lines, they cover any line inside them.
        const QRect rect =
            cornerRect(std::clamp(r.Left, area.left(), area.right()), std::clamp(r.Top, area.top(), area.bottom()),
                       std::clamp(r.Right, area.left(), area.right()), std::clamp(r.Bottom, area.top(), area.bottom()));
        painter.fillRect(rect, face);
    }
}

void paintUnholdable(QImage &picture, const TMapReference &pages, const TMapProjection &projection)
{
    QPainter painter(&picture);
    const QRect area = picture.rect().adjusted(-16, -16, 16, 16);
    // Projected coordinates are clamped to the same 16-pixel margin as the page boundaries.
    const auto px = [&](double lon) { return std::clamp(projection.x(lon), area.left(), area.right()); };
    const auto py = [&](double lat) { return std::clamp(projection.y(lat), area.top(), area.bottom()); };
    for (int p = 0; p < MapPageCount; ++p) {
        const maplimits::THoldableArea held = maplimits::holdableArea(pages, p);
        const TPage page = mapref::page(pages, p);
        QList<QRect> beyond;
        // The north cut spans the page's full width, from its north edge down to the held limit.
        if (held.cutNorth)
            beyond.append(QRect(QPoint(px(page.West), py(page.North)), QPoint(px(page.East), py(held.North))));
        // The east cut spans the page's full height, from the held limit to its east edge.
        if (held.cutEast)
            beyond.append(QRect(QPoint(px(held.East), py(page.North)), QPoint(px(page.East), py(page.South))));
        for (const QRect &r : beyond) {
            painter.fillRect(r, QBrush(QColor::fromRgb(UnholdableColour), Qt::BDiagPattern));
            painter.setPen(QPen(QColor::fromRgb(UnholdableColour), 1, Qt::SolidLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
        }
    }
}

void paintBackground(QImage &picture, const TBackground &scene, TPixelPolylines &scratch)
{
    // A picture of the right size and format is only refilled white; any other is replaced by a
    // new one.
    if (picture.width() != scene.width || picture.height() != scene.height || picture.format() != QImage::Format_RGB32)
        picture = blankPicture(scene.width, scene.height);
    else
        picture.fill(LandColour);
    const TMapProjection projection(scene.view, scene.width, scene.height);
    // The coast is drawn only when both line and index are given; `scratch` keeps its memory
    // between redraws.
    if (scene.coastLine && scene.index) {
        coastpath::project(*scene.coastLine, *scene.index, projection, scratch);
        paintCoastLine(picture, scratch);
    }
    // With "Color" off, the picture stays white apart from the coast, boundaries and hatching.
    if (scene.colour) {
        fillWater(picture, scene.view);
        if (scene.waterSeeds)
            fillWaterSeeds(picture, scene.view, *scene.waterSeeds);
    }
    // Boundaries come after the fill, so their lines never split the flood-filled areas.
    paintPageBoundaries(picture, scene.country, scene.pages, projection, scene.face);
    paintUnholdable(picture, scene.pages, projection);
}

void paintZoomedBackground(QImage &picture, const TBackground &full, const TGeoMap &view, int width, int height,
                           TPixelPolylines &scratch)
{
    // The copy forces "Color" on, so water flags can be read from the intermediate pictures.
    TBackground scene = full;
    scene.colour = true;
    QImage before;
    // `before` first holds the full view at the full picture size.
    paintBackground(before, scene, scratch);
    TGeoMap shown = full.view;
    const double wanted[2] = {view.Right - view.Left, view.Top - view.Bottom};
    // Within `low` to `high` where there is room, else `v` as it is.
    const auto inside = [](double v, double low, double high) { return low <= high ? std::clamp(v, low, high) : v; };
    // At most 32 narrowings. E.g. a full view 60 degrees wide and a wanted one 2 degrees: step 1
    // shows 10 degrees, step 2 shows max(2, 10 / 6) = 2, the last.
    for (int step = 0; step < 32; ++step) {
        // The next view: `view`, or one ZoomStep times narrower than the one
        // shown, around the middle of `view` and inside the one shown.
        const double width0 = shown.Right - shown.Left;
        const double height0 = shown.Top - shown.Bottom;
        const double w = std::max(wanted[0], width0 / ZoomStep);
        const double h = std::max(wanted[1], height0 / ZoomStep);
        // The relative tolerance absorbs rounding, so an exact width still counts as reached.
        const bool last = w <= wanted[0] * (1.0 + 1e-9) && h <= wanted[1] * (1.0 + 1e-9);
        TGeoMap next = view;
        if (!last) {
            // The wanted centre is clamped so the next view stays inside the shown one. Where the
            // next is wider than the shown one, the centre is kept.
            const double lon = inside((view.Left + view.Right) / 2.0, shown.Left + w / 2.0, shown.Right - w / 2.0);
            const double lat = inside((view.Top + view.Bottom) / 2.0, shown.Bottom + h / 2.0, shown.Top - h / 2.0);
            next = geoRect(lat + h / 2.0, lon - w / 2.0, lon + w / 2.0, lat - h / 2.0);
        }
        // The next view's band is found in the pixels of `before`, projected from the view it
        // shows.
        const TMapProjection projection(shown, before.width(), before.height());
        const TCanvasMap band{projection.y(next.Top), projection.x(next.Left), projection.x(next.Right),
                              projection.y(next.Bottom)};
        // Pixels outside `before` count as Other.
        const TWaterFlags flags =
            mapwater::flagsFromPicture(band, [&before](int x, int y) { return pixelKind(before, x, y); });
        // The five flags map in order to top-left, top-right, bottom-right, bottom-left and
        // middle.
        next.Col_TL = flags[0];
        next.Col_TR = flags[1];
        next.Col_BR = flags[2];
        next.Col_BL = flags[3];
        next.Col_MM = flags[4];
        scene.view = next;
        // Only the last step paints `picture` at the requested size; earlier steps repaint
        // `before` at the full size.
        if (last) {
            scene.width = width;
            scene.height = height;
            paintBackground(picture, scene, scratch);
            return;
        }
        paintBackground(before, scene, scratch);
        shown = next;
    }
    // If 32 steps never reach `view`, it is painted with its own water flags.
    scene.width = width;
    scene.height = height;
    scene.view = view;
    paintBackground(picture, scene, scratch);
}

mapwater::TPixelKind pixelKind(const QImage &picture, int x, int y)
{
    // Pixels outside the picture are Other.
    if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height())
        return mapwater::TPixelKind::Other;
    // Alpha is forced opaque so only the colour is compared.
    const QRgb pixel = reinterpret_cast<const QRgb *>(picture.constScanLine(y))[x] | 0xFF000000u;
    if (pixel == WaterColour)
        return mapwater::TPixelKind::Water;
    if (pixel == LandColour)
        return mapwater::TPixelKind::Land;
    return mapwater::TPixelKind::Other;
}

// ---- objects -----------------------------------------------------------------

void paintGeofenceCircle(QPainter &painter, const QPoint &centre, int radius, bool frames)
{
    hatchedCircle(painter, Red, centre, radius, 2, frames);
}

void paintMark(QPainter &painter, const QPoint &centre, int radius, bool frames)
{
    hatchedCircle(painter, Blue, centre, radius, 3, frames);
}

void paintRegion(QPainter &painter, const QPoint &topLeft, const QPoint &bottomRight, bool frames)
{
    painter.setBrush(QBrush(Red, Qt::FDiagPattern));
    painter.setPen(frames ? dottedPen(Red) : QPen(Qt::NoPen));
    painter.drawRect(outlineRect(topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()));
}

void paintRegionCorner(QPainter &painter, const QPoint &corner)
{
    painter.setPen(QPen(Red, 1));
    painter.setBrush(Red);
    painter.drawEllipse(outlineRect(corner.x() - 5, corner.y() - 5, corner.x() + 5, corner.y() + 5));
}

void paintFaults(QImage &picture, const TMapProjection &projection, const TMapContent &content,
                 const maplimits::TMapCheck &faults)
{
    QPainter painter(&picture);
    // A 3-pixel round pen with no fill: frames and crosses leave the objects beneath visible.
    painter.setPen(QPen(QColor::fromRgb(FaultColour), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    const int w = picture.width();
    const int h = picture.height();
    constexpr int Cross = 8;
    // The cross spans 16 pixels inside a ring of radius 11 and is skipped when it cannot touch the
    // picture.
    const auto cross = [&](const TKoord &k) {
        const QPoint p(projection.x(k.Lon), projection.y(k.Lat));
        if (!nearPicture(p, Cross, w, h))
            return;
        painter.drawLine(p.x() - Cross, p.y() - Cross, p.x() + Cross, p.y() + Cross);
        painter.drawLine(p.x() - Cross, p.y() + Cross, p.x() + Cross, p.y() - Cross);
        painter.drawEllipse(p, Cross + 3, Cross + 3);
    };
    const QRect area = picture.rect().adjusted(-4, -4, 4, 4);
    for (const maplimits::TObjectFault &f : faults.objects) {
        // A fault whose index no longer fits its page's list draws nothing.
        const auto page = static_cast<std::size_t>(f.page);
        switch (f.kind) {
        case maplimits::TObjectKind::Mark:
            if (f.index < content.marks[page].size())
                cross(content.marks[page][f.index]);
            break;
        case maplimits::TObjectKind::Circle:
            if (f.index < content.circles[page].size())
                cross(content.circles[page][f.index]);
            break;
        case maplimits::TObjectKind::Region:
            if (f.index < content.regions[page].size()) {
                const TGeoMap &r = content.regions[page][f.index];
                // Normalized so either corner order gives a valid rectangle, and kept within 4
                // pixels of the picture so huge frames stay near it.
                const QRect rect = QRect(QPoint(projection.x(r.Left), projection.y(r.Top)),
                                         QPoint(projection.x(r.Right), projection.y(r.Bottom)))
                                       .normalized()
                                       .intersected(area);
                if (!rect.isEmpty())
                    painter.drawRect(rect);
                // The cross goes on the region's top-left corner, even when its frame lies off the
                // picture.
                cross(TKoord{r.Top, r.Left});
            }
            break;
        }
    }
}

void paintBandPreview(QImage &picture, const TMapProjection &projection, const TCoastBandPlan &plan, int markRadius)
{
    QPainter painter(&picture);
    const QColor colour = QColor::fromRgb(BandPreviewColour);
    const int w = picture.width();
    const int h = picture.height();
    // Mark circles are capped like the map's own.
    const int radius = std::min(markRadius, MaxRadiusPixels);
    for (const TBandMark &mark : plan.marks) {
        const QPoint p(projection.x(mark.position.Lon), projection.y(mark.position.Lat));
        if (nearPicture(p, radius, w, h))
            hatchedCircle(painter, colour, p, radius, 3, true);
    }
    // Half the side of the stop square, which is 14 pixels across.
    constexpr int Stop = 7;
    painter.setBrush(Qt::NoBrush);
    for (int page = 0; page < MapPageCount; ++page) {
        const auto &stop = plan.stoppedAt[static_cast<std::size_t>(page)];
        // Pages whose marks were not stopped are skipped.
        if (!stop)
            continue;
        const QPoint p(projection.x(stop->Lon), projection.y(stop->Lat));
        // The 80-pixel reach lets the label beside a stop point just off the picture still show.
        if (!nearPicture(p, 80, w, h))
            continue;
        painter.setPen(QPen(colour, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(p.x() - Stop, p.y() - Stop, 2 * Stop, 2 * Stop);
        painter.drawLine(p.x() - Stop, p.y() - Stop, p.x() + Stop, p.y() + Stop);
        painter.drawLine(p.x() - Stop, p.y() + Stop, p.x() + Stop, p.y() - Stop);
        // The label is black, beside the cross, and numbers pages from 0.
        painter.setPen(QPen(Qt::black));
        painter.drawText(p + QPoint(Stop + 4, 4), QStringLiteral("Page %1 full").arg(page));
    }
}

void paintContent(QImage &picture, const TMapProjection &projection, const TMapContent &content,
                  const TObjectStyle &style)
{
    QPainter painter(&picture);
    const int w = picture.width();
    const int h = picture.height();
    const auto at = [&](const TKoord &k) { return QPoint(projection.x(k.Lon), projection.y(k.Lat)); };
    // Both radii are capped as the hatched circles cap them, so the nearPicture tests use the
    // drawn size.
    const int circleRadius = std::min(style.circleRadius, MaxRadiusPixels);
    const int markRadius = std::min(style.markRadius, MaxRadiusPixels);
    // Circles come first, then regions, then marks, so marks lie on top.
    for (const TCircleF &page : content.circles) {
        for (const TKoord &c : page) {
            const QPoint p = at(c);
            if (nearPicture(p, circleRadius, w, h))
                paintGeofenceCircle(painter, p, circleRadius, style.frames);
        }
    }
    const QRect area = picture.rect().adjusted(-4, -4, 4, 4);
    for (const TRegionF &page : content.regions) {
        for (const TGeoMap &r : page) {
            QRect rect(QPoint(projection.x(r.Left), projection.y(r.Top)),
                       QPoint(projection.x(r.Right), projection.y(r.Bottom)));
            // Regions with no part within 4 pixels of the picture are skipped.
            if (!rect.intersects(area))
                continue;
            // Only the part near the picture: its edges beyond are not seen.
            const QPoint tl(std::max(rect.left(), area.left()), std::max(rect.top(), area.top()));
            const QPoint br(std::min(rect.right(), area.right()), std::min(rect.bottom(), area.bottom()));
            paintRegion(painter, tl, br, style.frames);
        }
    }
    for (const TCircleF &page : content.marks) {
        for (const TKoord &m : page) {
            const QPoint p = at(m);
            if (nearPicture(p, markRadius, w, h))
                paintMark(painter, p, markRadius, style.frames);
        }
    }
}

void paintTrack(QImage &picture, const TMapProjection &projection, const QList<TTrackData> &track)
{
    // An empty track paints nothing.
    if (track.isEmpty())
        return;
    // The track becomes a one-curve coast line, so coastpath::project splits it into pixel runs as
    // it does the coast.
    TCoastLine line(1);
    line[0].Curve.reserve(track.size());
    for (const TTrackData &point : track)
        line[0].Curve.append(point.Position);
    TPixelPolylines path;
    coastpath::project(line, TCoastLineIndex(line), projection, path);

    QPainter painter(&picture);
    painter.setPen(QPen(Green, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF *at = path.points.data();
    for (const int n : path.runs) {
        painter.drawPolyline(at, n);
        at += n;
    }
    // The dots keep the green pen, so each yellow dot has a green outline.
    painter.setBrush(Yellow);
    for (const TTrackData &point : track) {
        const QPoint p(projection.x(point.Position.Lon), projection.y(point.Position.Lat));
        // Points whose dot cannot reach the picture are skipped.
        if (nearPicture(p, 5, picture.width(), picture.height()))
            painter.drawEllipse(outlineRect(p.x() - 5, p.y() - 5, p.x() + 5, p.y() + 5));
    }
}

// ---- inverting figures ---------------------------------------------------------

void invertBand(QImage &picture, const TCanvasMap &band)
{
    const QRect rect = outlineRect(band.Left, band.Top, band.Right, band.Bottom);
    // This also covers an inverted band, e.g. Right < Left while dragging back.
    if (band.Right <= band.Left || band.Bottom <= band.Top) {
        // A band of no extent yet: its anchor pixel.
        invertWith(picture, QRect(band.Left, band.Top, 1, 1), [&](QPainter &p) {
            p.setPen(QPen(Fuchsia, 1));
            p.drawPoint(band.Left, band.Top);
        });
        return;
    }
    // The bounds grow by one pixel left and top and by two right and bottom, covering the
    // outline's extra pixel.
    invertWith(picture, rect.adjusted(-1, -1, 2, 2), [&](QPainter &p) {
        p.setPen(dottedPen(Fuchsia));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect);
    });
}

void invertCircle(QImage &picture, const QPoint &centre, int radius, bool mark)
{
    // Capped as in painting, so each inversion covers the same pixels and a second call restores
    // them.
    radius = std::min(radius, MaxRadiusPixels);
    const QColor colour = mark ? Blue : Red;
    invertWith(picture, aroundPoint(centre, radius), [&](QPainter &p) {
        p.setPen(dottedPen(colour));
        p.setBrush(QBrush(colour, Qt::FDiagPattern));
        // Radius 0 inverts a single point.
        if (radius > 0)
            p.drawEllipse(
                outlineRect(centre.x() - radius, centre.y() - radius, centre.x() + radius, centre.y() + radius));
        else
            p.drawPoint(centre);
    });
}

void invertAnchorDot(QImage &picture, const QPoint &at)
{
    // A margin of 5 + 3 pixels holds the whole dot.
    invertWith(picture, aroundPoint(at, 5), [&](QPainter &p) { paintRegionCorner(p, at); });
}

// ---- legend --------------------------------------------------------------------

QImage legendCircle(bool mark, int size)
{
    // A transparent background lets the legend show on any widget colour.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const QColor colour = mark ? Blue : Red;
    p.setPen(dottedPen(colour));
    p.setBrush(QBrush(colour, Qt::FDiagPattern));
    // With the one-pixel pen, e.g. size 16, the outline spans pixels 1 to 14, leaving a one-pixel
    // margin.
    p.drawEllipse(QRect(1, 1, size - 3, size - 3));
    return image;
}

QImage legendRegion(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(dottedPen(Red));
    p.setBrush(QBrush(Red, Qt::FDiagPattern));
    p.drawRect(QRect(1, 1, size - 3, size - 3));
    return image;
}

QImage legendUnholdable(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // With the pen's extra pixel, the frame covers the whole image from 0 to size - 1.
    const QRect square(0, 0, size - 1, size - 1);
    p.fillRect(square, QBrush(QColor::fromRgb(UnholdableColour), Qt::BDiagPattern));
    p.setPen(QPen(QColor::fromRgb(UnholdableColour), 1, Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(square);
    return image;
}

} // namespace mappaint
