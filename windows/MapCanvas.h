#pragma once

#include "map/CoastBand.h"
#include "map/CoastLinePath.h"
#include "map/MapEditGesture.h"
#include "windows/MapPaintBox.h"
#include "map/MapView.h"
#include "map/MapZoomGesture.h"
#include "map/ZoneRadii.h"

#include <QImage>
#include <QStringList>

#include <optional>

class RegionChoice;
class MapDocument;
class TMapEditHistory;

// The drawing area of the map window (PaintBox_Map) with everything drawn
// and done on it: the view and its projection, the picture (coast line,
// water and land, page boundaries, the map's objects, the track), the zoom
// and edit gestures with their rubber bands, and the preview of a coast
// band. The window tells it the state of its controls (object kind, mode,
// "Frames", "Color", the radius boxes) and shows what it reports.
class MapCanvas : public MapPaintBox
{
    Q_OBJECT

public:
    // What a press with the left button does ("Enter", "Delete",
    // "Coast band").
    enum class Mode { Enter, Delete, CoastBand };

    explicit MapCanvas(QWidget *parent = nullptr);

    // The region choice gives the region, the document holds the map; edits are
    // recorded in `history`. All must outlive the canvas.
    void attach(RegionChoice &region, MapDocument &document, TMapEditHistory &history);

    // ---- the window's controls ------------------------------------------------------

    void setEditMode(TMapObject kind, Mode mode);
    void setFramesShown(bool frames) { m_frames = frames; }
    void setColourFill(bool colour) { m_colour = colour; }
    // The texts of the radius boxes (geofence, coastal zone), in nautical miles.
    void setZoneTexts(const QString &geofence, const QString &coast);

    // ---- view -----------------------------------------------------------------------

    TMapView view;
    TZoomGesture zoom;
    TEditGesture edit;

    // Window shown: no gesture in progress, the view to go back to is this one.
    void reset();
    // Sizes the view and the gestures for the chosen region; the size.
    QSize fitRegion();
    // A blank picture of the view's size.
    void clearPicture();

    void redraw();
    // "Zoom  1 : 1" (the region's pages and coast line are loaded).
    void zoomOneToOne();
    void undoZoom();
    void pan(TPanDirection direction);
    // "Zoom ": the next two clicks give the corners of the view.
    void armZoom();
    // A figure of an edit is on the picture (the mouse button is down).
    bool editing() const { return edit.figure().kind != TEditGesture::Figure::None; }
    // The region's pages reach beyond what their words can hold: the
    // picture hatches those parts, and the pointer over one shows the limit
    // as the canvas's tool tip.
    bool regionHasUnholdable() const;

    // ---- mouse (picture pixels) -------------------------------------------------------

    void press(const QPoint &at, Qt::MouseButton button);
    void move(const QPoint &at);
    void release(const QPoint &at, Qt::MouseButton button);
    // The wheel zooms around the pointer, by 1.25 per notch.
    void wheel(const QPoint &at, double steps);

    // ---- coast band -------------------------------------------------------------------

    // The plan on preview, until accepted or cancelled.
    const std::optional<TCoastBandPlan> &bandPlan() const { return m_bandPlan; }
    // Adds the planned marks as one undo step.
    void acceptBand();
    // Drops the preview; the map stays as it is.
    void cancelBand();

signals:
    // The picture was drawn anew; `objects` when the map's objects are on it.
    void drawn(bool objects);
    // The view's water flags changed (zoom).
    void waterFlagsChanged();
    // The pointer is over this place.
    void pointerAt(double lon, double lat);
    // An edit ended: `changed` when the map changed. Errors and messages
    // for the user, in order.
    void edited(bool changed, const QStringList &errors, const QStringList &messages);
    // Something the user must put right (a radius that is not a number).
    void failed(const QString &error);
    // A coast band was planned and is on preview (bandPlan()), or the
    // preview ended.
    void bandPreviewed(const TCoastBandPlan &plan);
    void bandPreviewEnded();

private:
    TCountry drawnCountry() const;
    bool regionLoaded() const;
    const TMapReference &pages() const;
    TMapPages mapPages() const;
    void ensureIndex();
    std::optional<TZoneRadii> radii(bool tell);
    void invertFigure(const TEditGesture::TFigure &figure);
    void finishEditGesture(const QPoint &at);
    void planBand(const TGeoMap &band);
    void endBandPreview();
    void zoomToBand();
    void showUnholdableTip(double lon, double lat);
    int waterFlagAt(const TMapProjection &target, int x, int y);
    const QImage &regionFullView();

    RegionChoice *m_region = nullptr;
    MapDocument *m_document = nullptr;
    TMapEditHistory *m_history = nullptr;

    TMapObject m_kind = TMapObject::Region;
    Mode m_mode = Mode::Enter;
    bool m_frames = true;
    bool m_colour = false;
    QString m_geofenceText;
    QString m_coastText;

    // The coast line's chunks, made again when another coast line is read.
    TCoastLineIndex m_index;
    int m_indexedGeneration = -1;
    TPixelPolylines m_scratch;

    // The picture up to the page boundaries, kept while nothing it shows
    // changes: a redraw after an edit then only draws the objects again.
    struct TBackgroundKey
    {
        TGeoMap view;
        int width = 0;
        int height = 0;
        bool colour = false;
        int generation = -1;       // of the coast line
        int regionGeneration = -1; // of the region map file (flags, seeds)
        TCountry country = cyAfrica;
        TMapReference pages{};
        QRgb face = 0;
        bool operator==(const TBackgroundKey &) const = default;
    };
    QImage m_background;
    std::optional<TBackgroundKey> m_backgroundKey;
    // The region's full view, filled from the region file's water flags:
    // tells water from land beyond the picture when the wheel zooms out.
    QImage m_fullView;
    std::optional<TBackgroundKey> m_fullViewKey;

    bool m_bandShown = false;   // the zoom band is on the picture
    bool m_anchorShown = false; // the red dot of a region entry
    QPoint m_anchor;

    // The coast band on preview and the map it was planned for.
    std::optional<TCoastBandPlan> m_bandPlan;
    TMapContent m_bandBase;
};
