/*
 * Runs the mothership MMSI exchanges on an ExchangeSequencer, with the slot store shared by
 * reference with whatever fills it from the device's answers. The queries send one query per step
 * and rearm with status Start, so the answers reach the store. At the fill step they finish with
 * the outcome taken from the store. The settings exchange first plans the write and loads the
 * store with the fields. It then sends one set command per slot and queries back only the slots it
 * wrote. Last, it compares what the store holds for each of those slots with the digits that were
 * sent.
 */
#include "exchange/MothershipExchanges.h"

#include <algorithm>

namespace {

// Joins each slot's label with ", ", in the order given; an empty list gives an empty string.
QString labels(const QList<int> &slotNumbers)
{
    QStringList names;
    for (int slot : slotNumbers)
        names << mothership::slotLabel(slot);
    return names.join(QStringLiteral(", "));
}

} // namespace

void MothershipQueries::start(ExchangeSequencer &seq)
{
    seq.start(mothershipstep::FirstQuery, kStartMs);
}

// Built from the store at the moment of the call, so answers that arrived before it count. The
// outcome is left default-constructed unless no slot was reported.
MothershipReadResult MothershipQueries::result() const
{
    MothershipReadResult r;
    r.values = m_slots.values();
    r.read = m_slots.reportedSlots();
    const bool any = std::find(r.read.begin(), r.read.end(), true) != r.read.end();
    if (!any)
        r.outcome.end = ExchangeEnd::NoAnswer;
    return r;
}

void MothershipQueries::tick(ExchangeSequencer &seq)
{
    if (seq.status() != rs::Start)
        return;
    const int step = seq.step();
    // The fill step ends the exchange 10 ms later with whatever outcome the store gives by now.
    if (step == mothershipstep::Fill) {
        seq.finish(10, result().outcome);
        return;
    }
    // Query steps map to slots by offset: step 213 queries slot 3.
    const int slot = step - mothershipstep::FirstQuery;
    m_slots.forget(slot);
    // After the last query (217) the next step is Fill, 200 ms later; after any other query it is
    // the next query, 160 ms later.
    seq.host().sendNMEA(mothership::queryCommand(slot));
    // Status 0 while waiting: the answers go to the second parser.
    seq.start(step + 1, step == mothershipstep::LastQuery ? kFillMs : kSpacingMs, rs::Start);
}

QString MothershipSettings::unconfirmedMessage(const QList<int> &slotNumbers)
{
    return QStringLiteral("KORVEX did not confirm %1: read back, the device reported another MMSI or did not "
                          "answer.\r\nThe other ship MMSIs were programmed; press \"Save and Close\" to try again.")
        .arg(labels(slotNumbers));
}

QString MothershipSettings::notReadMessage(const QList<int> &slotNumbers)
{
    return QStringLiteral("%1 left unchanged: KORVEX did not report it when the window opened, so the empty field "
                          "was not written as 000000000.\r\nOpen the window again to read it.")
        .arg(labels(slotNumbers));
}

bool MothershipSettings::begin(ExchangeSequencer &seq, const mothership::Slots &fields,
                               const mothership::ReadSlots &read, QString *refusal)
{
    // A nonzero step means another exchange is running, so nothing is planned.
    if (seq.step() != 0)
        return false;
    mothership::WritePlan plan = mothership::planWrite(fields, read);
    // A planning error refuses the write before the store or the result is touched.
    if (!plan.error.isEmpty()) {
        if (refusal)
            *refusal = plan.error;
        return false;
    }
    m_plan = std::move(plan);
    // A slot left out keeps what the store knew of it.
    mothership::Slots kept = m_plan.kept;
    // Slots left out because they were never read keep the store's earlier value, not the plan's.
    for (int slot : m_plan.notRead)
        kept[std::size_t(slot)] = m_slots.values()[std::size_t(slot)];
    m_slots.setValues(kept);
    m_result = {};
    m_result.notRead = m_plan.notRead;
    m_written = {};
    seq.start(mothershipstep::FirstSetting, 10);
    return true;
}

void MothershipSettings::tick(ExchangeSequencer &seq)
{
    if (seq.status() != rs::Start)
        return;
    // Steps up to 227 send, up to 237 read back, and anything later (Judge, 238) compares.
    if (seq.step() <= mothershipstep::LastSetting)
        settingTick(seq);
    else if (seq.step() <= mothershipstep::LastCheck)
        checkTick(seq);
    else
        judge(seq);
}

void MothershipSettings::settingTick(ExchangeSequencer &seq)
{
    const int slot = seq.step() - mothershipstep::FirstSetting;
    const std::optional<QString> &command = m_plan.commands[std::size_t(slot)];
    // Every slot 0..7 gets a step, even with nothing to send; after slot 7 the read-back starts at
    // step 230.
    if (command) {
        seq.host().sendNMEA(*command);
        // The last comma-separated field of the command is kept as the digits the read-back must
        // match.
        m_written[std::size_t(slot)] = command->section(QLatin1Char(','), -1);
    } else if (!m_plan.notRead.contains(slot)) {
        // A number outside the valid range: nothing to send, the device
        // keeps its value.
        m_result.unchanged << slot;
    }
    // No answer comes: the next command follows after the pause, the read
    // back after the last one. A slot with nothing to send keeps its pause.
    seq.start(slot == mothership::kSlotCount - 1 ? int(mothershipstep::FirstCheck) : seq.step() + 1, kSpacingMs,
              rs::Start);
}

void MothershipSettings::checkTick(ExchangeSequencer &seq)
{
    int slot = seq.step() - mothershipstep::FirstCheck;
    // Skips forward from this step's slot to the next slot that was written.
    while (slot < mothership::kSlotCount && !m_written[std::size_t(slot)])
        ++slot;
    // With no slot written, the comparison runs in this same tick and finds nothing unconfirmed.
    if (slot == mothership::kSlotCount) {
        // Nothing was written: nothing to read back.
        judge(seq);
        return;
    }
    m_slots.forget(slot);
    seq.host().sendNMEA(mothership::queryCommand(slot));
    int next = slot + 1;
    // Example: with slots 1 and 4 written, step 230 queries slot 1 and goes to step 234 after 160
    // ms. Step 234 queries slot 4, finds no later written slot, and goes to Judge after 200 ms.
    while (next < mothership::kSlotCount && !m_written[std::size_t(next)])
        ++next;
    // Status 0 while waiting: the answers go to the second parser. The
    // slotNumbers are compared 200 ms after the last query.
    const bool last = next == mothership::kSlotCount;
    seq.start(last ? int(mothershipstep::Judge) : mothershipstep::FirstCheck + next, last ? kJudgeMs : kCheckSpacingMs,
              rs::Start);
}

void MothershipSettings::judge(ExchangeSequencer &seq)
{
    for (int slot = 0; slot < mothership::kSlotCount; ++slot) {
        const std::optional<QString> &digits = m_written[std::size_t(slot)];
        if (!digits)
            continue;
        // A written slot counts as unconfirmed when the device never reported it or reported
        // digits other than those sent.
        if (!m_slots.reported(slot) || m_slots.values()[std::size_t(slot)] != *digits)
            m_result.unconfirmed << slot;
    }
    QString text = m_result.success() ? successMessage() : unconfirmedMessage(m_result.unconfirmed);
    // The note on left-out slots is appended to both the success and the error text.
    if (!m_result.notRead.isEmpty())
        text += QStringLiteral("\r\n") + notReadMessage(m_result.notRead);
    m_result.outcome = ExchangeOutcome{m_result.success() ? ExchangeEnd::Completed : ExchangeEnd::Refused, text};
    seq.finish(10, m_result.outcome);
}
