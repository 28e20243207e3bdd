#include "exchange/ConnectHandshake.h"

void ConnectHandshake::tick(ExchangeSequencer &seq)
{
    switch (seq.status()) {
    case rs::Start:
        m_host.showConnecting();
        seq.host().setBusyCursor(true);
        seq.ArmSequencer(100, rs::Handshake);
        m_tries = kTries;
        break;
    case rs::Handshake:
        if (--m_tries == 0) {
            seq.expect(rs::ConnectFailed);
            m_host.abortConnection();
        } else if (m_host.reopenForHandshake()) {
            seq.ArmSequencer(1000, rs::Handshake);
        } else {
            // The failed reopen has aborted and said why; no second box.
            seq.expect(rs::ConnectFailed);
        }
        break;
    case rs::Answered:
        m_host.showConnected();
        seq.host().setBusyCursor(false);
        m_host.startReadOutAfterHandshake();
        break;
    case rs::ConnectFailed:
        m_host.abortConnection();
        break;
    default:
        break;
    }
}
