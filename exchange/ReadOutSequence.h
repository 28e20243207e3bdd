#pragma once

#include "device/ChangeIndicators.h"
#include "exchange/ExchangeSequencer.h"
#include "exchange/OptionalGroup.h"

#include <span>

// What the read-out needs from the session that runs it.
class IReadOutHost
{
public:
    virtual ~IReadOutHost() = default;
    // A pass over history entry `entry` begins (0: the device's actual
    // programming): what the device reported in an earlier pass no longer
    // counts.
    virtual void readPassStarted(int entry, bool readBack) = 0;
    // The pass over history entry `entry` has read every group.
    virtual void readPassCompleted(int entry) { (void)entry; }
    // Enables each indicator and sets it by its comparison (read-back only).
    virtual void updateIndicators(std::span<const IndicatorId> indicators) = 0;
    // The device answered the query of an optional group (present), or
    // left it unanswered (absent: the group is missing).
    virtual void optionalGroupReported(OptionalGroup group, bool present) = 0;
    // The read-back after a write has read every group: the write's
    // verdict, "Programming was successful" or why it failed.
    virtual ExchangeOutcome judgeReadBack() = 0;
};

// Steps 2..27: the history entry, then one query per setting group. Also
// the read-back after a write (VerifyAfterWrite) and the history read.
class ReadOutSequence final : public IExchange
{
public:
    static constexpr int kFirstStep = 2;
    static constexpr int kLastStep = 27;
    // The history read begins with the oldest entry the device keeps.
    static constexpr int kHistoryEntries = 2;

    // What a read is for: its first history entry and whether it compares.
    enum class Mode {
        Plain,    // "Read-out Device" and the read-out after a connect: entry 0
        History,  // "Read History": entries 2, 1, then 0, each read whole
        ReadBack, // the read-back after a write (VerifyAfterWrite): entry 0, compared
    };

    explicit ReadOutSequence(IReadOutHost &host) : m_host(host) {}

    bool handles(int step) const override { return step >= kFirstStep && step <= kLastStep; }
    void tick(ExchangeSequencer &seq) override;

    // Starts a read at step 2: `intervalMs` until its first tick, with the
    // arm every start of an exchange has (status 0).
    void start(ExchangeSequencer &seq, Mode mode, int intervalMs);

    Mode mode() const { return m_mode; }
    // HistIndex: the history entry the read is at (0 outside a history read).
    int historyEntry() const { return m_histIndex; }
    // VerifyAfterWrite: the read in progress (or the last one) is a read-back.
    bool readBack() const { return m_mode == Mode::ReadBack; }

    // Disconnect: the next read is a plain one of the actual programming,
    // whatever entry a history read that gave up was at.
    void reset()
    {
        m_mode = Mode::Plain;
        m_histIndex = 0;
    }

    // The query step `step` sends ("PKVX,HIST,<n>" for step 2).
    static QString commandFor(int step, int histIndex);

private:
    friend struct SequencerProbe; // tests set up a read in the middle
    void closingAnswer(ExchangeSequencer &seq);

    IReadOutHost &m_host;
    Mode m_mode = Mode::Plain;
    int m_histIndex = 0;
};
