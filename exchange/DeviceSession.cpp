/*
 * Runs the connection to one device: the line, the exchange sequencer and its timer, answer
 * handling, and the indicators. connectPort opens the line and arms the handshake. The sequencer
 * then calls back through the host interfaces this class implements. Each captured text is routed
 * by routeCapture to one of three places: the bootloader, the dispatcher (handleResponse →
 * applyAnswer → sequencer or the running exchange), or the second parser for unsolicited answers.
 * The busy state depends on two things, the sequencer's step and the queue of waiting starts, and
 * sequencerIdle takes the next waiting start off that queue. Indicator state lives in m_indicators
 * and is signalled only when it changes.
 */
#include "exchange/DeviceSession.h"

#include "device/ResponseDispatcher.h"
#include "device/WriteVerdict.h"
#include "link/CaptureRouting.h"
#include "link/NmeaCodec.h"
#include "map/MapVerification.h"

#include <QDate>

// Members are built in declaration order, and m_timer comes before m_seq, so *m_timer already
// exists when the sequencer is given it. A null timer is replaced by a QtSequencerTimer.
DeviceSession::DeviceSession(std::unique_ptr<IDeviceLine> line, std::unique_ptr<ISequencerTimer> timer,
                             QObject *parent)
    : QObject(parent),
      m_line(std::move(line)),
      m_timer(timer ? std::move(timer) : std::make_unique<QtSequencerTimer>()),
      m_seq(*m_timer, static_cast<ISequencerHost &>(*this))
{
    Q_ASSERT(m_line);
    // The unique_ptr is the line's only owner. With no Qt parent, no QObject parent deletes it a
    // second time.
    m_line->setParent(nullptr);
    m_seq.addExchange(std::make_shared<ConnectHandshake>(static_cast<IConnectHost &>(*this)));
    m_seq.addExchange(std::make_shared<ReadOutSequence>(static_cast<IReadOutHost &>(*this)));
    m_seq.addExchange(std::make_shared<WriteSequence>(static_cast<IWriteHost &>(*this)));
    // Every percent the command list reports is forwarded as commandListProgress.
    m_commandList = std::make_shared<CommandListSequence>(
        m_commands, [this](int percent) { emit commandListProgress(percent); });
    m_seq.addExchange(m_commandList);
    // The expected reference starts as the reference of the default region held in m_country.
    m_expectedReference = QString::fromLatin1(region::of(m_country).mapReference);

    connect(m_line.get(), &IDeviceLine::captured, this, &DeviceSession::onCaptured);
    connect(m_line.get(), &IDeviceLine::lost, this, &DeviceSession::onLineLost);
}

// The timer is stopped and the line's signals are detached before closing. This way no tick or
// line signal reaches a session that is being destroyed.
DeviceSession::~DeviceSession()
{
    m_timer->stop();
    m_line->disconnect(this);
    m_line->close();
    m_log.close();
}

// ---- the connection --------------------------------------------------------

bool DeviceSession::connectPort(const QString &portName, const QString &location)
{
    // Disconnecting first ends any exchange, empties the queue and resets the indicators, so a
    // repeated Connect always starts from Disconnected.
    disconnectPort();
    m_portName = portName;
    m_location = location;
    QString error;
    if (!m_line->open(location, &error)) {
        abortConnection();
        emit message(MessageKind::Error, QStringLiteral("Error"), error);
        return false;
    }
    // The handshake is armed at its step with status rs::Start, and its first tick comes after
    // 1000 ms.
    m_seq.start(ConnectHandshake::kStep, 1000, rs::Start);
    setState(ConnectionState::Connecting);
    return true;
}

// An already open line returns true and keeps its earlier port name and location. No handshake
// runs, so the connection state stays as it was.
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
    // Ending the exchange before closing halts the timer first, so no step sends on a line that is
    // closing.
    endExchange();
    m_line->close();
    resetConnection();
}

void DeviceSession::resetConnection()
{
    // Without a line no bootloader owns it.
    BootloaderActive = false;
    // Cleared so that the next read pass is an ordinary read. readPassStarted clears the
    // confirmations only when this flag is set.
    m_seq.VerifyAfterWrite = false;
    static constexpr IndicatorId kDisabledAtDisconnect[] = {
        IndicatorId::ShipName, IndicatorId::ID,     IndicatorId::Type,   IndicatorId::Destination, IndicatorId::Freq1,
        IndicatorId::Freq2,    IndicatorId::Tamper, IndicatorId::Secure, IndicatorId::Prox,        IndicatorId::Geof,
        IndicatorId::Dev,      IndicatorId::CS,     IndicatorId::Sat,    IndicatorId::MarPin,
    };
    // Only `enabled` changes; each indicator keeps its up/down and confirmed state.
    setIndicatorsEnabled(kDisabledAtDisconnect, false);
    m_deviceReference.clear();
    setState(ConnectionState::Disconnected);
    emit progressChanged(false, 0);
    emit disconnected();
}

void DeviceSession::endExchange()
{
    // The queue is emptied before the halt. If halting reaches sequencerIdle, it finds nothing to
    // start.
    m_pending.clear();
    m_seq.HaltSequencer();
    // Also after an exchange that ended by itself: a failed handshake leaves
    // its status behind, and the next abort would report it again.
    m_seq.ExchangeStep = 0;
    m_seq.ResponseStatus = rs::Finished;
    // With step 0 and an empty queue, busy becomes false, and busyChanged(false) is emitted only
    // if the session was busy.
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
    // Repeated calls with the same state emit nothing; for example, showConnecting while already
    // Connecting is silent.
    if (state == m_state)
        return;
    m_state = state;
    emit connectionChanged(state);
}

// ---- IConnectHost ------------------------------------------------------------

void DeviceSession::showConnecting()
{
    setState(ConnectionState::Connecting);
}

bool DeviceSession::reopenForHandshake()
{
    // The same location is closed and opened again. If the reopen fails, the handshake is aborted
    // and the open error is shown.
    m_line->close();
    QString error;
    if (!m_line->open(m_location, &error)) {
        abortConnection();
        emit message(MessageKind::Error, QStringLiteral("Error"), error);
        return false;
    }
    sendNMEA(QStringLiteral("PKVX,GET,MMSI"));
    return true;
}

// Unlike endExchange, this keeps ResponseStatus, so a handshake that ended with rs::ConnectFailed
// is reported below.
void DeviceSession::abortConnection()
{
    m_pending.clear();
    m_seq.HaltSequencer();
    // The handshake is over; nothing runs any more.
    m_seq.ExchangeStep = 0;
    m_line->close();
    setState(ConnectionState::Disconnected);
    emit progressChanged(false, 0);
    updateBusy();
    if (m_seq.ResponseStatus == rs::ConnectFailed)
        emit message(MessageKind::Error, QStringLiteral("Error"), QStringLiteral("Connection failed."));
}

void DeviceSession::showConnected()
{
    setState(ConnectionState::Connected);
}

// ---- exchanges -------------------------------------------------------------

void DeviceSession::addExchange(std::shared_ptr<IExchange> exchange)
{
    m_seq.addExchange(std::move(exchange));
}

bool DeviceSession::startExchange(int firstStep, int intervalMs, quint8 status, StartWhen when)
{
    // A start waits or is refused while anything runs or waits. Example: A runs and B is asked
    // AfterRunning, so B is queued. Then C is asked Now and refused. When A ends, sequencerIdle
    // starts B.
    if (m_busy || !m_pending.empty()) {
        // Those that wait go first, also in the moment between the end of
        // one exchange and the start of the next.
        if (when == StartWhen::Now)
            return false;
        m_pending.push_back(PendingStart{firstStep, intervalMs, status});
        updateBusy();
        return true;
    }
    // The busy state is updated when the sequencer arms the step, through showProgress.
    m_seq.start(firstStep, intervalMs, status);
    return true;
}

bool DeviceSession::startReadOut(int histIndex)
{
    // This checks before setting HistIndex, so a refused start cannot move the history entry of a
    // read that is running.
    if (m_busy)
        return false;
    m_seq.VerifyAfterWrite = false;
    // Answers of this pass go to history column histIndex + 1 (see applyAnswer).
    m_seq.HistIndex = histIndex;
    return startExchange(ReadOutSequence::kFirstStep, 100);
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
    // This check comes before anything is assigned, so a running write's record and inputs stay
    // untouched.
    if (m_busy)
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
    // Cleared for this write. writeStepUnanswered sets the flags, and updateIndicators reads them
    // during the read-back.
    m_writeUnanswered.fill(false);
    AdminID = inputs.adminId;
    ProgDate = inputs.progDate;
    // All indicators stay disabled until the read-back shows them again.
    setAllIndicatorsEnabled(false);
    // The read-back reads the actual programming, entry 0, so its completed pass clears
    // m_olderProgrammingShown.
    m_seq.HistIndex = 0;
    return startExchange(WriteSequence::kFirstStep, 100);
}

bool DeviceSession::startCommandList(const QStringList &commands)
{
    // The busy check protects the commands of a running list from being replaced.
    if (m_busy)
        return false;
    m_commands = commands;
    m_commandList->restart();
    return startExchange(CommandListSequence::kStep, 100);
}

void DeviceSession::expectResponse(quint8 status)
{
    // Only the status changes; no step is armed, so no timeout asks again.
    m_seq.ResponseStatus = status;
}

void DeviceSession::requestDeviceInfo()
{
    // The status is set before the reset goes out, so the greeting after the restart is recognised
    // under WaitBooDev.
    expectResponse(rs::WaitBooDev);
    sendNMEA(QStringLiteral("PKVX,SET,RESET"));
}

// ---- sending ---------------------------------------------------------------

void DeviceSession::sendNMEA(const QString &body)
{
    // The framed sentence goes on the line first, then the echo, prefixed "--> ", goes to the
    // traffic view.
    m_line->write(nmea::frame(body));
    emit traffic(QStringLiteral("--> ") + nmea::framedText(body), TrafficDirection::Transmitted);
}

void DeviceSession::sendRaw(const QByteArray &bytes)
{
    m_line->write(bytes);
}

// ---- ISequencerHost ----------------------------------------------------------

void DeviceSession::showProgress(bool visible, int value)
{
    // Called at every arm: a new step (status 0) starts its message count
    // afresh, and the busy state follows the step.
    if (m_seq.ResponseStatus == rs::Start)
        m_failureShownThisStep = false;
    emit progressChanged(visible, value);
    updateBusy();
}

// Intentionally empty: busyChanged, emitted by updateBusy, replaces a cursor.
void DeviceSession::setBusyCursor(bool)
{
    // The busy state follows the running exchange (updateBusy).
}

void DeviceSession::updateBusy()
{
    // An exchange that waits keeps the tool busy until it has started.
    const bool busy = m_seq.ExchangeStep != 0 || !m_pending.empty();
    // busyChanged is emitted only on a change of the combined value.
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

void DeviceSession::sequencerIdle()
{
    // An exchange that waited for the one before it starts now.
    if (m_pending.empty() || m_seq.ExchangeStep != 0)
        return;
    const PendingStart start = m_pending.front();
    m_pending.pop_front();
    m_seq.start(start.step, start.intervalMs, start.status);
}

void DeviceSession::showError(const QString &text)
{
    emit message(MessageKind::Error, QStringLiteral("Error"), text);
}

void DeviceSession::showInformation(const QString &text)
{
    emit message(MessageKind::Information, QStringLiteral("Information"), text);
}

// ---- receiving ---------------------------------------------------------------

void DeviceSession::onCaptured(const QString &text)
{
    const ExchangeSequencer::Arrival arrival(m_seq);
    // The receiver depends on BootloaderActive and the current status. Text for the bootloader is
    // neither echoed nor logged.
    const CaptureReceiver receiver = routeCapture(BootloaderActive, m_seq.ResponseStatus);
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
    const DispatchResult result = dispatchResponse(m_seq.ResponseStatus, text);
    // Text that matches no row for the current status is dropped without a message.
    if (!result.recognised())
        return;
    if (!result.parsed()) {
        // Not reported: the step times out and asks again.
        reportParseFailure(result.failure);
        return;
    }
    const RecognitionRow &row = *result.row;
    applyAnswer(row.kind, *result.values);
    // If the sequencer consumed the answer itself, that ends it. Otherwise only rows armed after
    // the exchange are handed to the exchange at the current step, and only if it implements
    // IResponseConsumer.
    if (m_seq.reportRecognised(row.arm) || row.arm != ArmAfter::Exchange)
        return;
    if (auto *consumer = dynamic_cast<IResponseConsumer *>(m_seq.exchangeFor(m_seq.ExchangeStep)))
        consumer->takeResponse(row.kind, text, m_seq);
}

void DeviceSession::applyAnswer(ResponseKind kind, const ResponseValues &values)
{
    // Every parsed answer is stored in the report first. Only the four kinds below also change the
    // session's own state.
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
        // The checksum words replace the record's only when the verification helper returns a
        // result.
        if (const auto same = mapverify::afterChecksumAnswer(words, m_record.Map_CheckSum_HDD, MapVerifyActive)) {
            m_record.Map_CheckSum_KRV = words;
            MapVerify_Result = *same;
        }
        break;
    }
    case K::MapReference:
        m_deviceReference = std::get<MapReferenceValues>(values).reference;
        if (const auto same = mapverify::afterReferenceAnswer(m_deviceReference, m_expectedReference, MapVerifyActive))
            MapVerify_Result = *same;
        break;
    default:
        break;
    }
    // The column is one past the history entry: HistIndex 2 gives column 3.
    emit answered(DeviceAnswer{kind, values, m_seq.HistIndex + 1});
}

void DeviceSession::reportParseFailure(const ParseFailure &failure)
{
    // A text too short for its fields is dropped silently, and a step shows
    // one conversion message however often the device repeats it.
    if (failure.reason == ParseFailure::Reason::TooShort || failure.message.isEmpty() || m_failureShownThisStep)
        return;
    // The one-message limit holds only inside a step. At step 0 every failure is shown.
    // showProgress resets the flag when a new step is armed with rs::Start.
    m_failureShownThisStep = m_seq.ExchangeStep != 0;
    emit message(MessageKind::Error, QString::fromLatin1(kConversionErrorCaption), failure.message);
}

void DeviceSession::secondParser(const QString &text)
{
    const UnsolicitedAnswer answer = parseUnsolicited(text, TrackDeleteFlag);
    // A frequency answer marks both frequency indicators enabled and up, and keeps their
    // confirmation. A track delete clears the flag only when no frequency was seen.
    if (answer.frequency) {
        for (IndicatorId id : {IndicatorId::Freq1, IndicatorId::Freq2})
            setIndicator(id, IndicatorState{true, false, indicator(id).confirmed});
    } else if (answer.trackDeleted) {
        TrackDeleteFlag = false;
    }
    if (answer.mothership)
        MothershipMMSI[std::size_t(answer.mothership->slot)] = answer.mothership->mmsi;
    // Nothing is signalled for text that carried none of the three answers.
    if (answer.frequency || answer.trackDeleted || answer.mothership)
        emit unsolicited(answer);
}

// ---- IReadOutHost --------------------------------------------------------------

void DeviceSession::readPassStarted()
{
    // A pass over an older entry marks the window as showing older programming, which makes
    // writeRefusal refuse.
    if (m_seq.HistIndex > 0)
        m_olderProgrammingShown = true;
    // The report is emptied so that fields from the previous pass cannot count in this one.
    m_report = DeviceReport{};
    if (m_seq.VerifyAfterWrite)
        for (std::size_t i = 0; i < m_indicators.size(); ++i)
            m_indicators[i].confirmed = false;
}

void DeviceSession::readPassCompleted()
{
    // Only a completed pass over entry 0 lifts the refusal. An unfinished one leaves the refusal
    // in place.
    if (m_seq.HistIndex == 0)
        m_olderProgrammingShown = false;
}

void DeviceSession::updateIndicators(std::span<const IndicatorId> ids)
{
    const AdminWritten admin{m_writeInputs.adminId, m_writeInputs.progDate};
    for (IndicatorId id : ids) {
        // A group whose write went unanswered is not verified, whatever the
        // device reports now.
        if (m_writeUnanswered[std::size_t(id)]) {
            setIndicator(id, IndicatorState{false, false, false});
            continue;
        }
        const std::optional<bool> down = indicatorRow(id).down(m_report, m_record, admin);
        // A group the device reported without the fields the comparison
        // needs counts as different and unconfirmed.
        setIndicator(id, IndicatorState{true, down.value_or(true), down.has_value()});
    }
}

void DeviceSession::setGroupVisible(OptionalGroup group, bool visible)
{
    emit groupVisibilityChanged(group, visible);
}

void DeviceSession::readBackFinished()
{
    // The verdict is taken from the indicators as this read-back left them.
    const WriteVerdict verdict = judgeWrite(m_indicators);
    emit writeJudged(verdict.success);
    emit message(verdict.success ? MessageKind::Information : MessageKind::Error, verdict.caption, verdict.text);
}

// ---- IWriteHost --------------------------------------------------------------

void DeviceSession::writeStepUnanswered(std::span<const IndicatorId> indicators)
{
    // Each listed group is marked, and its indicator is shown down and unconfirmed in the
    // read-back.
    for (IndicatorId id : indicators)
        m_writeUnanswered[std::size_t(id)] = true;
}

void DeviceSession::tamperCommandAcknowledged()
{
    // Admin mode is marked off in the record once the device has taken the command.
    m_record.AdminEnabled = false;
    emit tamperAcknowledged();
}

// ---- indicators --------------------------------------------------------------

void DeviceSession::setIndicator(IndicatorId id, const IndicatorState &state)
{
    IndicatorState &current = m_indicators[std::size_t(id)];
    // Equal states emit nothing, so repeated reads of unchanged data do not flood the windows.
    if (current == state)
        return;
    current = state;
    emit indicatorChanged(id, state);
}

void DeviceSession::setIndicatorsEnabled(std::span<const IndicatorId> ids, bool enabled)
{
    for (IndicatorId id : ids) {
        // The whole state is copied and only `enabled` is replaced, so up/down and confirmed
        // survive.
        IndicatorState state = indicator(id);
        state.enabled = enabled;
        setIndicator(id, state);
    }
}

void DeviceSession::setAllIndicatorsEnabled(bool enabled, std::span<const IndicatorId> except)
{
    // Only ids in the indicator table are visited, and those in `except` are skipped. Each id is
    // passed as a one-element array to reuse setIndicatorsEnabled.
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
    // The signal is always emitted; the expected map reference is left as it is.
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
    // The log is opened with today's date.
    return m_log.open(folder, QDate::currentDate());
}
