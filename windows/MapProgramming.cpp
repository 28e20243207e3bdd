#include "windows/MapProgramming.h"

#include "exchange/MapTransferSequence.h"
#include "domain/MapChecksum.h"
#include "map/MapDocument.h"
#include "map/RegionChoice.h"
#include "windows/MapFileDialogs.h"
#include "domain/MapLimits.h"

#include <QFileInfo>

namespace {

const QString &regionDataHint()
{
    static const QString text =
        QStringLiteral("\r\nThe region data files are made by korvex-datagen (scripts/run makes them once in "
                       "build/workdir). Nothing was sent to the device.");
    return text;
}

const QString &mapFileHint()
{
    static const QString text =
        QStringLiteral("\r\nCorrect the file, or open the map with \"Edit Map-Data  (HDD)\" and save it again. "
                       "Nothing was sent to the device.");
    return text;
}

} // namespace

const QString &MapProgramming::notConnectedMessage()
{
    static const QString text =
        QStringLiteral("KORVEX (R210/215) is not connected.\r\nSelect the COM-Port, press \"Connect\" and try again.");
    return text;
}

const QString &MapProgramming::openMapTitle()
{
    static const QString text = QStringLiteral("Map-Open");
    return text;
}

const QString &MapProgramming::selectMapTitle()
{
    static const QString text = QStringLiteral("Select Map");
    return text;
}

MapProgramming::MapProgramming(DeviceSession &session, RegionChoice &region, MapDocument &document, QObject *parent)
    : QObject(parent), m_session(session), m_region(region), m_document(document)
{
    connect(&m_session, &DeviceSession::progress, this, [this](const ExchangeProgress &p) {
        if (p.kind == ExchangeKind::MapProgramming)
            emit pageProgressChanged(p.pages);
    });
    connect(&m_session, &DeviceSession::exchangeEnded, this, [this](const ExchangeResult &result) {
        if (const auto *run = std::get_if<MapRunResult>(&result))
            runEnded(*run);
    });
    // A map run ends with the last exchange: the session is idle again.
    connect(&m_session, &DeviceSession::busyChanged, this, [this](bool busy) {
        if (!busy)
            setRunning(false);
    });
}

// A map run has ended: the map it compared (the reference a write records,
// the PC's checksums) and its verdict. Its message is the result's.
void MapProgramming::runEnded(const MapRunResult &result)
{
    if (!result.expected.reference.isEmpty())
        showExpectation(result.expected);
    if (result.verdict != MapVerdict::Hidden)
        emit verdictChanged(result.verdict);
}

void MapProgramming::showExpectation(const MapExpectation &expectation)
{
    m_region.setExpectedMapReference(expectation.reference);
    emit checksumMemoChanged(checksumMemoLines(expectation.checksums));
    emit mapVersionChanged(checksumText(expectation.checksums));
}

void MapProgramming::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    emit runningChanged(running);
}

MapProgramming::~MapProgramming() = default;

bool MapProgramming::programMap()
{
    // One map run at a time: a second press does not program twice.
    if (m_running)
        return false;
    emit pageProgressChanged(TPageProgress{});
    emit verdictChanged(MapVerdict::Hidden);
    if (!m_session.isOpen()) {
        showError(notConnectedMessage());
        return false;
    }
    if (!m_document.mapFileChosen()) {
        const QString path = choose(openMapTitle());
        if (path.isEmpty())
            return false;
        m_document.setMapName(path, true);
    }
    if (!loadMap())
        return false;
    const std::optional<MapSnapshot> map = snapshot();
    if (!map) {
        showError(MapTransferSequence::unencodableMessage());
        return false;
    }
    // Nothing the device cannot hold reaches it: not an object outside its
    // page or beyond the map word, not a page beyond its memory.
    if (const maplimits::TMapCheck faults = m_document.check(); !faults.ok()) {
        showError(QStringLiteral("\"Program Map\" sends nothing: the map \"%1\" holds what the device cannot hold:\r\n")
                      .arg(QFileInfo(m_document.mapName()).fileName())
                  + m_document.faultListing(faults) + QStringLiteral("\r\n") + MapTransferSequence::notHeldAdvice());
        return false;
    }
    // The run sends this map, also when it waits for another exchange that
    // loads another one.
    const bool started = m_session.programMap(*map, adminStamp ? adminStamp() : AdminStamp{});
    if (started && m_session.isBusy())
        setRunning(true);
    return started;
}

bool MapProgramming::verifyChosenMap()
{
    emit verdictChanged(MapVerdict::Hidden);
    const QString path = choose(selectMapTitle());
    if (path.isEmpty())
        return false;
    m_document.setMapName(path, true);
    return verifyMap(Trigger::User);
}

bool MapProgramming::showCurrentMap()
{
    if (m_document.mapName().isEmpty())
        return verifyChosenMap();
    return verifyMap(Trigger::Automatic);
}

bool MapProgramming::verifyMap(Trigger trigger)
{
    // A map run in progress shows its own verdict against the map it
    // started with: nothing here may change what it expects (the map window
    // closed during the run, for example).
    if (!m_running) {
        emit verdictChanged(MapVerdict::Hidden);
        emit mapVersionChanged(QString());
    }
    // No map was ever chosen (the map window closed without one): there is
    // nothing to compare with.
    if (m_document.mapName().isEmpty())
        return false;
    if (!loadMap())
        return false;
    // The device cannot hold this map: there is no verdict to give.
    if (const maplimits::TMapCheck faults = m_document.check(); !faults.ok()) {
        showError(m_document.faultMessage(faults));
        return false;
    }
    if (m_running) {
        // A programming run that waits ends with this verification anyway.
        // Otherwise the verification follows the run and compares with the
        // map as it is now.
        if (m_session.mapRunQueued())
            return true;
        const std::optional<MapSnapshot> map = snapshot();
        if (!map) {
            showError(MapTransferSequence::unencodableMessage());
            return false;
        }
        return m_session.verifyMap(*map);
    }
    // The PC's side is shown at once, also while the device is busy or away.
    const std::optional<MapSnapshot> map = snapshot();
    const std::optional<MapExpectation> expectation = map ? m_session.expectMap(*map) : std::nullopt;
    if (!expectation) {
        showError(MapTransferSequence::unencodableMessage());
        return false;
    }
    showExpectation(*expectation);
    if (!m_session.isOpen()) {
        if (trigger == Trigger::User)
            showError(notConnectedMessage());
        return false;
    }
    // A verification of its own compares with the map as it is now, also
    // when it waits for another exchange.
    const bool started = m_session.verifyMap(*map);
    if (started && m_session.isBusy())
        setRunning(true);
    return started;
}

void MapProgramming::editMap()
{
    // The editor changes the map a run in progress was started with.
    if (m_running)
        return;
    if (mapEditor)
        mapEditor();
}

QString MapProgramming::choose(const QString &title)
{
    if (!m_prompts)
        return {};
    TMapFileDialog dialog = mapdialogs::openPreset(m_region.country(), m_document.dataFolder());
    dialog.title = title;
    return m_prompts->openFile(dialog);
}

// Load map: the region's pages from the data folder, then the lists and the
// track of the map file. The coast line is only drawn, never sent: it is
// not read here.
bool MapProgramming::loadMap()
{
    QString error = m_document.loadRegionPages(m_region.country());
    if (!error.isEmpty()) {
        showError(error + regionDataHint());
        return false;
    }
    error = m_document.loadMap();
    if (!error.isEmpty()) {
        showError(error
                  + (m_document.lastLoadRefusedRegion() ? QStringLiteral("\r\nNothing was sent to the device.")
                                                        : mapFileHint()));
        return false;
    }
    return true;
}

void MapProgramming::showError(const QString &text)
{
    emit failed(text);
}

std::optional<MapSnapshot> MapProgramming::snapshot() const
{
    return takeMapSnapshot(m_document.content, m_document.region().file().MapReference);
}

#include "moc_MapProgramming.cpp"
