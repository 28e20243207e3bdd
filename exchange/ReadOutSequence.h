#pragma once

#include "exchange/ExchangeSequencer.h"

#include <QStringList>

// What the read-out needs from the main window.
class IReadOutHost
{
public:
    virtual ~IReadOutHost() = default;
    // Enables each named change indicator and sets it down where the
    // device's value (now in the controls) differs from DeviceRecord.
    virtual void updateIndicators(const QStringList &indicators) = 0;
    virtual bool isIndicatorDown(const QString &indicator) const = 0;
    virtual void setControlsVisible(const QStringList &controls, bool visible) = 0;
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

    // The indicators that decide the verdict of a write.
    static const QStringList &verdictIndicators();

private:
    void closingAnswer(ExchangeSequencer &seq);

    IReadOutHost &m_host;
};
