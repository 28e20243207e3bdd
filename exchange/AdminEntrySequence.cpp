#include "exchange/AdminEntrySequence.h"

QString AdminEntrySequence::adminCommand(const QString &adminId, const QString &progDate)
{
    return QStringLiteral("PKVX,SET,ADM,") + adminId + QLatin1Char(',') + progDate;
}

void AdminEntrySequence::tick(ExchangeSequencer &seq)
{
    // While the update window is open the exchange only waits for it.
    if (m_windowOpen)
        return;
    CommonStep common;
    common.timeoutMs = kAckTimeoutMs;
    common.waitStatus = rs::WaitAck;
    common.armBeforeSend = false; // send first, then wait for the acknowledgement

    if (seq.step() == kVendStep) {
        common.command = QStringLiteral("PKVX,VEND,X");
        common.busyCursorOnFirstSend = true;
        common.silence = CommonStep::Silence::Skip; // answered or not, go on
        seq.runCommonStep(common);
        return;
    }

    // A resend repeats exactly what went out first.
    if (seq.status() == rs::Start)
        m_lastCommand = adminCommand(m_host.adminId(), m_host.progDate());
    common.command = m_lastCommand;
    common.answerOverride = [this] {
        m_windowOpen = true;
        m_host.openUpdateWindow();
    };
    // Unanswered: report it as answered, so the window opens all the same.
    common.silenceOverride = [&seq] { seq.ArmSequencer(10, rs::Answered); };
    seq.runCommonStep(common);
}

void AdminEntrySequence::updateWindowClosed(ExchangeSequencer &seq)
{
    if (!m_windowOpen)
        return;
    m_windowOpen = false;
    if (seq.step() == kAdminStep)
        seq.finish(10);
}
