#include "windows/MapEditor.h"

#include "map/MapClosing.h"
#include "map/MapDocument.h"
#include "map/RegionChoice.h"

TMapEditor::TMapEditor(RegionChoice &region, MapDocument &document)
    : m_region(region), m_document(document), m_history(document.content), m_fileRegion(region.country())
{
    // Undo never brings back the objects of a map (or a region) before.
    QObject::connect(&m_document, &MapDocument::contentReplaced, &m_history, &TMapEditHistory::clear);
}

void TMapEditor::shown()
{
    m_document.MapDrawn = false;
    m_document.MapChange = false;
    m_document.MapSaved = true;
    m_opened = m_document.content;
    m_openedByLoad = false;
}

QString TMapEditor::loadRegion()
{
    // Always the chosen region: after another region was chosen the pages
    // of the one before are neither shown, edited nor saved under its name.
    return m_document.loadRegionPages(m_region.country());
}

QString TMapEditor::loadRegionView()
{
    // The coast line of the region chosen now as well: after another region
    // was chosen its pages must not be drawn over the coast of the one before.
    QString error = loadRegion();
    if (error.isEmpty())
        error = m_document.loadCoastLine(m_region.country());
    return error;
}

TMapPages TMapEditor::pages() const
{
    return TMapPages{m_region.country(), m_document.region().file().MapReference};
}

TMapLoading TMapEditor::load()
{
    const TMapLoading loaded = maploading::load(m_document, m_region.country());
    if (!loaded.stop.isEmpty())
        return loaded;
    m_region.setExpectedMapReference(m_document.reference());
    m_history.clear();
    if (loaded.listError.isEmpty() && !m_openedByLoad) {
        m_opened = m_document.content;
        m_openedByLoad = true;
    }
    followChanges();
    return loaded;
}

void TMapEditor::changed()
{
    followChanges();
    m_document.MapSaved = false;
}

void TMapEditor::followChanges()
{
    m_document.MapChange = m_document.content != m_opened;
}

bool TMapEditor::undo()
{
    if (!m_history.canUndo())
        return false;
    m_history.undo();
    restored();
    return true;
}

bool TMapEditor::redo()
{
    if (!m_history.canRedo())
        return false;
    m_history.redo();
    restored();
    return true;
}

void TMapEditor::restored()
{
    followChanges();
    m_document.MapSaved = m_history.isClean();
}

TManualOutcome TMapEditor::addManual(TMapObject kind, const TManualEntry &entry)
{
    const TMapContent before = m_document.content;
    const TManualOutcome outcome = mapedit::addManual(m_document.content, pages(), kind, entry);
    if (outcome.error.isEmpty()) {
        changed();
        m_history.record(QStringLiteral("Add manual"), before);
    }
    return outcome;
}

TMapSavePlan TMapEditor::planSave(const QString &path) const
{
    return mapsave::plan(m_document, path);
}

mapfiles::TMapSave TMapEditor::save(const TMapSavePlan &plan, bool replaceTrack)
{
    const mapfiles::TMapSave saved = mapsave::write(m_document, plan, replaceTrack);
    if (saved.ok)
        m_history.setClean();
    return saved;
}

QString TMapEditor::discardEdits()
{
    const QString error = mapclosing::discardEdits(m_document);
    m_history.clear();
    followChanges();
    return error;
}

bool TMapEditor::regionChosen(TCountry country)
{
    if (country == m_fileRegion)
        return false;
    m_fileRegion = country;
    m_document.forgetMapFile();
    return true;
}
