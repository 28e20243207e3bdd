/*
 * Drives the two mothership exchanges on the sequencer's ticks. The query run sends one GET per
 * slot at fixed spacing and, after the last one, hands the host window the slots the second parser
 * has filled meanwhile. The write run first plans commands from the window's fields and stores the
 * kept fields in the slots. It then sends each SET and waits for its acknowledgement, collecting
 * unacknowledged and unchanged slots. At the end it shows a message and reports the result. Both
 * runs act only through the sequencer's step number and response status, and a write starts only
 * while that step is 0.
 */
#include "tools/MothershipExchanges.h"

void MothershipQueries::tick(ExchangeSequencer &seq)
{
    // Ticks with any other status change nothing, so each query step acts once per arming.
    if (seq.ResponseStatus != rs::Start)
        return;
    const int step = seq.ExchangeStep;
    if (step == mothershipstep::Fill) {
        m_host.showMothershipSlots(m_slots.values());
        seq.finish(10);
        return;
    }
    // Step minus FirstQuery gives the slot: the first query step sends the query for slot 0.
    seq.host().sendNMEA(mothership::queryCommand(step - mothershipstep::FirstQuery));
    seq.ExchangeStep = step + 1;
    // Status 0 while waiting: the answers go to the second parser.
    seq.ArmSequencer(step == mothershipstep::LastQuery ? kFillMs : kSpacingMs, rs::Start);
}

QString MothershipSettings::unacknowledgedMessage(const QList<int> &unanswered)
{
    QStringList labels;
    for (int slot : unanswered)
        labels << mothership::slotLabel(slot);
    return QStringLiteral("KORVEX did not acknowledge %1.\r\nThe other ship MMSIs were programmed.")
        .arg(labels.join(QStringLiteral(", ")));
}

bool MothershipSettings::begin(ExchangeSequencer &seq, const mothership::Slots &fields)
{
    // A non-zero step means an exchange is running; nothing is planned, shown or stored.
    if (seq.ExchangeStep != 0)
        return false;
    mothership::WritePlan plan = mothership::planWrite(fields);
    if (!plan.error.isEmpty()) {
        seq.host().showError(plan.error);
        return false;
    }
    m_plan = std::move(plan);
    // The slots take the fields before anything is sent, so out-of-range fields stay as typed and
    // empty ones empty.
    m_slots.setValues(m_plan.kept);
    m_result = {};
    seq.start(mothershipstep::FirstSetting, 10);
    return true;
}

void MothershipSettings::nextSlot(ExchangeSequencer &seq)
{
    if (seq.ExchangeStep < mothershipstep::LastSetting) {
        ++seq.ExchangeStep;
        seq.ArmSequencer(kSpacingMs, rs::Start);
        return;
    }
    seq.finish(10);
    if (m_result.success())
        seq.host().showInformation(successMessage());
    else
        seq.host().showError(unacknowledgedMessage(m_result.unacknowledged));
    m_host.mothershipsWritten(m_result);
}

void MothershipSettings::tick(ExchangeSequencer &seq)
{
    // FirstSetting maps to slot 0 and each later step to the next slot, indexing the plan's eight
    // commands.
    const int slot = seq.ExchangeStep - mothershipstep::FirstSetting;
    const std::optional<QString> &command = m_plan.commands[size_t(slot)];
    if (!command) {
        // A number outside the valid range: nothing to send, the device
        // keeps its value.
        if (seq.ResponseStatus == rs::Start) {
            m_result.unchanged << slot;
            nextSlot(seq);
        }
        return;
    }
    CommonStep step;
    step.command = *command;
    step.timeoutMs = kAckTimeoutMs;
    step.waitStatus = rs::WaitAck;
    step.armBeforeSend = false;
    // An acknowledgement moves on to the next slot; silence first records the slot as
    // unacknowledged, then moves on the same way.
    step.answerOverride = [this, &seq] { nextSlot(seq); };
    step.silenceOverride = [this, &seq, slot] {
        m_result.unacknowledged << slot;
        nextSlot(seq);
    };
    seq.runCommonStep(step);
}
