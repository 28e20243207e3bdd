#include "windows/Unit_Map.h"

#include "windows/MapImport.h"

#include "ui_Unit_Map.h"

#include "session/DeviceSession.h"
#include "windows/MapCanvas.h"
#include "map/MapDocument.h"
#include "map/MapFiles.h"
#include "domain/MapLimits.h"
#include "map/MapMemory.h"
#include "domain/MapNumberText.h"
#include "windows/MapPainter.h"
#include "map/ZoneRadii.h"
#include "track/MapKml.h"
#include "track/TrackFile.h"
#include "track/TrackOverwrite.h"
#include "track/TrackKml.h"
#include "ui/StatusText.h"
#include "ui/WidgetPrompts.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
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
    connect(ui->BitBtn_Import, &QPushButton::clicked, this, &TForm_Map::BitBtn_ImportClick);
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
    mode->addButton(ui->SpeedButton_CoastBand);
    for (QToolButton *button : {ui->SpeedButton_Enter, ui->SpeedButton_Delete, ui->SpeedButton_CoastBand})
        connect(button, &QToolButton::toggled, this, &TForm_Map::modeChosen);

    MapCanvas &map = canvas();
    map.attach(m_session, m_document, m_history);
    map.setFramesShown(ui->CheckBox_Frame->isChecked());
    map.setColourFill(ui->CheckBox_Colour->isChecked());
    connect(ui->CheckBox_Frame, &QCheckBox::toggled, &map, &MapCanvas::setFramesShown);
    connect(ui->CheckBox_Colour, &QCheckBox::toggled, &map, &MapCanvas::setColourFill);
    connect(ui->CheckBox_Frame, &QCheckBox::clicked, this, &TForm_Map::BitBtn_RedrawClick);
    connect(ui->CheckBox_Colour, &QCheckBox::clicked, this, &TForm_Map::BitBtn_RedrawClick);
    for (QRadioButton *kind : {ui->RadioButton_GeoCir, ui->RadioButton_Region, ui->RadioButton_Map})
        connect(kind, &QRadioButton::toggled, this, &TForm_Map::kindChosen);
    kindChosen();
    zoneTextsChanged();
    connect(ui->Edit_GeoCir, &QLineEdit::textChanged, this, [this](const QString &value) {
        zoneTextsChanged();
        if (!m_copyingZones && m_links.geofenceZoneEdited)
            m_links.geofenceZoneEdited(value);
    });
    connect(ui->Edit_Rad_Map, &QLineEdit::textChanged, this, [this](const QString &value) {
        zoneTextsChanged();
        if (!m_copyingZones && m_links.coastZoneEdited)
            m_links.coastZoneEdited(value);
    });

    connect(&map, &MapCanvas::drawn, this, &TForm_Map::drawn);
    connect(&map, &MapCanvas::waterFlagsChanged, this, &TForm_Map::colourSquares);
    connect(&map, &MapCanvas::pointerAt, this, &TForm_Map::showPointer);
    connect(&map, &MapCanvas::edited, this, &TForm_Map::edited);
    connect(&map, &MapCanvas::failed, this, &TForm_Map::showError);
    connect(&map, &MapCanvas::bandPreviewed, this, &TForm_Map::showBandPreview);
    connect(&map, &MapCanvas::bandPreviewEnded, this, &TForm_Map::hideBandPreview);
    connect(ui->BitBtn_BandAccept, &QPushButton::clicked, this, &TForm_Map::BitBtn_BandAcceptClick);
    connect(ui->BitBtn_BandCancel, &QPushButton::clicked, this, &TForm_Map::BitBtn_BandCancelClick);
    hideBandPreview();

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
    map.clearPicture();
}

TForm_Map::~TForm_Map()
{
    // The history and the canvas outlive the form's controls by a moment:
    // they must not show their state on them.
    disconnect(&m_history, nullptr, this, nullptr);
    disconnect(ui->PaintBox_Map, nullptr, this, nullptr);
    delete ui;
}

MapCanvas &TForm_Map::canvas() const
{
    return *ui->PaintBox_Map;
}

const QImage &TForm_Map::picture() const
{
    return canvas().picture();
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

bool TForm_Map::coastBandMode() const
{
    return ui->SpeedButton_CoastBand->isChecked();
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
    m_document.MapDrawn = false;
    m_document.MapChange = false;
    m_document.MapSaved = true;
    if (m_links.adminMode && m_links.adminMode()) {
        ui->CheckBox_Colour->show();
        ui->CheckBox_Colour->setChecked(true);
    }
    showZoneWidths();
    canvas().reset();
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

TMapPages TForm_Map::mapPages() const
{
    return TMapPages{m_session.mapCountry(), m_document.region().file().MapReference};
}

void TForm_Map::sizeCanvas()
{
    const QSize size = canvas().fitRegion();
    if (ui->PaintBox_Map->size() != size || ui->Shape_Map->size() != size) {
        for (QWidget *w : {static_cast<QWidget *>(ui->Shape_Map), static_cast<QWidget *>(ui->PaintBox_Map)})
            w->setFixedSize(size);
        canvas().clearPicture();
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
    canvas().cancelBand();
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

void TForm_Map::BitBtn_RedrawClick()
{
    canvas().redraw();
}

void TForm_Map::drawn(bool objects)
{
    showEdges();
    if (objects)
        updateGauges();
    ui->ProgressBar_Map->setValue(0);
}

void TForm_Map::showEdges()
{
    const TMapView &view = canvas().view;
    ui->Edit_Lon_W->setText(mapnumber::edgeText(view.GeoMap.Left));
    ui->Edit_Lon_E->setText(mapnumber::edgeText(view.GeoMap.Right));
    ui->Edit_Lat_N->setText(mapnumber::edgeText(view.GeoMap.Top));
    ui->Edit_Lat_S->setText(mapnumber::edgeText(view.GeoMap.Bottom));
}

void TForm_Map::showPointer(double lon, double lat)
{
    ui->Edit_Lon->setText(mapnumber::pointerText(lon));
    ui->Edit_Lat->setText(mapnumber::pointerText(lat));
}

void TForm_Map::colourSquares()
{
    const TGeoMap &v = canvas().view.GeoMap;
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
    canvas().zoomOneToOne();
}

void TForm_Map::BitBtn_BackClick()
{
    canvas().undoZoom();
}

void TForm_Map::SpeedButton_PanClick(TPanDirection direction)
{
    // The water flags no longer describe the corners.
    ui->CheckBox_Colour->setChecked(false);
    canvas().pan(direction);
}

void TForm_Map::BitBtn_ZoomClick()
{
    canvas().armZoom();
}

// ---- edits -----------------------------------------------------------------------

void TForm_Map::edited(bool mapChanged, const QStringList &errors, const QStringList &messages)
{
    updateGauges();
    if (mapChanged)
        changed();
    for (const QString &e : errors)
        showError(e);
    for (const QString &m : messages)
        showInformation(m);
}

void TForm_Map::modeChosen()
{
    const MapCanvas::Mode mode = coastBandMode() ? MapCanvas::Mode::CoastBand
                               : deleteMode()    ? MapCanvas::Mode::Delete
                                                 : MapCanvas::Mode::Enter;
    canvas().setEditMode(chosenKind(), mode);
    if (mode != MapCanvas::Mode::CoastBand)
        canvas().cancelBand();
}

void TForm_Map::showBandPreview(const TCoastBandPlan &plan)
{
    setStatusText(ui->Label_BandSummary, plan.summary().join(u'\n'));
    ui->Panel_BandPreview->show();
}

void TForm_Map::hideBandPreview()
{
    ui->Panel_BandPreview->hide();
    setStatusText(ui->Label_BandSummary, QString());
}

void TForm_Map::BitBtn_BandAcceptClick()
{
    canvas().acceptBand();
}

void TForm_Map::BitBtn_BandCancelClick()
{
    canvas().cancelBand();
}

void TForm_Map::changed()
{
    m_document.MapChange = true;
    m_document.MapSaved = false;
}

void TForm_Map::BitBtn_UndoClick()
{
    if (!m_history.canUndo() || canvas().editing())
        return;
    canvas().cancelBand();
    m_history.undo();
    historyRestored();
}

void TForm_Map::BitBtn_RedoClick()
{
    if (!m_history.canRedo() || canvas().editing())
        return;
    canvas().cancelBand();
    m_history.redo();
    historyRestored();
}

void TForm_Map::historyRestored()
{
    m_document.MapChange = true;
    m_document.MapSaved = m_history.isClean();
    updateGauges();
    canvas().redraw();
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

// ---- editing by typing -------------------------------------------------------------

void TForm_Map::kindChosen()
{
    const bool region = ui->RadioButton_Region->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(ui->Edit_Lat_BR), static_cast<QWidget *>(ui->Edit_Lon_BR),
                       static_cast<QWidget *>(ui->Label_NW), static_cast<QWidget *>(ui->Label_SE)})
        w->setVisible(region);
    // A coast band lays coast-line marks: it is a gesture of that kind only.
    const bool marks = ui->RadioButton_Map->isChecked();
    if (!marks && coastBandMode())
        ui->SpeedButton_Enter->setChecked(true);
    ui->SpeedButton_CoastBand->setEnabled(marks);
    modeChosen();
}

void TForm_Map::zoneTextsChanged()
{
    canvas().setZoneTexts(ui->Edit_GeoCir->text(), ui->Edit_Rad_Map->text());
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
    canvas().cancelBand();
    const TMapContent before = m_document.content;
    const TManualOutcome outcome = mapedit::addManual(m_document.content, mapPages(), chosenKind(), entry);
    if (!outcome.error.isEmpty()) {
        showError(outcome.error);
        return;
    }
    changed();
    m_history.record(QStringLiteral("Add manual"), before);
    canvas().redraw();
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
    QString error;
    const std::optional<TZoneRadii> radii = zoneradii::parse(ui->Edit_GeoCir->text(), ui->Edit_Rad_Map->text(), &error);
    if (!radii) {
        showError(error);
        return;
    }
    mapkml::Zones zones;
    zones.geofenceNm = radii->geofenceNm;
    zones.coastNm = radii->coastNm;
    const QString path = mapkml::fileName(m_document.mapName());
    const QList<TTrackData> track = m_document.TrackLoaded ? m_document.track.Path : QList<TTrackData>{};
    if (const auto error = mapkml::write(path, m_document.content, zones, track)) {
        showError(*error);
        return;
    }
    openKml(path);
}

void TForm_Map::BitBtn_ImportClick()
{
    if (!loadRegion())
        return;
    // Points and lines become coast-line marks of the zone width "Radius:" holds.
    QString error;
    const std::optional<TZoneRadii> radii = zoneradii::parse(ui->Edit_GeoCir->text(), ui->Edit_Rad_Map->text(), &error);
    if (!radii) {
        showError(error);
        return;
    }
    canvas().cancelBand();
    TMapImport import;
    import.parent = this;
    import.prompts = m_prompts;
    import.history = &m_history;
    import.content = &m_document.content;
    import.map = mapPages();
    import.markRadiusNm = radii->coastNm;
    if (!m_document.mapName().isEmpty())
        import.folder = QFileInfo(m_document.mapName()).absolutePath();
    if (!mapimport::run(import))
        return;
    changed();
    updateGauges();
    canvas().redraw();
}
