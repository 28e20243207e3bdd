#include "map/MapProgramming.h"

#include "exchange/DeviceSession.h"
#include "map/MapChecksum.h"
#include "map/MapDocument.h"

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
}

MapProgramming::~MapProgramming() = default;

bool MapProgramming::programMap()
{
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
    // Asked for twice while another exchange runs: it runs once.
    if (m_session.isQueued(MapTransferSequence::kFirstStep))
        return true;
    return m_session.startExchange(MapTransferSequence::kFirstStep, MapTransferSequence::kProgrammingStartMs,
                                   rs::Start, DeviceSession::StartWhen::AfterRunning);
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
    emit verdictChanged(MapVerdict::Hidden);
    emit mapVersionChanged(QString());
    // No map was ever chosen (the map window closed without one): there is
    // nothing to compare with.
    if (m_document.mapName().isEmpty())
        return false;
    if (!loadMap())
        return false;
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
    // A programming run that waits ends with this verification anyway, and
    // a verification that waits compares with the map as it is then.
    if (m_session.isQueued(MapTransferSequence::kFirstStep) || m_session.isQueued(MapTransferSequence::kVerifyStep))
        return true;
    m_exchange->verificationRequested();
    return m_session.startExchange(MapTransferSequence::kVerifyStep, MapTransferSequence::kVerificationStartMs,
                                   rs::Start, DeviceSession::StartWhen::AfterRunning);
}

void MapProgramming::editMap()
{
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
        showError(error + mapFileHint());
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
