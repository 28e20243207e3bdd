#include "exchange/AdminEntrySequence.h"

QString AdminEntrySequence::adminCommand(const QString &adminId, const QString &progDate)
{
    return QStringLiteral("PKVX,SET,ADM,") + adminId + QLatin1Char(',') + progDate;
}

void AdminEntrySequence::start(ExchangeSequencer &seq, const AdminStamp &stamp)
{
    m_stamp = stamp;
    m_entered = false;
    m_vendAcknowledged = false;
    m_adminAcknowledged = false;
    seq.start(kVendStep, kStartMs);
}

void AdminEntrySequence::tick(ExchangeSequencer &seq)
{
    // While the update goes on the exchange only waits for its end.
    if (m_entered)
        return;
    CommonStep common;
    common.timeoutMs = kAckTimeoutMs;
    common.waitStatus = rs::WaitAck;
    common.armBeforeSend = false; // send first, then wait for the acknowledgement

    if (seq.step() == kVendStep) {
        common.command = QStringLiteral("PKVX,VEND,X");
        common.silence = CommonStep::Silence::Skip; // answered or not, go on
        common.onAnswer = [this] { m_vendAcknowledged = true; };
        seq.runCommonStep(common);
        return;
    }

    // A resend repeats exactly what went out first.
    if (seq.status() == rs::Start)
        m_lastCommand = adminCommand(m_stamp.adminId, m_stamp.progDate);
    common.command = m_lastCommand;
    common.answerOverride = [this] {
        m_entered = true;
        m_host.vendorModeEntered();
    };
    // Unanswered: report it as answered, so the update begins all the same.
    common.silenceOverride = [&seq] { seq.ArmSequencer(10, rs::Answered); };
    if (seq.status() == rs::Answered && !m_entered && seq.retries() > 0)
        m_adminAcknowledged = true;
    seq.runCommonStep(common);
}

void AdminEntrySequence::end(ExchangeSequencer &seq)
{
    if (!m_entered)
        return;
    m_entered = false;
    if (seq.step() == kAdminStep)
        seq.finish(10);
}
