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
    // A pass over the history entry `HistIndex` begins: what the device
    // reported in an earlier pass no longer counts.
    virtual void readPassStarted() = 0;
    // The pass over the history entry `HistIndex` has read every group.
    virtual void readPassCompleted() {}
    // Enables each indicator and sets it by its comparison (read-back only).
    virtual void updateIndicators(std::span<const IndicatorId> indicators) = 0;
    virtual void setGroupVisible(OptionalGroup group, bool visible) = 0;
    // The read-back after a write has read every group: judge the write.
    virtual void readBackFinished() = 0;
};

// Steps 2..27: the history entry, then one query per setting group. Also
// the read-back after a write (VerifyAfterWrite) and the history read.
class ReadOutSequence final : public IExchange
{
public:
    static constexpr int kFirstStep = 2;
    static constexpr int kLastStep = 27;

    explicit ReadOutSequence(IReadOutHost &host) : m_host(host) {}

    bool handles(int step) const override { return step >= kFirstStep && step <= kLastStep; }
    void tick(ExchangeSequencer &seq) override;

    // The query step `step` sends ("PKVX,HIST,<n>" for step 2).
    static QString commandFor(int step, int histIndex);

private:
    void closingAnswer(ExchangeSequencer &seq);

    IReadOutHost &m_host;
};
