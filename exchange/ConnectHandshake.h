#pragma once

#include "exchange/ExchangeSequencer.h"

#include <QString>

// What the connect handshake needs from the device session.
class IConnectHost
{
public:
    virtual ~IConnectHost() = default;
    // The handshake begins: the connection state becomes Connecting.
    virtual void handshakeStarted() = 0;
    // Closes and reopens the chosen port and sends PKVX,GET,MMSI; false,
    // with the reason in `error`, when the port cannot be reopened.
    virtual bool reopenForHandshake(QString *error) = 0;
    // The handshake failed (no sign of life, or the port could not be
    // reopened): the line is closed, the connection state Disconnected.
    virtual void handshakeFailed() = 0;
    // The device answered: the connection state becomes Connected.
    virtual void deviceAnswered() = 0;
};

// Step 1: wait for any sign of life, querying the MMSI at most twice. A
// device that shows none ends the connect with "Connection failed.".
class ConnectHandshake final : public IExchange
{
public:
    static constexpr int kStep = 1;
    // ConnectTries at the start: the MMSI query goes out at most twice.
    static constexpr int kTries = 3;

    // `readOut` starts the read-out that follows at once when the device
    // answered, at step 2 with the arm of an advance (10 ms, status 0).
    ConnectHandshake(IConnectHost &host, std::function<void()> readOut) : m_host(host), m_readOut(std::move(readOut)) {}

    bool handles(int step) const override { return step == kStep; }
    void tick(ExchangeSequencer &seq) override;

    static QString failedMessage() { return QStringLiteral("Connection failed."); }

    // ConnectTries: the handshake's tries left.
    int triesLeft() const { return m_tries; }

private:
    void fail(ExchangeSequencer &seq, const QString &reason);

    IConnectHost &m_host;
    std::function<void()> m_readOut;
    int m_tries = 0;
};
