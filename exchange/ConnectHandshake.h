#pragma once

#include "exchange/ExchangeSequencer.h"

#include <QString>

// What the connect handshake needs from the device session.
class IConnectHost
{
public:
    virtual ~IConnectHost() = default;
    // The connection state becomes Connecting.
    virtual void showConnecting() = 0;
    // Closes and reopens the chosen port and sends PKVX,GET,MMSI; false when
    // the port cannot be reopened (the abort has then already run).
    virtual bool reopenForHandshake() = 0;
    // Closes the line and reports "Connection failed." when the status is 3.
    virtual void abortConnection() = 0;
    // The connection state becomes Connected.
    virtual void showConnected() = 0;
    // The device answered the handshake: the read-out follows at once, at
    // step 2 with the arm of an advance (10 ms, status 0).
    virtual void startReadOutAfterHandshake() = 0;
};

// Step 1: wait for any sign of life, querying the MMSI at most twice.
class ConnectHandshake final : public IExchange
{
public:
    static constexpr int kStep = 1;
    // ConnectTries at the start: the MMSI query goes out at most twice.
    static constexpr int kTries = 3;

    explicit ConnectHandshake(IConnectHost &host) : m_host(host) {}

    bool handles(int step) const override { return step == kStep; }
    void tick(ExchangeSequencer &seq) override;

    // ConnectTries: the handshake's tries left.
    int triesLeft() const { return m_tries; }

private:
    IConnectHost &m_host;
    int m_tries = 0;
};
