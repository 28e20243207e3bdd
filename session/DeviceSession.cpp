/*
 * Runs one device connection. The session owns the line and the sequencer timer, and sends each
 * captured text to the bootloader's text signal, to the response dispatcher for the running step,
 * or to the unsolicited parser. Answers become a report, indicator states and typed results,
 * emitted as exchangeEnded. Impl holds the step machine and the bootloader run on one timer, and
 * serves each sequence's host interface from the session's fields. m_bootRun names the bootloader
 * run under way; together with the step machine's busy state it drives busyChanged. Stop,
 * disconnect, a lost line and closing the update all go through endAll or endUpdate, so each
 * started run, a pending Read Config too, emits one result.
 */
#include "session/DeviceSession.h"

#include "device/ResponseDispatcher.h"
#include "device/WriteVerdict.h"
#include "exchange/AdminEntrySequence.h"
#include "exchange/CommandList.h"
#include "exchange/ConnectHandshake.h"
#include "exchange/DeviceExchanges.h"
#include "exchange/MapTransferSequence.h"
#include "exchange/MothershipExchanges.h"
#include "exchange/ReadOutSequence.h"
#include "exchange/SequencerTimer.h"
#include "exchange/TrackDownloadSequence.h"
#include "exchange/WriteSequence.h"
#include "link/CaptureRouting.h"
#include "link/NmeaCodec.h"
#include "map/MapVerification.h"
#include "session/SessionBootloaderLine.h"

#include <QDate>

#include <algorithm>

namespace {

// The reason a run gets from stop().
const QString kStoppedReason = QStringLiteral("Stopped before the device had answered everything.");
// The reason a run gets from disconnectPort(), which also runs first in each connectPort().
const QString kDisconnectedReason = QStringLiteral("Ended by \"Disconnect\".");

// The common part of every mid-run notice the windows show in a box.
const QString kErrorCaption = QStringLiteral("Error");

} // namespace

// The exchanges and the bootloader run, with the session's side of each
// one's host interface: what the device reported, the protocol state, and
// the results made of both.
class DeviceSession::Impl final : private IExchangeHost,
                                  private IConnectHost,
                                  private IReadOutHost,
                                  private IWriteHost,
                                  private IAdminEntryHost,
                                  private IMapTransferHost,
                                  private ITrackDownloadHost,
                                  private IBootloaderHost
{
public:
    // boot is built from bootLine, so bootLine must be declared before boot. m_timer must already
    // exist, which is why the session creates Impl only after its own initialiser list.
    Impl(DeviceSession &session, std::function<qint64()> clockMs)
        : q(session),
          exchanges(*q.m_timer, static_cast<IExchangeHost &>(*this), q.m_motherships),
          bootLine(q),
          boot(*q.m_timer, bootLine, static_cast<IBootloaderHost &>(*this), std::move(clockMs))
    {
        // Attaching the run to the line lets the bootloader line reach the run. The destructor
        // detaches it first, so the line no longer points at the run being destroyed.
        bootLine.attach(&boot);
        // One timer: the bootloader run takes its ticks while it runs (the
        // administrator entry waits for the update meanwhile, with the step
        // machine stopped), the step machine all the others.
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
        // The tick handler captures this, so it is cleared before Impl goes away.
        q.m_timer->setTickHandler({});
    }

    DeviceSession &q;
    DeviceExchanges exchanges;
    SessionBootloaderLine bootLine;
    BootloaderRun boot;

private:
    // ---- IExchangeHost

    void sendNMEA(const QString &body) override { q.sendNMEA(body); }

    // Each new exchange starts with empty progress and a zero count of read entries. Only a write
    // clears the tamper flag, because only WriteResult reports it.
    void exchangeStarted(ExchangeKind kind) override
    {
        q.m_progress = ExchangeProgress{};
        q.m_progress.kind = kind;
        q.m_entriesRead = 0;
        if (kind == ExchangeKind::Write)
            q.m_tamperAcknowledged = false;
    }

    void armed(int step) override
    {
        // A new step (status 0) starts its message count afresh.
        if (exchanges.responseStatus() == rs::Start)
            q.m_failureShownThisStep = false;
        // At rest nothing runs and nothing is measured.
        if (step == 0)
            q.m_progress = ExchangeProgress{};
        // The step is recorded after the reset at rest, so step 0 still shows up in the emitted
        // progress.
        q.m_progress.step = step;
        q.emitProgress();
        q.updateBusy();
    }

    void exchangeEnded(ExchangeKind kind, const ExchangeOutcome &outcome) override
    {
        // Busy is settled and busyChanged emitted before the result, so a receiver of
        // exchangeEnded already sees the tool's new busy state.
        q.updateBusy();
        q.emitResult(resultOf(kind, outcome));
    }

    void commandListProgressed(int index, int last) override
    {
        // index and last come straight from the command list's own count.
        q.m_progress.value = index;
        q.m_progress.maximum = last;
        q.emitProgress();
    }

    IConnectHost &connectHost() override { return *this; }
    IReadOutHost &readOutHost() override { return *this; }
    IWriteHost &writeHost() override { return *this; }
    IAdminEntryHost &adminEntryHost() override { return *this; }
    IMapTransferHost &mapTransferHost() override { return *this; }
    ITrackDownloadHost &trackDownloadHost() override { return *this; }

    // The typed result of the exchange of `kind` that ended so.
    ExchangeResult resultOf(ExchangeKind kind, const ExchangeOutcome &outcome) const
    {
        switch (kind) {
        case ExchangeKind::Connect:
        case ExchangeKind::ReadOut:
        case ExchangeKind::HistoryRead: {
            ReadOutResult r;
            r.kind = kind;
            r.outcome = outcome;
            // Taken from the connection state at the moment the exchange ends.
            r.connected = q.m_state == ConnectionState::Connected;
            r.entriesRead = q.m_entriesRead;
            r.report = q.m_report;
            return r;
        }
        case ExchangeKind::Write: {
            WriteResult r;
            r.outcome = outcome;
            // Only the read-back's verdict completes or refuses a write.
            r.judged = outcome.end == ExchangeEnd::Completed || outcome.end == ExchangeEnd::Refused;
            if (r.judged) {
                const WriteVerdict verdict = judgeWrite(q.m_indicators);
                r.differing = verdict.differing;
                r.unconfirmed = verdict.unconfirmed;
            }
            r.indicators = q.m_indicators;
            r.tamperAcknowledged = q.m_tamperAcknowledged;
            r.report = q.m_report;
            return r;
        }
        case ExchangeKind::CommandList: {
            CommandListResult r;
            r.outcome = outcome;
            // acknowledged and count both come from the command list that just ran.
            r.acknowledged = exchanges.commandList().acknowledged();
            r.count = int(exchanges.commandList().commands().size());
            return r;
        }
        case ExchangeKind::MothershipRead: {
            MothershipReadResult r = exchanges.mothershipQueries().result();
            r.outcome = outcome;
            return r;
        }
        case ExchangeKind::MothershipWrite: {
            MothershipWriteResult r = exchanges.mothershipSettings().result();
            r.outcome = outcome;
            return r;
        }
        case ExchangeKind::AdminEntry: {
            AdminEntryResult r;
            r.outcome = outcome;
            r.vendorModeAcknowledged = exchanges.adminEntry().vendAcknowledged();
            r.adminAcknowledged = exchanges.adminEntry().adminAcknowledged();
            return r;
        }
        case ExchangeKind::MapProgramming:
        case ExchangeKind::MapVerification: {
            const MapTransferSequence &map = exchanges.mapTransfer();
            MapRunResult r = map.result();
            r.kind = kind;
            r.outcome = outcome;
            // The reference is reported only when this run's reference step was answered, so a
            // value left from an earlier answer is not passed off as this run's.
            if (map.referenceAnswered())
                r.reportedReference = q.m_deviceReference;
            // The checksums likewise need this run's answer and a report that holds them.
            if (map.checksumsAnswered() && q.m_report.mapChecksums)
                r.reportedChecksums = q.m_report.mapChecksums->words;
            return r;
        }
        case ExchangeKind::TrackDownload: {
            TrackDownloadResult r = exchanges.trackDownload().result();
            r.common = outcome;
            return r;
        }
        case ExchangeKind::TrackDelete:
        case ExchangeKind::FactoryReset:
        case ExchangeKind::DeviceInfo: {
            ServiceCommandResult r;
            r.kind = kind;
            r.outcome = outcome;
            // The greeting goes into the result only when Device Info completed.
            if (kind == ExchangeKind::DeviceInfo && outcome.completed())
                r.identity = greeting;
            return r;
        }
        case ExchangeKind::None:
        case ExchangeKind::Update:
        case ExchangeKind::Configuration:
        case ExchangeKind::ReadConfiguration:
            break;
        }
        BootloaderRunResult r;
        r.kind = kind;
        r.outcome = outcome;
        return r;
    }

    // ---- IConnectHost

    void handshakeStarted() override { q.setState(ConnectionState::Connecting); }
    // Returns false, with the line's error, when the port does not open again; then nothing is
    // sent.
    bool reopenForHandshake(QString *error) override
    {
        q.m_line->close();
        if (!q.m_line->open(q.m_location, error))
            return false;
        q.sendNMEA(QStringLiteral("PKVX,GET,MMSI"));
        return true;
    }
    // Unlike resetConnection, this leaves the indicators and the device reference as they are and
    // emits no disconnected().
    void handshakeFailed() override
    {
        q.m_line->close();
        q.setState(ConnectionState::Disconnected);
        q.m_progress = ExchangeProgress{};
        q.emitProgress();
    }
    void deviceAnswered() override { q.setState(ConnectionState::Connected); }

    // ---- IReadOutHost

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
        ++q.m_entriesRead;
        if (entry == 0)
            q.m_olderProgrammingShown = false;
    }
    void updateIndicators(std::span<const IndicatorId> ids) override
    {
        // The admin ID and programming date written are compared along with the record.
        const AdminWritten admin{q.m_writeInputs.adminId, q.m_writeInputs.progDate};
        for (IndicatorId id : ids) {
            // A group whose write went unanswered is not verified, whatever
            // the device reports now.
            if (q.m_writeUnanswered[std::size_t(id)]) {
                q.setIndicator(id, IndicatorState{false, false, false});
                continue;
            }
            // The row compares what the device reported now with the record written and the admin
            // values. An empty result means the report lacks the fields for the comparison.
            const std::optional<bool> down = indicatorRow(id).down(q.m_report, q.m_record, admin);
            // A group the device reported without the fields the comparison
            // needs counts as different and unconfirmed.
            q.setIndicator(id, IndicatorState{true, down.value_or(true), down.has_value()});
        }
    }
    void optionalGroupReported(OptionalGroup group, bool present) override
    {
        emit q.optionalGroupReported(group, present);
    }
    // Used after a write's read-back: the verdict's text becomes the outcome's reason, Completed
    // on success and Refused otherwise.
    ExchangeOutcome judgeReadBack() override
    {
        const WriteVerdict verdict = judgeWrite(q.m_indicators);
        return ExchangeOutcome{verdict.success ? ExchangeEnd::Completed : ExchangeEnd::Refused, verdict.text};
    }

    // ---- IWriteHost

    TDeviceData &writtenRecord() override { return q.m_record; }
    WriteInputs writeInputs() override { return q.m_writeInputs; }
    // Once the device acknowledged the tamper command, the record holds AdminEnabled false, and
    // the flag goes into WriteResult.
    void tamperCommandAcknowledged() override
    {
        q.m_record.AdminEnabled = false;
        q.m_tamperAcknowledged = true;
        emit q.tamperAcknowledged();
    }
    // These marks stay set until the next startWrite clears them, and they keep the groups
    // unverified in updateIndicators.
    void writeStepUnanswered(std::span<const IndicatorId> indicators) override
    {
        for (IndicatorId id : indicators)
            q.m_writeUnanswered[std::size_t(id)] = true;
    }

    // ---- IAdminEntryHost

    void vendorModeEntered() override
    {
        // Step 150 sent PKVX,VEND,X: ending the update leaves vendor mode.
        boot.vendorModeEntered();
        emit q.vendorModeEntered();
    }

    // ---- IMapTransferHost

    void expectReference(const QString &reference) override { q.m_mapExpectedReference = reference; }
    // The expected checksums go into the record's HDD checksums, and verification is switched on,
    // so the next checksum answer in applyAnswer is compared with them.
    void expectChecksums(const std::array<int, WirePageCount> &sums) override
    {
        q.m_record.Map_CheckSum_HDD = sums;
        q.m_mapVerifyActive = true;
    }
    // m_mapVerifyResult is set by applyAnswer from the checksum and reference answers.
    bool deviceMatches() override { return q.m_mapVerifyResult; }
    void pageProgress(const TPageProgress &values) override
    {
        q.m_progress.pages = values;
        // The overall value is the mean of the page percentages, truncated: four pages at 100,
        // 100, 50 and 0 would give 250 / 4 = 62.
        int sum = 0;
        for (int percent : values)
            sum += percent;
        q.m_progress.value = sum / WirePageCount;
        q.m_progress.maximum = 100;
        q.emitProgress();
    }
    void verdictReached(MapVerdict) override
    {
        // The verdict is the run's result.
    }

    // ---- ITrackDownloadHost

    void trackAnswerUnreadable(const QString &text) override
    {
        emit q.message(MessageKind::Error, kErrorCaption, text);
    }

    // ---- IBootloaderHost

    void logged(const QString &line) override { emit q.bootloaderLog(line); }
    void noticed(const BootloaderMessage &message) override
    {
        // The last message is kept as the reason runEnded gives the run's result.
        q.m_bootLastMessage = message.text;
        emit q.bootloaderMessage(message);
    }
    void transferProgressed(const TransferProgress &progress) override
    {
        ExchangeProgress p;
        // While the run's kind is not yet recorded, the progress is shown as an update's. It is
        // emitted directly, and m_progress is left as it is.
        p.kind = q.m_bootRun == ExchangeKind::None ? ExchangeKind::Update : q.m_bootRun;
        p.step = exchanges.step();
        p.value = progress.sent;
        p.maximum = progress.total;
        p.remainingMs = progress.remainingMs;
        emit q.progress(p);
    }
    void recordCrcMade(const QString &crcText) override { emit q.bootloaderConfigCrc(crcText); }
    void runEnded(RunOutcome outcome) override
    {
        BootloaderRunResult r;
        // std::exchange reads and clears the run's kind in one step, and updateBusy then sees no
        // bootloader run. When none was recorded, ConfigSent marks a configuration and every other
        // outcome an update.
        r.kind = std::exchange(q.m_bootRun, ExchangeKind::None);
        if (r.kind == ExchangeKind::None)
            r.kind = outcome == RunOutcome::ConfigSent ? ExchangeKind::Configuration : ExchangeKind::Update;
        r.run = outcome;
        r.outcome = outcomeOfRun(outcome, q.m_bootLastMessage);
        q.updateBusy();
        q.emitResult(r);
    }

public:
    // The identity the last greeting reported (Device Info's result).
    DeviceIdentityValues greeting;
};

// A null timer is replaced by a QtSequencerTimer.
DeviceSession::DeviceSession(std::unique_ptr<IDeviceLine> line, std::unique_ptr<ISequencerTimer> timer, QObject *parent,
                             std::function<qint64()> clockMs)
    : QObject(parent), m_line(std::move(line)), m_timer(timer ? std::move(timer) : std::make_unique<QtSequencerTimer>())
{
    Q_ASSERT(m_line);
    // The line loses any Qt parent, so only m_line deletes it.
    m_line->setParent(nullptr);
    // Impl is made only once m_line and m_timer are set, because it uses both. m_bootloader points
    // into it and lives as long as d.
    d = std::make_unique<Impl>(*this, std::move(clockMs));
    m_bootloader = &d->boot;

    connect(m_line.get(), &IDeviceLine::captured, this, &DeviceSession::onCaptured);
    connect(m_line.get(), &IDeviceLine::lost, this, &DeviceSession::onLineLost);
}

DeviceSession::~DeviceSession()
{
    // The timer stops first so no tick reaches Impl. The line's signals are cut from this before
    // it closes, so nothing it emits while closing reaches the session being destroyed.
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

TrackDownloadSequence &DeviceSession::trackDownload()
{
    return d->exchanges.trackDownload();
}

ExchangeKind DeviceSession::runningExchange() const
{
    // A bootloader run takes precedence over whatever the step machine reports.
    if (m_bootRun != ExchangeKind::None)
        return m_bootRun;
    return d->exchanges.running();
}

int DeviceSession::exchangeStep() const
{
    return d->exchanges.step();
}

quint8 DeviceSession::responseStatus() const
{
    return d->exchanges.responseStatus();
}

bool DeviceSession::isQueued(ExchangeKind kind) const
{
    return d->exchanges.isWaiting(kind);
}

// ---- the line --------------------------------------------------------------------

bool DeviceSession::connectPort(const QString &portName, const QString &location)
{
    // Ends any exchange with the disconnect reason and emits disconnected() before the new port is
    // tried.
    disconnectPort();
    m_portName = portName;
    m_location = location;
    QString error;
    // On failure the line is closed again, the state set to Disconnected and the open error shown;
    // no handshake starts.
    if (!m_line->open(location, &error)) {
        m_line->close();
        setState(ConnectionState::Disconnected);
        emit message(MessageKind::Error, kErrorCaption, error);
        return false;
    }
    const bool started = d->exchanges.startConnect();
    setState(ConnectionState::Connecting);
    updateBusy();
    return started;
}

bool DeviceSession::openForService(const QString &portName, const QString &location, QString *error)
{
    // A line that is already open is kept as it is, port name and location included. No handshake
    // runs and the connection state does not change.
    if (m_line->isOpen())
        return true;
    m_portName = portName;
    m_location = location;
    return m_line->open(location, error);
}

void DeviceSession::disconnectPort()
{
    endAll(ExchangeEnd::Interrupted, kDisconnectedReason);
    m_line->close();
    resetConnection();
}

void DeviceSession::resetConnection()
{
    // Without a line no bootloader owns it.
    m_bootloaderActive = false;
    // The groups that lose their enabled state when the line goes. Others keep theirs.
    static constexpr IndicatorId kDisabledAtDisconnect[] = {
        IndicatorId::ShipName, IndicatorId::ID,     IndicatorId::Type,   IndicatorId::Destination, IndicatorId::Freq1,
        IndicatorId::Freq2,    IndicatorId::Tamper, IndicatorId::Secure, IndicatorId::Prox,        IndicatorId::Geof,
        IndicatorId::Dev,      IndicatorId::CS,     IndicatorId::Sat,    IndicatorId::MarPin,
    };
    setIndicatorsEnabled(kDisabledAtDisconnect, false);
    // Cleared so that the next write and map comparison do not use a reference from a device no
    // longer attached.
    m_deviceReference.clear();
    setState(ConnectionState::Disconnected);
    m_progress = ExchangeProgress{};
    emitProgress();
    emit disconnected();
}

void DeviceSession::endAll(ExchangeEnd how, const QString &reason)
{
    // A bootloader run that loses the line says so in its own words and
    // ends itself (lineLost); any other end stops it here.
    if (how != ExchangeEnd::LineLost && m_bootRun != ExchangeKind::None && d->boot.stop()) {
        BootloaderRunResult r;
        r.kind = std::exchange(m_bootRun, ExchangeKind::None);
        r.outcome = ExchangeOutcome{how, reason};
        emitResult(r);
    }
    // m_bootRun is kept only while the run still goes, so that its later runEnded can still name
    // its kind.
    if (!d->boot.isRunning())
        m_bootRun = ExchangeKind::None;
    // A Read Config waiting for the greeting ends with the same end and reason.
    if (std::exchange(m_readConfigPending, false)) {
        BootloaderRunResult r;
        r.kind = ExchangeKind::ReadConfiguration;
        r.outcome = ExchangeOutcome{how, reason};
        emitResult(r);
    }
    // The step machine stops last, after the bootloader results have gone out.
    d->exchanges.stop(how, reason);
    updateBusy();
}

void DeviceSession::stop()
{
    endAll(ExchangeEnd::Interrupted, kStoppedReason);
    // Unlike disconnectPort, stop leaves the line open and the connection state as it is; it only
    // clears the progress.
    m_progress = ExchangeProgress{};
    emitProgress();
}

void DeviceSession::onLineLost(const QString &reason)
{
    // Only an open line is lost, also one opened for the terminal or the
    // update window without a handshake: the user is always told, once.
    const QString text = QStringLiteral("The connection to the device on %1 was lost (%2).\r\n"
                                        "Check the cable and the device, then press \"Connect\" again.")
                             .arg(m_portName, reason);
    // Every run ends with LineLost before the line is closed and the connection reset. lineLost
    // and the message box follow that.
    endAll(ExchangeEnd::LineLost, text);
    m_line->close();
    resetConnection();
    emit lineLost(m_portName, reason);
    emit message(MessageKind::Error, kErrorCaption, text);
}

void DeviceSession::setState(ConnectionState state)
{
    // Emits only on a real change, so a repeated state gives no signal.
    if (state == m_state)
        return;
    m_state = state;
    emit connectionChanged(state);
}

bool DeviceSession::openTrafficLog(const QString &folder)
{
    // The log is opened for the current date in the given folder.
    return m_log.open(folder, QDate::currentDate());
}

// ---- exchanges -------------------------------------------------------------------

bool DeviceSession::startReadOut(StartWhen when)
{
    // StartWhen is passed on to the step machine by a plain cast.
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
    // The flag is set by readPassStarted for an entry above 0 and cleared when entry 0 completes.
    if (!m_olderProgrammingShown)
        return std::nullopt;
    return QStringLiteral("The history read did not finish: the window still shows an older programming of the "
                          "device, and \"Save to Device\" would write it back.\r\n"
                          "Read the device again (\"Read-out Device\" or \"Read History\"), then save.");
}

bool DeviceSession::startWrite(const TDeviceData &record, const WriteInputs &inputs)
{
    // A write is refused while anything runs or waits, as well as while an older programming is
    // shown.
    if (m_busy)
        return false;
    if (const auto why = writeRefusal()) {
        emit message(MessageKind::Error, kErrorCaption, *why);
        return false;
    }
    // The record and inputs are copied because the write sequence reads them back through
    // writtenRecord and writeInputs while it runs.
    m_record = record;
    m_writeInputs = inputs;
    // The map reference the device holds stays unless it has none: only
    // programming a map moves the corners its map words are relative to.
    m_writeInputs.mapReferencePc = writecmd::referenceToWrite(m_deviceReference, inputs.mapReferencePc);
    // A new write forgets which groups the last write left unanswered, and every indicator stays
    // disabled until the read-back sets it again.
    m_writeUnanswered.fill(false);
    setAllIndicatorsEnabled(false);
    return d->exchanges.startWrite();
}

bool DeviceSession::startCommandList(const QStringList &commands)
{
    return d->exchanges.startCommandList(commands);
}

bool DeviceSession::deleteTrack()
{
    // A delete is refused without an open line or while anything is busy.
    if (!isOpen() || m_busy)
        return false;
    // The flag first: the acknowledgement may be handled as soon as the
    // command is out.
    m_trackDeleteFlag = true;
    // The flag is cleared in secondParser once the unsolicited parser reports the track deleted.
    return d->exchanges.startServiceCommand(ExchangeKind::TrackDelete);
}

bool DeviceSession::factoryReset()
{
    if (!isOpen())
        return false;
    return d->exchanges.startServiceCommand(ExchangeKind::FactoryReset);
}

bool DeviceSession::requestDeviceInfo()
{
    if (!isOpen())
        return false;
    return d->exchanges.startServiceCommand(ExchangeKind::DeviceInfo);
}

bool DeviceSession::readMotherships()
{
    return d->exchanges.startMothershipRead();
}

bool DeviceSession::writeMotherships(const mothership::Slots &fields, const mothership::ReadSlots &read)
{
    if (m_busy)
        return false;
    QString refusal;
    const bool started = d->exchanges.startMothershipWrite(fields, read, &refusal);
    // A refusal is shown only when the start failed and gave a reason.
    if (!started && !refusal.isEmpty())
        emit message(MessageKind::Error, kErrorCaption, refusal);
    return started;
}

// ---- the map ------------------------------------------------------------------------

bool DeviceSession::programMap(const MapSnapshot &map, const AdminStamp &stamp)
{
    // Asked for twice while another exchange runs: it runs once.
    if (isQueued(ExchangeKind::MapProgramming))
        return false;
    // updateBusy runs even when nothing started, so a map run that only waits still counts as
    // busy.
    const bool started = d->exchanges.startMapProgramming(map, stamp);
    updateBusy();
    return started;
}

bool DeviceSession::verifyMap(const MapSnapshot &map)
{
    const bool started = d->exchanges.startMapVerification(map);
    updateBusy();
    return started;
}

bool DeviceSession::mapRunQueued() const
{
    return isQueued(ExchangeKind::MapProgramming) || isQueued(ExchangeKind::MapVerification);
}

std::optional<MapExpectation> DeviceSession::expectMap(const MapSnapshot &map)
{
    // Sets up the comparison without any transfer, so the checksum and reference answers of later
    // reads are judged against this map. When the snapshot gives no expectation, nothing changes.
    const std::optional<MapExpectation> expectation = MapTransferSequence::expectationOf(map);
    if (!expectation)
        return std::nullopt;
    m_mapExpectedReference = expectation->reference;
    m_record.Map_CheckSum_HDD = expectation->checksums;
    m_mapVerifyActive = true;
    return expectation;
}

// ---- the GPS track ----------------------------------------------------------------------

bool DeviceSession::downloadTrack(const QString &mapPath, const TMapReference &pages)
{
    return d->exchanges.startTrackDownload(mapPath, pages);
}

// ---- the update --------------------------------------------------------------------------

bool DeviceSession::startAdminEntry(const AdminStamp &stamp)
{
    return d->exchanges.startAdminEntry(stamp);
}

void DeviceSession::endUpdate()
{
    // A running update or configuration is ended as Interrupted with its own reason.
    // d->boot.updateEnded() runs in both branches.
    if (m_bootRun != ExchangeKind::None && d->boot.isRunning()) {
        BootloaderRunResult r;
        r.kind = std::exchange(m_bootRun, ExchangeKind::None);
        r.outcome = ExchangeOutcome{ExchangeEnd::Interrupted, QStringLiteral("Ended when the update was closed.")};
        d->boot.updateEnded();
        emitResult(r);
    } else {
        d->boot.updateEnded();
    }
    if (std::exchange(m_readConfigPending, false)) {
        BootloaderRunResult r;
        r.kind = ExchangeKind::ReadConfiguration;
        // A Read Config still waiting ends as NoAnswer with an empty reason.
        r.outcome = ExchangeOutcome{ExchangeEnd::NoAnswer, QString()};
        emitResult(r);
    }
    // The administrator entry, which waits for the update meanwhile, is ended last.
    d->exchanges.endAdminEntry();
    updateBusy();
}

BootloaderRun::StartResult DeviceSession::startUpdate(const QString &path)
{
    // The last message is cleared so that this run's reason is only its own.
    m_bootLastMessage.clear();
    const BootloaderRun::StartResult started = d->boot.startUpdate(path);
    // m_bootRun is set only when the run really started; any other start result leaves the session
    // idle.
    if (started == BootloaderRun::StartResult::Started)
        m_bootRun = ExchangeKind::Update;
    updateBusy();
    return started;
}

BootloaderRun::StartResult DeviceSession::startConfiguration(const ConfigRecordInput &input)
{
    m_bootLastMessage.clear();
    const BootloaderRun::StartResult started = d->boot.startConfiguration(input);
    if (started == BootloaderRun::StartResult::Started)
        m_bootRun = ExchangeKind::Configuration;
    updateBusy();
    return started;
}

bool DeviceSession::readConfiguration()
{
    // Refused while a bootloader run goes.
    if (d->boot.isRunning())
        return false;
    // Pressed again before the device greeted: the earlier one has ended
    // without its answer, the device restarts once more.
    if (std::exchange(m_readConfigPending, false)) {
        BootloaderRunResult r;
        r.kind = ExchangeKind::ReadConfiguration;
        r.outcome = ExchangeOutcome{ExchangeEnd::NoAnswer, QString()};
        emitResult(r);
    }
    // The greeting after the restart goes to the response dispatcher.
    d->exchanges.expectGreeting();
    // When the bootloader does not take the request, nothing is marked pending. The greeting is
    // still expected by the step machine.
    if (!d->boot.readConfiguration())
        return false;
    // The pending flag ends in exactly one result: the DeviceIdentity answer in handleResponse,
    // endAll, endUpdate, or another press.
    m_readConfigPending = true;
    return true;
}

// ---- sending ---------------------------------------------------------------------------

void DeviceSession::sendNMEA(const QString &body)
{
    // Each sent frame is echoed to the traffic view with a "-->" mark.
    m_line->write(nmea::frame(body));
    emit traffic(QStringLiteral("--> ") + nmea::framedText(body), TrafficDirection::Transmitted);
}

void DeviceSession::sendRaw(const QByteArray &bytes)
{
    // Raw bytes go out without a frame and without a traffic echo.
    m_line->write(bytes);
}

void DeviceSession::updateBusy()
{
    // An exchange that waits keeps the tool busy until it has started; a
    // bootloader run takes the line and the timer.
    const bool busy = d->exchanges.busy() || m_bootRun != ExchangeKind::None;
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

void DeviceSession::emitProgress()
{
    emit progress(m_progress);
}

void DeviceSession::emitResult(const ExchangeResult &result)
{
    emit exchangeEnded(result);
}

// ---- receiving -----------------------------------------------------------------------------

void DeviceSession::onCaptured(const QString &text)
{
    const AnswerArrival arrival(*m_timer);
    // The route depends on whether a bootloader owns the line and on the step's response status.
    const CaptureReceiver receiver = routeCapture(m_bootloaderActive, d->exchanges.responseStatus());
    if (receiver == CaptureReceiver::Bootloader) {
        // Bootloader text skips the traffic view and the log.
        emit bootloaderText(text);
        return;
    }
    emit traffic(QStringLiteral("$") + text, TrafficDirection::Received);
    // Only received texts not meant for the bootloader go to the traffic log, and only while it is
    // open.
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
    // A text the dispatcher does not recognise is handed back to the running exchange to decide
    // on.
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
    // The answer is applied before the step takes it, so the report and record already hold it
    // when the sequence moves on.
    applyAnswer(row.kind, *result.values);
    d->exchanges.takeRecognised(row, text);
    // The DeviceIdentity answer completes a pending Read Config with the identity the device
    // greeted with.
    if (row.kind == ResponseKind::DeviceIdentity && std::exchange(m_readConfigPending, false)) {
        BootloaderRunResult r;
        r.kind = ExchangeKind::ReadConfiguration;
        r.identity = std::get<DeviceIdentityValues>(*result.values);
        emitResult(r);
    }
}

void DeviceSession::applyAnswer(ResponseKind kind, const ResponseValues &values)
{
    // Every answer goes into the report. The cases below also copy some of it into the record or
    // the map comparison.
    m_report.take(kind, values);
    using K = ResponseKind;
    switch (kind) {
    case K::Identity:
        m_record.SWver = std::get<IdentityValues>(values).swVersion;
        break;
    case K::DeviceIdentity:
        m_identity = std::get<DeviceIdentityValues>(values).identity;
        d->greeting = std::get<DeviceIdentityValues>(values);
        break;
    case K::MapChecksums: {
        const auto &words = std::get<MapChecksumValues>(values).words;
        // afterChecksumAnswer gives a result only in the cases it decides on. Only then are the
        // device's words stored as KRV checksums and the match recorded.
        if (const auto same = mapverify::afterChecksumAnswer(words, m_record.Map_CheckSum_HDD, m_mapVerifyActive)) {
            m_record.Map_CheckSum_KRV = words;
            m_mapVerifyResult = *same;
        }
        break;
    }
    case K::MapReference:
        // The device's reference is always kept, also when no comparison runs; resetConnection
        // clears it.
        m_deviceReference = std::get<MapReferenceValues>(values).reference;
        if (const auto same =
                mapverify::afterReferenceAnswer(m_deviceReference, m_mapExpectedReference, m_mapVerifyActive))
            m_mapVerifyResult = *same;
        break;
    default:
        break;
    }
    // The signal carries the history entry as counted by the step machine, plus one.
    emit answered(DeviceAnswer{kind, values, d->exchanges.historyEntry() + 1});
}

void DeviceSession::reportParseFailure(const ParseFailure &failure)
{
    // A text too short for its fields is dropped silently, and a step shows
    // one conversion message however often the device repeats it.
    if (failure.reason == ParseFailure::Reason::TooShort || failure.message.isEmpty() || m_failureShownThisStep)
        return;
    // The once-per-step mark is set only while a step runs (step other than 0), so at rest every
    // failure is shown.
    m_failureShownThisStep = d->exchanges.step() != 0;
    emit message(MessageKind::Error, QString::fromLatin1(kConversionErrorCaption), failure.message);
}

void DeviceSession::secondParser(const QString &text)
{
    const UnsolicitedAnswer answer = parseUnsolicited(text, m_trackDeleteFlag);
    if (answer.frequency) {
        // A frequency notice enables both frequency groups and clears their second field, keeping
        // whether they were confirmed.
        for (IndicatorId id : {IndicatorId::Freq1, IndicatorId::Freq2})
            setIndicator(id, IndicatorState{true, false, indicator(id).confirmed});
    } else if (answer.trackDeleted) {
        m_trackDeleteFlag = false;
    }
    // A mothership notice updates that slot's MMSI in m_motherships.
    if (answer.mothership)
        m_motherships.report(answer.mothership->slot, answer.mothership->mmsi);
    if (answer.frequency || answer.trackDeleted || answer.mothership)
        emit unsolicited(answer);
    // The step machine hears of the deletion after the unsolicited signal has gone out.
    if (answer.trackDeleted)
        d->exchanges.trackDeleteAcknowledged();
}

// ---- indicators ------------------------------------------------------------------------------

void DeviceSession::setIndicator(IndicatorId id, const IndicatorState &state)
{
    IndicatorState &current = m_indicators[std::size_t(id)];
    // Emits indicatorChanged only when the state really changed.
    if (current == state)
        return;
    current = state;
    emit indicatorChanged(id, state);
}

void DeviceSession::setIndicatorsEnabled(std::span<const IndicatorId> ids, bool enabled)
{
    for (IndicatorId id : ids) {
        // Only the enabled field changes; the rest of each group's state is kept.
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
        // A one-element array lets the single row go through the span form.
        const IndicatorId id[] = {row.id};
        setIndicatorsEnabled(id, enabled);
    }
}

#include "moc_DeviceSession.cpp"
