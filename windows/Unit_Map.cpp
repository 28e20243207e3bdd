/*
 * Runs the map editor dialog. Button clicks go to handlers that hand their work to the editor
 * (region and document logic) or the canvas (PaintBox_Map). The canvas answers with signals that
 * refresh the MapWindowDisplay labels and gauges. A non-spontaneous show runs FormShow at once and
 * FormActivate, which draws the map, on the next event-loop pass. Every close goes through done(),
 * which asks about unsaved edits first. Prompts go through m_prompts, which is the window's own
 * WidgetPrompts by default. Outside callbacks come from m_links, and each one is checked for
 * presence before it is called.
 */
#include "windows/Unit_Map.h"

#include "windows/MapImport.h"

#include "ui_Unit_Map.h"

#include "config/ZoneWidth.h"
#include "map/KmlExport.h"
#include "map/MapClosing.h"
#include "map/MapDocument.h"
#include "map/MapTextFields.h"
#include "map/ZoneRadii.h"
#include "map/RegionChoice.h"
#include "ui/WidgetPrompts.h"
#include "windows/MapCanvas.h"
#include "windows/MapWindowDisplay.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>

#include <utility>

namespace {

// Turns the Latin-1 message constants into QStrings.
QString text(const char *latin)
{
    return QString::fromLatin1(latin);
}

} // namespace

TForm_Map::TForm_Map(RegionChoice &region, MapDocument &document, QWidget *parent)
    : QDialog(parent),
      ui(new Ui::TForm_Map),
      m_region(region),
      m_document(document),
      m_ownPrompts(std::make_unique<WidgetPrompts>(this)),
      m_prompts(m_ownPrompts.get()),
      m_editor(region, document)
{
    ui->setupUi(this);
    // The display writes into the generated widgets, so it can only be built after setupUi.
    m_display = std::make_unique<MapWindowDisplay>(*ui);
    colourSquares();

    using Handler = void (TForm_Map::*)();
    // Every handler here returns void, which is the Handler type this table needs.
    const std::pair<QAbstractButton *, Handler> handlers[] = {
        {ui->BitBtn_Draw, &TForm_Map::BitBtn_DrawClick},
        {ui->BitBtn_Redraw, &TForm_Map::BitBtn_RedrawClick},
        {ui->BitBtn_Zoom, &TForm_Map::BitBtn_ZoomClick},
        {ui->BitBtn_1zu1, &TForm_Map::BitBtn_1zu1Click},
        {ui->BitBtn_Back, &TForm_Map::BitBtn_BackClick},
        {ui->BitBtn_AddMan, &TForm_Map::BitBtn_AddManClick},
        {ui->BitBtn_GoogleE, &TForm_Map::BitBtn_GoogleEClick},
        {ui->BitBtn_ExportMap, &TForm_Map::BitBtn_ExportMapClick},
        {ui->BitBtn_Import, &TForm_Map::BitBtn_ImportClick},
        {ui->BitBtn_Undo, &TForm_Map::BitBtn_UndoClick},
        {ui->BitBtn_Redo, &TForm_Map::BitBtn_RedoClick},
        {ui->BitBtn_BandAccept, &TForm_Map::BitBtn_BandAcceptClick},
        {ui->BitBtn_BandCancel, &TForm_Map::BitBtn_BandCancelClick},
    };
    for (const auto &[button, handler] : handlers)
        connect(button, &QAbstractButton::clicked, this, handler);
    // A lambda is used because BitBtn_SaveClick returns bool and so does not fit the Handler type.
    connect(ui->BitBtn_Save, &QPushButton::clicked, this, [this] { BitBtn_SaveClick(); });
    // reject() calls the overridden done(), so this button also asks about unsaved edits.
    connect(ui->BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this), &QShortcut::activated, this,
            &TForm_Map::BitBtn_UndoClick);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), this), &QShortcut::activated, this,
            &TForm_Map::BitBtn_RedoClick);
    connect(&m_editor.history(), &TMapEditHistory::stateChanged, this,
            [this] { m_display->showHistoryState(m_editor.history()); });
    for (QToolButton *arrow : {ui->SpeedButton_Up, ui->SpeedButton_Right, ui->SpeedButton_Down, ui->SpeedButton_Left}) {
        // The direction is read from the arrow's "tag" property and cast to TPanDirection.
        connect(arrow, &QToolButton::clicked, this,
                [this, arrow] { SpeedButton_PanClick(static_cast<TPanDirection>(arrow->property("tag").toInt())); });
    }
    auto *mode = new QButtonGroup(this);
    // The group is exclusive, so switching modes fires toggled for the old button and the new one.
    // modeChosen reads the checked states rather than the signal's argument.
    for (QToolButton *button : {ui->SpeedButton_Enter, ui->SpeedButton_Delete, ui->SpeedButton_CoastBand}) {
        mode->addButton(button);
        connect(button, &QToolButton::toggled, this, &TForm_Map::modeChosen);
    }

    MapCanvas &map = canvas();
    map.attach(m_region, m_document, m_editor.history());
    map.setFramesShown(ui->CheckBox_Frame->isChecked());
    map.setColourFill(ui->CheckBox_Colour->isChecked());
    connect(ui->CheckBox_Frame, &QCheckBox::toggled, &map, &MapCanvas::setFramesShown);
    connect(ui->CheckBox_Colour, &QCheckBox::toggled, &map, &MapCanvas::setColourFill);
    // Only clicked redraws. toggled also fires on programmatic setChecked (FormShow, panning),
    // where only the flag changes.
    connect(ui->CheckBox_Frame, &QCheckBox::clicked, this, &TForm_Map::BitBtn_RedrawClick);
    connect(ui->CheckBox_Colour, &QCheckBox::clicked, this, &TForm_Map::BitBtn_RedrawClick);
    for (QRadioButton *kind : {ui->RadioButton_GeoCir, ui->RadioButton_Region, ui->RadioButton_Map})
        connect(kind, &QRadioButton::toggled, this, &TForm_Map::kindChosen);
    // These calls bring the canvas in line with the form's initial radio buttons and zone texts.
    kindChosen();
    zoneTextsChanged();
    connect(ui->Edit_GeoCir, &QLineEdit::textChanged, this, [this](const QString &value) {
        zoneTextsChanged();
        // m_copyingZones is set while showZoneWidths copies values in, so only the user's typing
        // goes back out through the links.
        if (!m_copyingZones && m_links.geofenceZoneEdited)
            m_links.geofenceZoneEdited(value);
    });
    connect(ui->Edit_Rad_Map, &QLineEdit::textChanged, this, [this](const QString &value) {
        zoneTextsChanged();
        if (!m_copyingZones && m_links.coastZoneEdited)
            m_links.coastZoneEdited(value);
    });
    // The last accepted texts, which zoneEditingFinished restores when a radius is refused.
    m_goodGeofenceText = ui->Edit_GeoCir->text();
    m_goodCoastText = ui->Edit_Rad_Map->text();
    connect(ui->Edit_GeoCir, &QLineEdit::editingFinished, this,
            [this] { zoneEditingFinished(ui->Edit_GeoCir, m_goodGeofenceText, "geofence"); });
    connect(ui->Edit_Rad_Map, &QLineEdit::editingFinished, this,
            [this] { zoneEditingFinished(ui->Edit_Rad_Map, m_goodCoastText, "coastal zone"); });

    connect(&map, &MapCanvas::drawn, this, &TForm_Map::drawn);
    connect(&map, &MapCanvas::waterFlagsChanged, this, &TForm_Map::colourSquares);
    connect(&map, &MapCanvas::pointerAt, this, [this](double lon, double lat) { m_display->showPointer(lon, lat); });
    connect(&map, &MapCanvas::edited, this, &TForm_Map::edited);
    connect(&map, &MapCanvas::failed, this, &TForm_Map::showError);
    connect(&map, &MapCanvas::bandPreviewed, this,
            [this](const TCoastBandPlan &plan) { m_display->showBandPreview(plan); });
    connect(&map, &MapCanvas::bandPreviewEnded, this, [this] { m_display->hideBandPreview(); });
    m_display->hideBandPreview();

    // A map file belongs to its region: after another region is chosen the
    // editor asks for a map of that region instead of mixing the two. (The
    // region map file is read again after a disconnect: the main window
    // has the document forget it.)
    connect(&m_region, &RegionChoice::countryChanged, this, [this](TCountry country) {
        // The form is told through the signal only when the editor reports that the current map
        // file no longer fits.
        if (m_editor.regionChosen(country))
            emit mapFileForgotten();
    });
    connect(&m_document, &MapDocument::mapNameChanged, this,
            [this](const QString &path) { m_display->showMapName(QFileInfo(path).fileName()); });

    sizeCanvas();
    // Nothing has been drawn yet, so the canvas starts blank.
    map.clearPicture();
}

TForm_Map::~TForm_Map()
{
    // The history and the canvas outlive the form's controls by a moment:
    // they must not show their state on them.
    disconnect(&m_editor.history(), nullptr, this, nullptr);
    disconnect(ui->PaintBox_Map, nullptr, this, nullptr);
    delete ui;
}

MapCanvas &TForm_Map::canvas() const
{
    // The canvas is the form's PaintBox_Map widget.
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
    // Region is the fallback when neither the circle nor the mark radio button is checked.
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
    // exec() blocks until the window closes; the note is shown afterwards if the document recorded
    // a change.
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
    // FormShow runs only for a show the program asked for.
    FormShow();
    QDialog::showEvent(event);
    // The window becomes active once it is on screen.
    m_activatePending = true;
    QTimer::singleShot(0, this, [this] {
        // done() clears the flag, so a window closed before this queued call runs does not draw.
        if (!m_activatePending || !isVisible())
            return;
        m_activatePending = false;
        FormActivate();
    });
}

void TForm_Map::FormShow()
{
    m_editor.shown();
    // Admin mode shows the colour box and checks it; otherwise the box keeps its state from the
    // form.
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
    // A refusal returns before QDialog::done, so the window stays open and closed is not emitted.
    if (!askToClose())
        return;
    m_activatePending = false;
    QDialog::done(result);
    emit closed();
}

bool TForm_Map::askToClose()
{
    if (!mapclosing::asks(m_document))
        return true;
    const Prompts::Button answer =
        m_prompts->question(Prompts::Icon::Question, text(mapclosing::Caption), text(mapclosing::Question),
                            Prompts::Yes | Prompts::No | Prompts::Cancel);
    if (answer == Prompts::Yes)
        return BitBtn_SaveClick(); // a cancelled or failed save keeps the window open
    if (answer != Prompts::No)
        return false; // Cancel keeps the window open with its edits
    // Answering No discards the edits. A discard error is shown, but the window closes anyway.
    if (const QString error = m_editor.discardEdits(); !error.isEmpty())
        showError(error);
    return true;
}

// ---- dialogs -------------------------------------------------------------------

void TForm_Map::presetDialogs(TCountry country, const QString &dataFolder)
{
    // Presets both file dialogs for the region and its data folder.
    mapdialogs::presetForRegion(OpenDialog_Map, SaveDialog_Map, country, dataFolder);
}

QString TForm_Map::chooseMapFile(const QString &title)
{
    // The title is set on the shared open dialog on each call, so every chooser shows its own
    // title.
    OpenDialog_Map.title = title;
    return m_prompts->openFile(OpenDialog_Map);
}

// ---- loading ---------------------------------------------------------------------

bool TForm_Map::loadRegion()
{
    const QString error = m_editor.loadRegion();
    if (!error.isEmpty())
        showError(error);
    return error.isEmpty();
}

void TForm_Map::sizeCanvas()
{
    const QSize size = canvas().fitRegion();
    // Sizes are applied and the picture cleared only when a size actually changed, so an unchanged
    // region keeps its picture.
    if (ui->PaintBox_Map->size() != size || ui->Shape_Map->size() != size) {
        for (QWidget *w : {static_cast<QWidget *>(ui->Shape_Map), static_cast<QWidget *>(ui->PaintBox_Map)})
            w->setFixedSize(size);
        canvas().clearPicture();
        adjustSize();
    }
}

void TForm_Map::showTrackButton()
{
    // The track button is visible only while the document has a track loaded.
    ui->BitBtn_GoogleE->setVisible(m_document.TrackLoaded);
}

void TForm_Map::BitBtn_DrawClick()
{
    ui->ProgressBar_Map->setValue(0);
    if (!m_document.mapFileChosen()) {
        const QString path = chooseMapFile(text(mapdialogs::SelectMapTitle));
        // Cancelling the chooser gives an empty path, and the check below then ends the draw.
        if (!path.isEmpty())
            m_document.setMapName(path, true);
    }
    if (!m_document.mapFileChosen())
        return;
    const TMapLoading loaded = m_editor.load();
    // stop is the only fatal result. listError is reported before the view is set and faults after
    // it, and neither one prevents drawing.
    if (!loaded.stop.isEmpty()) {
        showError(loaded.stop);
        return;
    }
    canvas().cancelBand();
    showTrackButton();
    m_display->showMapName(QFileInfo(m_document.mapName()).fileName());
    if (!loaded.listError.isEmpty())
        showError(loaded.listError);
    BitBtn_1zu1Click();
    if (!loaded.faults.isEmpty())
        showError(loaded.faults);
}

// ---- drawing ---------------------------------------------------------------------

void TForm_Map::BitBtn_RedrawClick()
{
    canvas().redraw();
}

void TForm_Map::drawn(bool objects)
{
    m_display->showEdges(canvas().view.GeoMap);
    m_display->showUnholdableLegend(canvas().regionHasUnholdable());
    // The gauges are refreshed only when the canvas reports that objects were drawn.
    if (objects)
        updateGauges();
    ui->ProgressBar_Map->setValue(0);
}

void TForm_Map::colourSquares()
{
    m_display->colourSquares(canvas().view.GeoMap);
}

void TForm_Map::updateGauges()
{
    m_display->showGauges(m_document.content);
}

// ---- view ------------------------------------------------------------------------

void TForm_Map::BitBtn_1zu1Click()
{
    // The region view has to load before the canvas can zoom to it.
    if (const QString error = m_editor.loadRegionView(); !error.isEmpty()) {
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
    // The gauges are refreshed first. Each error and then each message is shown as a separate
    // prompt.
    updateGauges();
    if (mapChanged)
        m_editor.changed();
    for (const QString &e : errors)
        showError(e);
    for (const QString &m : messages)
        showInformation(m);
}

void TForm_Map::modeChosen()
{
    // Coast band takes precedence over Delete, and Delete over Enter.
    const MapCanvas::Mode mode = coastBandMode() ? MapCanvas::Mode::CoastBand
                               : deleteMode()    ? MapCanvas::Mode::Delete
                                                 : MapCanvas::Mode::Enter;
    canvas().setEditMode(chosenKind(), mode);
    // Leaving coast band mode drops any band that is still pending.
    if (mode != MapCanvas::Mode::CoastBand)
        canvas().cancelBand();
}

void TForm_Map::BitBtn_BandAcceptClick()
{
    canvas().acceptBand();
}

void TForm_Map::BitBtn_BandCancelClick()
{
    canvas().cancelBand();
}

void TForm_Map::BitBtn_UndoClick()
{
    // Undo is refused while the canvas is in the middle of a gesture or the history has nothing to
    // undo.
    if (canvas().editing() || !m_editor.history().canUndo())
        return;
    canvas().cancelBand();
    m_editor.undo();
    historyRestored();
}

void TForm_Map::BitBtn_RedoClick()
{
    // Redo follows the same rule as undo: no redo during a canvas gesture or with nothing to redo.
    if (canvas().editing() || !m_editor.history().canRedo())
        return;
    canvas().cancelBand();
    m_editor.redo();
    historyRestored();
}

void TForm_Map::historyRestored()
{
    updateGauges();
    canvas().redraw();
}

// ---- editing by typing -------------------------------------------------------------

void TForm_Map::kindChosen()
{
    const bool region = ui->RadioButton_Region->isChecked();
    // The second corner and its labels are shown only for regions.
    for (QWidget *w : {static_cast<QWidget *>(ui->Edit_Lat_BR), static_cast<QWidget *>(ui->Edit_Lon_BR),
                       static_cast<QWidget *>(ui->Label_NW), static_cast<QWidget *>(ui->Label_SE)})
        w->setVisible(region);
    // A coast band lays coast-line marks: it is a gesture of that kind only.
    const bool marks = ui->RadioButton_Map->isChecked();
    if (!marks && coastBandMode())
        ui->SpeedButton_Enter->setChecked(true);
    ui->SpeedButton_CoastBand->setEnabled(marks);
    // Called directly as well, for when no button toggled but the kind changed.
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
    // Values copied from the links count as accepted, whatever they are.
    m_goodGeofenceText = ui->Edit_GeoCir->text();
    m_goodCoastText = ui->Edit_Rad_Map->text();
}

void TForm_Map::zoneEditingFinished(QLineEdit *box, QString &good, const char *name)
{
    const QString typed = box->text();
    // Text equal to the last accepted value needs no check.
    if (typed == good)
        return;
    // A text that is no number is told where the radius is used.
    double nm = 0.0;
    if (!maptext::parseDecimal(QStringView(typed), nm))
        return;
    if (zonewidth::takes(nm)) {
        good = typed;
        return;
    }
    // For example, if the good text is "2" and "999" is typed but not taken, the box goes back to
    // "2" and the message gives the range.
    box->setText(good);
    showError(QStringLiteral("The %1 radius %2 nm is outside what the device takes: %3. The radius stays %4 nm.")
                  .arg(QLatin1String(name), typed.trimmed(), zonewidth::rangeText(), good));
}

void TForm_Map::BitBtn_AddManClick()
{
    if (!loadRegion())
        return;
    canvas().cancelBand();
    // The texts are passed in longitude, latitude order: top-left corner first, then bottom-right.
    const TManualOutcome outcome = m_editor.addManual(chosenKind(), {ui->Edit_Lon_TL->text(), ui->Edit_Lat_TL->text(),
                                                                     ui->Edit_Lon_BR->text(), ui->Edit_Lat_BR->text()});
    if (!outcome.error.isEmpty()) {
        showError(outcome.error);
        return;
    }
    canvas().redraw();
    for (const QString &m : outcome.messages)
        showInformation(m);
}

// ---- files -------------------------------------------------------------------------

bool TForm_Map::BitBtn_SaveClick()
{
    // The window asks itself below, naming every file a save would replace.
    const QString path = m_prompts->saveFile(SaveDialog_Map);
    // The map file is a copy of the region map file: read it when it was not.
    if (path.isEmpty() || !loadRegion())
        return false;
    // The plan holds a refusal, a question about replacing the file, and a question about
    // replacing the track. An empty string means none of them applies.
    const TMapSavePlan plan = m_editor.planSave(path);
    if (!plan.refusal.isEmpty()) {
        showError(plan.refusal);
        return false;
    }
    if (!plan.replaceQuestion.isEmpty() && !askToSave(plan.replaceQuestion))
        return false;
    // Answering No to the track question still saves the map; only the track is kept as it was.
    const bool replaceTrack = plan.trackQuestion.isEmpty() || askToSave(plan.trackQuestion);
    const mapfiles::TMapSave saved = m_editor.save(plan, replaceTrack);
    if (!saved.ok) {
        showError(saved.error);
        return false;
    }
    showInformation(text(mapsave::Saved));
    // Returns true only after a successful save, which is what askToClose relies on to allow
    // closing.
    return true;
}

bool TForm_Map::askToSave(const QString &question)
{
    // Only Yes counts as agreement; any other answer is No.
    return m_prompts->question(Prompts::Icon::Warning, text(mapsave::Caption), question, Prompts::Yes | Prompts::No)
        == Prompts::Yes;
}

void TForm_Map::BitBtn_GoogleEClick()
{
    // A default KmlShip is used when no ship link is set.
    showKml(kmlexport::trackKml(m_document, m_links.ship ? m_links.ship() : KmlShip{}));
}

void TForm_Map::BitBtn_ExportMapClick()
{
    showKml(kmlexport::mapKml(m_document, ui->Edit_GeoCir->text(), ui->Edit_Rad_Map->text()));
}

void TForm_Map::showKml(const TKmlExport &written)
{
    // An empty path with no error shows nothing. If the viewer cannot open the file, the user is
    // told where it was written.
    if (!written.error.isEmpty())
        showError(written.error);
    else if (!written.path.isEmpty() && !m_prompts->openUrl(QUrl::fromLocalFile(written.path)))
        showInformation(kmlexport::noViewer(written.path));
}

void TForm_Map::BitBtn_ImportClick()
{
    if (!loadRegion())
        return;
    // Points and lines become coast-line marks of the zone width "Radius:" holds.
    QString error;
    // Both radius texts must parse; only the coastal radius is then used, as the width of the
    // imported marks.
    const std::optional<TZoneRadii> radii = zoneradii::parse(ui->Edit_GeoCir->text(), ui->Edit_Rad_Map->text(), &error);
    if (!radii) {
        showError(error);
        return;
    }
    canvas().cancelBand();
    TMapImport import;
    import.parent = this;
    import.prompts = m_prompts;
    import.history = &m_editor.history();
    import.content = &m_document.content;
    import.map = m_editor.pages();
    // The preview draws the region's coast line under the objects.
    if (m_editor.loadRegionView().isEmpty()) {
        import.coastLine = &m_document.coastLine();
        import.regionFile = &m_document.region().file();
    }
    import.markRadiusNm = radii->coastNm;
    if (!m_document.mapName().isEmpty())
        import.folder = QFileInfo(m_document.mapName()).absolutePath();
    // A false result means nothing was imported, so the map is left unmarked and is not redrawn.
    if (!mapimport::run(import))
        return;
    m_editor.changed();
    updateGauges();
    canvas().redraw();
}

#include "moc_Unit_Map.cpp"
