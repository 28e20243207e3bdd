#include "windows/Unit_Map.h"

#include "ui_Unit_Map.h"

#include "session/DeviceSession.h"
#include "map/MapDocument.h"
#include "map/MapFiles.h"
#include "domain/MapLimits.h"
#include "map/MapMemory.h"
#include "domain/MapNumberText.h"
#include "map/MapTextFields.h"
#include "track/MapKml.h"
#include "track/TrackFile.h"
#include "track/TrackOverwrite.h"
#include "track/TrackKml.h"
#include "ui/StatusText.h"
#include "ui/WidgetPrompts.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

QString text(const char *latin)
{
    return QString::fromLatin1(latin);
}


} // namespace

TForm_Map::TForm_Map(DeviceSession &session, MapDocument &document, QWidget *parent)
    : QDialog(parent),
      ui(new Ui::TForm_Map),
      m_session(session),
      m_document(document),
      m_ownPrompts(std::make_unique<WidgetPrompts>(this)),
      m_prompts(m_ownPrompts.get()),
      m_history(document.content)
{
    ui->setupUi(this);

    ui->Shape_LegendCircle->setPixmap(QPixmap::fromImage(mappaint::legendCircle(false, 16)));
    ui->Shape_LegendRegion->setPixmap(QPixmap::fromImage(mappaint::legendRegion(16)));
    ui->Shape_LegendMark->setPixmap(QPixmap::fromImage(mappaint::legendCircle(true, 16)));
    // The radius boxes have the window's face colour.
    for (QLineEdit *box : {ui->Edit_GeoCir, ui->Edit_Rad_Map}) {
        QPalette pal = box->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::Window));
        box->setPalette(pal);
    }
    colourSquares();

    connect(ui->BitBtn_Draw, &QPushButton::clicked, this, &TForm_Map::BitBtn_DrawClick);
    connect(ui->BitBtn_Save, &QPushButton::clicked, this, [this] { BitBtn_SaveClick(); });
    connect(ui->BitBtn_Redraw, &QPushButton::clicked, this, &TForm_Map::BitBtn_RedrawClick);
    connect(ui->BitBtn_Zoom, &QPushButton::clicked, this, &TForm_Map::BitBtn_ZoomClick);
    connect(ui->BitBtn_1zu1, &QPushButton::clicked, this, &TForm_Map::BitBtn_1zu1Click);
    connect(ui->BitBtn_Back, &QPushButton::clicked, this, &TForm_Map::BitBtn_BackClick);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->BitBtn_AddMan, &QPushButton::clicked, this, &TForm_Map::BitBtn_AddManClick);
    connect(ui->BitBtn_GoogleE, &QPushButton::clicked, this, &TForm_Map::BitBtn_GoogleEClick);
    connect(ui->BitBtn_ExportMap, &QPushButton::clicked, this, &TForm_Map::BitBtn_ExportMapClick);
    connect(ui->BitBtn_Undo, &QPushButton::clicked, this, &TForm_Map::BitBtn_UndoClick);
    connect(ui->BitBtn_Redo, &QPushButton::clicked, this, &TForm_Map::BitBtn_RedoClick);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this), &QShortcut::activated, this,
            &TForm_Map::BitBtn_UndoClick);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), this), &QShortcut::activated, this,
            &TForm_Map::BitBtn_RedoClick);
    connect(&m_history, &TMapEditHistory::stateChanged, this, &TForm_Map::showHistoryState);
    for (QToolButton *arrow : {ui->SpeedButton_Up, ui->SpeedButton_Right, ui->SpeedButton_Down, ui->SpeedButton_Left}) {
        connect(arrow, &QToolButton::clicked, this,
                [this, arrow] { SpeedButton_PanClick(static_cast<TPanDirection>(arrow->property("tag").toInt())); });
    }
    auto *mode = new QButtonGroup(this);
    mode->setExclusive(true);
    mode->addButton(ui->SpeedButton_Enter);
    mode->addButton(ui->SpeedButton_Delete);
    connect(ui->CheckBox_Frame, &QCheckBox::clicked, this, &TForm_Map::redraw);
    connect(ui->CheckBox_Colour, &QCheckBox::clicked, this, &TForm_Map::redraw);
    for (QRadioButton *kind : {ui->RadioButton_GeoCir, ui->RadioButton_Region, ui->RadioButton_Map})
        connect(kind, &QRadioButton::toggled, this, &TForm_Map::kindChosen);
    kindChosen();
    connect(ui->Edit_GeoCir, &QLineEdit::textChanged, this, [this](const QString &value) {
        if (!m_copyingZones && m_links.geofenceZoneEdited)
            m_links.geofenceZoneEdited(value);
    });
    connect(ui->Edit_Rad_Map, &QLineEdit::textChanged, this, [this](const QString &value) {
        if (!m_copyingZones && m_links.coastZoneEdited)
            m_links.coastZoneEdited(value);
    });

    MapPaintBox *box = ui->PaintBox_Map;
    connect(box, &MapPaintBox::pressed, this, &TForm_Map::PaintBox_MapMouseDown);
    connect(box, &MapPaintBox::moved, this, &TForm_Map::PaintBox_MapMouseMove);
    connect(box, &MapPaintBox::released, this, &TForm_Map::PaintBox_MapMouseUp);
    connect(box, &MapPaintBox::wheelTurned, this, &TForm_Map::PaintBox_MapWheel);

    // After a disconnect the region map file is read again.
    connect(&m_session, &DeviceSession::disconnected, this, [this] { m_document.forgetRegion(); });
    // A map file belongs to its region: after another region is chosen the
    // editor asks for a map of that region instead of mixing the two.
    m_region = m_session.mapCountry();
    connect(&m_session, &DeviceSession::mapCountryChanged, this, [this](TCountry country) {
        if (country == m_region)
            return;
        m_region = country;
        m_document.forgetMapFile();
        emit mapFileForgotten();
    });
    connect(&m_document, &MapDocument::mapNameChanged, this,
            [this](const QString &path) { setPanelMapName(QFileInfo(path).fileName()); });

    sizeCanvas();
    ui->PaintBox_Map->picture() = mappaint::blankPicture(view.width(), view.height());
}

TForm_Map::~TForm_Map()
{
    // The history outlives the form's controls by a moment: it must not
    // show its state on them.
    disconnect(&m_history, nullptr, this, nullptr);
    delete ui;
}

const QImage &TForm_Map::picture() const
{
    return ui->PaintBox_Map->picture();
}

TMapObject TForm_Map::chosenKind() const
{
    if (ui->RadioButton_GeoCir->isChecked())
        return TMapObject::Circle;
    if (ui->RadioButton_Map->isChecked())
        return TMapObject::Mark;
    return TMapObject::Region;
}

bool TForm_Map::deleteMode() const
{
    return ui->SpeedButton_Delete->isChecked();
}

QString TForm_Map::panelMapName() const
{
    return ui->Panel_MapName->text();
}

// ---- messages ----------------------------------------------------------------

void TForm_Map::showError(const QString &body)
{
    m_prompts->error(body);
}

void TForm_Map::showInformation(const QString &body)
{
    m_prompts->information(body);
}

// ---- opening and closing ---------------------------------------------------------

void TForm_Map::openEditor()
{
    exec();
    if (m_document.MapChange)
        showInformation(text(MapMayHaveChanged));
}

void TForm_Map::showEvent(QShowEvent *event)
{
    // A window restored from the task bar is not shown anew.
    if (event->spontaneous()) {
        QDialog::showEvent(event);
        return;
    }
    FormShow();
    QDialog::showEvent(event);
    // The window becomes active once it is on screen.
    m_activatePending = true;
    QTimer::singleShot(0, this, [this] {
        if (!m_activatePending || !isVisible())
            return;
        m_activatePending = false;
        FormActivate();
    });
}

void TForm_Map::FormShow()
{
    zoom.reset();
    edit.reset();
    m_bandShown = false;
    m_anchorShown = false;
    ui->PaintBox_Map->unsetCursor();
    m_document.MapDrawn = false;
    m_document.MapChange = false;
    m_document.MapSaved = true;
    if (m_links.adminMode && m_links.adminMode()) {
        ui->CheckBox_Colour->show();
        ui->CheckBox_Colour->setChecked(true);
    }
    showZoneWidths();
    view.show();
    setFocus();
    sizeCanvas();
}

void TForm_Map::FormActivate()
{
    if (m_links.zoneChangeSeen)
        m_links.zoneChangeSeen();
    BitBtn_DrawClick();
}

void TForm_Map::done(int result)
{
    if (!askToClose())
        return;
    m_activatePending = false;
    QDialog::done(result);
    emit closed();
}

bool TForm_Map::askToClose()
{
    if (m_document.MapSaved)
        return true;
    const Prompts::Button answer =
        m_prompts->question(Prompts::Icon::Question, QStringLiteral("Map-Change"),
                            QStringLiteral("Map was changed. Do you want to save the Map on HDD ?"),
                            Prompts::Yes | Prompts::No | Prompts::Cancel);
    if (answer == Prompts::Yes)
        return BitBtn_SaveClick(); // a cancelled or failed save keeps the window open
    if (answer != Prompts::No)
        return false; // Cancel keeps the window open with its edits
    // No: the edits are discarded; the map is what its files hold.
    m_document.MapChange = false;
    if (m_document.mapFileChosen()) {
        const mapfiles::TListLoad reloaded = mapfiles::loadLists(m_document.mapName(), m_document.content);
        if (!reloaded.ok)
            showError(reloaded.error);
    } else {
        m_document.content = TMapContent{};
    }
    m_history.clear();
    m_document.MapSaved = true;
    return true;
}

// ---- dialogs -------------------------------------------------------------------

void TForm_Map::presetDialogs(TCountry country, const QString &dataFolder)
{
    mapdialogs::presetForRegion(OpenDialog_Map, SaveDialog_Map, country, dataFolder);
}

QString TForm_Map::chooseMapFile(const QString &title)
{
    OpenDialog_Map.title = title;
    return m_prompts->openFile(OpenDialog_Map);
}

// ---- loading ---------------------------------------------------------------------

TCountry TForm_Map::drawnCountry() const
{
    return m_session.mapCountry();
}

bool TForm_Map::regionLoaded() const
{
    return m_document.region().country() == m_session.mapCountry();
}

bool TForm_Map::loadRegion()
{
    // Always the session's region: after another region was chosen the pages
    // of the one before are neither shown, edited nor saved under its name.
    if (QString error = m_document.loadRegionPages(m_session.mapCountry()); !error.isEmpty()) {
        showError(error);
        return false;
    }
    return true;
}

const TMapReference &TForm_Map::pages() const
{
    return m_document.region().file().MapReference;
}

TMapPages TForm_Map::mapPages() const
{
    return TMapPages{drawnCountry(), pages()};
}

void TForm_Map::sizeCanvas()
{
    const TRegion &r = region::of(m_session.mapCountry());
    view.setCanvas(r.canvasWidth, r.canvasHeight);
    zoom.setCanvas(r.canvasWidth, r.canvasHeight);
    edit.setCanvas(r.canvasWidth, r.canvasHeight);
    const QSize size(r.canvasWidth, r.canvasHeight);
    if (ui->PaintBox_Map->size() != size || ui->Shape_Map->size() != size) {
        for (QWidget *w : {static_cast<QWidget *>(ui->Shape_Map), static_cast<QWidget *>(ui->PaintBox_Map)})
            w->setFixedSize(size);
        ui->PaintBox_Map->picture() = mappaint::blankPicture(size.width(), size.height());
        adjustSize();
    }
}

void TForm_Map::showTrackButton()
{
    ui->BitBtn_GoogleE->setVisible(m_document.TrackLoaded);
}

void TForm_Map::setPanelMapName(const QString &name)
{
    ui->Panel_MapName->setText(name);
    announceName(ui->Panel_MapName, name.isEmpty() ? QStringLiteral("Map name") : name);
}

void TForm_Map::BitBtn_DrawClick()
{
    ui->ProgressBar_Map->setValue(0);
    if (!m_document.mapFileChosen()) {
        const QString path = chooseMapFile(text(mapdialogs::SelectMapTitle));
        if (!path.isEmpty())
            m_document.setMapName(path, true);
    }
    if (!m_document.mapFileChosen())
        return;

    // Region pages and coast line: without them there is nothing to draw.
    const TCountry country = m_session.mapCountry();
    if (QString error = m_document.loadRegionPages(country); !error.isEmpty()) {
        showError(error);
        return;
    }
    if (QString error = m_document.loadCoastLine(country); !error.isEmpty()) {
        showError(error);
        return;
    }
    m_session.setExpectedMapReference(m_document.reference());
    // The lists and the track: a fault is told, what was read is drawn.
    const QString listError = m_document.loadMap();
    // A map read from its files starts a new history.
    m_history.clear();
    showTrackButton();
    setPanelMapName(QFileInfo(m_document.mapName()).fileName());
    if (!listError.isEmpty())
        showError(listError);
    BitBtn_1zu1Click();
    // A map that holds what the device cannot hold still loads: it is shown
    // with those objects crossed out, and they are named.
    if (listError.isEmpty()) {
        const maplimits::TMapCheck faults = m_document.check();
        if (!faults.ok())
            showError(m_document.faultMessage(faults));
    }
}

// ---- drawing ---------------------------------------------------------------------

void TForm_Map::ensureIndex()
{
    if (m_indexedGeneration == m_document.coastLineGeneration())
        return;
    m_index = TCoastLineIndex(m_document.coastLine());
    m_indexedGeneration = m_document.coastLineGeneration();
}

bool TForm_Map::radii(double &geofenceNm, double &coastNm, bool tell)
{
    for (auto [box, value, name] : {std::tuple{ui->Edit_GeoCir, &geofenceNm, "geofence"},
                                    std::tuple{ui->Edit_Rad_Map, &coastNm, "coastal zone"}}) {
        if (!maptext::parseDecimal(QStringView(box->text()), *value) || *value < 0) {
            if (tell)
                showError(QStringLiteral("The %1 radius \"%2\" is not a number of nautical miles. Please enter it "
                                         "with \".\" as decimal separator, for example 2.5.")
                              .arg(text(name), box->text()));
            return false;
        }
    }
    return true;
}

void TForm_Map::BitBtn_RedrawClick()
{
    redraw();
}

void TForm_Map::redraw()
{
    ensureIndex();
    const int width = view.width();
    const int height = view.height();
    QImage &shown = ui->PaintBox_Map->picture();
    m_bandShown = false;
    m_anchorShown = false;
    showEdges();
    if (!regionLoaded()) {
        shown = mappaint::blankPicture(width, height);
        ui->PaintBox_Map->update();
        return;
    }

    const TBackgroundKey key{view.GeoMap,
                             width,
                             height,
                             ui->CheckBox_Colour->isChecked(),
                             m_document.coastLineGeneration(),
                             m_document.region().generation(),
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
        scene.coastLine = &m_document.coastLine();
        scene.index = &m_index;
        scene.colour = key.colour;
        scene.face = QColor::fromRgb(key.face);
        scene.waterSeeds = &m_document.region().file().WaterSeeds;
        mappaint::paintBackground(m_background, scene, m_scratch);
        m_backgroundKey = key;
    }
    shown = m_background;

    if (m_document.GeoListsLoaded) {
        // The lists belong to the map on screen (and to its save) also while
        // a radius box holds no number and they cannot be drawn.
        m_document.MapDrawn = true;
        double geofenceNm = 0;
        double coastNm = 0;
        if (radii(geofenceNm, coastNm, true)) {
            const TMapProjection projection = view.projection();
            mappaint::TObjectStyle style;
            style.frames = ui->CheckBox_Frame->isChecked();
            style.circleRadius = projection.radiusPixels(geofenceNm);
            style.markRadius = projection.radiusPixels(coastNm);
            edit.EnterMap.Radius_GeoF = style.circleRadius;
            edit.EnterMap.Radius_Map = style.markRadius;
            edit.EnterMap.Scale_x = projection.sx();
            edit.EnterMap.Scale_y = projection.sy();
            mappaint::paintContent(shown, projection, m_document.content, style);
            // What the device cannot hold stays visible until it is deleted.
            const maplimits::TMapCheck faults = maplimits::check(m_document.content, pages());
            if (!faults.objects.isEmpty())
                mappaint::paintFaults(shown, projection, m_document.content, faults);
            if (m_document.TrackLoaded)
                mappaint::paintTrack(shown, projection, m_document.track.Path);
            updateGauges();
        }
    }
    ui->ProgressBar_Map->setValue(0);
    ui->PaintBox_Map->update();
}

void TForm_Map::showEdges()
{
    ui->Edit_Lon_W->setText(mapnumber::edgeText(view.GeoMap.Left));
    ui->Edit_Lon_E->setText(mapnumber::edgeText(view.GeoMap.Right));
    ui->Edit_Lat_N->setText(mapnumber::edgeText(view.GeoMap.Top));
    ui->Edit_Lat_S->setText(mapnumber::edgeText(view.GeoMap.Bottom));
}

void TForm_Map::showPointer(const QPoint &at)
{
    if (!mapview::hasExtent(view.GeoMap))
        return;
    const TMapProjection projection = view.projection();
    ui->Edit_Lon->setText(mapnumber::pointerText(projection.lon(at.x())));
    ui->Edit_Lat->setText(mapnumber::pointerText(projection.lat(at.y())));
}

void TForm_Map::colourSquares()
{
    const TGeoMap &v = view.GeoMap;
    const std::array<std::tuple<QLabel *, int, const char *>, 5> squares{{
        {ui->Shape_TL, v.Col_TL, "Top left"},
        {ui->Shape_TR, v.Col_TR, "Top right"},
        {ui->Shape_BR, v.Col_BR, "Bottom right"},
        {ui->Shape_BL, v.Col_BL, "Bottom left"},
        {ui->Shape_MM, v.Col_MM, "Centre"},
    }};
    for (const auto &[square, flag, name] : squares) {
        const bool water = flag == 1;
        QPalette pal = square->palette();
        pal.setColor(QPalette::Window, QColor::fromRgb(water ? mappaint::WaterColour : mappaint::LandColour));
        square->setPalette(pal);
        announceName(square, text(name) + (water ? QStringLiteral(": water") : QStringLiteral(": land")));
    }
}

void TForm_Map::updateGauges()
{
    const TMapMemory memory = TMapMemory::of(m_document.content);
    const std::array<QProgressBar *, 3> geofence{ui->ProgressBar_Page0, ui->ProgressBar_Page1, ui->ProgressBar_Page2};
    const std::array<QProgressBar *, 3> marks{ui->ProgressBar_Map0, ui->ProgressBar_Map1, ui->ProgressBar_Map2};
    for (int p = 0; p < MapPageCount; ++p) {
        geofence[std::size_t(p)]->setValue(std::clamp(memory.geofenceGauge(p), 0, 100));
        marks[std::size_t(p)]->setValue(std::clamp(memory.markGauge(p), 0, 100));
    }
}

// ---- view ------------------------------------------------------------------------

void TForm_Map::BitBtn_1zu1Click()
{
    if (!loadRegion())
        return;
    // The coast line of the region chosen now as well: after another region
    // was chosen its pages must not be drawn over the coast of the one before.
    if (QString error = m_document.loadCoastLine(m_session.mapCountry()); !error.isEmpty()) {
        showError(error);
        return;
    }
    view.zoomOneToOne(drawnCountry(), pages(), m_document.region().file().MapWaterKoord);
    colourSquares();
    redraw();
}

void TForm_Map::BitBtn_BackClick()
{
    view.undoZoom();
    redraw();
}

void TForm_Map::SpeedButton_PanClick(TPanDirection direction)
{
    // The water flags no longer describe the corners.
    ui->CheckBox_Colour->setChecked(false);
    view.pan(direction);
    redraw();
}

void TForm_Map::BitBtn_ZoomClick()
{
    ui->PaintBox_Map->setCursor(Qt::DragMoveCursor);
    zoom.armTwoClick();
}

void TForm_Map::zoomToBand()
{
    QImage &shown = ui->PaintBox_Map->picture();
    const TCanvasMap band = zoom.band();
    if (m_bandShown) {
        mappaint::invertBand(shown, band);
        m_bandShown = false;
    }
    const TWaterFlags flags =
        mapwater::flagsFromPicture(band, [&shown](int x, int y) { return mappaint::pixelKind(shown, x, y); });
    view.zoomToBand(band, flags);
    colourSquares();
    redraw();
    ui->PaintBox_Map->unsetCursor();
}

const QImage &TForm_Map::regionFullView()
{
    ensureIndex();
    const TGeoMap full = mapview::fullView(drawnCountry(), pages(), m_document.region().file().MapWaterKoord);
    const TBackgroundKey key{full,
                             view.width(),
                             view.height(),
                             true,
                             m_document.coastLineGeneration(),
                             m_document.region().generation(),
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
        scene.coastLine = &m_document.coastLine();
        scene.index = &m_index;
        scene.colour = true;
        scene.face = Qt::gray;
        scene.waterSeeds = &m_document.region().file().WaterSeeds;
        mappaint::paintBackground(m_fullView, scene, m_scratch);
        m_fullViewKey = key;
    }
    return m_fullView;
}

int TForm_Map::waterFlagAt(const TMapProjection &target, int x, int y)
{
    // Water or land at a pixel of `target`, looked up in a picture that shows
    // the place filled: the one on screen (while "Color" is ticked), or else
    // the region's full view. A pixel on the coast line or a figure takes the
    // nearest water or land pixel.
    const double lon = target.lon(x);
    const double lat = target.lat(y);
    const auto lookUp = [&](const QImage &picture, const TGeoMap &shows) -> std::optional<int> {
        if (!mapview::hasExtent(shows))
            return std::nullopt;
        const TMapProjection p(shows, picture.width(), picture.height());
        int px = p.x(lon);
        int py = p.y(lat);
        // A view corrected for its proportion may reach a few pixels beyond.
        constexpr int Beyond = 8;
        if (px < -Beyond || py < -Beyond || px >= picture.width() + Beyond || py >= picture.height() + Beyond)
            return std::nullopt;
        px = std::clamp(px, 0, picture.width() - 1);
        py = std::clamp(py, 0, picture.height() - 1);
        for (int r = 0; r <= 4; ++r) {
            for (int dy = -r; dy <= r; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    if (std::max(std::abs(dx), std::abs(dy)) != r)
                        continue;
                    const mapwater::TPixelKind kind = mappaint::pixelKind(picture, px + dx, py + dy);
                    if (kind != mapwater::TPixelKind::Other)
                        return kind == mapwater::TPixelKind::Water ? 1 : 0;
                }
            }
        }
        return std::nullopt;
    };
    if (ui->CheckBox_Colour->isChecked() && m_backgroundKey) {
        if (const auto flag = lookUp(m_background, m_backgroundKey->view))
            return *flag;
    }
    const QImage &full = regionFullView();
    if (const auto flag = lookUp(full, m_fullViewKey->view))
        return *flag;
    return 0;
}

void TForm_Map::PaintBox_MapWheel(const QPoint &at, double steps)
{
    if (zoom.Enable_Gummi || zoom.zoomInProgress() || edit.figure().kind != TEditGesture::Figure::None)
        return;
    if (!regionLoaded() || !mapview::hasExtent(view.GeoMap))
        return;
    const TWheelZoom z = view.wheelZoom(at.x(), at.y(), std::pow(1.25, steps));
    if (!z.changed)
        return;
    const TMapProjection target = view.projection();
    const int w = view.width();
    const int h = view.height();
    TGeoMap &v = view.GeoMap;
    v.Col_TL = waterFlagAt(target, 0, 0);
    v.Col_TR = waterFlagAt(target, w - 1, 0);
    v.Col_BR = waterFlagAt(target, w - 1, h - 1);
    v.Col_BL = waterFlagAt(target, 0, h - 1);
    v.Col_MM = waterFlagAt(target, w / 2, h / 2);
    colourSquares();
    redraw();
    showPointer(at);
}

// ---- mouse -----------------------------------------------------------------------

void TForm_Map::invertFigure(const TEditGesture::TFigure &figure)
{
    QImage &shown = ui->PaintBox_Map->picture();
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

void TForm_Map::PaintBox_MapMouseDown(const QPoint &at, Qt::MouseButton button)
{
    QImage &shown = ui->PaintBox_Map->picture();
    const bool right = button == Qt::RightButton;
    const TCanvasMap oldBand = zoom.band();
    const bool hadBand = m_bandShown;
    switch (zoom.press(at.x(), at.y(), right)) {
    case TZoomGesture::Press::BandStarted:
        if (hadBand)
            mappaint::invertBand(shown, oldBand);
        mappaint::invertBand(shown, zoom.band());
        m_bandShown = true;
        ui->PaintBox_Map->update();
        return;
    case TZoomGesture::Press::Swallowed:
        return;
    case TZoomGesture::Press::NotTaken:
        break;
    }
    if (right || button != Qt::LeftButton || !regionLoaded() || edit.figure().kind != TEditGesture::Figure::None)
        return;
    edit.press(at.x(), at.y(), deleteMode(), chosenKind());
    if (edit.Enable_Region) {
        mappaint::invertAnchorDot(shown, at);
        m_anchorShown = true;
        m_anchor = at;
    }
    invertFigure(edit.figure());
    ui->PaintBox_Map->update();
}

void TForm_Map::PaintBox_MapMouseMove(const QPoint &at)
{
    QImage &shown = ui->PaintBox_Map->picture();
    if (zoom.Enable_Gummi) {
        TCanvasMap before;
        if (zoom.move(at.x(), at.y(), &before)) {
            if (m_bandShown)
                mappaint::invertBand(shown, before);
            mappaint::invertBand(shown, zoom.band());
            m_bandShown = true;
            ui->PaintBox_Map->update();
        }
    } else {
        const TEditGesture::TFigure before = edit.figure();
        if (before.kind != TEditGesture::Figure::None && edit.move(at.x(), at.y())) {
            invertFigure(before);
            invertFigure(edit.figure());
            ui->PaintBox_Map->update();
        }
    }
    showPointer(at);
}

void TForm_Map::PaintBox_MapMouseUp(const QPoint &at, Qt::MouseButton)
{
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

void TForm_Map::changed()
{
    m_document.MapChange = true;
    m_document.MapSaved = false;
}

void TForm_Map::BitBtn_UndoClick()
{
    if (!m_history.canUndo() || edit.figure().kind != TEditGesture::Figure::None)
        return;
    m_history.undo();
    historyRestored();
}

void TForm_Map::BitBtn_RedoClick()
{
    if (!m_history.canRedo() || edit.figure().kind != TEditGesture::Figure::None)
        return;
    m_history.redo();
    historyRestored();
}

void TForm_Map::historyRestored()
{
    m_document.MapChange = true;
    m_document.MapSaved = m_history.isClean();
    updateGauges();
    redraw();
}

void TForm_Map::showHistoryState()
{
    ui->BitBtn_Undo->setEnabled(m_history.canUndo());
    ui->BitBtn_Redo->setEnabled(m_history.canRedo());
    ui->BitBtn_Undo->setToolTip(m_history.canUndo() ? QStringLiteral("Undo: %1 (Ctrl+Z)").arg(m_history.undoText())
                                                    : QStringLiteral("Undo the last map edit (Ctrl+Z)"));
    ui->BitBtn_Redo->setToolTip(m_history.canRedo()
                                    ? QStringLiteral("Redo: %1 (Ctrl+Shift+Z)").arg(m_history.redoText())
                                    : QStringLiteral("Redo the map edit undone last (Ctrl+Shift+Z)"));
}

void TForm_Map::finishEditGesture(const QPoint &at)
{
    const TEditGesture::TFigure figure = edit.figure();
    if (figure.kind == TEditGesture::Figure::None)
        return;
    QImage &shown = ui->PaintBox_Map->picture();
    const TEditGesture::TRelease released = edit.release(at.x(), at.y());
    invertFigure(figure);
    if (m_anchorShown) {
        mappaint::invertAnchorDot(shown, m_anchor);
        m_anchorShown = false;
    }
    const TMapProjection projection = view.projection();
    const TMapPages map = mapPages();
    const TMapContent before = m_document.content;
    QString step; // the undo step the edit makes
    QStringList messages;
    QStringList errors;
    switch (released.action) {
    case TEditGesture::Action::None:
        break;
    case TEditGesture::Action::Delete: {
        const TEnterReg &d = edit.DeleteMap;
        TGeoMap rect = projection.rectAt(d.X1, d.Y1, d.X2, d.Y2);
        edit.DeleteMap.Top = rect.Top;
        edit.DeleteMap.Left = rect.Left;
        edit.DeleteMap.Right = rect.Right;
        edit.DeleteMap.Bottom = rect.Bottom;
        mapedit::deleteInside(m_document.content, chosenKind(), rect);
        changed();
        m_history.record(QStringLiteral("Delete"), before);
        redraw();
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
        const TRegionOutcome stored = mapedit::storeRegion(m_document.content, map, rect);
        messages = stored.messages;
        errors = stored.errors;
        QPainter painter(&shown);
        mappaint::paintRegion(painter, QPoint(r.X1, r.Y1), QPoint(r.X2, r.Y2), true);
        mappaint::paintRegionCorner(painter, QPoint(r.X2, r.Y2));
        break;
    }
    case TEditGesture::Action::AddCircle:
    case TEditGesture::Action::AddMark: {
        TEnterCir &e = edit.EnterMap;
        e.Scale_x = projection.sx();
        e.Scale_y = projection.sy();
        const TKoord centre = projection.koordAt(e.X, e.Y);
        e.Lat = centre.Lat;
        e.Lon = centre.Lon;
        const bool mark = released.action == TEditGesture::Action::AddMark;
        step = mark ? QStringLiteral("Coast-line mark") : QStringLiteral("Geofence circle");
        const TAddOutcome added = mark ? mapedit::addMark(m_document.content, map, centre)
                                       : mapedit::addCircle(m_document.content, map, centre);
        if (!added.error.isEmpty())
            errors.append(added.error);
        else if (!added.stored)
            messages.append(added.message);
        QPainter painter(&shown);
        if (mark)
            mappaint::paintMark(painter, QPoint(e.X, e.Y), e.Radius_Map, ui->CheckBox_Frame->isChecked());
        else
            mappaint::paintGeofenceCircle(painter, QPoint(e.X, e.Y), e.Radius_GeoF, ui->CheckBox_Frame->isChecked());
        break;
    }
    }
    updateGauges();
    if (released.mapChanged)
        changed();
    if (!step.isEmpty())
        m_history.record(step, before);
    // An object the device cannot hold is not left on the picture as if it
    // were stored.
    if (!errors.isEmpty())
        redraw();
    ui->PaintBox_Map->update();
    for (const QString &e : errors)
        showError(e);
    for (const QString &m : messages)
        showInformation(m);
}

// ---- editing by typing -------------------------------------------------------------

void TForm_Map::kindChosen()
{
    const bool region = ui->RadioButton_Region->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(ui->Edit_Lat_BR), static_cast<QWidget *>(ui->Edit_Lon_BR),
                       static_cast<QWidget *>(ui->Label_NW), static_cast<QWidget *>(ui->Label_SE)})
        w->setVisible(region);
}

void TForm_Map::showZoneWidths()
{
    m_copyingZones = true;
    if (m_links.geofenceZone)
        ui->Edit_GeoCir->setText(m_links.geofenceZone());
    if (m_links.coastZone)
        ui->Edit_Rad_Map->setText(m_links.coastZone());
    m_copyingZones = false;
}

void TForm_Map::BitBtn_AddManClick()
{
    if (!loadRegion())
        return;
    const TManualEntry entry{ui->Edit_Lon_TL->text(), ui->Edit_Lat_TL->text(), ui->Edit_Lon_BR->text(),
                             ui->Edit_Lat_BR->text()};
    const TMapContent before = m_document.content;
    const TManualOutcome outcome = mapedit::addManual(m_document.content, mapPages(), chosenKind(), entry);
    if (!outcome.error.isEmpty()) {
        showError(outcome.error);
        return;
    }
    changed();
    m_history.record(QStringLiteral("Add manual"), before);
    redraw();
    for (const QString &m : outcome.messages)
        showInformation(m);
}

// ---- files -------------------------------------------------------------------------

bool TForm_Map::BitBtn_SaveClick()
{
    // The window asks itself below, naming every file a save would replace.
    const QString path = m_prompts->saveFile(SaveDialog_Map);
    if (path.isEmpty())
        return false;

    // The map file is a copy of the region map file: read it when it was not.
    if (!loadRegion())
        return false;
    const bool lists = m_document.MapDrawn;
    // The track shown stays with the map: a downloaded track is not lost by
    // saving its map.
    const QByteArray track = m_document.TrackLoaded ? trackfile::encode(m_document.track.Path) : QByteArray();
    // A track file that holds another track has a question of its own.
    const QString trackFile = mapfiles::fileNames(path).track;
    const std::optional<qsizetype> trackHeld = trackoverwrite::linesReplacedBy(trackFile, track);
    QStringList existing = mapfiles::existingFiles(path, lists);
    if (trackHeld)
        existing.removeAll(trackFile);
    if (!existing.isEmpty()) {
        QStringList names;
        for (const QString &file : existing)
            names.append(QFileInfo(file).fileName());
        const Prompts::Button answer =
            m_prompts->question(Prompts::Icon::Warning, QStringLiteral("Map-Save"),
                                QStringLiteral("These files exist already in \"%1\":\n%2\nDo you want to replace them?")
                                    .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()), names.join(u'\n')),
                                Prompts::Yes | Prompts::No);
        if (answer != Prompts::Yes)
            return false;
    }
    std::optional<QByteArray> trackToWrite = track;
    if (trackHeld) {
        using trackoverwrite::Replacement;
        const Prompts::Button answer = m_prompts->question(
            Prompts::Icon::Warning, QStringLiteral("Map-Save"),
            trackoverwrite::question(trackFile, *trackHeld,
                                     m_document.TrackLoaded ? Replacement::ShownTrack : Replacement::EmptyTrack,
                                     m_document.track.Path.size()),
            Prompts::Yes | Prompts::No);
        if (answer != Prompts::Yes)
            trackToWrite.reset();
    }
    const mapfiles::TMapSave saved = mapfiles::save(path, m_document.region().file().MapFile, m_document.content, lists,
                                                    mapfiles::TOverwrite::Confirmed, trackToWrite);
    if (!saved.ok) {
        showError(saved.error);
        return false;
    }
    m_document.mapSaved(path);
    m_history.setClean();
    setPanelMapName(QFileInfo(path).fileName());
    showInformation(QStringLiteral("Map saved!"));
    return true;
}

void TForm_Map::openKml(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (m_prompts->openUrl(QUrl::fromLocalFile(absolute)))
        return;
    showInformation(QStringLiteral("The file \"%1\" was written, but no program opened it. Please open it with a "
                                   "globe viewer such as Google Earth.")
                        .arg(QDir::toNativeSeparators(absolute)));
}

void TForm_Map::BitBtn_GoogleEClick()
{
    if (m_document.mapName().isEmpty())
        return;
    const KmlShip ship = m_links.ship ? m_links.ship() : KmlShip{};
    const QString path = trackkml::fileName(m_document.mapName());
    if (const auto error = trackkml::write(path, ship, m_document.track.Path)) {
        showError(*error);
        return;
    }
    openKml(path);
}

void TForm_Map::BitBtn_ExportMapClick()
{
    if (m_document.mapName().isEmpty()) {
        showError(QStringLiteral("No map is open. Please choose a map with \"Re-Load Map\" or save one with "
                                 "\"Save Map\" first: the KML file is written beside it."));
        return;
    }
    double geofenceNm = 0;
    double coastNm = 0;
    if (!radii(geofenceNm, coastNm, true))
        return;
    mapkml::Zones zones;
    zones.geofenceNm = geofenceNm;
    zones.coastNm = coastNm;
    const QString path = mapkml::fileName(m_document.mapName());
    const QList<TTrackData> track = m_document.TrackLoaded ? m_document.track.Path : QList<TTrackData>{};
    if (const auto error = mapkml::write(path, m_document.content, zones, track)) {
        showError(*error);
        return;
    }
    openKml(path);
}
