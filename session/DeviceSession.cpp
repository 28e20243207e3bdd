#include "session/DeviceSession.h"

#include "device/ResponseDispatcher.h"
#include "device/WriteVerdict.h"
#include "exchange/AdminEntrySequence.h"
#include "exchange/ConnectHandshake.h"
#include "exchange/DeviceExchanges.h"
#include "exchange/MapTransferSequence.h"
#include "exchange/MothershipExchanges.h"
#include "exchange/ReadOutSequence.h"
#include "exchange/SequencerTimer.h"
#include "exchange/TrackDelete.h"
#include "exchange/TrackDownloadSequence.h"
#include "exchange/WriteSequence.h"
#include "link/CaptureRouting.h"
#include "link/NmeaCodec.h"
#include "map/MapVerification.h"
#include "session/SessionBootloaderLine.h"

#include <QDate>

#include <algorithm>

namespace {

const QString kFactoryCommand = QStringLiteral("PKVX,SET,FACTORY");

// The session's side of the map transfer: the map of the run, the
// administrator and date recorded with it, and its progress and verdicts
// as the session's signals.
class SessionMapHost final : public IMapTransferHost
{
public:
    explicit SessionMapHost(DeviceSession &session) : q(session) {}

    // The maps of the programming run and of the verification asked for last.
    std::optional<MapSnapshot> programming;
    std::optional<MapSnapshot> verification;

    std::optional<MapSnapshot> mapToProgram() override { return programming; }
    std::optional<MapSnapshot> mapToVerify() override { return verification; }
    QString adminId() override
    {
        // As a write does: an administrator ID that was never set is "USER".
        return q.adminId().isEmpty() ? QStringLiteral("USER") : q.adminId();
    }
    QString progDate() override { return q.progDate(); }
    void showPageProgress(const TPageProgress &values) override { emit q.mapPageProgress(values); }
    void setExpectedReference(const QString &reference) override { q.setExpectedMapReference(reference); }
    void setExpectedChecksums(const std::array<int, WirePageCount> &sums) override
    {
        q.expectMapChecksums(sums);
        emit q.mapChecksumsExpected(sums);
    }
    bool mapVerifyResult() override { return q.mapVerifyResult(); }
    void showVerdict(MapVerdict verdict) override { emit q.mapVerdict(verdict); }
    void openMapEditor() override { emit q.mapEditorRequested(); }

private:
    DeviceSession &q;
};

// The session's side of the track download: its end and the map editor
// step as the session's signals.
class SessionTrackHost final : public ITrackDownloadHost
{
public:
    explicit SessionTrackHost(DeviceSession &session) : q(session) {}

    const DeviceExchanges *exchanges = nullptr;

    void trackDownloadEnded(const TrackDownloadResult &result) override
    {
        emit q.trackDownloadEnded(result, exchanges ? const_cast<DeviceExchanges *>(exchanges)->trackDownload().track()
                                                    : TTrack{});
    }
    void openMapEditor(const QString &mapPath) override { emit q.trackMapEditorRequested(mapPath); }

private:
    DeviceSession &q;
};

} // namespace

// The step machine, the exchanges the session runs and the bootloader run,
// with the session's side of each one's host interface.
class DeviceSession::Impl final : private IExchangeHost,
                                  private ISequencerHost,
                                  private IConnectHost,
                                  private IReadOutHost,
                                  private IWriteHost,
                                  private IMothershipHost,
                                  private IAdminEntryHost,
                                  private IBootloaderHost
{
public:
    Impl(DeviceSession &session, std::function<qint64()> clockMs)
        : q(session),
          exchanges(*q.m_timer, static_cast<IExchangeHost &>(*this), q.m_motherships),
          bootLine(q),
          boot(*q.m_timer, bootLine, static_cast<IBootloaderHost &>(*this), std::move(clockMs))
    {
        bootLine.attach(&boot);
        trackHost.exchanges = &exchanges;
        // One timer: the bootloader run takes its ticks while it runs (the
        // administrator entry waits for the update window meanwhile, with
        // the step machine stopped), the step machine all the others.
        q.m_timer->setTickHandler([this] {
            if (boot.isRunning())
                boot.tick();
            else
                exchanges.tick();
        });
    }

    ~Impl() override
    {
        bootLine.attach(nullptr);
        q.m_timer->setTickHandler({});
    }

    DeviceSession &q;
    SessionMapHost mapHost{q};
    SessionTrackHost trackHost{q};
    DeviceExchanges exchanges;
    SessionBootloaderLine bootLine;
    BootloaderRun boot;

private:
    // IExchangeHost
    ISequencerHost &sequencerHost() override { return *this; }
    IConnectHost &connectHost() override { return *this; }
    IReadOutHost &readOutHost() override { return *this; }
    IWriteHost &writeHost() override { return *this; }
    IMothershipHost &mothershipHost() override { return *this; }
    IAdminEntryHost &adminEntryHost() override { return *this; }
    IMapTransferHost &mapTransferHost() override { return mapHost; }
    ITrackDownloadHost &trackDownloadHost() override { return trackHost; }
    void commandListProgress(int percent) override { emit q.commandListProgress(percent); }

    // ISequencerHost
    void sendNMEA(const QString &body) override { q.sendNMEA(body); }
    void showProgress(bool visible, int value) override
    {
        // Called at every arm: a new step (status 0) starts its message
        // count afresh, and the busy state follows the step.
        if (exchanges.responseStatus() == rs::Start)
            q.m_failureShownThisStep = false;
        emit q.progressChanged(visible, value);
        q.updateBusy();
    }
    void setBusyCursor(bool) override
    {
        // The busy state follows the running exchange (updateBusy).
    }
    void showError(const QString &text) override { emit q.message(MessageKind::Error, QStringLiteral("Error"), text); }
    void showInformation(const QString &text) override
    {
        emit q.message(MessageKind::Information, QStringLiteral("Information"), text);
    }

    // IConnectHost
    void showConnecting() override { q.setState(ConnectionState::Connecting); }
    bool reopenForHandshake() override
    {
        q.m_line->close();
        QString error;
        if (!q.m_line->open(q.m_location, &error)) {
            q.abortConnection();
            emit q.message(MessageKind::Error, QStringLiteral("Error"), error);
            return false;
        }
        q.sendNMEA(QStringLiteral("PKVX,GET,MMSI"));
        return true;
    }
    void abortConnection() override { q.abortConnection(); }
    void showConnected() override { q.setState(ConnectionState::Connected); }
    void startReadOutAfterHandshake() override {}

    // IReadOutHost
    void readPassStarted(int entry, bool readBack) override
    {
        if (entry > 0)
            q.m_olderProgrammingShown = true;
        q.m_report = DeviceReport{};
        if (readBack)
            for (IndicatorState &state : q.m_indicators)
                state.confirmed = false;
    }
    void readPassCompleted(int entry) override
    {
        if (entry == 0)
            q.m_olderProgrammingShown = false;
    }
    void updateIndicators(std::span<const IndicatorId> ids) override
    {
        const AdminWritten admin{q.m_writeInputs.adminId, q.m_writeInputs.progDate};
        for (IndicatorId id : ids) {
            // A group whose write went unanswered is not verified, whatever
            // the device reports now.
            if (q.m_writeUnanswered[std::size_t(id)]) {
                q.setIndicator(id, IndicatorState{false, false, false});
                continue;
            }
            const std::optional<bool> down = indicatorRow(id).down(q.m_report, q.m_record, admin);
            // A group the device reported without the fields the comparison
            // needs counts as different and unconfirmed.
            q.setIndicator(id, IndicatorState{true, down.value_or(true), down.has_value()});
        }
    }
    void setGroupVisible(OptionalGroup group, bool visible) override { emit q.groupVisibilityChanged(group, visible); }
    void readBackFinished() override
    {
        const WriteVerdict verdict = judgeWrite(q.m_indicators);
        emit q.writeJudged(verdict.success);
        emit q.message(verdict.success ? MessageKind::Information : MessageKind::Error, verdict.caption, verdict.text);
    }

    // IWriteHost
    TDeviceData &writtenRecord() override { return q.m_record; }
    WriteInputs writeInputs() override { return q.m_writeInputs; }
    void tamperCommandAcknowledged() override
    {
        q.m_record.AdminEnabled = false;
        emit q.tamperAcknowledged();
    }
    void writeStepUnanswered(std::span<const IndicatorId> indicators) override
    {
        for (IndicatorId id : indicators)
            q.m_writeUnanswered[std::size_t(id)] = true;
    }
    void writeSent() override {}

    // IMothershipHost
    void showMothershipSlots(const mothership::Slots &values, const mothership::ReadSlots &read) override
    {
        emit q.mothershipsRead(values, read);
    }
    void mothershipsWritten(const MothershipWriteResult &result) override { emit q.mothershipsWritten(result); }

    // IAdminEntryHost
    QString adminId() override { return q.m_adminId; }
    QString progDate() override { return q.m_progDate; }
    void openUpdateWindow() override
    {
        // Step 150 sent PKVX,VEND,X: closing the window leaves vendor mode.
        boot.vendorModeEntered();
        emit q.updateWindowRequested();
    }

    // IBootloaderHost
    void addLog(const QString &line) override { emit q.bootloaderLog(line); }
    void showMessage(const BootloaderMessage &message) override { emit q.bootloaderMessage(message); }
    void showProgress(const TransferProgress &progress) override { emit q.bootloaderProgress(progress); }
    void showConfigCrc(const QString &crcText) override { emit q.bootloaderConfigCrc(crcText); }
    void runEnded(RunOutcome outcome) override { emit q.bootloaderRunEnded(outcome); }
};

DeviceSession::DeviceSession(std::unique_ptr<IDeviceLine> line, std::unique_ptr<ISequencerTimer> timer, QObject *parent,
                             std::function<qint64()> clockMs)
    : QObject(parent), m_line(std::move(line)), m_timer(timer ? std::move(timer) : std::make_unique<QtSequencerTimer>())
{
    Q_ASSERT(m_line);
    m_line->setParent(nullptr);
    d = std::make_unique<Impl>(*this, std::move(clockMs));
    m_bootloader = &d->boot;
    m_expectedReference = QString::fromLatin1(region::of(m_country).mapReference);

    connect(m_line.get(), &IDeviceLine::captured, this, &DeviceSession::onCaptured);
    connect(m_line.get(), &IDeviceLine::lost, this, &DeviceSession::onLineLost);
}

DeviceSession::~DeviceSession()
{
    m_timer->stop();
    m_line->disconnect(this);
    m_line->close();
    m_log.close();
    d.reset();
}

bool DeviceSession::isOpen() const
{
    return m_line->isOpen();
}

DeviceExchanges &DeviceSession::exchanges()
{
    return d->exchanges;
}

int DeviceSession::exchangeStep() const
{
    return d->exchanges.step();
}

quint8 DeviceSession::responseStatus() const
{
    return d->exchanges.responseStatus();
}

// ---- the connection --------------------------------------------------------

bool DeviceSession::connectPort(const QString &portName, const QString &location)
{
    disconnectPort();
    m_portName = portName;
    m_location = location;
    QString error;
    if (!m_line->open(location, &error)) {
        abortConnection();
        emit message(MessageKind::Error, QStringLiteral("Error"), error);
        return false;
    }
    d->exchanges.startConnect();
    setState(ConnectionState::Connecting);
    return true;
}

bool DeviceSession::openForService(const QString &portName, const QString &location, QString *error)
{
    if (m_line->isOpen())
        return true;
    m_portName = portName;
    m_location = location;
    return m_line->open(location, error);
}

void DeviceSession::disconnectPort()
{
    endExchange();
    m_line->close();
    resetConnection();
}

void DeviceSession::resetConnection()
{
    // Without a line no bootloader owns it.
    m_bootloaderActive = false;
    static constexpr IndicatorId kDisabledAtDisconnect[] = {
        IndicatorId::ShipName, IndicatorId::ID,     IndicatorId::Type,   IndicatorId::Destination, IndicatorId::Freq1,
        IndicatorId::Freq2,    IndicatorId::Tamper, IndicatorId::Secure, IndicatorId::Prox,        IndicatorId::Geof,
        IndicatorId::Dev,      IndicatorId::CS,     IndicatorId::Sat,    IndicatorId::MarPin,
    };
    setIndicatorsEnabled(kDisabledAtDisconnect, false);
    m_deviceReference.clear();
    setState(ConnectionState::Disconnected);
    emit progressChanged(false, 0);
    emit disconnected();
}

void DeviceSession::endExchange()
{
    // Also after an exchange that ended by itself: a failed handshake leaves
    // its status behind, and the next abort would report it again.
    d->exchanges.endAll();
    updateBusy();
}

void DeviceSession::onLineLost(const QString &reason)
{
    // Only an open line is lost, also one opened for the terminal or the
    // update window without a handshake: the user is always told.
    disconnectPort();
    emit lineLost(m_portName, reason);
    emit message(MessageKind::Error, QStringLiteral("Error"),
                 QStringLiteral("The connection to the device on %1 was lost (%2).\r\n"
                                "Check the cable and the device, then press \"Connect\" again.")
                     .arg(m_portName, reason));
}

void DeviceSession::setState(ConnectionState state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit connectionChanged(state);
}

void DeviceSession::abortConnection()
{
    // The handshake is over; nothing runs any more.
    d->exchanges.abandonAll();
    m_line->close();
    setState(ConnectionState::Disconnected);
    emit progressChanged(false, 0);
    updateBusy();
    if (d->exchanges.responseStatus() == rs::ConnectFailed)
        emit message(MessageKind::Error, QStringLiteral("Error"), QStringLiteral("Connection failed."));
}

// ---- exchanges -------------------------------------------------------------

bool DeviceSession::isQueued(ExchangeKind kind) const
{
    return d->exchanges.isWaiting(kind);
}

// ---- the map transfer and the track download ----------------------------------

MapTransferSequence &DeviceSession::mapTransfer()
{
    return d->exchanges.mapTransfer();
}

TrackDownloadSequence &DeviceSession::trackDownload()
{
    return d->exchanges.trackDownload();
}

bool DeviceSession::programMap(const MapSnapshot &map)
{
    // Asked for twice while another exchange runs: it runs once.
    if (isQueued(ExchangeKind::MapProgramming))
        return true;
    d->mapHost.programming = map;
    const bool started = d->exchanges.startMapProgramming();
    updateBusy();
    return started;
}

bool DeviceSession::verifyMap(const MapSnapshot &map)
{
    // A verification of its own compares with the map it was asked for
    // with, also when it waits for another exchange.
    d->mapHost.verification = map;
    const bool started = d->exchanges.startMapVerification();
    updateBusy();
    return started;
}

bool DeviceSession::mapRunQueued() const
{
    return isQueued(ExchangeKind::MapProgramming) || isQueued(ExchangeKind::MapVerification);
}

bool DeviceSession::expectMap(const MapSnapshot &map)
{
    return d->exchanges.mapTransfer().setExpectations(map);
}

bool DeviceSession::downloadTrack(const QString &mapPath, const TMapReference &pages)
{
    // Refused before anything changes: a running download keeps its files.
    if (d->exchanges.busy())
        return false;
    d->exchanges.trackDownload().prepare(mapPath, pages);
    return d->exchanges.startTrackDownload();
}

const TTrack &DeviceSession::downloadedTrack() const
{
    return d->exchanges.trackDownload().track();
}

bool DeviceSession::startReadOut(StartWhen when)
{
    const bool started = d->exchanges.startReadOut(DeviceExchanges::StartWhen(when));
    updateBusy();
    return started;
}

bool DeviceSession::startHistoryRead(StartWhen when)
{
    const bool started = d->exchanges.startHistoryRead(DeviceExchanges::StartWhen(when));
    updateBusy();
    return started;
}

std::optional<QString> DeviceSession::writeRefusal() const
{
    if (!m_olderProgrammingShown)
        return std::nullopt;
    return QStringLiteral("The history read did not finish: the window still shows an older programming of the "
                          "device, and \"Save to Device\" would write it back.\r\n"
                          "Read the device again (\"Read-out Device\" or \"Read History\"), then save.");
}

bool DeviceSession::startWrite(const TDeviceData &record, const WriteInputs &inputs)
{
    if (d->exchanges.busy())
        return false;
    if (const auto why = writeRefusal()) {
        emit message(MessageKind::Error, QStringLiteral("Error"), *why);
        return false;
    }
    m_record = record;
    m_writeInputs = inputs;
    // The map reference the device holds stays unless it has none: only
    // programming a map moves the corners its map words are relative to.
    m_writeInputs.mapReferencePc = writecmd::referenceToWrite(m_deviceReference, inputs.mapReferencePc);
    m_writeUnanswered.fill(false);
    m_adminId = inputs.adminId;
    m_progDate = inputs.progDate;
    setAllIndicatorsEnabled(false);
    return d->exchanges.startWrite();
}

bool DeviceSession::startCommandList(const QStringList &commands)
{
    return d->exchanges.startCommandList(commands);
}

bool DeviceSession::readMotherships()
{
    return d->exchanges.startMothershipRead();
}

bool DeviceSession::writeMotherships(const mothership::Slots &fields, const mothership::ReadSlots &read)
{
    return d->exchanges.startMothershipWrite(fields, read);
}

bool DeviceSession::deleteTrack()
{
    if (!isOpen())
        return false;
    // The flag first: the acknowledgement may be handled as soon as the
    // command is out.
    m_trackDeleteFlag = true;
    sendNMEA(QString::fromLatin1(TrackDelete::kCommand));
    return true;
}

bool DeviceSession::factoryReset()
{
    if (!isOpen())
        return false;
    sendNMEA(kFactoryCommand);
    return true;
}

bool DeviceSession::startAdminEntry(const QString &progDate)
{
    if (d->exchanges.busy())
        return false;
    m_progDate = progDate;
    return d->exchanges.startAdminEntry();
}

void DeviceSession::updateWindowClosed()
{
    d->boot.windowClosed();
    d->exchanges.endAdminEntry();
}

BootloaderRun::StartResult DeviceSession::startUpdate(const QString &path)
{
    return d->boot.startUpdate(path);
}

BootloaderRun::StartResult DeviceSession::startConfiguration(const ConfigRecordInput &input)
{
    return d->boot.startConfiguration(input);
}

bool DeviceSession::readConfiguration()
{
    if (d->boot.isRunning())
        return false;
    // The greeting after the restart goes to the response dispatcher.
    d->exchanges.expectGreeting();
    return d->boot.readConfiguration();
}

void DeviceSession::requestDeviceInfo()
{
    d->exchanges.expectGreeting();
    sendNMEA(QStringLiteral("PKVX,SET,RESET"));
}

void DeviceSession::expectMapChecksums(const std::array<int, 6> &sums)
{
    m_record.Map_CheckSum_HDD = sums;
    m_mapVerifyActive = true;
}

// ---- sending ---------------------------------------------------------------

void DeviceSession::sendNMEA(const QString &body)
{
    m_line->write(nmea::frame(body));
    emit traffic(QStringLiteral("--> ") + nmea::framedText(body), TrafficDirection::Transmitted);
}

void DeviceSession::sendRaw(const QByteArray &bytes)
{
    m_line->write(bytes);
}

void DeviceSession::updateBusy()
{
    // An exchange that waits keeps the tool busy until it has started.
    const bool busy = d->exchanges.busy();
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

// ---- receiving ---------------------------------------------------------------

void DeviceSession::onCaptured(const QString &text)
{
    const AnswerArrival arrival(*m_timer);
    const CaptureReceiver receiver = routeCapture(m_bootloaderActive, d->exchanges.responseStatus());
    if (receiver == CaptureReceiver::Bootloader) {
        emit bootloaderText(text);
        return;
    }
    emit traffic(QStringLiteral("$") + text, TrafficDirection::Received);
    if (m_log.isOpen())
        m_log.append(text);
    if (receiver == CaptureReceiver::Dispatcher)
        handleResponse(text);
    else
        secondParser(text);
}

void DeviceSession::handleResponse(const QString &text)
{
    const DispatchResult result = dispatchResponse(d->exchanges.responseStatus(), text);
    if (!result.recognised()) {
        d->exchanges.takeUnrecognised(text);
        return;
    }
    if (!result.parsed()) {
        // Not reported: the step times out and asks again.
        reportParseFailure(result.failure);
        return;
    }
    const RecognitionRow &row = *result.row;
    applyAnswer(row.kind, *result.values);
    d->exchanges.takeRecognised(row, text);
}

void DeviceSession::applyAnswer(ResponseKind kind, const ResponseValues &values)
{
    m_report.take(kind, values);
    using K = ResponseKind;
    switch (kind) {
    case K::Identity:
        m_record.SWver = std::get<IdentityValues>(values).swVersion;
        break;
    case K::DeviceIdentity:
        m_identity = std::get<DeviceIdentityValues>(values).identity;
        break;
    case K::MapChecksums: {
        const auto &words = std::get<MapChecksumValues>(values).words;
        if (const auto same = mapverify::afterChecksumAnswer(words, m_record.Map_CheckSum_HDD, m_mapVerifyActive)) {
            m_record.Map_CheckSum_KRV = words;
            m_mapVerifyResult = *same;
        }
        break;
    }
    case K::MapReference:
        m_deviceReference = std::get<MapReferenceValues>(values).reference;
        if (const auto same =
                mapverify::afterReferenceAnswer(m_deviceReference, m_expectedReference, m_mapVerifyActive))
            m_mapVerifyResult = *same;
        break;
    default:
        break;
    }
    emit answered(DeviceAnswer{kind, values, d->exchanges.historyEntry() + 1});
}

void DeviceSession::reportParseFailure(const ParseFailure &failure)
{
    // A text too short for its fields is dropped silently, and a step shows
    // one conversion message however often the device repeats it.
    if (failure.reason == ParseFailure::Reason::TooShort || failure.message.isEmpty() || m_failureShownThisStep)
        return;
    m_failureShownThisStep = d->exchanges.step() != 0;
    emit message(MessageKind::Error, QString::fromLatin1(kConversionErrorCaption), failure.message);
}

void DeviceSession::secondParser(const QString &text)
{
    const UnsolicitedAnswer answer = parseUnsolicited(text, m_trackDeleteFlag);
    if (answer.frequency) {
        for (IndicatorId id : {IndicatorId::Freq1, IndicatorId::Freq2})
            setIndicator(id, IndicatorState{true, false, indicator(id).confirmed});
    } else if (answer.trackDeleted) {
        m_trackDeleteFlag = false;
    }
    if (answer.mothership)
        m_motherships.report(answer.mothership->slot, answer.mothership->mmsi);
    if (answer.frequency || answer.trackDeleted || answer.mothership)
        emit unsolicited(answer);
}

// ---- indicators --------------------------------------------------------------

void DeviceSession::setIndicator(IndicatorId id, const IndicatorState &state)
{
    IndicatorState &current = m_indicators[std::size_t(id)];
    if (current == state)
        return;
    current = state;
    emit indicatorChanged(id, state);
}

void DeviceSession::setIndicatorsEnabled(std::span<const IndicatorId> ids, bool enabled)
{
    for (IndicatorId id : ids) {
        IndicatorState state = indicator(id);
        state.enabled = enabled;
        setIndicator(id, state);
    }
}

void DeviceSession::setAllIndicatorsEnabled(bool enabled, std::span<const IndicatorId> except)
{
    for (const IndicatorRow &row : indicatorTable()) {
        if (std::find(except.begin(), except.end(), row.id) != except.end())
            continue;
        const IndicatorId id[] = {row.id};
        setIndicatorsEnabled(id, enabled);
    }
}

// ---- region and traffic log ----------------------------------------------------

void DeviceSession::setMapCountry(TCountry country)
{
    m_country = country;
    emit mapCountryChanged(country);
}

void DeviceSession::setExpectedMapReference(const QString &reference)
{
    if (reference == m_expectedReference)
        return;
    m_expectedReference = reference;
    emit expectedMapReferenceChanged(reference);
}

bool DeviceSession::openTrafficLog(const QString &folder)
{
    return m_log.open(folder, QDate::currentDate());
}

#include "moc_DeviceSession.cpp"
