#include "map/MapProgramming.h"

#include "exchange/DeviceSession.h"
#include "map/MapChecksum.h"
#include "map/MapDocument.h"
#include "map/MapLimits.h"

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
    static const QString text = QStringLiteral(
        "KORVEX (R210/215) is not connected.\r\nSelect the COM-Port, press \"Connect\" and try again.");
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

MapProgramming::MapProgramming(DeviceSession &session, MapDocument &document, QObject *parent)
    : QObject(parent), m_session(session), m_document(document),
      m_exchange(std::make_shared<MapTransferSequence>(static_cast<IMapTransferHost &>(*this)))
{
    m_session.addExchange(m_exchange);
    // A map run ends with the last exchange: the session is idle again.
    connect(&m_session, &DeviceSession::busyChanged, this, [this](bool busy) {
        if (!busy)
            setRunning(false);
    });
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
    if (!encodeMapWords(mapContent(), mapPages())) {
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
    // Asked for twice while another exchange runs: it runs once.
    if (m_session.isQueued(MapTransferSequence::kFirstStep))
        return true;
    const bool started = m_session.startExchange(MapTransferSequence::kFirstStep,
                                                 MapTransferSequence::kProgrammingStartMs, rs::Start,
                                                 DeviceSession::StartWhen::AfterRunning);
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
        // Otherwise the verification follows the run and takes the map as
        // it is when it starts.
        if (m_session.isQueued(MapTransferSequence::kFirstStep) || m_session.isQueued(MapTransferSequence::kVerifyStep))
            return true;
        m_exchange->verificationRequested();
        return m_session.startExchange(MapTransferSequence::kVerifyStep, MapTransferSequence::kVerificationStartMs,
                                       rs::Start, DeviceSession::StartWhen::AfterRunning);
    }
    // The PC's side is shown at once, also while the device is busy or away.
    if (!m_exchange->setExpectations()) {
        showError(MapTransferSequence::unencodableMessage());
        return false;
    }
    if (!m_session.isOpen()) {
        if (trigger == Trigger::User)
            showError(notConnectedMessage());
        return false;
    }
    // A verification of its own compares with the map as it is when it
    // starts (it may wait for another exchange).
    m_exchange->verificationRequested();
    const bool started = m_session.startExchange(MapTransferSequence::kVerifyStep,
                                                 MapTransferSequence::kVerificationStartMs, rs::Start,
                                                 DeviceSession::StartWhen::AfterRunning);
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
    return chooseMapFile ? chooseMapFile(title) : QString();
}

// Load map: the region's pages from the data folder, then the lists and the
// track of the map file. The coast line is only drawn, never sent: it is
// not read here.
bool MapProgramming::loadMap()
{
    QString error = m_document.loadRegionPages(m_session.mapCountry());
    if (!error.isEmpty()) {
        showError(error + regionDataHint());
        return false;
    }
    error = m_document.loadMap();
    if (!error.isEmpty()) {
        showError(error + (m_document.lastLoadRefusedRegion() ? QStringLiteral("\r\nNothing was sent to the device.")
                                                               : mapFileHint()));
        return false;
    }
    return true;
}

void MapProgramming::showError(const QString &text)
{
    emit m_session.message(MessageKind::Error, QStringLiteral("Error"), text);
}

// ---- IMapTransferHost ----------------------------------------------------------

TMapContent MapProgramming::mapContent()
{
    return m_document.content;
}

TMapReference MapProgramming::mapPages()
{
    return m_document.region().file().MapReference;
}

QString MapProgramming::adminId()
{
    // As a write does: an administrator ID that was never set is "USER".
    return m_session.adminId().isEmpty() ? QStringLiteral("USER") : m_session.adminId();
}

QString MapProgramming::progDate()
{
    return m_session.progDate();
}

void MapProgramming::showPageProgress(const TPageProgress &values)
{
    emit pageProgressChanged(values);
}

void MapProgramming::setExpectedReference(const QString &reference)
{
    m_session.setExpectedMapReference(reference);
}

void MapProgramming::setExpectedChecksums(const std::array<int, WirePageCount> &sums)
{
    m_session.expectMapChecksums(sums);
    emit checksumMemoChanged(checksumMemoLines(sums));
    emit mapVersionChanged(checksumText(sums));
}

bool MapProgramming::mapVerifyResult()
{
    return m_session.mapVerifyResult();
}

void MapProgramming::showVerdict(MapVerdict verdict)
{
    emit verdictChanged(verdict);
}

void MapProgramming::openMapEditor()
{
    editMap();
}
