#include "exchange/ConnectHandshake.h"

void ConnectHandshake::tick(ExchangeSequencer &seq)
{
    switch (seq.ResponseStatus) {
    case rs::Start:
        m_host.showConnecting();
        seq.host().setBusyCursor(true);
        seq.ArmSequencer(100, rs::Handshake);
        seq.ConnectTries = 3;
        break;
    case rs::Handshake:
        --seq.ConnectTries;
        if (seq.ConnectTries == 0) {
            seq.ResponseStatus = rs::ConnectFailed;
            m_host.abortConnection();
        } else if (m_host.reopenForHandshake()) {
            seq.ArmSequencer(1000, rs::Handshake);
        } else {
            // The failed reopen has aborted and said why; no second box.
            seq.ResponseStatus = rs::ConnectFailed;
        }
        break;
    case rs::Answered:
        m_host.showConnected();
        seq.host().setBusyCursor(false);
        seq.advance();
        break;
    case rs::ConnectFailed:
        m_host.abortConnection();
        break;
    default:
        break;
    }
}
