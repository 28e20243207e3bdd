/*
 * Turns mouse, wheel and button input on the map window's canvas into zooms, pans and edits of the
 * document's map content, and paints the picture again after each one. Presses, moves and releases
 * go to the zoom gesture first and then to the edit gesture. An edit's outcome is stored through
 * mapedit and recorded in the edit history. redraw rebuilds the cached background only when its
 * key changes, then paints content, faults, the track and any coast band preview onto a copy of
 * it. attach has to come before redraw or any edit, since those paths dereference the three stored
 * pointers without a check; a coast band is planned on release, shown as a preview, then accepted
 * or cancelled against the content it was planned for.
 */
#include "windows/MapCanvas.h"

#include "map/RegionChoice.h"
#include "map/MapDocument.h"
#include "windows/MapEditHistory.h"
#include "domain/MapLimits.h"
#include "windows/MapPainter.h"

#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

MapCanvas::MapCanvas(QWidget *parent) : MapPaintBox(parent)
{
    // MapPaintBox's mouse and wheel signals are routed to this class's gesture handlers.
    connect(this, &MapPaintBox::pressed, this, &MapCanvas::press);
    connect(this, &MapPaintBox::moved, this, &MapCanvas::move);
    connect(this, &MapPaintBox::released, this, &MapCanvas::release);
    connect(this, &MapPaintBox::wheelTurned, this, &MapCanvas::wheel);
}

void MapCanvas::attach(RegionChoice &region, MapDocument &document, TMapEditHistory &history)
{
    // Kept as plain pointers; the referenced objects are not owned here and must outlive the
    // canvas.
    m_region = &region;
    m_document = &document;
    m_history = &history;
}

// ---- the window's controls ----------------------------------------------------------

void MapCanvas::setEditMode(TMapObject kind, Mode mode)
{
    // Only stored here; press reads them when a gesture starts.
    m_kind = kind;
    m_mode = mode;
}

void MapCanvas::setZoneTexts(const QString &geofence, const QString &coast)
{
    // Compared before storing, so the new text can be tested against the old one.
    const bool coastChanged = coast != m_coastText;
    m_geofenceText = geofence;
    m_coastText = coast;
    // A plan laid with another coastal zone width no longer fits.
    if (coastChanged && m_bandPlan) {
        endBandPreview();
        // radii(false) checks that the texts parse without reporting an error; the picture is
        // redrawn only when they do.
        if (radii(false))
            redraw();
    }
}

std::optional<TZoneRadii> MapCanvas::radii(bool tell)
{
    QString error;
    // Both texts are parsed together. A bad number gives nullopt, with the reason in error, and
    // that reason is emitted as failed only when tell is true.
    const std::optional<TZoneRadii> parsed = zoneradii::parse(m_geofenceText, m_coastText, &error);
    if (!parsed && tell)
        emit failed(error);
    return parsed;
}

// ---- region -----------------------------------------------------------------------

TCountry MapCanvas::drawnCountry() const
{
    return m_region->country();
}

bool MapCanvas::regionLoaded() const
{
    // The region loaded in the document can lag behind the chosen one; drawing waits until both
    // name the same country.
    return m_document->region().country() == m_region->country();
}

const TMapReference &MapCanvas::pages() const
{
    return m_document->region().file().MapReference;
}

TMapPages MapCanvas::mapPages() const
{
    return TMapPages{drawnCountry(), pages()};
}

void MapCanvas::ensureIndex()
{
    // The index is rebuilt only when the document's coast line generation changes.
    if (m_indexedGeneration == m_document->coastLineGeneration())
        return;
    m_index = TCoastLineIndex(m_document->coastLine());
    m_indexedGeneration = m_document->coastLineGeneration();
}

// ---- view -------------------------------------------------------------------------

void MapCanvas::reset()
{
    // Drops both gestures and the flags for inverted figures before the initial view is shown, so
    // no stale band is inverted back later.
    zoom.reset();
    edit.reset();
    m_bandShown = false;
    m_anchorShown = false;
    unsetCursor();
    endBandPreview();
    view.show();
}

QSize MapCanvas::fitRegion()
{
    const TRegion &r = region::of(m_region->country());
    // All three use the region's canvas size.
    view.setCanvas(r.canvasWidth, r.canvasHeight);
    zoom.setCanvas(r.canvasWidth, r.canvasHeight);
    edit.setCanvas(r.canvasWidth, r.canvasHeight);
    return QSize(r.canvasWidth, r.canvasHeight);
}

void MapCanvas::clearPicture()
{
    // Replaces the shown picture with a blank image the size of the view.
    picture() = mappaint::blankPicture(view.width(), view.height());
}

void MapCanvas::redraw()
{
    ensureIndex();
    const int width = view.width();
    const int height = view.height();
    QImage &shown = picture();
    // The new picture holds no inverted band or anchor dot, so both flags are cleared.
    m_bandShown = false;
    m_anchorShown = false;
    // Until the region is loaded, a blank picture is shown and drawn(false) reports that no
    // objects were drawn.
    if (!regionLoaded()) {
        shown = mappaint::blankPicture(width, height);
        update();
        emit drawn(false);
        return;
    }

    // The key holds every input to the background: view, size, colour switch, both generations,
    // country, pages and window colour. A change in any of them paints the background again.
    const TBackgroundKey key{view.GeoMap,
                             width,
                             height,
                             m_colour,
                             m_document->coastLineGeneration(),
                             m_document->region().generation(),
                             drawnCountry(),
                             pages(),
                             palette().color(QPalette::Window).rgb()};
    if (m_backgroundKey != key) {
        mappaint::TBackground scene;
        scene.country = key.country;
        scene.pages = key.pages;
        scene.view = key.view;
        scene.width = width;
        scene.height = height;
        scene.coastLine = &m_document->coastLine();
        scene.index = &m_index;
        scene.colour = key.colour;
        scene.face = QColor::fromRgb(key.face);
        scene.waterSeeds = &m_document->region().file().WaterSeeds;
        mappaint::paintBackground(m_background, scene, m_scratch);
        m_backgroundKey = key;
    }
    // Copies the background, so content drawn onto shown leaves the cache untouched.
    shown = m_background;

    bool objects = false;
    if (m_document->GeoListsLoaded) {
        // The lists belong to the map on screen (and to its save) also while
        // a radius box holds no number and they cannot be drawn.
        m_document->MapDrawn = true;
        // radii(true) reports a radius that does not parse through failed, and the picture then
        // stays without objects.
        if (const auto nm = radii(true)) {
            const TMapProjection projection = view.projection();
            mappaint::TObjectStyle style;
            style.frames = m_frames;
            // Radii in nautical miles become pixels for this projection. The same values go into
            // EnterMap, so press and release draw figures of the size shown.
            style.circleRadius = projection.radiusPixels(nm->geofenceNm);
            style.markRadius = projection.radiusPixels(nm->coastNm);
            edit.EnterMap.Radius_GeoF = style.circleRadius;
            edit.EnterMap.Radius_Map = style.markRadius;
            edit.EnterMap.Scale_x = projection.sx();
            edit.EnterMap.Scale_y = projection.sy();
            mappaint::paintContent(shown, projection, m_document->content, style);
            // What the device cannot hold stays visible until it is deleted.
            const maplimits::TMapCheck faults = maplimits::check(m_document->content, pages());
            // Faults are painted only when the check finds objects.
            if (!faults.objects.isEmpty())
                mappaint::paintFaults(shown, projection, m_document->content, faults);
            if (m_document->TrackLoaded)
                mappaint::paintTrack(shown, projection, m_document->track.Path);
            // The band preview is drawn with the marks' pixel radius, over the content it would
            // add to.
            if (m_bandPlan)
                mappaint::paintBandPreview(shown, projection, *m_bandPlan, style.markRadius);
            objects = true;
        }
    }
    update();
    emit drawn(objects);
}

void MapCanvas::zoomOneToOne()
{
    // The water flags come from the region file's MapWaterKoord; listeners hear of them before the
    // redraw.
    view.zoomOneToOne(drawnCountry(), pages(), m_document->region().file().MapWaterKoord);
    emit waterFlagsChanged();
    redraw();
}

void MapCanvas::undoZoom()
{
    view.undoZoom();
    redraw();
}

void MapCanvas::pan(TPanDirection direction)
{
    view.pan(direction);
    redraw();
}

void MapCanvas::armZoom()
{
    setCursor(Qt::DragMoveCursor);
    zoom.armTwoClick();
}

void MapCanvas::zoomToBand()
{
    QImage &shown = picture();
    const TCanvasMap band = zoom.band();
    // The band is inverted back first, so the water flags below read the picture without it.
    if (m_bandShown) {
        mappaint::invertBand(shown, band);
        m_bandShown = false;
    }
    // Each pixel of the band is classed from the picture shown now, before the zoom replaces it.
    const TWaterFlags flags =
        mapwater::flagsFromPicture(band, [&shown](int x, int y) { return mappaint::pixelKind(shown, x, y); });
    view.zoomToBand(band, flags);
    emit waterFlagsChanged();
    redraw();
    unsetCursor();
}

const QImage &MapCanvas::regionFullView()
{
    ensureIndex();
    // The full view does not follow zooms, so its picture is cached under its own key, with colour
    // always on and a face of 0.
    const TGeoMap full = mapview::fullView(drawnCountry(), pages(), m_document->region().file().MapWaterKoord);
    const TBackgroundKey key{full,
                             view.width(),
                             view.height(),
                             true,
                             m_document->coastLineGeneration(),
                             m_document->region().generation(),
                             drawnCountry(),
                             pages(),
                             0};
    if (m_fullViewKey != key) {
        mappaint::TBackground scene;
        scene.country = key.country;
        scene.pages = key.pages;
        scene.view = full;
        scene.width = key.width;
        scene.height = key.height;
        scene.coastLine = &m_document->coastLine();
        scene.index = &m_index;
        scene.colour = true;
        // A fixed grey face keeps this picture independent of the palette, matching the 0 face in
        // its key.
        scene.face = Qt::gray;
        scene.waterSeeds = &m_document->region().file().WaterSeeds;
        mappaint::paintBackground(m_fullView, scene, m_scratch);
        m_fullViewKey = key;
    }
    return m_fullView;
}

int MapCanvas::waterFlagAt(const TMapProjection &target, int x, int y)
{
    // Water or land at a pixel of `target`, looked up in a picture that shows
    // the place filled: the one on screen (while "Color" is ticked), or else
    // the region's full view. A pixel on the coast line or a figure takes the
    // nearest water or land pixel.
    const double lon = target.lon(x);
    // Both coordinates come from the target's projection; the lookup then maps them into each
    // candidate picture.
    const double lat = target.lat(y);
    const auto lookUp = [&](const QImage &shows, const TGeoMap &area) -> std::optional<int> {
        // A view without extent cannot be projected, so it gives no answer.
        if (!mapview::hasExtent(area))
            return std::nullopt;
        const TMapProjection p(area, shows.width(), shows.height());
        int px = p.x(lon);
        int py = p.y(lat);
        // A view corrected for its proportion may reach a few pixels beyond.
        constexpr int Beyond = 8;
        // Points more than 8 pixels beyond the picture count as outside; those closer are clamped
        // onto its edge.
        if (px < -Beyond || py < -Beyond || px >= shows.width() + Beyond || py >= shows.height() + Beyond)
            return std::nullopt;
        px = std::clamp(px, 0, shows.width() - 1);
        py = std::clamp(py, 0, shows.height() - 1);
        // Searches square rings of growing radius from 0 to 4, where ring 0 is the pixel itself
        // and ring 1 its 8 neighbours, up to 81 pixels in all; the first water or land pixel
        // decides (water 1, land 0).
        for (int r = 0; r <= 4; ++r) {
            for (int dy = -r; dy <= r; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    // Skips the inner pixels of the square, which earlier rings have already
                    // checked.
                    if (std::max(std::abs(dx), std::abs(dy)) != r)
                        continue;
                    const mapwater::TPixelKind kind = mappaint::pixelKind(shows, px + dx, py + dy);
                    if (kind != mapwater::TPixelKind::Other)
                        return kind == mapwater::TPixelKind::Water ? 1 : 0;
                }
            }
        }
        return std::nullopt;
    };
    // The background on screen is used only in colour mode, where water and land are filled.
    if (m_colour && m_backgroundKey) {
        if (const auto flag = lookUp(m_background, m_backgroundKey->view))
            return *flag;
    }
    const QImage &full = regionFullView();
    // regionFullView has just set m_fullViewKey, so it holds a value here.
    if (const auto flag = lookUp(full, m_fullViewKey->view))
        return *flag;
    // When neither picture answers, the pixel counts as land.
    return 0;
}

void MapCanvas::wheel(const QPoint &at, double steps)
{
    // No wheel zoom while a zoom band, a zoom in progress or an edit gesture is running.
    if (zoom.Enable_Gummi || zoom.zoomInProgress() || editing())
        return;
    if (!regionLoaded() || !mapview::hasExtent(view.GeoMap))
        return;
    // Each wheel step zooms by a factor of 1.25 around the pointer: two steps give 1.5625, and a
    // negative step gives the inverse.
    const TWheelZoom z = view.wheelZoom(at.x(), at.y(), std::pow(1.25, steps));
    if (!z.changed)
        return;
    // This is the projection of the zoomed view. Its corners and middle get water flags looked up
    // in the old view's pictures before redraw replaces them.
    const TMapProjection target = view.projection();
    const int w = view.width();
    const int h = view.height();
    TGeoMap &v = view.GeoMap;
    v.Col_TL = waterFlagAt(target, 0, 0);
    v.Col_TR = waterFlagAt(target, w - 1, 0);
    v.Col_BR = waterFlagAt(target, w - 1, h - 1);
    v.Col_BL = waterFlagAt(target, 0, h - 1);
    v.Col_MM = waterFlagAt(target, w / 2, h / 2);
    emit waterFlagsChanged();
    redraw();
    // Reports the geographic point under the pointer in the new view.
    emit pointerAt(target.lon(at.x()), target.lat(at.y()));
}

// ---- mouse ------------------------------------------------------------------------

void MapCanvas::invertFigure(const TEditGesture::TFigure &figure)
{
    QImage &shown = picture();
    // Inverting is its own undo, so a figure inverted twice restores the picture; move and release
    // rely on that.
    switch (figure.kind) {
    case TEditGesture::Figure::None:
        break;
    case TEditGesture::Figure::DeleteBand:
    case TEditGesture::Figure::RegionBand:
        mappaint::invertBand(shown, figure.band);
        break;
    case TEditGesture::Figure::MarkCircle:
        mappaint::invertCircle(shown, QPoint(figure.x, figure.y), edit.EnterMap.Radius_Map, true);
        break;
    case TEditGesture::Figure::GeofenceCircle:
        mappaint::invertCircle(shown, QPoint(figure.x, figure.y), edit.EnterMap.Radius_GeoF, false);
        break;
    }
}

void MapCanvas::press(const QPoint &at, Qt::MouseButton button)
{
    QImage &shown = picture();
    const bool right = button == Qt::RightButton;
    const TCanvasMap oldBand = zoom.band();
    const bool hadBand = m_bandShown;
    // The zoom gesture sees each press first; only NotTaken passes the press on to editing.
    switch (zoom.press(at.x(), at.y(), right)) {
    case TZoomGesture::Press::BandStarted:
        // A band still inverted from before is inverted back before the new one is drawn.
        if (hadBand)
            mappaint::invertBand(shown, oldBand);
        mappaint::invertBand(shown, zoom.band());
        m_bandShown = true;
        update();
        return;
    case TZoomGesture::Press::Swallowed:
        return;
    case TZoomGesture::Press::NotTaken:
        break;
    }
    // Right presses and any button other than the left stop here, as do presses without a loaded
    // region or during an edit.
    if (right || button != Qt::LeftButton || !regionLoaded() || editing())
        return;
    // A coast band is drawn as a deletion band of marks is; its release
    // plans instead of deleting.
    const bool band = m_mode == Mode::CoastBand;
    // Starting a new coast band throws away a preview that is still open.
    if (band && m_bandPlan)
        cancelBand();
    // A coast band runs as a deletion gesture on marks; its release sees Delete and plans the band
    // instead.
    edit.press(at.x(), at.y(), band || m_mode == Mode::Delete, band ? TMapObject::Mark : m_kind);
    // During a region gesture the anchor dot is inverted, and its spot is kept so that release can
    // remove it.
    if (edit.Enable_Region) {
        mappaint::invertAnchorDot(shown, at);
        m_anchorShown = true;
        m_anchor = at;
    }
    invertFigure(edit.figure());
    update();
}

void MapCanvas::move(const QPoint &at)
{
    QImage &shown = picture();
    if (zoom.Enable_Gummi) {
        TCanvasMap before;
        if (zoom.move(at.x(), at.y(), &before)) {
            if (m_bandShown)
                mappaint::invertBand(shown, before);
            mappaint::invertBand(shown, zoom.band());
            m_bandShown = true;
            update();
        }
    } else {
        const TEditGesture::TFigure before = edit.figure();
        // Only a running figure is moved; the old figure is inverted back before the new one is
        // drawn.
        if (before.kind != TEditGesture::Figure::None && edit.move(at.x(), at.y())) {
            invertFigure(before);
            invertFigure(edit.figure());
            update();
        }
    }
    // A view without extent cannot be projected, so no tip or position is reported.
    if (mapview::hasExtent(view.GeoMap)) {
        const TMapProjection projection = view.projection();
        showUnholdableTip(projection.lon(at.x()), projection.lat(at.y()));
        emit pointerAt(projection.lon(at.x()), projection.lat(at.y()));
    }
}

bool MapCanvas::regionHasUnholdable() const
{
    if (!regionLoaded())
        return false;
    for (int page = 0; page < MapPageCount; ++page) {
        const maplimits::THoldableArea held = maplimits::holdableArea(pages(), page);
        // A page counts when its holdable area is cut on the north or the east side.
        if (held.cutNorth || held.cutEast)
            return true;
    }
    return false;
}

void MapCanvas::showUnholdableTip(double lon, double lat)
{
    QString tip;
    if (regionLoaded()) {
        if (const auto beyond = maplimits::beyondReach(pages(), TKoord{lat, lon}))
            tip =
                QStringLiteral("Beyond what a map word can hold (%1): %2.").arg(maplimits::reachText(), beyond->limit);
    }
    // The same tip is not set again; an empty tip also hides one already on screen.
    if (tip == toolTip())
        return;
    setToolTip(tip);
    if (tip.isEmpty())
        QToolTip::hideText();
}

void MapCanvas::release(const QPoint &at, Qt::MouseButton)
{
    // The zoom gesture gets the release first: a kept band waits for a second click, and a
    // finished band zooms.
    switch (zoom.release()) {
    case TZoomGesture::Release::BandKept:
        return;
    case TZoomGesture::Release::Zoom:
        zoomToBand();
        return;
    case TZoomGesture::Release::NotTaken:
        break;
    }
    finishEditGesture(at);
}

void MapCanvas::finishEditGesture(const QPoint &at)
{
    // The figure is read before release, so the one on screen can be inverted away.
    const TEditGesture::TFigure figure = edit.figure();
    if (figure.kind == TEditGesture::Figure::None)
        return;
    QImage &shown = picture();
    const TEditGesture::TRelease released = edit.release(at.x(), at.y());
    invertFigure(figure);
    if (m_anchorShown) {
        mappaint::invertAnchorDot(shown, m_anchor);
        m_anchorShown = false;
    }
    const TMapProjection projection = view.projection();
    const TMapPages map = mapPages();
    TMapContent &content = m_document->content;
    // A copy of the content before the edit, handed to the history as the state to undo to.
    const TMapContent before = content;
    QString step; // the undo step the edit makes
    QStringList messages;
    QStringList errors;
    switch (released.action) {
    case TEditGesture::Action::None:
        break;
    case TEditGesture::Action::Delete: {
        const TEnterReg &d = edit.DeleteMap;
        // The band's pixel corners become a geographic rectangle, which is written back into
        // DeleteMap.
        const TGeoMap rect = projection.rectAt(d.X1, d.Y1, d.X2, d.Y2);
        edit.DeleteMap.Top = rect.Top;
        edit.DeleteMap.Left = rect.Left;
        edit.DeleteMap.Right = rect.Right;
        edit.DeleteMap.Bottom = rect.Bottom;
        // In coast band mode the rectangle is planned rather than deleted, and no step is
        // recorded.
        if (m_mode == Mode::CoastBand) {
            planBand(rect);
            return;
        }
        mapedit::deleteInside(content, m_kind, rect);
        m_history->record(QStringLiteral("Delete"), before);
        redraw();
        emit edited(true, {}, {});
        return;
    }
    case TEditGesture::Action::StoreRegion: {
        TEnterReg &r = edit.RegionMap;
        const TGeoMap rect = projection.rectAt(r.X1, r.Y1, r.X2, r.Y2);
        r.Top = rect.Top;
        r.Left = rect.Left;
        r.Right = rect.Right;
        r.Bottom = rect.Bottom;
        step = QStringLiteral("Geofence region");
        // mapedit stores or refuses the region; its messages and errors go out through edited.
        const TRegionOutcome stored = mapedit::storeRegion(content, map, rect);
        messages = stored.messages;
        errors = stored.errors;
        QPainter painter(&shown);
        // The region is painted straight onto the shown picture instead of through a full redraw.
        mappaint::paintRegion(painter, QPoint(r.X1, r.Y1), QPoint(r.X2, r.Y2), true);
        mappaint::paintRegionCorner(painter, QPoint(r.X2, r.Y2));
        break;
    }
    case TEditGesture::Action::AddCircle:
    case TEditGesture::Action::AddMark: {
        TEnterCir &e = edit.EnterMap;
        e.Scale_x = projection.sx();
        e.Scale_y = projection.sy();
        // The centre pixel becomes coordinates, kept in EnterMap with the current scale.
        const TKoord centre = projection.koordAt(e.X, e.Y);
        e.Lat = centre.Lat;
        e.Lon = centre.Lon;
        const bool mark = released.action == TEditGesture::Action::AddMark;
        step = mark ? QStringLiteral("Coast-line mark") : QStringLiteral("Geofence circle");
        const TAddOutcome added =
            mark ? mapedit::addMark(content, map, centre) : mapedit::addCircle(content, map, centre);
        // An error takes precedence over a message; an object stored without an error reports
        // nothing.
        if (!added.error.isEmpty())
            errors.append(added.error);
        else if (!added.stored)
            messages.append(added.message);
        QPainter painter(&shown);
        if (mark)
            mappaint::paintMark(painter, QPoint(e.X, e.Y), e.Radius_Map, m_frames);
        else
            mappaint::paintGeofenceCircle(painter, QPoint(e.X, e.Y), e.Radius_GeoF, m_frames);
        break;
    }
    }
    // Only region, circle and mark steps are recorded here; a deletion records its own step above.
    if (!step.isEmpty())
        m_history->record(step, before);
    // An object the device cannot hold is not left on the picture as if it
    // were stored.
    if (!errors.isEmpty())
        redraw();
    update();
    // mapChanged comes from the edit gesture, not from whether the store succeeded.
    emit edited(released.mapChanged, errors, messages);
}

// ---- coast band -------------------------------------------------------------------

void MapCanvas::planBand(const TGeoMap &band)
{
    // The band's figure is off the picture already.
    update();
    // radii(true) has already reported a radius that does not parse.
    const auto nm = radii(true);
    if (!nm)
        return;
    // The negated test refuses a NaN radius as well as zero or below.
    if (!(nm->coastNm > 0.0)) {
        emit failed(QStringLiteral("A coast band needs a coastal zone radius above 0 nm, and \"Radius:\" of "
                                   "\"Coast-Line Mark\" holds \"%1\". Please enter the coastal zone width first.")
                        .arg(m_coastText));
        return;
    }
    // The plan is worked out from the coast line, the band, the coastal radius, the current
    // content and the pages.
    TCoastBandPlan plan = coastband::plan(m_document->coastLine(), band, nm->coastNm, m_document->content, mapPages());
    if (plan.marks.isEmpty()) {
        // Nothing to accept: the summary says why.
        emit edited(false, {}, {plan.summary().join(u'\n')});
        // No preview opens when the plan holds no marks.
        return;
    }
    // The content at planning time is kept, so acceptBand can tell whether the map has changed
    // since.
    m_bandPlan = std::move(plan);
    m_bandBase = m_document->content;
    redraw();
    emit bandPreviewed(*m_bandPlan);
}

void MapCanvas::acceptBand()
{
    if (!m_bandPlan)
        return;
    // The plan fits the map it was laid for only.
    if (m_document->content != m_bandBase) {
        // Any difference from the content the plan was made for cancels the plan, an undo
        // included.
        cancelBand();
        emit failed(QStringLiteral("The map changed while the coast band was on preview: nothing was added. "
                                   "Please draw the band again."));
        return;
    }
    // Copied before endBandPreview resets the optional that holds it.
    const TCoastBandPlan plan = *m_bandPlan;
    endBandPreview();
    // The plan is applied to the content through the history, under the step name "Coast band".
    m_history->edit(QStringLiteral("Coast band"), [&plan](TMapContent &content) { coastband::apply(content, plan); });
    redraw();
    emit edited(true, {}, {});
}

void MapCanvas::cancelBand()
{
    if (!m_bandPlan)
        return;
    endBandPreview();
    redraw();
}

void MapCanvas::endBandPreview()
{
    // Does nothing when no plan is open, so bandPreviewEnded is emitted at most once per preview.
    if (!m_bandPlan)
        return;
    m_bandPlan.reset();
    // The base copy is cleared as well, so it holds no old map.
    m_bandBase = TMapContent{};
    emit bandPreviewEnded();
}

#include "moc_MapCanvas.cpp"
