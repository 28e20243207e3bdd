#pragma once

#include "exchange/AdminStamp.h"
#include "exchange/ExchangeSequencer.h"

// What the administrator entry tells the device session that runs it.
class IAdminEntryHost
{
public:
    virtual ~IAdminEntryHost() = default;
    // Both commands went out (answered or not): the device is in vendor
    // mode and the update may begin. The entry lasts until
    // AdminEntrySequence::end().
    virtual void vendorModeEntered() = 0;
};

// Steps 150 and 151 (menu "Update"): PKVX,VEND,X, then
// PKVX,SET,ADM,<AdminID>,<ProgDate>, each sent at most three times 200 ms
// apart; answered or not, the update may begin after the second. The
// exchange lasts until the update is over (end(): step 0, status
// "finished").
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

    // Starts the entry with the administrator and the date it records.
    void start(ExchangeSequencer &seq, const AdminStamp &stamp);

    // The update is over: the exchange ends. Nothing while the entry does
    // not wait for it.
    void end(ExchangeSequencer &seq);

    // The entry's commands are done and it waits for the update to end.
    bool entered() const { return m_entered; }
    // Whether the device acknowledged PKVX,VEND,X and PKVX,SET,ADM.
    bool vendAcknowledged() const { return m_vendAcknowledged; }
    bool adminAcknowledged() const { return m_adminAcknowledged; }

    static QString adminCommand(const QString &adminId, const QString &progDate);

private:
    IAdminEntryHost &m_host;
    AdminStamp m_stamp;
    QString m_lastCommand;
    bool m_entered = false;
    bool m_vendAcknowledged = false;
    bool m_adminAcknowledged = false;
};
