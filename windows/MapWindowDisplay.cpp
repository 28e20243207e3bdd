/*
 * Fills the map window's read-only controls from values its callers pass in: the edge and pointer
 * texts, the water or land colour of the view's corners and centre, the per-page gauges, the coast
 * band summary, the state of "Undo" and "Redo" and the map name. The constructor draws the legend
 * pictures once and sets up the legend text for parts beyond a map word's reach. Only the form
 * reference is kept. Each method overwrites just the controls it owns, so the window's handlers
 * may call them in any order and as often as they like.
 */
#include "windows/MapWindowDisplay.h"

#include "ui_Unit_Map.h"

#include "domain/MapLimits.h"
#include "domain/MapNumberText.h"
#include "map/CoastBand.h"
#include "map/MapMemory.h"
#include "ui/StatusText.h"
#include "windows/MapEditHistory.h"
#include "windows/MapPainter.h"

#include <QPixmap>

#include <algorithm>
#include <array>
#include <tuple>

MapWindowDisplay::MapWindowDisplay(Ui::TForm_Map &form) : ui(form)
{
    // The legend pictures are drawn once, at 16 pixels; legendCircle gives the plain circle with
    // false and the mark with true.
    ui.Shape_LegendCircle->setPixmap(QPixmap::fromImage(mappaint::legendCircle(false, 16)));
    ui.Shape_LegendRegion->setPixmap(QPixmap::fromImage(mappaint::legendRegion(16)));
    ui.Shape_LegendMark->setPixmap(QPixmap::fromImage(mappaint::legendCircle(true, 16)));
    ui.Shape_LegendUnholdable->setPixmap(QPixmap::fromImage(mappaint::legendUnholdable(16)));
    // Two lines beside the square; the whole sentence as its tool tip.
    const auto degrees = [](int units) {
        // Turns a count of map units into degrees through UnitsPerDegree, with two decimals and
        // the degree sign after it.
        return QString::number(units / maplimits::UnitsPerDegree, 'f', 2) + QChar(0x00B0); // degree sign
    };
    ui.Label_Unholdable->setText(QStringLiteral("Beyond a map word's reach: over %1 N or %2 E of the page's SW corner")
                                     .arg(degrees(maplimits::LatitudeUnits), degrees(maplimits::LongitudeUnits)));
    // Its two lines keep their room when the legend appears in a full column.
    ui.Label_Unholdable->setMinimumHeight(2 * ui.Label_Unholdable->fontMetrics().lineSpacing() + 2);
    // The label shows the short form with the two limits; the full sentence from reachText goes
    // into the tool tip of both the label and its square.
    const QString whole = QStringLiteral("Beyond what a map word can hold: ") + maplimits::reachText();
    ui.Label_Unholdable->setToolTip(whole);
    ui.Shape_LegendUnholdable->setToolTip(whole);
    // The radius boxes have the window's face colour.
    for (QLineEdit *box : {ui.Edit_GeoCir, ui.Edit_Rad_Map}) {
        // Each box's Base colour is set to the palette's Window colour, so the box is drawn in the
        // form's own colour.
        QPalette pal = box->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::Window));
        box->setPalette(pal);
    }
}

void MapWindowDisplay::showEdges(const TGeoMap &view)
{
    ui.Edit_Lon_W->setText(mapnumber::edgeText(view.Left));
    ui.Edit_Lon_E->setText(mapnumber::edgeText(view.Right));
    ui.Edit_Lat_N->setText(mapnumber::edgeText(view.Top));
    ui.Edit_Lat_S->setText(mapnumber::edgeText(view.Bottom));
}

void MapWindowDisplay::showPointer(double lon, double lat)
{
    ui.Edit_Lon->setText(mapnumber::pointerText(lon));
    ui.Edit_Lat->setText(mapnumber::pointerText(lat));
}

void MapWindowDisplay::colourSquares(const TGeoMap &v)
{
    // Each entry holds the square, its flag from the view and the start of its accessible name, in
    // the order top left, top right, bottom right, bottom left, centre.
    const std::array<std::tuple<QLabel *, int, const char *>, 5> squares{{
        {ui.Shape_TL, v.Col_TL, "Top left"},
        {ui.Shape_TR, v.Col_TR, "Top right"},
        {ui.Shape_BR, v.Col_BR, "Bottom right"},
        {ui.Shape_BL, v.Col_BL, "Bottom left"},
        {ui.Shape_MM, v.Col_MM, "Centre"},
    }};
    for (const auto &[square, flag, name] : squares) {
        // Only a flag of exactly 1 counts as water; any other value, such as 0 or 2, shows land.
        const bool water = flag == 1;
        QPalette pal = square->palette();
        pal.setColor(QPalette::Window, QColor::fromRgb(water ? mappaint::WaterColour : mappaint::LandColour));
        square->setPalette(pal);
        // The accessible name repeats the colour's meaning, for example "Top left: water", so the
        // colour is not the only cue.
        announceName(square,
                     QString::fromLatin1(name) + (water ? QStringLiteral(": water") : QStringLiteral(": land")));
    }
}

void MapWindowDisplay::showGauges(const TMapContent &content)
{
    // The memory figures are worked out afresh from the content on each call; nothing is cached
    // between calls.
    const TMapMemory memory = TMapMemory::of(content);
    const std::array<QProgressBar *, 3> geofence{ui.ProgressBar_Page0, ui.ProgressBar_Page1, ui.ProgressBar_Page2};
    const std::array<QProgressBar *, 3> marks{ui.ProgressBar_Map0, ui.ProgressBar_Map1, ui.ProgressBar_Map2};
    // Each array holds three bars, so this loop relies on MapPageCount being at most three.
    for (int p = 0; p < MapPageCount; ++p) {
        // The gauge is clamped to 0..100, so a page filled past its room, such as 130, shows a
        // full bar.
        geofence[std::size_t(p)]->setValue(std::clamp(memory.geofenceGauge(p), 0, 100));
        marks[std::size_t(p)]->setValue(std::clamp(memory.markGauge(p), 0, 100));
    }
}

void MapWindowDisplay::showBandPreview(const TCoastBandPlan &plan)
{
    // The plan's summary lines are joined with line breaks into the one label.
    setStatusText(ui.Label_BandSummary, plan.summary().join(u'\n'));
    ui.Panel_BandPreview->show();
}

void MapWindowDisplay::hideBandPreview()
{
    // The summary is also cleared, so the next preview never shows a stale text before its own.
    ui.Panel_BandPreview->hide();
    setStatusText(ui.Label_BandSummary, QString());
}

void MapWindowDisplay::showHistoryState(const TMapEditHistory &history)
{
    // The enabled state and the tool tip follow the same checks; while a step exists, the tool tip
    // names it, for example "Undo: %1".
    ui.BitBtn_Undo->setEnabled(history.canUndo());
    ui.BitBtn_Redo->setEnabled(history.canRedo());
    ui.BitBtn_Undo->setToolTip(history.canUndo() ? QStringLiteral("Undo: %1 (Ctrl+Z)").arg(history.undoText())
                                                 : QStringLiteral("Undo the last map edit (Ctrl+Z)"));
    ui.BitBtn_Redo->setToolTip(history.canRedo() ? QStringLiteral("Redo: %1 (Ctrl+Shift+Z)").arg(history.redoText())
                                                 : QStringLiteral("Redo the map edit undone last (Ctrl+Shift+Z)"));
}

void MapWindowDisplay::showUnholdableLegend(bool shown)
{
    // The square and its label are always shown or hidden together.
    ui.Shape_LegendUnholdable->setVisible(shown);
    ui.Label_Unholdable->setVisible(shown);
}

void MapWindowDisplay::showMapName(const QString &name)
{
    ui.Panel_MapName->setText(name);
    // An empty name falls back to "Map name" as the accessible name, so the panel is never
    // announced with nothing.
    announceName(ui.Panel_MapName, name.isEmpty() ? QStringLiteral("Map name") : name);
}
