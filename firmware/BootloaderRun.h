#pragma once

#include "firmware/BootloaderLine.h"
#include "firmware/ConfigRecord.h"
#include "firmware/RunOutcome.h"
#include "firmware/UpdateFile.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class ISequencerTimer;

struct BootloaderMessage
{
    enum class Icon { Information, Warning, Error };
    Icon icon = Icon::Information;
    QString title;
    QString text;

    bool operator==(const BootloaderMessage &) const = default;
};

// ProgressBar_Trans and the remaining-time display.
struct TransferProgress
{
    qint64 sent = 0;                   // bytes of the binary part sent (IV and header included; a repeat counts once)
    qint64 total = 0;                  // bytes of the binary part
    std::optional<qint64> remainingMs; // while a transfer runs
};

// What a run reports to the session that runs it (the update window shows
// it: Memo_Log, its message boxes, ProgressBar_Trans, grid row "CRC-32").
class IBootloaderHost
{
public:
    virtual ~IBootloaderHost() = default;
    // One line of the run's log. A few lines carry their own CR LF at the
    // end (a sent sentence, "ConfigStart"), which shows as an empty line
    // after them.
    virtual void logged(const QString &line) = 0;
    // What the user is to be told, with its title and kind.
    virtual void noticed(const BootloaderMessage &message) = 0;
    virtual void transferProgressed(const TransferProgress &progress) = 0;
    // The CRC-32 of the production record of a configuration run.
    virtual void recordCrcMade(const QString &crcText) = 0;
    // The run is over (End run).
    virtual void runEnded(RunOutcome outcome) = 0;
};

// The update and configuration runs of the firmware update window, driven
// by its timer (Timer_BootL) and by the bootloader's notices.
//
// Update run: PKVX,VEND,W at once, PKVX,SET,RESET after 1 s,
// PKVX,BOO,KVbootload after 2 s, then 100 ms ticks: "DataStart" with the IV
// and header once the bootloader says "Initialized", then one "DataNext"
// block per "Next", the same block again on "Repeat". After the last block
// the run waits up to 10 s for "Restarting" before it gives its verdict;
// only that "Restarting" is a success. "Restarting" before the last block
// ends the run without success, and so does a bootloader that leaves a
// block unanswered for 10 s.
// Configuration run: the same entry without PKVX,VEND,W, then "ConfigStart"
// and the 28-byte production record.
//
// Run states as acted on at each tick:
//   1  send PKVX,SET,RESET, interval 1000 ms          -> 2
//   2  send PKVX,BOO,KVbootload, interval 100 ms      -> 3
//   3  wait for "Initialized" (-> 4), at most 10 s
//   4  "DataStart" + IV and header                    -> 6
//   6  wait for "Next" (-> 7), "Repeat" (-> 8) or "Error" (-> 9), at most 10 s
//   7  read the next block, then as 8
//   8  send the current block                         -> 6, or 9 after the last
//   9  after the last block: wait for "Restarting", at most 10 s; else End run
//   50 send PKVX,SET,RESET, interval 1000 ms          -> 51
//   51 send PKVX,BOO,KVbootload, interval 100 ms      -> 52
//   52 wait for "Initialized" (-> 53), at most 10 s
//   53 "ConfigStart" + the production record           -> 54
//   54 "Config successfully finished.", End run
class BootloaderRun
{
public:
    static constexpr int kEntryIntervalMs = 1000;
    static constexpr int kPollIntervalMs = 100;
    static constexpr int kAnswerTimeoutMs = 10000;

    enum State {
        Idle = 0,
        SendReset = 1,
        SendBootload = 2,
        WaitInitialized = 3,
        SendIvHeader = 4,
        WaitBlockAnswer = 6,
        SendNextBlock = 7,
        RepeatBlock = 8,
        Finish = 9,
        ConfigReset = 50,
        ConfigBootload = 51,
        ConfigWaitInitialized = 52,
        ConfigSend = 53,
        ConfigDone = 54,
    };

    enum class StartResult {
        Started,
        Busy,          // a run is already active
        LineClosed,    // the serial line is not open
        NoFile,        // no update file chosen
        CannotOpen,    // the file cannot be opened
        NotUpdateFile, // the header does not end, or no IV and header follows
        RecordRefused, // a grid value is not fit for the production record
    };

    // `clockMs` gives a monotonic time in ms for the remaining-time estimate
    // (defaults to a steady clock). The run takes the timer's ticks; an
    // owner that shares the timer with other work hands them on to tick()
    // while isRunning().
    BootloaderRun(ISequencerTimer &timer, IBootloaderLine &line, IBootloaderHost &host,
                  std::function<qint64()> clockMs = {});
    ~BootloaderRun();
    BootloaderRun(const BootloaderRun &) = delete;
    BootloaderRun &operator=(const BootloaderRun &) = delete;

    // "Start Update" with the file in Edit_Crypt.
    StartResult startUpdate(const QString &path);

    // "Config Korvex" with the grid's texts: builds the record (row
    // "CRC-32", log line "-> Conf-String = ..."), then enters the bootloader.
    StartResult startConfiguration(const ConfigRecordInput &input);

    // "Read Config": lets go of the line and sends PKVX,SET,RESET. The
    // device's identity greeting then goes to the response dispatcher, so
    // the caller sets the response status to 21 (waiting for the greeting)
    // before this. Refused (false) while a run is going.
    bool readConfiguration();

    // Eval_BootL_Comm: one captured text while BootloaderActive is set.
    void evaluateNotice(const QString &captured);

    // The serial line went away (the port closed or failed): a running run
    // ends with a message that it did not complete.
    void lineLost();

    // The update is over (its window closes): a run still going is
    // stopped, the routing released and PKVX,VEND,L sent while the
    // leave-vendor-mode flag is set.
    void updateEnded();

    // A run still going stops at once, without a message and without
    // runEnded, and the routing is released; nothing more is sent. False
    // when no run was going.
    bool stop();

    // PKVX,VEND,X went out (the administrator entry before the window
    // opened): the next close sends PKVX,VEND,L unless a run restarts the
    // device first.
    void vendorModeEntered() { m_leaveVendorMode = true; }

    // Timer_BootL.
    void tick();

    int state() const { return m_state; }
    bool isRunning() const { return m_state != Idle; }
    bool isUpdateRun() const { return m_state >= SendReset && m_state <= Finish; }
    bool isConfigRun() const { return m_state >= ConfigReset && m_state <= ConfigDone; }
    // Set at start and by vendorModeEntered; cleared by a close that sent
    // PKVX,VEND,L and by the end of a run, whose restart left vendor mode.
    bool leaveVendorMode() const { return m_leaveVendorMode; }

    // The update file of the run (open while an update run goes on); its
    // header and sizes stay readable after the run.
    const UpdateFile &updateFile() const { return m_file; }

    TransferProgress progress() const;
    // Time still needed until the verdict: from the pace of the blocks sent
    // so far once there is one, before that from the line rate
    // (UpdateFile::expectedDurationMs). Nothing outside an update run.
    std::optional<qint64> remainingMs() const;

private:
    void setInterval(int ms);
    void send(const QString &body);
    void log(const QString &line);
    void message(BootloaderMessage::Icon icon, const QString &title, const QString &text);
    void sendCurrentFrame();
    void waitOrGiveUp(void (BootloaderRun::*giveUp)());
    void noBootloaderAnswer();
    void notConfirmed();
    void stalled();
    void endRun(RunOutcome outcome);
    void stopQuietly();
    void reportProgress();
    StartResult refuseWithoutLine();

    ISequencerTimer &m_timer;
    IBootloaderLine &m_line;
    IBootloaderHost &m_host;
    std::function<qint64()> m_clockMs;

    int m_state = Idle;
    int m_intervalMs = kEntryIntervalMs;
    bool m_leaveVendorMode = true;

    UpdateFile m_file;
    QByteArray m_frame; // the last raw frame sent, for a repeat
    bool m_frameIsBlock = false;
    qint64 m_total = 0;
    qint64 m_sent = 0;
    QByteArray m_record; // the production record of a configuration run

    int m_waitedMs = 0; // in a state that waits for the bootloader
    bool m_awaitingConfirmation = false;
    RunOutcome m_outcome = RunOutcome::Cancelled;

    // For the remaining-time estimate.
    qint64 m_startMs = 0;          // "Start Update"
    int m_blocksSent = 0;          // distinct blocks sent (a repeat counts once)
    qint64 m_firstBlockAtMs = 0;   // the first block went out
    qint64 m_lastNewBlockAtMs = 0; // the latest new block went out
    qint64 m_frameSentAtMs = 0;    // the frame on the line (or just answered) went out
};
