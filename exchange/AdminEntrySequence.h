#pragma once

#include "exchange/ExchangeSequencer.h"

// What the administrator entry needs from the device session that runs it.
class IAdminEntryHost
{
public:
    virtual ~IAdminEntryHost() = default;
    // AdminID and ProgDate (the date and time set when the entry started).
    virtual QString adminId() = 0;
    virtual QString progDate() = 0;
    // Shows the firmware update window. When it has closed (inside this call
    // for a modal window, or later), the host calls
    // AdminEntrySequence::updateWindowClosed.
    virtual void openUpdateWindow() = 0;
};

// Steps 150 and 151 (menu "Update"): PKVX,VEND,X, then
// PKVX,SET,ADM,<AdminID>,<ProgDate>, each sent at most three times 200 ms
// apart; answered or not, the update window opens after the second. When it
// closes the exchange ends (step 0, status "finished").
class AdminEntrySequence final : public IExchange
{
public:
    static constexpr int kVendStep = 150;
    static constexpr int kAdminStep = 151;
    static constexpr int kAckTimeoutMs = 200;
    static constexpr int kStartMs = 10;

    explicit AdminEntrySequence(IAdminEntryHost &host) : m_host(host) {}

    bool handles(int step) const override { return step == kVendStep || step == kAdminStep; }
    void tick(ExchangeSequencer &seq) override;

    // The update window has closed: the exchange ends.
    void updateWindowClosed(ExchangeSequencer &seq);

    bool updateWindowOpen() const { return m_windowOpen; }

    static QString adminCommand(const QString &adminId, const QString &progDate);

private:
    IAdminEntryHost &m_host;
    QString m_lastCommand;
    bool m_windowOpen = false;
};
