/*
 * A timer-driven state machine for the firmware-update and configuration runs. tick() acts on the
 * current state, sending sentences, raw frames and timeouts, while evaluateNotice() advances the
 * state on the bootloader's notices. startUpdate and startConfiguration set the first state, turn
 * the line's bootloader routing on and arm the timer. A run that ends with a verdict goes through
 * endRun, which stops the run, releases the routing and reports runEnded. stop and updateEnded end
 * a run quietly through stopQuietly. The clock given at construction timestamps frames and blocks
 * for the remaining-time estimate.
 */
#include "firmware/BootloaderRun.h"

#include "exchange/SequencerTimer.h"
#include "firmware/BootloaderNotice.h"
#include "link/NmeaCodec.h"

#include <QElapsedTimer>

#include <memory>

namespace {

using Icon = BootloaderMessage::Icon;

// Sentence bodies; send() frames and logs them.
const QString kVendW = QStringLiteral("PKVX,VEND,W");
const QString kVendL = QStringLiteral("PKVX,VEND,L");
const QString kReset = QStringLiteral("PKVX,SET,RESET");
const QString kBootload = QStringLiteral("PKVX,BOO,KVbootload");
// Written raw, without framing, ahead of the production record.
const QByteArray kConfigStart = QByteArrayLiteral("ConfigStart");

} // namespace

BootloaderRun::BootloaderRun(ISequencerTimer &timer, IBootloaderLine &line, IBootloaderHost &host,
                             std::function<qint64()> clockMs)
    : m_timer(timer), m_line(line), m_host(host), m_clockMs(std::move(clockMs))
{
    // Without a clock, a started QElapsedTimer is shared through a shared_ptr so that every copy
    // of m_clockMs reads the same clock.
    if (!m_clockMs) {
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        m_clockMs = [clock] { return clock->elapsed(); };
    }
    // Every timer tick goes to tick(); the destructor stops the timer and clears this handler, so
    // the timer cannot call into a destroyed run.
    m_timer.setTickHandler([this] { tick(); });
}

BootloaderRun::~BootloaderRun()
{
    m_timer.stop();
    m_timer.setTickHandler({});
}

// ---------------------------------------------------------------- starting

BootloaderRun::StartResult BootloaderRun::refuseWithoutLine()
{
    // The log and the message box get different texts. The state is left as it was, so nothing
    // further happens.
    log(QStringLiteral("Please press \"Connect\" to COM-Port first."));
    message(Icon::Warning, QStringLiteral("Warning"),
            QStringLiteral("Close this window and then \"Connect\" to COM-Port first."));
    return StartResult::LineClosed;
}

BootloaderRun::StartResult BootloaderRun::startUpdate(const QString &path)
{
    // Checked before the line, so a second start during a run gets Busy without any message.
    if (isRunning())
        return StartResult::Busy;
    if (!m_line.isOpen())
        return refuseWithoutLine();
    if (path.isEmpty()) {
        const QString text = QStringLiteral("Please choose \"Update file\" first.");
        log(text);
        message(Icon::Warning, QStringLiteral("Warning"), text);
        return StartResult::NoFile;
    }

    // Opening reads the header, so the file is positioned at the IV.
    const UpdateFile::Error error = m_file.open(path);
    // On a failed open the run stays Idle, the routing is untouched and nothing is sent. Every
    // error other than CannotOpen maps to NotUpdateFile.
    if (error != UpdateFile::Error::None) {
        log(QStringLiteral("Failed to open ") + path);
        m_state = Idle;
        message(Icon::Warning, QStringLiteral("Warning"), m_file.errorText(error));
        return error == UpdateFile::Error::CannotOpen ? StartResult::CannotOpen : StartResult::NotUpdateFile;
    }
    m_total = m_file.binarySize();
    m_sent = 0;
    m_blocksSent = 0;
    m_startMs = m_clockMs();
    m_frame.clear();
    m_frameIsBlock = false;
    m_awaitingConfirmation = false;
    // Cancelled stays the verdict unless "Restarting" after the last block sets UpdateConfirmed,
    // or an early restart sets RestartedEarly.
    m_outcome = RunOutcome::Cancelled;
    // The progress display starts at 0 of the binary size, with no estimate yet.
    m_host.transferProgressed({0, m_total, std::nullopt});

    m_line.setBootloaderActive(true);
    send(kVendW);
    // Timing example: PKVX,VEND,W goes out at 0 ms, the first tick at 1000 ms sends
    // PKVX,SET,RESET, the next at 2000 ms sends PKVX,BOO,KVbootload, and 100 ms ticks follow.
    m_state = SendReset;
    setInterval(kEntryIntervalMs);
    log(QStringLiteral("Sending Initstring."));
    return StartResult::Started;
}

BootloaderRun::StartResult BootloaderRun::startConfiguration(const ConfigRecordInput &input)
{
    if (isRunning())
        return StartResult::Busy;
    // The record is built and its CRC reported before the line is checked, so the grid shows the
    // CRC even when the line is closed.
    const ConfigRecordResult built = buildConfigRecord(input);
    if (!built.record) {
        message(Icon::Error, QStringLiteral("Error"), built.error);
        return StartResult::RecordRefused;
    }
    m_host.recordCrcMade(built.record->crcText());
    log(built.record->logLine());
    if (!m_line.isOpen())
        return refuseWithoutLine();

    // m_total of 0 leaves no binary progress to show. Unlike an update, no PKVX,VEND,W is sent:
    // the first tick, after 1 s, sends PKVX,SET,RESET.
    m_record = built.record->bytes;
    m_total = 0;
    m_sent = 0;
    m_awaitingConfirmation = false;
    m_outcome = RunOutcome::Cancelled;
    m_line.setBootloaderActive(true);
    m_state = ConfigReset;
    setInterval(kEntryIntervalMs);
    log(QStringLiteral("Sending Initstring."));
    return StartResult::Started;
}

bool BootloaderRun::readConfiguration()
{
    if (isRunning())
        return false;
    // With the routing released, the greeting that follows the reset reaches the response
    // dispatcher. m_leaveVendorMode is not changed here.
    m_line.setBootloaderActive(false);
    send(kReset);
    return true;
}

// ---------------------------------------------------------------- the timer

void BootloaderRun::setInterval(int ms)
{
    // m_intervalMs is also the time that waitOrGiveUp credits for each tick.
    m_intervalMs = ms;
    m_timer.start(ms);
}

void BootloaderRun::tick()
{
    // A tick after the run has ended only stops the timer.
    if (m_state == Idle) {
        m_timer.stop();
        return;
    }
    // Timer_BootL repeats until it is stopped.
    m_timer.start(m_intervalMs);
    // While the line is closed the timer keeps running, but nothing is sent and no waiting time is
    // counted.
    if (!m_line.isOpen())
        return;

    switch (m_state) {
    case SendReset:
    case ConfigReset:
        send(kReset);
        setInterval(kEntryIntervalMs);
        // ++m_state relies on the numbering: 1 to 2 and 2 to 3 for an update, 50 to 51 and 51 to
        // 52 for a configuration.
        ++m_state;
        break;
    case SendBootload:
    case ConfigBootload:
        send(kBootload);
        setInterval(kPollIntervalMs);
        // The wait for "Initialized" starts here: at 100 ms per tick, it gives up on the 100th
        // tick without an answer.
        m_waitedMs = 0;
        ++m_state;
        break;
    case WaitInitialized:
    case ConfigWaitInitialized:
        waitOrGiveUp(&BootloaderRun::noBootloaderAnswer);
        break;
    case SendIvHeader:
        // The frame is kept so that a Repeat can resend it. m_frameIsBlock false marks it as the
        // IV and header. The run goes straight to state 6, because state 5 does not exist.
        m_frame = QByteArray(UpdateFile::kDataStart) + m_file.readIvAndHeader();
        m_frameIsBlock = false;
        // Progress counts the bytes read from the file, so a resend of the same frame adds
        // nothing.
        m_sent = m_file.binaryBytesRead();
        m_frameSentAtMs = m_clockMs();
        m_line.writeRaw(m_frame);
        log(QStringLiteral("--> send IV and header"));
        m_state = WaitBlockAnswer;
        m_waitedMs = 0;
        reportProgress();
        break;
    case WaitBlockAnswer:
        waitOrGiveUp(&BootloaderRun::stalled);
        break;
    case SendNextBlock:
        m_frame = QByteArray(UpdateFile::kDataNext) + m_file.readBlock();
        m_frameIsBlock = true;
        m_sent = m_file.binaryBytesRead();
        m_lastNewBlockAtMs = m_clockMs();
        // The post-increment records the time of the first new block, which is the base of the
        // pace estimate.
        if (m_blocksSent++ == 0)
            m_firstBlockAtMs = m_lastNewBlockAtMs;
        sendCurrentFrame();
        break;
    case RepeatBlock:
        sendCurrentFrame();
        break;
    // After the last block, the run waits up to 10 s for "Restarting". Otherwise, after Error, an
    // early restart or a confirmation, the next tick ends the run with m_outcome.
    case Finish:
        if (m_awaitingConfirmation)
            waitOrGiveUp(&BootloaderRun::notConfirmed);
        else
            endRun(m_outcome);
        break;
    case ConfigSend:
        // Two writes: the frame name, then the record.
        m_line.writeRaw(kConfigStart);
        m_line.writeRaw(m_record);
        log(QStringLiteral("ConfigStart\r\n"));
        // The next tick ends the run as ConfigSent; no answer to the record is awaited.
        m_state = ConfigDone;
        break;
    case ConfigDone:
        m_timer.stop();
        message(Icon::Information, QStringLiteral("Information"), QStringLiteral("Config successfully finished."));
        endRun(RunOutcome::ConfigSent);
        break;
    default:
        break;
    }
}

// Used for a new block (state 7) and for every repeat (state 8); both resend m_frame unchanged.
void BootloaderRun::sendCurrentFrame()
{
    m_frameSentAtMs = m_clockMs();
    m_line.writeRaw(m_frame);
    if (!m_frameIsBlock) {
        // The bootloader asked for the IV and header again.
        log(QStringLiteral("--> send IV and header"));
        m_state = WaitBlockAnswer;
        m_waitedMs = 0;
        return;
    }
    log(QStringLiteral("--> send data block"));
    reportProgress();
    // atEnd is checked after the block has gone out, so the last block leads to Finish with a
    // confirmation awaited. A Repeat there sends it again and comes back to Finish.
    if (m_file.atEnd()) {
        log(QStringLiteral("Transmission finished"));
        m_state = Finish;
        m_awaitingConfirmation = true;
        m_waitedMs = 0;
    } else {
        m_state = WaitBlockAnswer;
        m_waitedMs = 0;
    }
}

void BootloaderRun::waitOrGiveUp(void (BootloaderRun::*giveUp)())
{
    // Time is counted in ticks, not by the clock. At the 100 ms poll interval, 10000 ms is reached
    // on the 100th tick.
    m_waitedMs += m_intervalMs;
    if (m_waitedMs >= kAnswerTimeoutMs)
        (this->*giveUp)();
}

void BootloaderRun::noBootloaderAnswer()
{
    m_timer.stop();
    log(QStringLiteral("The bootloader did not answer."));
    message(Icon::Error, QStringLiteral("ERROR"),
            QStringLiteral("The bootloader did not answer within 10 seconds; nothing was sent to it.\r\n"
                           "Check the connection and try again."));
    // Each give-up ends through endRun, which also reports runEnded with the matching outcome.
    endRun(RunOutcome::NoBootloaderAnswer);
}

void BootloaderRun::stalled()
{
    m_timer.stop();
    log(QStringLiteral("The bootloader stopped answering."));
    message(Icon::Error, QStringLiteral("ERROR"),
            QStringLiteral("The bootloader stopped answering in the middle of the transfer: the update did not "
                           "complete.\r\nSwitch the device off and on, press \"Connect\" and start the update again."));
    endRun(RunOutcome::Stalled);
}

void BootloaderRun::notConfirmed()
{
    m_timer.stop();
    log(QStringLiteral("The device did not confirm the update."));
    message(Icon::Warning, QStringLiteral("Warning"),
            QStringLiteral("The transfer ended, but the device did not confirm the update.\r\n"
                           "Check the firmware version with \"Device Info\"."));
    endRun(RunOutcome::UpdateUnconfirmed);
}

// ---------------------------------------------------------------- notices

void BootloaderRun::evaluateNotice(const QString &captured)
{
    // The trailing CR is trimmed only for the log; recognition uses the captured text unchanged.
    QString text = captured;
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    log(text);

    switch (recogniseNotice(captured)) {
    case BootloaderNotice::Initialized:
        // Only where it is awaited: anywhere else it would send data the
        // bootloader did not ask for.
        if (m_state == WaitInitialized || m_state == ConfigWaitInitialized) {
            log(QStringLiteral("Got init sequence."));
            // From 3 to 4 or from 52 to 53; the IV and header, or the record, go out on the next
            // tick.
            ++m_state;
        }
        break;
    case BootloaderNotice::Error:
        // In any running state, including a configuration run, Error moves to Finish without a
        // confirmation awaited, so the next tick ends the run as Cancelled.
        if (m_state == Idle)
            break;
        log(QStringLiteral("Data corrupted - Cancel."));
        m_state = Finish;
        m_awaitingConfirmation = false;
        m_outcome = RunOutcome::Cancelled;
        message(Icon::Error, QStringLiteral("ERROR"),
                QStringLiteral("Data currupted - Cancel\r\n"
                               "The device rejected the data; start the update again."));
        break;
    case BootloaderNotice::Next:
        // A configuration run has no blocks: nothing is sent.
        if (m_state == WaitBlockAnswer) {
            m_state = SendNextBlock;
            // Progress is reported now; the next block is read and sent on the following tick.
            reportProgress();
        }
        break;
    case BootloaderNotice::Repeat:
        if (m_state == WaitBlockAnswer || (m_state == Finish && m_awaitingConfirmation))
            m_state = RepeatBlock;
        break;
    case BootloaderNotice::Restarting:
        // The device's word that the update is in, but only once the last
        // block is out. Before that the bootloader restarts without the new
        // firmware (a brown-out, a watchdog). Never during a configuration
        // run, and not before the transfer began.
        if (m_state == Finish && m_awaitingConfirmation) {
            m_awaitingConfirmation = false;
            m_outcome = RunOutcome::UpdateConfirmed;
            reportProgress();
            message(Icon::Information, QStringLiteral("Information"), QStringLiteral("Update successfully finished."));
        } else if (m_state >= SendIvHeader && m_state <= RepeatBlock) {
            log(QStringLiteral("The device restarted before the last block."));
            m_state = Finish;
            m_awaitingConfirmation = false;
            m_outcome = RunOutcome::RestartedEarly;
            message(Icon::Error, QStringLiteral("ERROR"),
                    QStringLiteral("The device restarted before the last block was sent: the update did not "
                                   "complete.\r\nCheck the battery and the cable, then start the update again."));
        }
        break;
    case BootloaderNotice::None:
        break;
    }
}

// ---------------------------------------------------------------- ending

void BootloaderRun::lineLost()
{
    if (!isRunning())
        return;
    // Read before stopQuietly sets Idle, after which isUpdateRun would be false and the
    // configuration text would be chosen.
    const bool update = isUpdateRun();
    m_timer.stop();
    log(QStringLiteral("The connection to the device was lost."));
    message(Icon::Error, QStringLiteral("ERROR"),
            update ? QStringLiteral("The connection to the device was lost: the update did not complete.\r\n"
                                    "Connect again and check the firmware version with \"Device Info\".")
                   : QStringLiteral("The connection to the device was lost: the production record was not written."));
    endRun(RunOutcome::LineLost);
}

void BootloaderRun::stopQuietly()
{
    // m_total is kept, so the progress display shows 0 of the last size. The routing is not
    // released and the host is not told the run ended.
    m_file.close();
    m_state = Idle;
    m_awaitingConfirmation = false;
    m_timer.stop();
    m_sent = 0;
    m_blocksSent = 0;
    m_host.transferProgressed({0, m_total, std::nullopt});
}

void BootloaderRun::endRun(RunOutcome outcome)
{
    stopQuietly();
    // Every run sent PKVX,SET,RESET: the restart left vendor mode.
    m_leaveVendorMode = false;
    // The routing is released before runEnded, so the host's handler already sees it off.
    m_line.setBootloaderActive(false);
    m_host.runEnded(outcome);
}

bool BootloaderRun::stop()
{
    if (!isRunning())
        return false;
    // Unlike endRun, this leaves m_leaveVendorMode set and sends nothing.
    stopQuietly();
    m_line.setBootloaderActive(false);
    return true;
}

void BootloaderRun::updateEnded()
{
    if (isRunning())
        stopQuietly();
    // PKVX,VEND,L goes out only while the flag is set. Clearing it afterwards keeps a second close
    // from sending it again.
    if (m_leaveVendorMode)
        send(kVendL);
    m_leaveVendorMode = false;
    m_line.setBootloaderActive(false);
}

// ---------------------------------------------------------------- output

void BootloaderRun::send(const QString &body)
{
    // The update window logs first, then writes.
    log(QStringLiteral("-->") + nmea::framedText(body) + QStringLiteral("\r\n"));
    m_line.writeSentence(body);
}

void BootloaderRun::log(const QString &line)
{
    m_host.logged(line);
}

void BootloaderRun::message(BootloaderMessage::Icon icon, const QString &title, const QString &text)
{
    m_host.noticed({icon, title, text});
}

void BootloaderRun::reportProgress()
{
    m_host.transferProgressed(progress());
}

TransferProgress BootloaderRun::progress() const
{
    return {m_sent, m_total, remainingMs()};
}

std::optional<qint64> BootloaderRun::remainingMs() const
{
    // Empty outside an update run; after any end, the state is Idle.
    if (!isUpdateRun())
        return std::nullopt;
    const qint64 now = m_clockMs();
    // Before the IV and header go out, the estimate is the file's expected duration minus the time
    // since the start, never below 0. Example: 60000 expected and 2500 elapsed give 57500.
    if (m_state < SendIvHeader)
        return qMax<qint64>(0, m_file.expectedDurationMs() - (now - m_startMs));
    if (m_state == Finish && !m_awaitingConfirmation)
        return 0; // the verdict is in

    // What is left of the frame on the line and its answer, and the blocks
    // not sent yet.
    const qint64 sinceFrame = now - m_frameSentAtMs;
    const int blocksLeft = qMax(0, m_file.blockCount() - m_blocksSent);
    if (m_blocksSent >= 2) {
        // Average gap between new blocks. Example: the first block at 10000 ms and the fifth at
        // 14000 ms give a pace of 1000. With 20 blocks, 15 are left, and 300 ms since the frame
        // gives 15000 + 700 = 15700.
        const qint64 pace = (m_lastNewBlockAtMs - m_firstBlockAtMs) / (m_blocksSent - 1);
        return pace * blocksLeft + qMax<qint64>(0, pace - sinceFrame);
    }
    // With fewer than two blocks there is no pace yet, so the line-rate cycle of the frame on the
    // line is used: the frame name plus the IV and header, or plus the first block. The -1 leaves
    // out the terminating null of the name.
    const qint64 frameMs =
        m_blocksSent == 0
            ? UpdateFile::frameCycleMs(qint64(sizeof UpdateFile::kDataStart - 1) + UpdateFile::kIvHeaderSize)
            : UpdateFile::frameCycleMs(qint64(sizeof UpdateFile::kDataNext - 1) + m_file.blockSize(0));
    return m_file.expectedBlocksMs(m_blocksSent) + qMax<qint64>(0, frameMs - sinceFrame);
}
