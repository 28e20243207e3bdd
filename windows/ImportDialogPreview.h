#pragma once

#include "map/CoastLinePath.h"
#include "map/GisImport.h"
#include "map/ImportPlan.h"
#include "map/RegionMapFile.h"

#include <QImage>
#include <QWidget>

#include <optional>

// The picture of an import's preview: the region's coast line, water and
// land, page boundaries and the part of the pages the device cannot hold,
// as the map window draws them after zooming to the objects; over it the
// file's polygons (dark grey outlines) and lines (purple), and what the plan
// adds as the map window draws it: geofence regions and circles red, marks
// blue with the coastal zone width. Without the region's coast line the
// water is plain.
class TImportPreview : public QWidget
{
public:
    explicit TImportPreview(QWidget *parent);

    // The region's pages, and its coast line and region map file for the
    // background (both kept as copies; null: plain water).
    void setRegion(const TMapPages &map, const TCoastLine *coastLine, const TRegionMapFile *regionFile);
    // The file's objects; drawn until set again.
    void setObjects(const QList<TGisObject> &objects);
    // The plan's additions, with the coastal zone width of the marks.
    void showPlan(const TImportPlan &plan, double markRadiusNm);

    // The rectangle the picture shows (degrees; after the widget's size is
    // known): the objects inside the pages and what is added, a little
    // wider, in the proportion of the map window, within the region's full
    // view (the coast line ends there: beyond, water would run onto land).
    TGeoMap view() const;
    // Where the picture of view() lies in the widget: all of it, or less
    // where the region's full view is too narrow or too low for its shape.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<TGeoMap> objectsExtent() const;
    const QImage &background(const TGeoMap &view, const QSize &size);

    TMapPages m_map;
    TCoastLine m_coastLine;
    TCoastLineIndex m_coastIndex;
    std::optional<TRegionMapFile> m_regionFile;

    QList<TGisObject> m_objects;
    TCoastLine m_outlines; // the polygons' rings, closed
    TCoastLineIndex m_outlineIndex;
    TCoastLine m_lines;
    TCoastLineIndex m_lineIndex;
    TMapContent m_added;
    double m_markRadiusNm = 0.0;

    QImage m_background;
    std::optional<std::pair<TGeoMap, QSize>> m_backgroundKey;
    TPixelPolylines m_scratch;
};
