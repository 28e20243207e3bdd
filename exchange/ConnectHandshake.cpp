/*
 * Drives step 1 by status: Start arms the first Handshake tick, each Handshake tick reopens the
 * port and rearms 1000 ms later until the tries run out, and an answer hands over to the read-out.
 */
#include "exchange/ConnectHandshake.h"

void ConnectHandshake::tick(ExchangeSequencer &seq)
{
    switch (seq.status()) {
    case rs::Start:
        m_host.handshakeStarted();
        seq.ArmSequencer(100, rs::Handshake);
        m_tries = kTries;
        break;
    case rs::Handshake: {
        // With three tries the counter reaches 0 on the third Handshake tick, so the port is
        // reopened and queried twice.
        if (--m_tries == 0) {
            fail(seq, failedMessage());
            break;
        }
        QString error;
        if (m_host.reopenForHandshake(&error))
            seq.ArmSequencer(1000, rs::Handshake);
        else
            fail(seq, error); // the reason is the port's, not "Connection failed."
        break;
    }
    case rs::Answered:
        m_host.deviceAnswered();
        m_readOut();
        break;
    case rs::ConnectFailed:
        fail(seq, failedMessage());
        break;
    default:
        break;
    }
}

// The status stays "connection failed", and nothing is armed.
void ConnectHandshake::fail(ExchangeSequencer &seq, const QString &reason)
{
    seq.expect(rs::ConnectFailed);
    m_host.handshakeFailed();
    seq.giveUp(ExchangeOutcome{ExchangeEnd::NoAnswer, reason});
}
