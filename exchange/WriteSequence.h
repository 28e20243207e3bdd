#pragma once

#include "exchange/ExchangeSequencer.h"
#include "device/ChangeIndicators.h"
#include "exchange/WriteCommands.h"

#include <span>

// What the configuration write needs from the device session.
class IWriteHost
{
public:
    virtual ~IWriteHost() = default;
    // DeviceRecord, as staged by "Save to Device".
    virtual TDeviceData &writtenRecord() = 0;
    // The controls and identities read when a command is built.
    virtual WriteInputs writeInputs() = 0;
    // The device took the bracket command: AdminEnabled is cleared here
    // (the window then shows "Please insert Korvex into desired Bracket !").
    virtual void tamperCommandAcknowledged() = 0;
    // A step went unanswered after its sends and was skipped: the device
    // has not confirmed these groups, whatever it reports afterwards.
    virtual void writeStepUnanswered(std::span<const IndicatorId> indicators) = 0;
};

// Steps 100..127: one command per setting group between PKVX,VEND,X and
// PKVX,VEND,W, each acknowledged; then the read-back with verification.
class WriteSequence final : public IExchange
{
public:
    static constexpr int kFirstStep = 100;
    static constexpr int kLastStep = 127;
    static constexpr int kAckTimeoutMs = 200;

    // `readBack` starts the read-back that follows the write at once when
    // PKVX,VEND,W was answered or went unanswered after its sends: the
    // write ends at step 127, and the read-out in its read-back mode starts
    // at step 2 (10 ms, status 0), as the same exchange for whoever started
    // the write.
    WriteSequence(IWriteHost &host, std::function<void()> readBack) : m_host(host), m_readBack(std::move(readBack)) {}

    bool handles(int step) const override { return step >= kFirstStep && step <= kLastStep; }
    void tick(ExchangeSequencer &seq) override;

    // The body step `step` sends for this record (empty for steps that send
    // nothing); the golden transcripts and the tests use it.
    static QString commandFor(int step, const TDeviceData &record, const WriteInputs &in);

private:
    IWriteHost &m_host;
    std::function<void()> m_readBack;
    QString m_lastCommand;
};
